// The director: the running scene, scene replacement (immediate or through a timed
// transition) and the frame step.
//
// step(dt) does, in this order: (1) run finished background completions and the work that
// waited for textures to be uploaded, (2) apply a pending scene replacement, (3) deliver
// queued input, (4) step the actions of running, unpaused nodes, (5) call per-frame updates,
// (6) advance the transition, (7) call the draw hook, (8) free a share of the
// textures the cache purged. Replacement therefore never happens in
// the middle of dispatching.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/action/ActionManager.h"
#include "engine/base/Math.h"
#include "engine/director/Transition.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/Renderer.h"
#include "engine/render/UploadQueue.h"
#include "engine/scene/Node.h"
#include "engine/sched/Scheduler.h"

namespace engine {

// How a design area is shown in an output: scaled by one factor on both axes so that it fits
// whole, and centred; the rest of the output (bars on two opposite sides, or none when the
// aspects agree) shows nothing of it.
struct ViewFit {
  // Output pixels per design unit.
  float scale = 1;
  // The whole output in design units (origin bottom-left, y up); the design area is
  // (0, 0)-(width, height) inside it.
  Rect visible;
  // An output point (origin top-left, y down) in design units.
  Vec2 toDesign(Vec2 outputPoint) const;
  // A design point in output pixels (origin top-left, y down).
  Vec2 toOutput(Vec2 designPoint) const;
};
// The fit of `design` into `output`; the identity of a 1 x 1 area when either is empty.
ViewFit fitView(Size design, Size output);

class Director {
 public:
  // The one director of the process.
  static Director& instance();

  // The design size scenes are laid out in (default 1136 x 640), at once.
  void setDesignSize(Size s);
  Size winSize() const { return designSize_; }
  // The design size a resized window calls for. Scenes built from now on are laid out in it:
  // winSize() takes it when the next scene is constructed (at once when no scene runs or
  // waits). A scene already built keeps the size it was laid out in, and so do its own reads
  // of winSize() while it runs; it is shown in that size, fitted whole into the window.
  void resizeDesign(Size s);
  // Called by a scene's constructor: takes up a size from resizeDesign and returns winSize().
  Size designSizeForNewScene();
  // The design size of what is shown: the running scene's (during a transition the incoming
  // one's), else winSize().
  Size shownDesignSize() const;

  // Runs the first scene at once; if a scene already runs, replaces it at the next step.
  void runWithScene(ScenePtr scene);
  // Replaces the running scene at the start of the next step.
  void replaceScene(ScenePtr scene);
  // Replaces the running scene through a timed transition, started at the next step.
  void replaceScene(ScenePtr scene, std::shared_ptr<Transition> transition);
  // The running scene (during a transition: the outgoing one), or null.
  const ScenePtr& runningScene() const { return running_; }
  // The scene that a pending or running replacement brings in, or null.
  const ScenePtr& incomingScene() const { return incoming_; }
  // The scene asked for by a replacement that the next step applies, or null.
  const ScenePtr& pendingScene() const { return pending_; }
  bool isInTransition() const { return bool(transition_); }

  // One frame of dt seconds (negative or NaN counts as 0).
  void step(float dt);
  // Draws the frame: the transition while one runs, else the running scene. The renderer's
  // design size is set to show the scene's design area fitted whole into its output
  // (fitView); the bars beside it stay clear. A transition is drawn over the incoming
  // scene's design area stretched onto the output.
  void drawScene(Renderer& r);
  // Called at the end of every step (set by the render or app layer; none by default).
  void setDrawHook(std::function<void()> hook) { drawHook_ = std::move(hook); }
  // Has the drawScene calls of the coming frames upload `texture` to their renderer's
  // back-end before it is first drawn, a frame's share at a time (UploadQueue): a scene's
  // pictures decoded ahead then reach the back-end over the frames before the scene shows,
  // not all in its first frame. Nothing is queued until something has drawn (a run that
  // never draws has no back-end to upload to).
  void uploadAhead(const TexturePtr& texture);
  // Puts `textures` first in that queue and runs `then` at the start of the first step after
  // they have all been uploaded (at once when nothing has drawn yet). When a frame goes by
  // without a drawScene, its share leaves the queue unuploaded, so the wait always ends.
  void uploadFirst(const std::vector<TexturePtr>& textures, std::function<void()> then);
  // Textures queued for an upload ahead (dropped ones may still be counted).
  size_t uploadsQueued() const { return uploads_.size(); }

  // Input queued for the next step, delivered in order.
  void touchBegan(Vec2 world);
  void touchMoved(Vec2 world);
  void touchEnded(Vec2 world);
  void touchCancelled(Vec2 world);
  void keyPressed(std::string key);
  // Input delivered at once (the test driver and tools).
  void dispatchTouchBegan(Vec2 world) { touch_.touchBegan(world); }
  void dispatchTouchMoved(Vec2 world) { touch_.touchMoved(world); }
  void dispatchTouchEnded(Vec2 world) { touch_.touchEnded(world); }
  void dispatchTouchCancelled(Vec2 world) { touch_.touchCancelled(world); }
  void dispatchKeyPressed(const std::string& key) { touch_.keyPressed(key); }

  // Virtual seconds stepped since the start (or the last reset).
  double totalTime() const { return totalTime_; }
  uint64_t frameCount() const { return frameCount_; }

  // Back to the initial state: no scene, no actions, no input, default design size.
  void reset();

  ActionManager& actionManager() { return actions_; }
  Scheduler& scheduler() { return scheduler_; }
  TouchDispatcher& touchDispatcher() { return touch_; }

 private:
  Director();
  enum class InputKind { Began, Moved, Ended, Cancelled, Key };
  struct Input {
    InputKind kind;
    Vec2 point;
    std::string key;
  };
  void applyPending();
  void finishTransition();
  void deliverInput();

  ActionManager actions_;
  Scheduler scheduler_;
  TouchDispatcher touch_;
  Size designSize_{1136, 640};
  std::optional<Size> resizedDesign_;
  ScenePtr running_;
  ScenePtr pending_;
  std::shared_ptr<Transition> pendingTransition_;
  ScenePtr incoming_;
  std::shared_ptr<Transition> transition_;
  std::vector<Input> input_, delivering_;
  std::function<void()> drawHook_;
  UploadQueue uploads_;
  bool hasDrawn_ = false;
  bool drewLastFrame_ = false;
  double totalTime_ = 0;
  uint64_t frameCount_ = 0;
};

}  // namespace engine
