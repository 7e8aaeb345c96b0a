// The whole walk of the game, several rounds: the title, the street, every kitchen whose
// sign the street shows (each opened by a tap on its sign, walked through its later steps as
// each step does when its work is done, and left by its home button's path back to the
// street), and home to the title. The game runs on the headless driver
// with the placeholder art and the virtual clock; each frame is drawn into the offscreen
// back-end with pixel fill off, so a frame's cost is the game's own: input, actions,
// updates, completions and the draw-list build.
//
// Background loads run on the worker threads as in the game (not the tests' deterministic
// mode, whose drain would wait for them inside a frame). While any of them is under way the
// walk waits out the rest of a 60 Hz frame, as a real frame loop would; that wait is not
// counted.
//
// A frame belongs to a scene's entry from the frame in which that scene comes on stage to
// kEntryFrames frames later; every other frame is a steady one. Prints, per entry (first
// visit and later visits apart) and for the steady frames: median, p99 and max frame cost,
// frames over 16.7 ms and 33 ms, pictures decoded on the frame thread, and the peak resident
// memory. A frame's cost includes the texture uploads its draw does (ahead of use or not).
#include <cxxabi.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include "engine/action/Actions.h"
#include "engine/assets/TextureCache.h"
#include "engine/base/Tasks.h"
#include "engine/director/Director.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlBackend.h"
#include "src/app/elements/SceneMgr.h"
#include "src/app/scenes/DumplingScene.h"
#include "src/app/scenes/DumplingScene2.h"
#include "src/app/scenes/FryScene.h"
#include "src/app/scenes/SelScene.h"
#include "src/app/scenes/StartScene.h"
#include "src/app/scenes/SushiScene.h"
#include "src/app/tips/HomeBtn.h"
#include "tests/support/GameDriver.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRounds = 3;
constexpr int kEntryFrames = 30;
constexpr float kStaySeconds = 4;
constexpr double kFrameBudgetMs = 1000.0 / 60;

struct Frames {
  std::vector<double> ms;
  int visits = 0;
  // Pictures decoded on the frame thread (nothing had loaded them ahead).
  size_t decodes = 0;
};

class Walk {
 public:
  Walk() {
    backend_.setPixelFill(false);
    engine::Director::instance().setDrawHook([this] {
      renderer_.beginFrame({0, 0, 0, 255});
      engine::Director::instance().drawScene(renderer_);
      renderer_.endFrame();
    });
    engine::setDeterministicTasks(false);
  }
  ~Walk() { engine::Director::instance().setDrawHook(nullptr); }

  void run() {
    const auto t0 = Clock::now();
    game_.boot();
    note(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    waitFor("StartScene");
    for (int round = 0; round < kRounds; ++round) {
      stay(kStaySeconds);
      game_.tap(dynamic_cast<StartScene&>(*game_.scene()).btn);
      waitFor("SelScene");
      stay(kStaySeconds);
      for (const std::string& kitchen : kitchens()) {
        tapSign(kitchen);
        waitFor(kitchen);
        stay(kStaySeconds);
        // The kitchen's later steps, each shown by the one before when its work is done.
        for (const engine::Scene* step = game_.scene().get(); laterStep();) {
          waitForOther(step);
          step = game_.scene().get();
          stay(kStaySeconds);
        }
        // What the kitchen's home button does.
        inFrame([] { HomeBtn::goHome("SelScene"); });
        waitFor("SelScene");
        stay(kStaySeconds);
      }
      game_.tap(street().homeBtn);
      waitFor("StartScene");
    }
  }

  void print() const {
    std::printf("walk: %d rounds of title, street, every kitchen and back; %.0f s a stay;\n",
                kRounds, kStaySeconds);
    std::printf("frame cost = step + draw-list build (pixel fill off); entry = %d frames\n\n",
                kEntryFrames);
    std::printf("%-26s %6s %7s %9s %9s %9s %7s %7s %8s\n", "frames", "visits", "frames", "median",
                "p99", "max", ">16.7", ">33", "decodes");
    for (const auto& [name, frames] : rows_) printRow(name, frames);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("\npeak RSS %.1f MB\n", double(usage.ru_maxrss) / 1024);
  }

 private:
  // The scene coming on stage, else the running one.
  static engine::Scene* onStage() {
    const engine::Director& director = engine::Director::instance();
    return director.incomingScene() ? director.incomingScene().get()
                                    : director.runningScene().get();
  }
  // The scene's class (a kitchen's later steps carry the kitchen's own scene name).
  static std::string nameOf(const engine::Scene* scene) {
    if (scene == nullptr) return "none (boot)";
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(*scene).name(), nullptr, nullptr, &status);
    std::string result = status == 0 && name ? name : scene->name();
    std::free(name);
    return result;
  }

  SelScene& street() { return dynamic_cast<SelScene&>(*game_.scene()); }

  // The kitchens the street's signs open, in the street's order.
  std::vector<std::string> kitchens() {
    std::vector<std::string> names;
    for (const SelScene::ShopSign& shop : street().shopobj) names.push_back(shop.sceneName);
    return names;
  }

  // What the running kitchen step does once its work is done: shows the next step (false
  // for a last step).
  bool laterStep() {
    engine::Scene* scene = game_.scene().get();
    std::function<void()> next;
    if (auto* fry = dynamic_cast<FryScene*>(scene))
      next = [fry] { fry->gotoNextScene(); };
    else if (auto* sushi = dynamic_cast<SushiScene*>(scene))
      next = [sushi] { sushi->nextScene(); };
    else if (auto* wrapping = dynamic_cast<DumplingScene*>(scene))
      next = [wrapping] { wrapping->enterNextScene(); };
    else if (auto* boiling = dynamic_cast<DumplingScene2*>(scene))
      next = [boiling] { boiling->enterNextScene(); };
    else
      return false;
    inFrame(next);
    return true;
  }

  // Runs `fn` inside the next frame (as an action of the running scene), so that its cost
  // counts as the game's, as when a touch or a step of the game's own does it.
  void inFrame(std::function<void()> fn) {
    game_.scene()->runAction(engine::CallFunc::create(std::move(fn)));
    frame();
  }

  // A tap on the sign of the shop that opens `kitchen` (where the street test taps it).
  void tapSign(const std::string& kitchen) {
    for (const SelScene::ShopSign& shop : street().shopobj) {
      if (shop.sceneName != kitchen) continue;
      const engine::Size size = shop.sign->contentSize();
      game_.tap(shop.sign->convertToWorldSpace({size.width * 0.15f, size.height * 0.5f}));
    }
  }

  // One timed frame; a frame while background work runs lasts at least a 60 Hz frame.
  void frame() {
    const engine::Scene* before = onStage();
    const bool background = engine::pendingTasks() > 0;
    const size_t decodes = engine::TextureCache::instance().callerDecodes();
    const auto t0 = Clock::now();
    game_.step();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    const size_t decoded = engine::TextureCache::instance().callerDecodes() - decodes;
    if (onStage() != before)
      note(ms, decoded);
    else
      record(ms, decoded);
    if (background && ms < kFrameBudgetMs)
      std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(kFrameBudgetMs - ms));
  }

  // A scene came on stage in the frame that cost `ms`: its entry starts.
  void note(double ms, size_t decoded = 0) {
    const std::string name = nameOf(onStage());
    const bool first = seen_.insert(name).second;
    entry_ = "entry " + name + (first ? " (first)" : " (again)");
    ++rows_[entry_].visits;
    entryLeft_ = kEntryFrames;
    record(ms, decoded);
  }

  void record(double ms, size_t decoded) {
    Frames& row = rows_[entryLeft_ > 0 ? entry_ : std::string("steady")];
    if (entryLeft_ > 0) --entryLeft_;
    row.ms.push_back(ms);
    row.decodes += decoded;
  }

  // Waits until a scene other than `from` runs alone.
  void waitForOther(const engine::Scene* from) {
    for (int i = 0; i < 60 * 30 && (game_.scene().get() == from || transitionRuns()); ++i) frame();
  }
  void waitFor(const std::string& name) {
    for (int i = 0; i < 60 * 30 && !(game_.sceneName() == name && !transitionRuns()); ++i) frame();
  }
  static bool transitionRuns() { return engine::Director::instance().incomingScene() != nullptr; }
  void stay(float seconds) {
    for (int i = 0; i < int(seconds * 60); ++i) frame();
  }

  static void printRow(const std::string& name, Frames frames) {
    std::vector<double>& v = frames.ms;
    if (v.empty()) return;
    std::sort(v.begin(), v.end());
    const auto over = [&v](double limit) {
      return std::count_if(v.begin(), v.end(), [limit](double x) { return x > limit; });
    };
    std::printf("%-26s %6d %7zu %9.3f %9.3f %9.3f %7td %7td %8zu\n", name.c_str(), frames.visits,
                v.size(), v[v.size() / 2], v[std::min(v.size() - 1, v.size() * 99 / 100)], v.back(),
                over(16.7), over(33), frames.decodes);
  }

  testsupport::GameDriver game_;
  engine::OffscreenBackend backend_{1136, 640};
  engine::Renderer renderer_{backend_, engine::Director::instance().winSize()};
  std::map<std::string, Frames> rows_;
  std::set<std::string> seen_;
  std::string entry_;
  int entryLeft_ = 0;
};

}  // namespace

int main() {
  Walk walk;
  walk.run();
  walk.print();
  return 0;
}
