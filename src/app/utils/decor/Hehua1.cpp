/*
 * Drives a lotus through a small state machine fed by taps and by the ends of movements. A tap
 * starts the opening or the frog's leaving, depending on state_, and onMovementComplete() plays
 * what follows and moves the state on. Both callbacks hold the lotus weakly. With a moveType other
 * than TYPE_OPEN_CLOSE, taps do nothing and no movement is started.
 */
#include "src/app/utils/decor/Hehua1.h"

#include "src/app/utils/decor/DecorCommon.h"

namespace {

constexpr const char* kClosedIdle = "Game1_2_2_hh_dj1";
constexpr const char* kOpening = "Game1_2_2_hh_dj2";
constexpr const char* kClosing = "Game1_2_2_hh_dj3";
constexpr const char* kFrogIdle = "Game1_2_2_qw_dj1";
constexpr const char* kFrogLeaves = "Game1_2_2_qw_dj2";

}  // namespace

Hehua1::Hehua1(const CritterRecord& record) : record_(record) {
  CreateArmature::init("Game1_2_2_hhqwmf");
}

std::shared_ptr<Hehua1> Hehua1::create(const CritterRecord& record) {
  std::shared_ptr<Hehua1> self(new Hehua1(record));
  self->init();
  return self;
}

// Needs an owning shared pointer, because shared_from_this() is called here; create() sees to
// that.
void Hehua1::init() {
  addTouchNode();
  std::weak_ptr<Hehua1> weak = std::static_pointer_cast<Hehua1>(shared_from_this());
  decor::installReleaseTap(
      getTouchNode(),
      [weak](const engine::TouchEvent&) {
        auto self = weak.lock();
        // Taps in the two passing states, HEHUA_OPENING and HEHUA_CLOSING, match neither branch
        // below and are dropped.
        if (!self || self->record_.moveType != TYPE_OPEN_CLOSE) return;
        if (self->state_ == HEHUA_CLOSE)
          self->type1TouchOpening();
        else if (self->state_ == HEHUA_OPEN)
          self->type1TouchClosing();
      },
      false);
  if (getArmature()) {
    getArmature()->setMovementEventCallback(
        [weak](engine::Armature&, engine::MovementEventType type, const std::string& movement) {
          auto self = weak.lock();
          if (self && type == engine::MovementEventType::Complete)
            self->onMovementComplete(movement);
        });
  }
  if (record_.moveType == TYPE_OPEN_CLOSE) moveType1Start();
}

void Hehua1::moveType1Start() {
  setPosition(record_.bornx, record_.borny);
  setScale(record_.preScale);
  // Mirroring changes the x scale alone: a preScale of 0.5 with flipX gives -0.5 across and 0.5
  // upwards.
  setScaleX(record_.flipX ? -record_.preScale : record_.preScale);
  startStand();
}

void Hehua1::startStand() {
  state_ = HEHUA_CLOSE;
  play(kClosedIdle);
}

// Gives an empty string when there is no armature or no animation.
std::string Hehua1::movement() {
  engine::ArmatureAnimation* animation = getArmature() ? getAnimation() : nullptr;
  return animation ? animation->currentMovementID() : std::string();
}

void Hehua1::switchTo(const std::string& movement) {
  stop();
  stopAllActions();
  play(movement);
}

void Hehua1::type1TouchOpening() {
  if (state_ == HEHUA_OPENING) return;
  state_ = HEHUA_OPENING;
  switchTo(kOpening);
}

void Hehua1::type1TouchClosing() {
  if (state_ == HEHUA_CLOSING) return;
  state_ = HEHUA_CLOSING;
  // The frog leaves first; the lotus closes when that movement completes.
  switchTo(kFrogLeaves);
}

// Other movement names, such as the two idles, are ignored, so an idle lasts until a tap.
void Hehua1::onMovementComplete(const std::string& movement) {
  if (movement == kOpening) {
    switchTo(kFrogIdle);
    state_ = HEHUA_OPEN;
  } else if (movement == kFrogLeaves) {
    switchTo(kClosing);
    // The state is already closed while the closing movement plays, so a tap during it opens the
    // lotus again.
    state_ = HEHUA_CLOSE;
  } else if (movement == kClosing) {
    // Without this step the lotus would not go back to its closed idle after closing.
    startStand();
  }
}
