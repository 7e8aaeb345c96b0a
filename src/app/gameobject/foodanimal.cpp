/*
 * Runs the cutting of one chosen food as a chain of timed actions and step messages.
 * initFoodAnimal shows the food and loads its steps, and the landing triggers selknife, which
 * sends "knife". Each tap then goes through cut to CutAction, which sends "touch" and later
 * "line". sendMessage matches these against the step list in num, which also decides when the cut
 * mark goes live again and when knifeGoback ends the scene's cutting part.
 */
#include "src/app/gameobject/foodanimal.h"

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "src/app/config/CookConfig.h"
#include "src/app/elements/RunningScene.h"
#include "src/app/scenes/KitchenScene.h"

namespace {

constexpr const char* kCutSound = "music_en/cook_yx/cc_1.ogg";

}  // namespace

// The keys must also exist in CookConfig::CutFoodAction, since a pick is refused when either
// lookup fails.
const std::map<std::string, foodanimal::FoodArmature> foodanimal::foodArmatures = {
    {"carrot", {"Game_cook_cc_hlb", "cook_cc_hlb_xx"}},
    {"cuke", {"Game_cook_cc_hg", "cook_cc_hg_xx"}},
    {"eggplant", {"Game_cook_cc_qz", "cook_cc_qz_xx"}},
    {"meat", {"Game_cook_cc_rou", "cook_cc_rou_xx"}},
    {"tomato", {"Game_cook_cc_xhs", "cook_cc_xhs_xx"}},
    {"sausage", {"Game_cook_cc_xc", "cook_cc_xc_xx"}},
};

std::shared_ptr<foodanimal> foodanimal::create() {
  std::shared_ptr<foodanimal> self(new foodanimal());
  for (const auto& [name, row] : foodArmatures) {
    CreateArmatureExPtr armature = zq::armature(row.armature);
    armature->setVisible(false);
    armature->setName(name);
    self->addChild(armature);
    self->foods[name] = armature;
  }
  self->knifeN = zq::sprite(kRestingKnife, kKnifePos.x, kKnifePos.y);
  self->addChild(self->knifeN);
  self->knifeW = zq::sprite(kWorkingKnife, kKnifePos.x, kKnifePos.y);
  self->knifeW->setVisible(false);
  self->addChild(self->knifeW);
  return self;
}

void foodanimal::initFoodAnimal(const std::string& foodName, engine::Vec2 position) {
  auto chosen = foods.find(foodName);
  auto steps = CookConfig::CutFoodAction.find(foodName);
  if (chosen == foods.end() || steps == CookConfig::CutFoodAction.end()) {
    engine::logError(kUnknownFood);
    return;
  }
  // Hides the food of an earlier pick as well, so one armature at most is in view.
  for (const auto& [name, armature] : foods) armature->setVisible(false);
  food = chosen->second;
  food->setScale(0.3);
  food->setPosition(convertToNodeSpace(position));
  food->setVisible(true);
  // Timed scale actions set the native scale: 0.7 is a logical scale of about 0.93.
  // Callbacks on the board's children hold the board weakly.
  std::weak_ptr<foodanimal> weak = weakSelf<foodanimal>();
  food->runAction(engine::JumpTo::create(1, kLanding, 200, 1));
  // Runs alongside the jump and also lasts 1 s, so selknife is called as the food lands at full
  // size.
  food->runAction(
      engine::Sequence::create({engine::ScaleTo::create(1, 0.7f), engine::CallFunc::create([weak] {
                                  if (auto self = weak.lock()) self->selknife();
                                })}));
  num = StepList(steps->second);
  LineTouchNum = 1;
  touch = food->addTouchNodeWithBoneName(foodArmatures.at(foodName).markBone);
  if (!touch) return;
  kitchen::onTouchDown(touch, [weak](const engine::TouchEvent&) {
    if (auto self = weak.lock()) self->cut();
  });
}

void foodanimal::selknife() {
  knifeN->setVisible(false);
  knifeW->setVisible(true);
  sendMessage("knife");
}

// Moves the knife by the strike point's offset from it, measured in the knife's own space. The
// mark is switched off until the strike ends, so a second tap cannot start an overlapping move.
void foodanimal::cut() {
  const engine::Vec2 strike = touch->convertToWorldSpace(kStrikePoint);
  const engine::Vec2 move = knifeW->convertToNodeSpace(strike);
  const float seconds = LineTouchNum == 1 ? 0.4f : 0.2f;
  ++LineTouchNum;
  std::weak_ptr<foodanimal> weak = weakSelf<foodanimal>();
  knifeW->runAction(engine::Sequence::create(
      {engine::MoveBy::create(seconds, move), engine::CallFunc::create([weak] {
         if (auto self = weak.lock()) self->CutAction();
       })}));
  touch->setTouchEnabled(false);
}

// Two sequences run together on the knife for 0.8 s each. Their moves cancel out (10 - 10 across,
// 15 - 10 - 5 upward) and the scale ends at 1, so the knife finishes where it struck and the next
// cut measures from there.
void foodanimal::CutAction() {
  std::weak_ptr<foodanimal> weak = weakSelf<foodanimal>();
  knifeW->runAction(engine::Sequence::create({
      engine::ScaleTo::create(0.2f, 1.1f),
      engine::ScaleTo::create(0.1f, 0.9f),
      engine::MoveBy::create(0.2f, {10, 0}),
      engine::ScaleTo::create(0.1f, 1),
      engine::MoveBy::create(0.2f, {-10, 0}),
      engine::CallFunc::create([weak] {
        auto self = weak.lock();
        if (!self) return;
        // The "touch" of this strike was sent 0.5 s earlier, so finished() already counts it and
        // the mark stays off after the last cut.
        if (!self->num.finished() && self->touch) self->touch->setTouchEnabled(true);
        self->sendMessage("line");
      }),
  }));
  knifeW->runAction(engine::Sequence::create({
      engine::MoveBy::create(0.2f, {0, 15}),
      engine::MoveBy::create(0.1f, {0, -10}),
      engine::CallFunc::create([weak] {
        if (auto self = weak.lock()) self->sendMessage("touch");
        CookConfig::playFixedSound(kCutSound);
      }),
      engine::DelayTime::create(0.4f),
      engine::MoveBy::create(0.1f, {0, -5}),
  }));
}

// A message for which take returns no step is dropped without moving the list on.
void foodanimal::sendMessage(const std::string& msg) {
  const ActionStep* step = num.take(msg);
  if (!step || !food) return;
  // Read before advance() moves the list past this step.
  const bool touchStep = step->condition == "touch";
  food->play(step->action);
  num.advance();
  if (touchStep && num.finished()) {
    // The last "touch" comes 0.3 s into a strike of 0.8 s, so after this 1 s wait the strike's
    // moves are over and cannot disturb the way home.
    snack::stageDelay(this, 1, [this] {
      knifeGoback();
      snack::callScene<kitchen::ParticleCalls>(this,
                                               [](kitchen::ParticleCalls& s) { s.playParticle(); });
    });
  }
}

// Uses an absolute MoveTo, which undoes the relative moves added up over the cuts. The knives swap
// only on arrival, and pan is called after that.
void foodanimal::knifeGoback() {
  std::weak_ptr<foodanimal> weak = weakSelf<foodanimal>();
  knifeW->runAction(engine::Sequence::create({
      engine::MoveTo::create(1, kKnifePos),
      engine::CallFunc::create([weak] {
        auto self = weak.lock();
        if (!self) return;
        self->knifeN->setVisible(true);
        self->knifeW->setVisible(false);
        snack::callScene<FryPanCalls>(self.get(), [](FryPanCalls& s) { s.pan(); });
      }),
  }));
}
