/*
 * Puts a test in charge of process-wide engine state: the director, the log sink, the
 * deterministic-task switch and the global random source. The constructor saves the old sink and
 * switch and the destructor puts them back, so lifetimes must nest. Touch and key helpers hand one
 * event to the director and then step a frame. Every frame goes through stepFrame, where the two
 * optional hooks sit, and waits are measured on the director's virtual clock, not in real time.
 */
#include "tests/support/Driver.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/app/AppOptions.h"
#include "engine/base/Tasks.h"
#include "engine/platform/Device.h"

namespace testsupport {

namespace {

// The drivers alive, oldest first. Each one takes over the director and the log sink and
// gives them back when it ends, so they must end newest first.
std::vector<const Driver*>& liveDrivers() {
  static std::vector<const Driver*> live;
  return live;
}

// Hashes "Suite.Test", so a test gets the same random sequence on each run whatever ran before it.
// Outside a running test the text is "no-test".
uint64_t seedFromTestName() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "no-test";
  uint64_t h = 1469598103934665603ull;  // FNV-1a
  // The unsigned char keeps bytes above 127 from being sign-extended into the upper bits of the
  // hash.
  for (unsigned char c : name) h = (h ^ c) * 1099511628211ull;
  // Zero is kept out because the constructor reads a seed of 0 as "derive one".
  return h ? h : 1;
}

}  // namespace

// The initialisers rely on the member order in the class: seed_ comes before random_, which is
// built from it. The old deterministic flag is read here because the body then overwrites it.
Driver::Driver(uint64_t seed)
    : seed_(seed ? seed : seedFromTestName()),
      random_(seed_),
      previousDeterministic_(engine::deterministicTasks()) {
  engine::Director::instance().reset();
  engine::setDeterministicTasks(true);
  engine::globalRandom().reseed(seed_);
  // The sink captures this, so it must be replaced before the driver goes away. Error lines are
  // stored twice, plain in log_ and prefixed in errors_, which is why clearLog can leave the
  // errors standing.
  previousSink_ = engine::setLogSink([this](engine::LogLevel level, std::string_view text) {
    log_.emplace_back(text);
    if (level == engine::LogLevel::Error) errors_.push_back("error: " + std::string(text));
  });
  liveDrivers().push_back(this);
}

Driver::~Driver() {
  // An older driver ending first would reset the director under the newer one and leave the
  // log sink pointing into this one once it is gone.
  std::vector<const Driver*>& live = liveDrivers();
  if (live.empty() || live.back() != this)
    ADD_FAILURE() << "a driver ended while a newer one was alive; end the old one first";
  // Erasing by value rather than popping the last entry removes the right driver even when the
  // order was broken; the failure above does not stop the clean-up.
  std::erase(live, this);
  engine::Director::instance().reset();
  // The frame size is set outside the director, so the reset above is not relied on for it. It
  // goes back to the default window, not to the size found at construction.
  if (frameChanged_)
    engine::setFrameSize({float(engine::kDefaultWindowWidth), float(engine::kDefaultWindowHeight)});
  engine::setLogSink(previousSink_);
  engine::setDeterministicTasks(previousDeterministic_);
}

void Driver::run(const engine::ScenePtr& scene) {
  director().runWithScene(scene);
  step();
}

engine::ScenePtr Driver::scene() const { return engine::Director::instance().runningScene(); }

void Driver::step(int frames) {
  for (int i = 0; i < frames; ++i) stepFrame(kFrame);
}

// An around-frame hook has to call the function it is given: without the director's step, virtual
// time stands still and stepUntil never reaches its deadline. The after-frame call runs outside
// that hook, so a benchmark does not time it.
void Driver::stepFrame(float seconds) {
  if (aroundFrame_)
    aroundFrame_([this, seconds] { director().step(seconds); });
  else
    director().step(seconds);
  if (afterFrame_) afterFrame_();
}

void Driver::advance(float seconds) {
  // Written as a negation so that NaN is turned away along with zero and negative times.
  if (!(seconds > 0)) return;
  // The small slack absorbs float error: 0.35 s is 21 frames, but a quotient a hair above 21 would
  // otherwise round up to 22.
  step(int(std::ceil(seconds / kFrame - 1e-3f)));
}

void Driver::press(engine::Vec2 world) {
  director().touchBegan(world);
  step();
}

void Driver::move(engine::Vec2 world) {
  director().touchMoved(world);
  step();
}

void Driver::release(engine::Vec2 world) {
  director().touchEnded(world);
  step();
}

void Driver::tap(engine::Vec2 world) {
  press(world);
  release(world);
}

engine::Vec2 Driver::centreOf(const engine::NodePtr& node) {
  if (!node) return {};
  const engine::Rect box = node->cascadeBoundingBoxWorld();
  return {box.midX(), box.midY()};
}

void Driver::tapButton(const engine::NodePtr& node) {
  if (!node) {
    ADD_FAILURE() << "Driver::tapButton of a null node";
    return;
  }
  tap(ownCentre(node));
}

// Takes the middle in the node's own space and then converts it, so the result follows the node's
// placement in the world. The node must not be null; tapButton checks that first.
engine::Vec2 Driver::ownCentre(const engine::NodePtr& node) {
  const engine::Size size = node->contentSize();
  return node->convertToWorldSpace({size.width / 2, size.height / 2});
}

void Driver::tap(const engine::NodePtr& node) {
  if (!node) {
    ADD_FAILURE() << "Driver::tap of a null node";
    return;
  }
  tap(centreOf(node));
}

void Driver::drag(engine::Vec2 from, engine::Vec2 to, int steps) { dragAlong({from, to}, steps); }

void Driver::dragAlong(const std::vector<engine::Vec2>& points, int stepsPerLeg) {
  if (points.empty()) return;
  press(points.front());
  const int n = stepsPerLeg < 1 ? 1 : stepsPerLeg;
  for (size_t leg = 1; leg < points.size(); ++leg) {
    const engine::Vec2 from = points[leg - 1], to = points[leg];
    // Counting from 1 to n skips the leg's start, where the finger already is, and ends exactly on
    // its corner. From x 0 to 80 in 8 steps the moves land on 10, 20 and so on to 80, and the
    // release then adds no jump.
    for (int i = 1; i <= n; ++i) move(from + (to - from) * (float(i) / float(n)));
  }
  release(points.back());
}

// Makes n + 1 points, so dragAlong presses on the first and makes one move for each of the n
// angles. From 90 to 0 degrees in 16 steps, each move turns 5.625 degrees.
void Driver::arc(engine::Vec2 centre, float radius, float fromDegrees, float toDegrees, int steps) {
  const int n = steps < 1 ? 1 : steps;
  std::vector<engine::Vec2> points;
  for (int i = 0; i <= n; ++i) {
    const float degrees = fromDegrees + (toDegrees - fromDegrees) * (float(i) / float(n));
    const float radians = degrees * 3.14159265358979f / 180.0f;
    points.push_back(centre + engine::Vec2{std::cos(radians), std::sin(radians)} * radius);
  }
  dragAlong(points, 1);
}

void Driver::setFrameSize(engine::Size frame) {
  engine::setFrameSize(frame);
  director().setDesignSize(engine::fixedHeightDesignSize(frame));
  frameChanged_ = true;
}

std::string Driver::sceneName() const {
  const engine::ScenePtr running = scene();
  return running ? running->name() : std::string();
}

bool Driver::waitForScene(const std::string& name, float maxSeconds) {
  return stepUntil([&] { return sceneName() == name && !director().isInTransition(); }, maxSeconds);
}

// The condition is tested before the first frame and again before each deadline check. One that
// already holds costs no frame, and one that comes true on the last frame still counts.
bool Driver::stepUntil(const std::function<bool()>& done, float maxSeconds) {
  const double end = director().totalTime() + maxSeconds;
  while (!done()) {
    if (director().totalTime() >= end) return false;
    step();
  }
  return true;
}

void Driver::pressBack() {
  director().keyPressed("back");
  step();
}

engine::NodePtr Driver::find(const std::string& name) const {
  engine::ScenePtr s = scene();
  if (!s) return nullptr;
  if (s->name() == name) return s;
  return s->findByName(name);
}

bool Driver::logContains(const std::string& text) const {
  for (const auto& l : log_)
    if (l.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace testsupport
