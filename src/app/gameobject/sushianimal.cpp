/*
 * Drives a sushi mat through six steps, from the rice to the opening, by matching messages against
 * a step list. receiveMessage stores the drop point and passes the matched step to playAnimal,
 * where a branch that refuses the message leaves the index alone, so the step keeps waiting. A
 * filling takes two calls: getfoodPos hands out the world point of the next slot, and a later
 * message lays the filling in that slot through addfood. Both find the slot from foodID and the
 * shuffled foodTable.
 */
#include "src/app/gameobject/sushianimal.h"

#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "src/app/common/CommonSound.h"
#include "src/app/config/CookConfig.h"
#include "src/app/elements/RunningScene.h"
#include "src/app/gameobject/shushifood.h"
#include "src/app/scenes/KitchenScene.h"

namespace {

// A tap on the mat sends "touch", which spreads the rice at steps 2 and 3 but rolls the mat at
// step 5.
const std::vector<ActionStep> kMatSteps = {
    {"cook_rbll_nmj01", "rice"}, {"cook_rbll_nmj02", "touch"},        {"cook_rbll_nmj04", "touch"},
    {"cook_rbll_nmj05", "nori"}, {"cook_rbll_nmj06", StepList::kAll}, {"cook_rbll_nmj07", "end"},
};
constexpr const char* kDropSound = "music_en/cook_yx/cc_5.ogg";
constexpr const char* kSpreadSound = "music_en/cook_yx/ss_1.ogg";
constexpr float kStageDelay = 2;

}  // namespace

const std::array<const char*, 5> sushianimal::kSlotBones = {
    "cook_rbll_pl05", "cook_rbll_pl04", "cook_rbll_pl03", "cook_rbll_pl02", "cook_rbll_pl01"};

std::shared_ptr<sushianimal> sushianimal::create() {
  std::shared_ptr<sushianimal> self(new sushianimal());
  self->build();
  return self;
}

void sushianimal::build() {
  armature = zq::armature(kArmature);
  addChild(armature, 0, "matArmature");
  // The mat bone's display stays hidden until lay shows it with the rice.
  if (engine::ArmatureBone* mat = armature->getBone(kMatBone)) mat->setDisplayVisible(false);
  // Until the roll, the start of each spreading movement sounds.
  armature->setMovementEventCallFunc(
      [](CreateArmatureEx&, engine::MovementEventType type, const std::string& movement) {
        if (type == engine::MovementEventType::Start &&
            (movement == "cook_rbll_nmj02" || movement == "cook_rbll_nmj04"))
          CookConfig::playFixedSound(kSpreadSound);
      });
  matArea = armature->addTouchNodeWithBoneName(kMatBone);
  if (matArea) {
    matArea->setName("matArea");
    kitchen::onTouchDown(matArea, [this](const engine::TouchEvent&) { receiveMessage("touch"); });
  }
  handleArea = armature->addTouchNodeWithBoneName(kHandleBone);
  if (handleArea) {
    handleArea->setName("handleArea");
    kitchen::onTouchDown(handleArea, [this](const engine::TouchEvent&) { receiveMessage("end"); });
  }
  num = StepList(kMatSteps, true);
  foodOrder();
}

void sushianimal::foodOrder() {
  // Swaps keep the table a permutation, so no slot comes up twice. With draws (1, 3), (2, 2) and
  // (3, 5) it becomes 3, 2, 5, 4, 1; equal draws change nothing.
  foodTable = {1, 2, 3, 4, 5};
  engine::Random& random = engine::globalRandom();
  for (int swap = 0; swap < 3; ++swap) {
    const int a = random.range(1, kSlots), b = random.range(1, kSlots);
    std::swap(foodTable[size_t(a - 1)], foodTable[size_t(b - 1)]);
  }
}

void sushianimal::receiveMessage(const std::string& msg, std::optional<engine::Vec2> pos) {
  // The point is replaced by every message, taken or not. A tap brings none and clears it, so
  // onMat never tests the point of an older drop.
  objPos = pos;
  if (const ActionStep* step = num.take(msg)) playAnimal(*step, msg);
}

bool sushianimal::onMat() const {
  return matArea && objPos && matArea->cascadeBoundingBoxWorld().containsPoint(*objPos);
}

void sushianimal::playAnimal(const ActionStep& step, const std::string& msg) {
  const std::string& condition = step.condition;
  if (condition == "rice") {
    if (!onMat()) return;
    lay(step);
    snack::callScene<SushiCalls>(this, [](SushiCalls& s) { s.hideTip1(); });
    CookConfig::playFixedSound("music_en/cook_sy/sy_17.ogg");
  } else if (condition == "touch") {
    armature->play(step.action);
    num.advance();
    // The index becomes 4 only with the second spread, so the first one does not trigger this cue.
    if (num.num() == 4)
      snack::stageDelay(this, 0.5f, [] {
        zq::audio().stopAll();
        CookConfig::playFixedSound("music_en/cook_sy/sy_18.ogg");
      });
  } else if (condition == "nori") {
    if (!onMat()) return;
    lay(step);
    // The slots turn invisible here; addfood makes each one opaque again as it is filled.
    for (const char* slot : kSlotBones)
      if (engine::ArmatureBone* bone = armature->getBone(slot)) bone->setDisplayOpacity(0);
    snack::callScene<SushiCalls>(this, [](SushiCalls& s) { s.showTip2(); });
  } else if (condition == "end") {
    // The index reaches this step as soon as the roll starts, so nextFlag is what holds the handle
    // back until the roll completes.
    if (!nextFlag) return;
    hideTip2();
    CookConfig::playFixedSound("music_en/cook_yx/ss_3.ogg");
    armature->play(step.action);
    num.advance();
    snack::callScene<kitchen::ParticleCalls>(this,
                                             [](kitchen::ParticleCalls& s) { s.playParticle(); });
    snack::stageDelay(this, kStageDelay, [this] {
      snack::callScene<SushiCalls>(this, [](SushiCalls& s) { s.nextScene(); });
    });
  } else if (condition == StepList::kAll) {
    // No filling is required: a tap rolls the mat even when none has been laid. Rice and nori are
    // excluded by name, since a carried picture alone does not make an item a filling.
    if (msg == "touch")
      roll(step);
    else if (CookConfig::sushifoodDrag.contains(msg) && msg != "rice" && msg != "nori")
      filling(msg);
  }
}

void sushianimal::lay(const ActionStep& step) {
  CookConfig::playFixedSound(kDropSound);
  if (engine::ArmatureBone* mat = armature->getBone(kMatBone)) mat->setDisplayVisible(true);
  armature->play(step.action);
  num.advance();
}

// Two sets of hints meet here. The scene's hideTip2 ends its filling hint, while this class's
// hideTip1 ends the mat hint and its showTip2 brings the open hint a second later.
void sushianimal::roll(const ActionStep& step) {
  snack::callScene<SushiCalls>(this, [](SushiCalls& s) { s.hideTip2(); });
  hideTip1();
  snack::stageDelay(this, 1, [this] { showTip2(); });
  armature->play(step.action);
  num.advance();
  // The slot's new handler replaces the start sounds: the roll's end makes the handle live.
  armature->setMovementEventCallFunc(
      [this](CreateArmatureEx&, engine::MovementEventType type, const std::string&) {
        if (type == engine::MovementEventType::Complete) nextFlag = true;
      });
}

void sushianimal::filling(const std::string& msg) {
  if (!objPos) return;
  // The first filling message starts the mat hint even when the drop misses the mat.
  if (firstFilling_) {
    firstFilling_ = false;
    showTip1();
    snack::stageDelay(this, 0.5f, [] { CookConfig::playFixedSound("music_en/cook_sy/sy_19.ogg"); });
  }
  if (onMat()) addfood(CookConfig::sushifoodDrag.at(msg));
}

engine::ArmatureBone* sushianimal::slotBone(int id) const {
  if (id < 1 || id > kSlots) return nullptr;
  // Both lookups count from 1: with foodTable 3, 2, 5, 4, 1, filling 3 takes slot 5, which is
  // kSlotBones[4], cook_rbll_pl01.
  const char* name = kSlotBones[size_t(foodTable[size_t(id - 1)] - 1)];
  engine::ArmatureBone* bone = armature->getBone(name);
  if (!bone) engine::logError(std::string("sushianimal: the mat has no slot bone '") + name + "'");
  return bone;
}

std::optional<engine::Vec2> sushianimal::getfoodPos() {
  const ActionStep* step = num.current();
  if (!step || step->condition != StepList::kAll || foodID > kSlots || getFlag) return std::nullopt;
  engine::ArmatureBone* bone = slotBone(foodID);
  if (!bone) return std::nullopt;
  // foodID moves on only in addfood, so a second request during the flight would get the same
  // slot; the guard turns it away.
  getFlag = true;
  scheduleOnce([this] { getFlag = false; }, kGuardSeconds);
  return armature->convertToWorldSpace(bone->displayBox().origin + kSlotOffset);
}

void sushianimal::addfood(const std::string& picture) {
  if (foodID > kSlots) return;
  CookConfig::playFixedSound(kDropSound);
  if (engine::ArmatureBone* bone = slotBone(foodID)) {
    if (engine::Armature* inner = armature->armature())
      zq::skinReplace(*inner, picture, bone->name(), 0);
    bone->setDisplayOpacity(255);
  }
  // A missing bone still uses up its turn, so the next filling goes to the following slot. After
  // the fifth, foodID is 6 and both getfoodPos and addfood refuse.
  ++foodID;
}

void sushianimal::showTip1() {
  matTip = kitchen::HandTip::show(*this, kTipZ, "matTip", kitchen::HandTip::Kind::Tap, {kMatTip});
}

void sushianimal::hideTip1() { kitchen::HandTip::end(matTip); }

void sushianimal::showTip2() {
  openTip =
      kitchen::HandTip::show(*this, kTipZ, "openTip", kitchen::HandTip::Kind::Tap, {kOpenTip});
}

void sushianimal::hideTip2() { kitchen::HandTip::end(openTip); }
