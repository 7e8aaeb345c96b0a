/*
 * Drives the game one frame at a time: step applies what was queued since the last frame, then
 * advances actions, the scheduler and a running transition. Scene replacements and input are only
 * stored when they arrive, so they take effect at fixed points in step. drawScene shows the
 * running scene or the transition, and leaves flags that tell step and the upload methods whether
 * drawing takes place.
 */
#include "engine/director/Director.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/TextureCache.h"
#include "engine/base/ErrorHook.h"
#include "engine/base/Log.h"
#include "engine/base/Tasks.h"

namespace engine {

// Output y runs down from the top edge and design y runs up, hence the subtraction from maxY.
Vec2 ViewFit::toDesign(Vec2 p) const {
  return {visible.minX() + p.x / scale, visible.maxY() - p.y / scale};
}

Vec2 ViewFit::toOutput(Vec2 p) const {
  return {(p.x - visible.minX()) * scale, (visible.maxY() - p.y) * scale};
}

// Fits the whole design area into the output and centres it. A 1136x640 design on a 2272x1536
// output gets scale min(2, 2.4) = 2 and shows 1136x768 units, with y from -64 to 704: a bar of 64
// units above and below.
ViewFit fitView(Size design, Size output) {
  auto usable = [](Size s) {
    return std::isfinite(s.width) && std::isfinite(s.height) && s.width > 0 && s.height > 0;
  };
  // An empty or non-finite size gives a unit view, which keeps zero out of the divisions by scale.
  if (!usable(design) || !usable(output)) return {1, {0, 0, 1, 1}};
  ViewFit fit;
  fit.scale = std::min(output.width / design.width, output.height / design.height);
  const Size shown(output.width / fit.scale, output.height / fit.scale);
  fit.visible = {(design.width - shown.width) / 2, (design.height - shown.height) / 2, shown.width,
                 shown.height};
  return fit;
}

Director& Director::instance() {
  // Never destroyed: nodes held elsewhere may still reach it while the process exits.
  static Director* d = new Director();
  return *d;
}

Director::Director() {
  input_.reserve(64);
  delivering_.reserve(64);
}

void Director::setDesignSize(Size s) {
  if (!(std::isfinite(s.width) && std::isfinite(s.height) && s.width > 0 && s.height > 0)) {
    logError("Director: design size must be positive and finite");
    return;
  }
  designSize_ = s;
  resizedDesign_.reset();
}

void Director::resizeDesign(Size s) {
  if (!(std::isfinite(s.width) && std::isfinite(s.height) && s.width > 0 && s.height > 0)) {
    logError("Director: design size must be positive and finite");
    return;
  }
  // With no scene running or waiting the size applies at once; otherwise it waits for
  // designSizeForNewScene, so the scene on show keeps its layout.
  if (!running_ && !pending_ && !incoming_) {
    setDesignSize(s);
    return;
  }
  // Going back to the current size cancels a waiting resize.
  if (s == designSize_)
    resizedDesign_.reset();
  else
    resizedDesign_ = s;
}

Size Director::designSizeForNewScene() {
  if (resizedDesign_) {
    designSize_ = *resizedDesign_;
    resizedDesign_.reset();
  }
  return designSize_;
}

Size Director::shownDesignSize() const {
  // During a transition the incoming scene's size counts, not that of the scene being left.
  const Scene* shown = transition_ ? incoming_.get() : running_.get();
  return shown ? shown->designSize() : designSize_;
}

void Director::runWithScene(ScenePtr scene) {
  if (!scene) {
    logError("Director: runWithScene needs a scene");
    return;
  }
  // Only the very first scene is entered immediately; later calls wait for the next step.
  if (running_ || pending_ || transition_) {
    replaceScene(std::move(scene));
    return;
  }
  running_ = std::move(scene);
  touch_.setRoot(running_.get());
  running_->onEnter();
}

void Director::replaceScene(ScenePtr scene) { replaceScene(std::move(scene), nullptr); }

void Director::replaceScene(ScenePtr scene, std::shared_ptr<Transition> transition) {
  if (!scene) {
    logError("Director: replaceScene needs a scene");
    return;
  }
  // A second request before the next step replaces the first, whose scene is then never entered by
  // it.
  pending_ = std::move(scene);
  pendingTransition_ = std::move(transition);
}

void Director::finishTransition() {
  // The members are switched before the old scene's callbacks run, so onExit and cleanup already
  // find the new scene running.
  ScenePtr old = std::move(running_);
  running_ = std::move(incoming_);
  transition_.reset();
  if (old && old != running_) {
    old->onExit();
    old->cleanup();
  }
  touch_.setRoot(running_.get());
  touch_.setEnabled(true);
}

void Director::applyPending() {
  if (!pending_) return;
  if (transition_) finishTransition();  // a new replacement cuts the running one short
  // Taken out before any callback runs, so a replaceScene made in onExit or onEnter waits for the
  // next step.
  ScenePtr next = std::move(pending_);
  std::shared_ptr<Transition> t = std::move(pendingTransition_);
  // Also covers a request for the scene that was just coming in: finishTransition has made it the
  // running one, and nothing is left to do.
  if (next == running_) return;
  if (!t) {
    ScenePtr old = std::move(running_);
    running_ = next;
    touch_.setRoot(running_.get());
    if (old) {
      old->onExit();
      old->cleanup();
    }
    running_->onEnter();
    return;
  }
  incoming_ = next;
  transition_ = t;
  // Touches stay off until finishTransition. Unlike a plain replacement, the new scene enters here
  // while the old one has yet to exit.
  touch_.setEnabled(false);
  incoming_->onEnter();
  transition_->start(running_, incoming_);
}

void Director::deliverInput() {
  // Handlers may queue more input while the loop runs. It lands in the other buffer, so the
  // iteration stays valid and the new input is delivered next frame.
  delivering_.swap(input_);
  for (const Input& in : delivering_) {
    switch (in.kind) {
      case InputKind::Began:
        touch_.touchBegan(in.point);
        break;
      case InputKind::Moved:
        touch_.touchMoved(in.point);
        break;
      case InputKind::Ended:
        touch_.touchEnded(in.point);
        break;
      case InputKind::Cancelled:
        touch_.touchCancelled(in.point);
        break;
      case InputKind::Key:
        touch_.keyPressed(in.key);
        break;
    }
  }
  delivering_.clear();
}

void Director::step(float dt) {
  if (!std::isfinite(dt) || dt < 0) dt = 0;
  // drawScene handles the uploads with its backend; after a frame without a draw they are handled
  // here without one.
  if (!drewLastFrame_) uploads_.handle(nullptr);
  drewLastFrame_ = false;
  // Completions run before applyPending, so a scene they ask for is entered in this same step and
  // receives its input. One asked for by a touch, action or scheduled call waits a frame.
  drainCompletions();
  uploads_.runReady();
  applyPending();
  deliverInput();
  actions_.update(dt);
  scheduler_.update(dt);
  if (transition_ && transition_->update(dt)) finishTransition();
  totalTime_ += dt;
  ++frameCount_;
  if (drawHook_) drawHook_();
  // The memory of pictures purged at a scene change goes back a frame's share at a time.
  TextureCache::instance().releaseRetired();
}

void Director::uploadAhead(const TexturePtr& texture) {
  if (hasDrawn_) uploads_.add(texture);
}

void Director::uploadFirst(const std::vector<TexturePtr>& textures, std::function<void()> then) {
  // Before the first draw nothing is queued and the callback runs at once, so a run that never
  // draws does not wait for uploads.
  if (!hasDrawn_) {
    if (then) runGuarded(then);
    return;
  }
  uploads_.addFirst(textures, std::move(then));
}

void Director::drawScene(Renderer& r) {
  hasDrawn_ = true;
  drewLastFrame_ = true;
  uploads_.handle(&r.backend());
  const Size design = shownDesignSize();
  if (transition_) {
    r.setDesignSize(design);
    transition_->draw(r);
    return;
  }
  const ViewFit fit =
      fitView(design, {float(r.backend().pixelWidth()), float(r.backend().pixelHeight())});
  // Bars of less than half a pixel are none: the design area is stretched over the output.
  const bool bars = std::fabs(fit.visible.minX()) * fit.scale >= 0.5f ||
                    std::fabs(fit.visible.minY()) * fit.scale >= 0.5f;
  // A 1136x640 design on 1000x563 pixels leaves about 0.34 pixel at each side, so it is stretched;
  // from half a pixel on, the bars stay.
  if (bars)
    r.setView(fit.visible);
  else
    r.setDesignSize(design);
  if (!running_) return;
  // Keeps nodes that reach past the design area from showing in the bars.
  if (bars) r.pushClip({{0, 0}, design});
  running_->visit(r, Affine::identity());
  if (bars) r.popClip();
}

void Director::touchBegan(Vec2 world) { input_.push_back({InputKind::Began, world, {}}); }
void Director::touchMoved(Vec2 world) { input_.push_back({InputKind::Moved, world, {}}); }
void Director::touchEnded(Vec2 world) { input_.push_back({InputKind::Ended, world, {}}); }
void Director::touchCancelled(Vec2 world) { input_.push_back({InputKind::Cancelled, world, {}}); }
void Director::keyPressed(std::string key) {
  input_.push_back({InputKind::Key, {}, std::move(key)});
}

void Director::reset() {
  // The scenes are moved into locals, which keep them alive through their callbacks and until the
  // rest is cleared. A pending scene was not entered, so it is dropped without onExit.
  ScenePtr old = std::move(running_);
  ScenePtr incoming = std::move(incoming_);
  transition_.reset();
  pending_.reset();
  pendingTransition_.reset();
  touch_.reset();
  for (ScenePtr* s : {&old, &incoming}) {
    if (!*s) continue;
    (*s)->onExit();
    (*s)->cleanup();
  }
  // Follows the exits, so actions started by onExit or cleanup are removed too.
  actions_.removeAllActions();
  input_.clear();
  drawHook_ = nullptr;
  uploads_.clear();
  hasDrawn_ = false;
  drewLastFrame_ = false;
  Node::resetWarnings();
  designSize_ = {1136, 640};
  resizedDesign_.reset();
  totalTime_ = 0;
  frameCount_ = 0;
}

}  // namespace engine
