// The director's frame step on a large scene: N nodes a few levels deep, every node running
// an endless eased sequence of moves, scales and turns, and one tap a frame offered to the
// touchable nodes. Prints the median time of a step and the heap allocations per step once
// the scene is running (the goal is none), and the heap each node holds once its routine
// runs: blocks and bytes per node (the node, its action bookkeeping and its actions).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "bench/AllocationCounter.h"
#include "engine/action/Actions.h"
#include "engine/action/Ease.h"
#include "engine/director/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Node.h"

namespace {

using namespace engine;

constexpr int kBranching = 8;  // children per inner node: 10,000 nodes are five levels deep
constexpr int kTouchEvery = 100;
constexpr int kWarmup = 120;
constexpr int kFrames = 300;

struct Result {
  int nodes;
  double medianMs, p90Ms;
  double allocationsPerFrame;
  long long taps;
  double blocksPerNode, bytesPerNode;
};

ActionPtr endlessRoutine(int i) {
  const float dx = float(5 + i % 7);
  return RepeatForever::create(Sequence::create({
      EaseInOut::create(MoveBy::create(0.4f, {dx, 0}), 2),
      EaseSineOut::create(ScaleTo::create(0.3f, 1.2f)),
      RotateBy::create(0.25f, 45),
      EaseInOut::create(MoveBy::create(0.4f, {-dx, 0}), 2),
      ScaleTo::create(0.3f, 1),
      RotateBy::create(0.25f, -45),
  }));
}

Result run(int n) {
  Director& d = Director::instance();
  d.reset();
  auto scene = Scene::create();
  std::vector<Node*> nodes, touchable;
  nodes.reserve(size_t(n));
  long long taps = 0;
  const long long blocksBefore = gLiveBlocks.load(), bytesBefore = gLiveBytes.load();
  for (int i = 0; i < n; ++i) {
    auto node = Node::create();
    node->setContentSize({40, 40});
    node->setPosition(float((i * 37) % 1100), float((i * 53) % 600));
    if (i % kTouchEvery == 0) {
      node->setTouchHandler([&taps](const TouchEvent& e) {
        taps += e.name[0] == 'b';
        return true;
      });
      node->setTouchEnabled(true);
      node->setTouchSwallowEnabled(false);
      touchable.push_back(node.get());
    }
    Node* parent = i == 0 ? static_cast<Node*>(scene.get()) : nodes[size_t((i - 1) / kBranching)];
    parent->addChild(node);
    nodes.push_back(node.get());
    node->runAction(endlessRoutine(i));
  }
  d.runWithScene(scene);

  const float dt = 1.0f / 60;
  auto frame = [&](int f) {
    // Aim at the centre of one touchable node (they move); an empty scene gets a tap anyway.
    Vec2 p{float((f * 131) % 1136), float((f * 71) % 640)};
    if (!touchable.empty())
      p = touchable[size_t(f) % touchable.size()]->convertToWorldSpace({20, 20});
    d.touchBegan(p);
    d.touchEnded(p);
    d.step(dt);
  };
  for (int f = 0; f < kWarmup; ++f) frame(f);
  // What the nodes hold once every routine runs (the nodes list and the touch handlers are
  // a few blocks in all).
  const double perNode = n > 0 ? 1.0 / n : 0;
  const double blocksPerNode = double(gLiveBlocks.load() - blocksBefore) * perNode;
  const double bytesPerNode = double(gLiveBytes.load() - bytesBefore) * perNode;

  std::vector<double> ms;
  ms.reserve(kFrames);
  long long allocations = 0;
  for (int f = 0; f < kFrames; ++f) {
    const long long before = gAllocations.load();
    const auto t0 = std::chrono::steady_clock::now();
    frame(kWarmup + f);
    const auto t1 = std::chrono::steady_clock::now();
    allocations += gAllocations.load() - before;
    ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
  }
  std::sort(ms.begin(), ms.end());
  d.reset();
  return {n,
          ms[ms.size() / 2],
          ms[ms.size() * 9 / 10],
          double(allocations) / kFrames,
          taps,
          blocksPerNode,
          bytesPerNode};
}

}  // namespace

int main() {
  std::printf(
      "frame step: every node runs RepeatForever(Sequence of eased MoveBy, ScaleTo, RotateBy);\n");
  std::printf(
      "one tap a frame (press and release) offered to every %dth node; %d warm-up frames,\n",
      kTouchEvery, kWarmup);
  std::printf("%d measured frames of 1/60 s\n\n", kFrames);
  std::printf("%8s %14s %14s %18s %10s %16s %15s\n", "nodes", "median ms", "p90 ms",
              "allocations/frame", "taps", "blocks per node", "bytes per node");
  // 0 nodes: what the step costs with an empty scene (the director's own overhead).
  for (int n : {0, 1000, 10000}) {
    const Result r = run(n);
    std::printf("%8d %14.3f %14.3f %18.2f %10lld %16.1f %15.0f\n", r.nodes, r.medianMs, r.p90Ms,
                r.allocationsPerFrame, r.taps, r.blocksPerNode, r.bytesPerNode);
  }
  return 0;
}
