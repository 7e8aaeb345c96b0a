/*
 * Turns a settings record into one of three tappable characters, each a small state machine moved
 * by taps and by the ends of movements. create copies the record, starts the idle movement, lays
 * the touch areas and installs a movement handler. A tap reaches touch, which plays the reaction
 * and marks it as running; the handler moves the character on when that movement completes. Two of
 * the classes are armatures with a numeric state, while the third wraps an armature and uses the
 * name of the movement last asked for as its state.
 */
#include "src/app/utils/BoneStandTouch.h"

#include "engine/action/Actions.h"
#include "engine/armature/ArmatureDataManager.h"
#include "src/app/AppMgr.h"
#include "src/app/common/CommonPath.h"
#include "src/app/common/CommonSound.h"
#include "src/app/common/CommonTouch.h"

namespace {

// Gives the area a tap handler that calls `onTap` on the owner while it lives; with
// `passThrough` the area then stops swallowing (installing a handler turns it back on).
template <class Owner>
void makeTappable(const engine::NodePtr& area, std::weak_ptr<Owner> owner, bool passThrough) {
  // The owner keeps its area in a member or inside its armature, so a strong handle here would
  // form a cycle and neither would be freed.
  zq::touchEvent1(area, [owner](const engine::TouchEvent&) {
    if (auto self = owner.lock()) self->touch();
  });
  if (passThrough) area->setTouchSwallowEnabled(false);
}

}  // namespace

// ---- BoneStandTouch -----------------------------------------------------------------------

std::shared_ptr<BoneStandTouch> BoneStandTouch::create(const StandTouchRecord& record) {
  std::shared_ptr<BoneStandTouch> self(new BoneStandTouch());
  self->initArmature(record.name);
  // stand and touch read config_, so it is filled before the first stand below.
  self->config_ = record;
  self->setPosition(record.posx, record.posy);
  self->setScale(double(record.scale));
  self->stand();
  auto weak = self->weakSelf<BoneStandTouch>();
  // A list that is present but empty gives no touch area at all; only an absent list falls back to
  // the whole-box area.
  if (record.touchNodeCf) {
    for (const std::string& bone : *record.touchNodeCf) {
      engine::NodePtr area = self->addTouchNodeWithBoneName(bone);
      if (!area) continue;
      makeTappable(area, weak, record.sawllow);
      self->boneTouchNodes_.push_back(area);
    }
  } else {
    self->touchNode_ = self->addTouchNode();
    makeTappable(self->touchNode_, weak, record.sawllow);
  }
  // The end of any movement leads to stand: after a reaction this lets taps count again, and an
  // idle movement that runs out is started anew.
  self->setMovementEventCallFunc(
      [](CreateArmatureEx& arm, engine::MovementEventType type, const std::string&) {
        if (type == engine::MovementEventType::Complete) static_cast<BoneStandTouch&>(arm).stand();
      });
  return self;
}

void BoneStandTouch::touch() {
  if (config_.touch.empty() || curState_ == kTouching) return;
  play(config_.touch);
  curState_ = kTouching;
  if (!config_.sound.empty()) zq::playSound(config_.sound);
}

void BoneStandTouch::stand() {
  if (config_.stand.empty()) return;
  play(config_.stand);
  curState_ = kStanding;
}

// ---- StandTouchStand ----------------------------------------------------------------------

std::shared_ptr<StandTouchStand> StandTouchStand::create(const StandTouchRecord& record) {
  std::shared_ptr<StandTouchStand> self(new StandTouchStand());
  self->initArmature(record.name);
  self->config_ = record;
  self->setPosition(record.posx, record.posy);
  self->setScale(double(record.scale));
  self->stand();
  self->touchNode_ = self->addTouchNode();
  makeTappable(self->touchNode_, self->weakSelf<StandTouchStand>(), false);
  self->setMovementEventCallFunc(
      [](CreateArmatureEx& arm, engine::MovementEventType type, const std::string& movement) {
        auto& self = static_cast<StandTouchStand&>(arm);
        // The first idle movement may end here too; the name check keeps that from starting the
        // second idle before a tap.
        if (type == engine::MovementEventType::Complete && movement == self.config_.touch)
          self.touchStand();
      });
  return self;
}

void StandTouchStand::touchStand() {
  if (curState_ == kTouchStanding) return;
  play(config_.touchStand);
  curState_ = kTouchStanding;
}

void StandTouchStand::touch() {
  // Refusing kTouchStanding as well is what makes the reaction happen only once.
  if (curState_ == kTouching || curState_ == kTouchStanding) return;
  play(config_.touch);
  curState_ = kTouching;
  if (!config_.sound.empty()) zq::playSound(config_.sound);
}

void StandTouchStand::stand() {
  if (config_.stand.empty()) return;
  play(config_.stand);
  curState_ = kStanding;
}

// ---- CommonArmature -----------------------------------------------------------------------

std::shared_ptr<CommonArmature> CommonArmature::create(const StandTouchRecord& record) {
  std::shared_ptr<CommonArmature> self(new CommonArmature());
  self->config_ = record;
  self->playname_ = "";
  engine::ArmatureDataManager& registry =
      BoneMgr ? *BoneMgr : engine::ArmatureDataManager::instance();
  const std::string file = zq::getPicPath(record.path);
  // The old entry is dropped before the file is added again, and both come before the armature is
  // created by name.
  registry.removeArmatureFileInfo(file);
  registry.addArmatureFileInfo(file);
  self->armature_ = CreateArmatureEx::create(record.name);
  self->addChild(self->armature_);
  engine::NodePtr area = self->armature_->addTouchNode();
  makeTappable(area, std::weak_ptr<CommonArmature>(self), true);
  std::weak_ptr<CommonArmature> weak = self;
  // Only the end of the record's reaction returns to idle here; the hover of touch2 is ended by
  // its own sequence.
  self->armature_->setMovementEventCallFunc(
      [weak](CreateArmatureEx&, engine::MovementEventType type, const std::string& movement) {
        auto owner = weak.lock();
        if (owner && type == engine::MovementEventType::Complete &&
            movement == owner->config_.touch)
          owner->stand();
      });
  self->stand();
  return self;
}

void CommonArmature::stand() {
  // Set even when there is no idle movement, so playname_ stops matching the reaction and the next
  // tap is taken.
  playname_ = config_.stand;
  if (playname_.empty()) return;
  armature_->play(config_.stand);
}

void CommonArmature::touch() {
  if (playname_ == config_.touch) return;
  armature_->play(config_.touch);
  playname_ = config_.touch;
}

void CommonArmature::touch2() {
  if (playname_ == config_.touch) return;
  // Sharing this mark with touch makes the two reactions shut each other out while either runs.
  playname_ = config_.touch;
  // The callbacks run as actions of this node, so they end with it.
  CommonArmature* self = this;
  // Both moves aim at absolute places taken from the record, not from where the node stands: with
  // posy 100 it rises to 104 and returns to 100. A node placed elsewhere would slide over to the
  // record's position.
  engine::Vec2 home{config_.posx, config_.posy};
  runAction(engine::Sequence::create({
      engine::CallFunc::create([self] {
        self->armature_->play("zjm_pc01");
        self->armature_->play("zjm_pc02");
      }),
      engine::MoveTo::create(2.0f, {home.x, home.y + 4}),
      engine::DelayTime::create(0.8f),
      engine::MoveTo::create(1.0f, home),
      engine::CallFunc::create([self] { self->armature_->play("zjm_pc03"); }),
      engine::DelayTime::create(1.0f),
      engine::CallFunc::create([self] { self->playname_ = self->config_.stand; }),
  }));
}

void CommonArmature::flipX() { armature_->flipX(); }
