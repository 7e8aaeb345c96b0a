/*
 * Turns a table of bottle rows into draggable armatures and drives each one by timed action
 * sequences. Building pairs every armature with a shadow and a touch node that stays off until the
 * hint is shown. A touch handler, told apart by bottle index, follows the finger and on release
 * picks between a plain return and a flight, pour, wait and return. The oil's pour runs on through
 * movement events, where the end of one movement starts the next and finally the drops. Callbacks
 * that may outlive a step carry the index and a weak pointer and look the bottle up again.
 */
#include "src/app/gameobject/bottleanimal.h"

#include <cmath>

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "src/app/config/CookConfig.h"
#include "src/app/elements/RunningScene.h"
#include "src/app/gameobject/pananimal.h"

namespace {

// Must stay the position of the oil row in bottleRows: the index alone decides between pouring and
// shaking.
constexpr std::size_t kOil = 0;
constexpr int kHintZ = 10;
// The waits are fixed times that the sequence spends at the pouring spot; it does not listen for
// the end of the movement, so a longer animation needs a longer wait here.
constexpr float kPourFlight = 0.8f, kShakeWait = 2.2f, kOilWait = 5;
// The tag of a bottle's pour or return sequence, so that a new grab can stop it: moves add
// up in the engine, and one left running would carry the held bottle off with it.
constexpr int kFlightTag = 0x0b07;
constexpr const char* kShakeSound = "music_en/cook_yx/cc_8.ogg";
constexpr const char* kDropSound = "music_en/cook_yx/cc_2.ogg";

engine::Vec2 screenCentre() {
  const engine::Size screen = engine::Director::instance().winSize();
  return {screen.width / 2, screen.height / 2};
}

}  // namespace

const std::vector<bottleanimal::BottleRow> bottleanimal::bottleRows = {
    {"Game_cook_cc_dyp", "cook_cc_dyp01", {80, 350}, {80, 270}, 1, 1, ""},
    {"Game_cook_cc_hjf", "cook_cc_hjf_01", {100, 250}, {100, 200}, 0.8f, 2, "cook_cc_hjf03"},
    {"Game_cook_cc_yan", "cook_cc_yan_01", {120, 170}, {120, 120}, 0.8f, 3, "cook_cc_yan03"},
};

std::shared_ptr<bottleanimal> bottleanimal::create() {
  std::shared_ptr<bottleanimal> self(new bottleanimal());
  // Runs after the shared pointer owns the object, because build takes a weak pointer to it, which
  // a constructor could not do.
  self->build();
  return self;
}

void bottleanimal::build() {
  // Callbacks on the bottles hold the bottles object weakly.
  std::weak_ptr<bottleanimal> weak = weakSelf<bottleanimal>();
  for (std::size_t index = 0; index < bottleRows.size(); ++index) {
    const BottleRow& row = bottleRows[index];
    Bottle bottle;
    // The row pointer stays valid because bottleRows is a static constant table.
    bottle.row = &row;
    bottle.shadow = zq::sprite(kShadow, row.shadowPos.x, row.shadowPos.y);
    bottle.shadow->setScale(row.shadowScale);
    addChild(bottle.shadow, 0);
    bottle.armature = zq::armature(row.armature);
    bottle.armature->setPosition(row.home);
    addChild(bottle.armature, 0, row.armature);
    bottle.touch = bottle.armature->addTouchNodeWithBoneName(row.touchBone);
    if (bottle.touch) {
      zq::touchEvent2(bottle.touch, [weak, index](const engine::TouchEvent& e) {
        auto self = weak.lock();
        return self && self->onBottleTouch(index, e);
      });
      bottle.touch->setTouchEnabled(false);
    }
    if (!row.shakeMovement.empty()) {
      CreateArmatureEx::MovementEventList sounds;
      sounds.startList = CreateArmatureEx::HandlerMap{
          {row.shakeMovement, [](const std::string&) { CookConfig::playFixedSound(kShakeSound); }}};
      bottle.armature->setMovementEventList(std::move(sounds));
    }
    bottles.push_back(bottle);
  }
  // Set after the loop, since the oil's entry must already be in the list.
  bottles[kOil].armature->setMovementEventCallFunc(
      [weak](CreateArmatureEx&, engine::MovementEventType type, const std::string& movement) {
        if (auto self = weak.lock()) self->onOilMovement(type, movement);
      });
}

void bottleanimal::showTips() {
  for (const Bottle& bottle : bottles)
    if (bottle.touch) bottle.touch->setTouchEnabled(true);
  hand = kitchen::HandTip::show(*this, kHintZ, "hand", kitchen::HandTip::Kind::Drag, {kOilTip},
                                {kOilTipOffset});
}

void bottleanimal::hideTips() { kitchen::HandTip::end(hand); }

// Resetting all depths first leaves one bottle at most at the held depth: holding pepper gives 1,
// 5, 3.
void bottleanimal::setSelect(const Bottle& bottle) {
  unSelect();
  bottle.armature->setLocalZOrder(kHeldZ);
}

void bottleanimal::unSelect() {
  for (const Bottle& bottle : bottles) bottle.armature->setLocalZOrder(bottle.row->restZ);
}

// Tests the finger's point, not the bottle's position. On a screen 1000 wide the centre is 500, so
// x must lie between 300 and 700.
bool bottleanimal::checkInRect(const engine::TouchEvent& e) {
  const float cx = screenCentre().x;
  return e.y > 250 && e.x > cx - 200 && e.x < cx + 200;
}

float bottleanimal::pDistance(engine::Vec2 a, engine::Vec2 b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

// The final callback runs only if the move finishes; a grab on the way stops the sequence, and the
// shadow stays hidden until a later return completes.
engine::ActionPtr bottleanimal::goHome(std::size_t index, float seconds) {
  std::weak_ptr<bottleanimal> weak = weakSelf<bottleanimal>();
  return engine::Sequence::create({
      engine::MoveTo::create(seconds, bottles[index].row->home),
      engine::CallFunc::create([weak, index] {
        auto self = weak.lock();
        if (!self) return;
        Bottle& bottle = self->bottles[index];
        if (bottle.touch) bottle.touch->setTouchEnabled(true);
        bottle.shadow->setVisible(true);
        if (index == kOil) self->hideTips();
        self->unSelect();
      }),
  });
}

bool bottleanimal::onBottleTouch(std::size_t index, const engine::TouchEvent& e) {
  Bottle& bottle = bottles[index];
  if (e.phase == engine::TouchPhase::Began) {
    while (bottle.armature->actionByTag(kFlightTag)) bottle.armature->stopActionByTag(kFlightTag);
    bottle.shadow->setVisible(false);
    setSelect(bottle);
    if (index == kOil) hideTips();
    return true;
  }
  if (e.phase == engine::TouchPhase::Moved) {
    // Adding the finger's step, rather than jumping to its point, keeps the grip: from (300, 200)
    // to (310, 195) the bottle shifts by (10, -5).
    bottle.armature->setPosition(bottle.armature->position() +
                                 engine::Vec2{e.x - e.prevX, e.y - e.prevY});
    return true;
  }
  // Every phase other than Began and Moved counts as the release. Oil let go at (380, 750) is 500
  // units from (80, 350), so the return takes 1.25 s; the pour branch reuses this time.
  const float back = pDistance(bottle.armature->position(), bottle.row->home) / kReturnSpeed;
  if (!checkInRect(e)) {
    bottle.armature->runAction(goHome(index, back))->setTag(kFlightTag);
    return true;
  }
  const bool oil = index == kOil;
  // The spot is worked out in world units, then converted because the bottle's position is in this
  // node's space.
  const engine::Vec2 spot = convertToNodeSpace(screenCentre() + (oil ? kOilSpot : kShakeSpot));
  CreateArmatureEx* armature = bottle.armature.get();
  engine::ActionPtr pour =
      oil ? engine::ActionPtr(engine::CallFunc::create([armature] { armature->playWithIndex(1); }))
          : engine::ActionPtr(engine::CallFunc::create([armature] {
              armature->playWithIndexes({1, 2, 2, 2, 3}, -1, false);
            }));
  // One tagged sequence holds all the steps, so a single stop cancels whatever remains. With a
  // 1.25 s return, oil takes 0.8 + 5 + 1.25 = 7.05 s.
  armature
      ->runAction(engine::Sequence::create({
          engine::MoveTo::create(kPourFlight, spot),
          pour,
          engine::DelayTime::create(oil ? kOilWait : kShakeWait),
          goHome(index, back),
      }))
      ->setTag(kFlightTag);
  return true;
}

void bottleanimal::onOilMovement(engine::MovementEventType type, const std::string& movement) {
  // The remaining event types mark an end; a movement matching neither name below ends the chain.
  if (type == engine::MovementEventType::Start) return;
  CreateArmatureEx& oil = *bottles[kOil].armature;
  if (movement == "cook_cc_dyp02") {
    oil.play("cook_cc_dyp03");
  } else if (movement == "cook_cc_dyp03") {
    // Drops start at 0, 0.8 and 1.6 s and the last movement at 2.6 s. The sequence runs on this
    // node, not on the armature, so stopping the bottle's flight does not stop it.
    runAction(engine::Sequence::create({
        engine::CallFunc::create([this] { dropoile(); }),
        engine::DelayTime::create(0.8f),
        engine::CallFunc::create([this] {
          snack::callScene<FryStoveCalls>(this, [](FryStoveCalls& s) { s.sendMessage("dropoil"); });
          dropoile();
        }),
        engine::DelayTime::create(0.8f),
        engine::CallFunc::create([this] { dropoile(); }),
        engine::DelayTime::create(1.0f),
        engine::CallFunc::create([this] { bottles[kOil].armature->play("cook_cc_dyp04"); }),
    }));
  }
}

void bottleanimal::dropoile() {
  engine::NodePtr follower = bottles[kOil].armature->addTouchNodeWithBoneName(kDropBone);
  if (!follower) return;
  // The follower only carries the drop: it takes no touch.
  follower->setTouchEnabled(false);
  CreateArmatureExPtr drop = zq::armature(kDropArmature);
  drop->setPosition(kDropPos);
  follower->addChild(drop);
  // Weak, because the follower owns the drop and the drop owns the handler: a strong pointer would
  // close a cycle.
  engine::NodeWeak carrier = follower;
  drop->setMovementEventCallFunc(
      [carrier](CreateArmatureEx& self, engine::MovementEventType type, const std::string& name) {
        // Acts on Complete alone; the second movement's end starts the 0.4 s fall and 0.1 s fade.
        if (type != engine::MovementEventType::Complete) return;
        if (name == "cook_cc_you01") {
          self.play("cook_cc_you02");
        } else if (name == "cook_cc_you02") {
          CookConfig::playFixedSound(kDropSound);
          // The follower goes with its drop, so no refitted node stays on the bottle.
          self.runAction(engine::Sequence::create({
              engine::MoveBy::create(kDropFallSeconds, {0, -kDropFall}),
              engine::FadeOut::create(kDropFadeSeconds),
              engine::CallFunc::create([carrier] {
                if (engine::NodePtr node = carrier.lock()) node->removeFromParent();
              }),
          }));
        }
      });
  // Started after the handler is set, so that its end is not missed.
  drop->play("cook_cc_you01");
}
