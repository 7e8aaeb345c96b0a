/*
 * Drives a critter between two states, idle and reacting, from the data in its row. init hooks up
 * the touch areas and the movement callback; a release then reaches react through released, and
 * each completed movement moves the chain on through onMovementComplete until startStand returns
 * to idle. state_ and step_ are shared by these paths and decide which taps and which completions
 * count.
 */
#include "src/app/utils/decor/TapReactCritter.h"

#include "engine/base/Log.h"
#include "src/app/common/CommonSound.h"
#include "src/app/utils/decor/DecorCommon.h"

TapReactCritter::TapReactCritter(TapReactRow row, std::optional<CritterRecord> record)
    : row_(std::move(row)), record_(std::move(record)) {
  // Reads the member row_, since the parameter has been moved from by now.
  initArmature(row_.armature);
}

void TapReactCritter::init() {
  switch (row_.areas) {
    case TapReactRow::Areas::WholeBox:
      addTouchWithTouchNode(addTouchNode());
      break;
    case TapReactRow::Areas::Bones:
      for (const std::string& bone : row_.bones)
        addTouchWithTouchNode(addTouchNodeWithBoneName(bone));
      break;
    case TapReactRow::Areas::Forwarded:
      break;
  }
  setMovementEventCallFunc(
      [](CreateArmatureEx& self, engine::MovementEventType type, const std::string& movement) {
        if (type == engine::MovementEventType::Complete)
          static_cast<TapReactCritter&>(self).onMovementComplete(movement);
      });
  if (row_.placement == TapReactRow::Placement::Always) place();
  // A critter that is not started keeps its areas and callback but never begins to idle here, and
  // released ignores its taps.
  if (!isStarted()) return;
  moveType1Start();
}

void TapReactCritter::place() {
  if (!record_) return;
  const CritterRecord& r = *record_;
  const bool mirrored = row_.lowerCaseMirrorKey ? r.flipx : r.flipX;
  setPosition(r.bornx, r.borny);
  setScale(double(r.preScale));
  // The mirror comes after setScale, which would overwrite a negative horizontal scale. A mirrored
  // preScale of 0.8 ends as -0.8 across and 0.8 upright.
  if (row_.placement == TapReactRow::Placement::Always)
    setFlippedX(mirrored);
  else
    setScaleX(double(mirrored ? -r.preScale : r.preScale));
}

void TapReactCritter::moveType1Start() {
  if (row_.placement == TapReactRow::Placement::WhenStarted) place();
  startStand();
}

void TapReactCritter::startStand() {
  // The idle replaces the waits of the reaction or greeting under way.
  decor::stopCycle(*this);
  state_ = STATE_STAND;
  play(row_.idle);
}

void TapReactCritter::react() {
  if (!takesTaps() || row_.reactions.empty()) return;
  state_ = STATE_REACT;
  // Stopping comes before play and the delayed sound, or it would end what this tap has just
  // started.
  if (row_.stopsActions) {
    stop();
    stopAllActions();
  }
  step_ = 0;
  play(row_.reactions.front());
  if (!row_.sound.empty()) {
    if (row_.soundDelay) {
      const std::string sound = row_.sound;
      runAction(decor::delayedCall(*row_.soundDelay, [sound] { zq::playSound(sound); }));
    } else {
      zq::playSound(row_.sound);
    }
  }
  onReactionStart();
}

// Completions of other movements, such as the idle, are ignored. step_ keeps its value until the
// wait is over. With reactions a, b and waits 0.5, 0: a completes, 0.5 s later step_ becomes 1 and
// b plays; b completes, next is 2, and the idle starts at once. A missing wait counts as 0.
void TapReactCritter::onMovementComplete(const std::string& movement) {
  if (state_ != STATE_REACT || step_ >= row_.reactions.size() || movement != row_.reactions[step_])
    return;
  const size_t next = step_ + 1;
  const float wait = step_ < row_.waits.size() ? row_.waits[step_] : 0;
  after(wait, [this, next] {
    if (next < row_.reactions.size()) {
      step_ = next;
      play(row_.reactions[next]);
    } else {
      startStand();
    }
  });
}

void TapReactCritter::after(float seconds, std::function<void()> then) {
  if (seconds <= 0) {
    then();
    return;
  }
  // The call is an action of this node, so it ends with the node.
  decor::runInCycle(*this, decor::delayedCall(seconds, std::move(then)));
}

void TapReactCritter::addTouchWithTouchNode(const engine::NodePtr& area) {
  if (!area) {
    engine::logError(row_.className + ": no touch area to install the tap on");
    return;
  }
  // The handler holds weak references, so it keeps neither the critter nor the area alive, and a
  // release after either is gone does nothing.
  std::weak_ptr<TapReactCritter> weak = weakSelf<TapReactCritter>();
  engine::NodeWeak weakArea = area;
  decor::installReleaseTap(
      area,
      [weak, weakArea](const engine::TouchEvent& e) {
        auto self = weak.lock();
        engine::NodePtr touched = weakArea.lock();
        if (self && touched) self->released(touched, e);
      },
      row_.passThrough);
  areas_.push_back(area);
}

void TapReactCritter::released(const engine::NodePtr& area, const engine::TouchEvent& event) {
  // The box is taken at the moment of release, so it is where the area is then, not where the
  // touch began.
  if (row_.retestRelease && !area->cascadeBoundingBoxWorld().containsPoint({event.x, event.y}))
    return;
  if (isStarted()) react();
}
