// The headless driver of engine and scene tests: a reset director, a virtual clock of
// fixed 1/60 s frames, scripted touches and keys, node lookup, a per-test seeded random
// source and captured log lines. Later layers extend it (screenshots, audio, host logs).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Math.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/scene/Node.h"

namespace testsupport {

class Driver {
 public:
  static constexpr float kFrame = 1.0f / 60.0f;

  // Resets the director, turns on deterministic background tasks and captures the log.
  // A seed of 0 derives the seed from the running test's name.
  explicit Driver(uint64_t seed = 0);
  virtual ~Driver();
  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;

  engine::Director& director() { return engine::Director::instance(); }
  // Runs `scene` (at once when nothing runs yet) and steps one frame so it is in place.
  void run(const engine::ScenePtr& scene);
  // The running scene, or null.
  engine::ScenePtr scene() const;

  // Steps the director `frames` frames of 1/60 s.
  void step(int frames = 1);
  // One frame of `seconds` (a slow frame, for instance).
  void stepFrame(float seconds);
  // A call made after every frame (the game driver runs its audio there); none by default.
  void setAfterFrame(std::function<void()> fn) { afterFrame_ = std::move(fn); }
  // A call that runs each frame's director step itself (`frame`), for a benchmark that
  // times the frames the play helpers step; none by default (the step runs plainly).
  using AroundFrame = std::function<void(const std::function<void()>& frame)>;
  void setAroundFrame(AroundFrame fn) { aroundFrame_ = std::move(fn); }
  // Steps whole frames until at least `seconds` of virtual time have passed.
  void advance(float seconds);

  // Finger down, move and up at a world point; each is delivered by the next frame.
  void press(engine::Vec2 world);
  void move(engine::Vec2 world);
  void release(engine::Vec2 world);
  // Press and release at one point (two frames).
  void tap(engine::Vec2 world);
  // Tap at the world centre of the node's cascaded box.
  void tap(const engine::NodePtr& node);
  // Tap at the centre of the node's own rectangle (a button's, without what it carries).
  void tapButton(const engine::NodePtr& node);
  // Press at `from`, `steps` moves along the line to `to`, release at `to`.
  void drag(engine::Vec2 from, engine::Vec2 to, int steps = 8);
  // Press at the first point, `stepsPerLeg` moves along each leg of the polyline, release at
  // the last point (one point: a tap; none: nothing).
  void dragAlong(const std::vector<engine::Vec2>& points, int stepsPerLeg = 4);
  // Press on the circle round `centre` at `fromDegrees`, moves along it to `toDegrees` in
  // `steps` equal angles, release there. Angles count anticlockwise from the +x axis, so an
  // arc from 90 to 0 turns clockwise; a sweep past 360 goes round more than once.
  void arc(engine::Vec2 centre, float radius, float fromDegrees, float toDegrees, int steps = 16);
  // The device back key (delivered by the next frame).
  void pressBack();

  // The frame (window) size the device reports, and the design size that follows it (the
  // height stays 640), as the application sets them when its window is made or resized.
  void setFrameSize(engine::Size frame);

  // The name tests know the running scene by ("" when none): its node name here.
  virtual std::string sceneName() const;
  // Steps until the running scene is `name` and no transition runs, or `maxSeconds` have
  // passed; true when it is running.
  bool waitForScene(const std::string& name, float maxSeconds = 10);
  // Steps until `done` holds or `maxSeconds` have passed; true when it holds.
  bool stepUntil(const std::function<bool()>& done, float maxSeconds = 10);

  // Steps until the running scene is a T (and no transition runs); that scene, or null.
  template <class T>
  std::shared_ptr<T> waitForSceneOf(float maxSeconds = 10) {
    stepUntil([this] { return dynamic_cast<T*>(scene().get()) && !director().isInTransition(); },
              maxSeconds);
    return std::dynamic_pointer_cast<T>(scene());
  }

  // First node of the running scene with this name (depth first), or null.
  engine::NodePtr find(const std::string& name) const;
  // World centre of the node's cascaded box.
  static engine::Vec2 centreOf(const engine::NodePtr& node);
  // World centre of the node's own rectangle.
  static engine::Vec2 ownCentre(const engine::NodePtr& node);

  // The seeded random source of this test (also seeds engine::globalRandom()).
  engine::Random& random() { return random_; }
  uint64_t seed() const { return seed_; }

  // Log lines written since the driver started (or since clearLog).
  const std::vector<std::string>& logLines() const { return log_; }
  // True when a captured line contains `text`.
  bool logContains(const std::string& text) const;
  // The error lines written since the driver started, as the log writes them without a sink
  // ("error: ..."); clearLog keeps them.
  const std::vector<std::string>& errorLines() const { return errors_; }
  void clearLog() { log_.clear(); }

 private:
  std::function<void()> afterFrame_;
  AroundFrame aroundFrame_;
  uint64_t seed_;
  engine::Random random_;
  std::vector<std::string> log_;
  std::vector<std::string> errors_;
  engine::LogSink previousSink_;
  bool previousDeterministic_;
  bool frameChanged_ = false;
};

}  // namespace testsupport
