/*
 * Runs a stir-fry pan and its stove switch as a message-driven sequence of armature movements.
 * Taps and scene messages enter through sendMessage, which asks the step list for a match and
 * hands it to playAnimal; movement ends come back through onPanMovement, which either sends the
 * next message itself or leaves the pan waiting for a tap. The step index and the tint counter
 * together say how far the dish is, so a change to one has to fit the other. Messages count only
 * after the switch has set startFlag, and the last step swaps in a one-shot handler that reports
 * to the scene.
 */
#include "src/app/gameobject/pananimal.h"

#include "engine/action/Actions.h"
#include "engine/action/Ease.h"
#include "engine/assets/TextureCache.h"
#include "engine/director/Director.h"
#include "src/app/config/CookConfig.h"
#include "src/app/elements/RunningScene.h"
#include "src/app/scenes/KitchenScene.h"

namespace {

// Each pair is a movement and the message that starts it. onPanMovement also plays gz06 and gz08
// directly after a stir; those plays take no step, and their ends match no branch there. The fifth
// entry serves four stirs, so the index stays on it until tint 5.
const std::vector<ActionStep> kPanSteps = {
    {"cook_cc_gz02", "dropoil"}, {"cook_cc_gz03", "play"}, {"cook_cc_gz04", "play"},
    {"cook_cc_gz05", "fry"},     {"cook_cc_gz07", "fry"},  {"cook_cc_gz08", "sendMessage"},
};
constexpr int kPanTipZ = 10;
constexpr const char* kAltPlate = "cook_cc_fry/3cook_cc_26.png";

}  // namespace

// Tints are numbered from 1, so tint(1) gives 255, 240, 240 and tint(5) gives 227, 162, 163.
const std::array<engine::Color3B, 5> pananimal::kTints = {{
    {255, 240, 240},
    {255, 230, 230},
    {237, 209, 210},
    {230, 180, 180},
    {227, 162, 163},
}};

std::string pananimal::foodPicture(const std::string& food) {
  return "cook_cc_fry/bone/Game_cook_cc_gz/" + food + "/cook_cc_gz_cai01.png";
}

std::vector<std::string> pananimal::foodBones() {
  std::vector<std::string> bones;
  // Numbers are padded to two digits: 3 gives cook_cc_gz01_cai03 and 12 gives cook_cc_gz01_cai12.
  for (int i = 1; i <= 12; ++i)
    bones.push_back(std::string("cook_cc_gz01_cai") + (i < 10 ? "0" : "") + std::to_string(i));
  return bones;
}

std::shared_ptr<pananimal> pananimal::create(const std::string& food) {
  // build takes weak references to the object, so the shared_ptr must own it first.
  std::shared_ptr<pananimal> self(new pananimal());
  self->build(food.empty() ? kDefaultFood : food);
  return self;
}

void pananimal::build(const std::string& food) {
  foodName = food;
  panArmature = zq::armature(kPanArmature);
  panArmature->setSpeedScale(1);
  addChild(panArmature, 0, "panArmature");
  // Callbacks on the pan's children hold the pan weakly.
  std::weak_ptr<pananimal> weak = weakSelf<pananimal>();
  panArmature->setMovementEventCallFunc(
      [weak](CreateArmatureEx&, engine::MovementEventType type, const std::string& movement) {
        if (auto self = weak.lock()) self->onPanMovement(type, movement);
      });
  panTouch = panArmature->addTouchNodeWithBoneName(kPanBone);
  if (panTouch) {
    panTouch->setName("panTouch");
    kitchen::onTouchDown(panTouch, [weak](const engine::TouchEvent&) {
      if (auto self = weak.lock()) self->onPanTap();
    });
  }

  showTip2();

  switchArmature = zq::armature(kSwitchArmature);
  switchArmature->setPosition(kSwitchPos);
  addChild(switchArmature, 0, "switchArmature");
  switchTouch = switchArmature->addTouchNodeWithBoneName(kSwitchBone);
  if (switchTouch) {
    switchTouch->setName("switchTouch");
    kitchen::onTouchDown(switchTouch, [weak](const engine::TouchEvent&) {
      if (auto self = weak.lock()) self->onSwitchTap();
    });
  }
  switchArmature->runAction(engine::RepeatForever::create(engine::Sequence::create({
      engine::EaseInOut::create(engine::ScaleTo::create(1, kSwitchBig), 1),
      engine::EaseInOut::create(engine::ScaleTo::create(1, kSwitchSmall), 1),
  })));

  if (engine::Armature* armature = panArmature->armature()) {
    engine::TexturePtr picture =
        engine::TextureCache::instance().addImage(zq::pic(foodPicture(food)));
    for (const std::string& boneName : foodBones())
      if (engine::ArmatureBone* bone = armature->bone(boneName)) bone->replaceDisplay(picture, 0);
  }
  num = StepList(kPanSteps);
}

void pananimal::onSwitchTap() {
  CookConfig::playFixedSound("music_en/cook_yx/cc_3.ogg");
  switchTouch->setTouchEnabled(false);
  switchArmature->stopAllActions();
  // Stopping the pulse leaves the scale wherever it was at that moment, so it is set back to 1 by
  // hand.
  switchArmature->setScale(1.0);
  hideTip2();
  switchArmature->play("cook_cc_dcl_kg_02");
  // The stove counts as on only after 0.29 s; a message sent earlier is dropped. startFlag is set
  // before the scene is told, so a message sent from within showTip would already pass.
  snack::stageDelay(this, 0.29f, [this] {
    switchArmature->play("cook_cc_dcl_kg_03");
    startFlag = true;
    snack::callScene<FryStoveCalls>(this, [](FryStoveCalls& s) { s.showTip(); });
  });
}

void pananimal::onPanTap() {
  // Only steps 4 and 5 take "fry", so a tap sounds only there; at other steps the message finds no
  // match.
  if (num.num() == 4 || num.num() == 5) CookConfig::playFixedSound("music_en/cook_yx/cc_4.ogg");
  sendMessage("fry");
}

void pananimal::sendMessage(const std::string& msg) {
  if (!startFlag) return;
  if (const ActionStep* step = num.take(msg)) playAnimal(*step);
}

// Plays the step's movement and, except for a stir, moves the index on at once. During a stir the
// pan's touch is off, so a second tap cannot restart the movement.
void pananimal::playAnimal(const ActionStep& step) {
  if (step.condition == "fry") {
    // The stir's end moves the index on (onPanMovement).
    if (panTouch) panTouch->setTouchEnabled(false);
    panArmature->play(step.action);
    return;
  }
  if (step.condition == "sendMessage") {
    num.advance();
    snack::callScene<kitchen::ParticleCalls>(this,
                                             [](kitchen::ParticleCalls& s) { s.playParticle(); });
    panArmature->play(step.action);
    // The slot's new handler replaces the step handlers: the first end of gz08 brings the
    // plate button, once.
    std::weak_ptr<pananimal> weak = weakSelf<pananimal>();
    panArmature->setMovementEventCallFunc(
        [weak](CreateArmatureEx& armature, engine::MovementEventType type, const std::string&) {
          if (type == engine::MovementEventType::Start) return;
          armature.setMovementEventCallFunc(
              [](CreateArmatureEx&, engine::MovementEventType, const std::string&) {});
          if (auto self = weak.lock())
            snack::callScene<FryStoveCalls>(self.get(), [](FryStoveCalls& s) { s.plate(); });
        });
    return;
  }
  panArmature->play(step.action);
  num.advance();
}

// Chains the movements by the name of the one that ended. The ends of gz02 and gz03 send "play"
// themselves, taking the index from 2 to 4, where it waits for a tap. gz05 ends the first stir and
// gz07 each of the next four.
void pananimal::onPanMovement(engine::MovementEventType type, const std::string& movement) {
  if (type != engine::MovementEventType::Complete) return;
  if (movement == "cook_cc_gz02") {
    sendMessage("play");
    CookConfig::playFixedSound(kSizzle, true);
  } else if (movement == "cook_cc_gz03") {
    sendMessage("play");
    // No stir can have ended yet, so the list is filled before the first tint needs it. Missing
    // bones are skipped, so it may hold fewer than 12.
    foodDisplays.clear();
    if (engine::Armature* armature = panArmature->armature())
      for (const std::string& boneName : foodBones())
        if (engine::ArmatureBone* bone = armature->bone(boneName)) foodDisplays.push_back(bone);
    showTips();
    CookConfig::playFixedSound("music_en/cook_sy/sy_14.ogg");
  } else if (movement == "cook_cc_gz05") {
    hideTips();
    if (panTouch) panTouch->setTouchEnabled(true);
    panArmature->play("cook_cc_gz06", 0, 1);
    // colorNum is 1 here, so the first stir applies tint 1 and leaves 2.
    tint(colorNum++);
    num.advance();
  } else if (movement == "cook_cc_gz07") {
    if (panTouch) panTouch->setTouchEnabled(true);
    panArmature->play("cook_cc_gz08", 0, 1);
    // Over the four gz07 stirs colorNum is 2, 3, 4 and 5. At 5 the last tint is applied and the
    // index jumps from 5 to 6, so that the "sendMessage" step matches at once. colorNum then
    // becomes 6, and this check keeps tint from reading past the five entries.
    if (colorNum > 5) return;
    tint(colorNum);
    if (colorNum == 5) {
      num.setNum(6);
      sendMessage("sendMessage");
    }
    ++colorNum;
  }
}

void pananimal::tint(int index) {
  for (engine::ArmatureBone* bone : foodDisplays) bone->setDisplayColor(kTints[size_t(index - 1)]);
}

void pananimal::showTips() {
  panTip =
      kitchen::HandTip::show(*this, kPanTipZ, "panTip", kitchen::HandTip::Kind::Tap, {kPanTip});
}

void pananimal::hideTips() { kitchen::HandTip::end(panTip); }

void pananimal::showTip2() {
  switchTip = kitchen::HandTip::show(*this, kPanTipZ, "switchTip", kitchen::HandTip::Kind::Tap,
                                     {kSwitchTip});
}

void pananimal::hideTip2() { kitchen::HandTip::end(switchTip); }

// The last pan step calls the scene's plate, not this method of the same name.
void pananimal::plate() {
  const engine::Size screen = engine::Director::instance().winSize();
  platePicture = zq::sprite(kAltPlate);
  // The start point lies 300 beyond the window's right edge at half its height, turned into this
  // node's space. If the node is unscaled, the move by -400 ends 100 inside that edge.
  platePicture->setPosition(convertToNodeSpace({screen.width + 300, screen.height / 2}));
  addChild(platePicture, 0, "altPlate");
  platePicture->runAction(engine::MoveBy::create(1, {-400, 0}));
  std::weak_ptr<pananimal> weak = weakSelf<pananimal>();
  kitchen::onTouchDown(platePicture, [weak](const engine::TouchEvent&) {
    auto self = weak.lock();
    if (!self) return;
    // Touch goes off first so that the ending is requested once. The 1.2 s wait outlasts the 1 s
    // slide, so the picture is out before createVictory runs.
    self->platePicture->setTouchEnabled(false);
    self->platePicture->runAction(engine::MoveBy::create(1, {400, 0}));
    pananimal* pan = self.get();
    snack::stageDelay(pan, 1.2f, [pan] {
      snack::callScene<FryStoveCalls>(pan, [](FryStoveCalls& s) { s.createVictory(); });
    });
  });
}

void pananimal::stopFry() { panArmature->stop(); }
