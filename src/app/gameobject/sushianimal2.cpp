/*
 * Cuts a sushi roll into pieces with a knife that is tapped five times. A tap starts a stroke in
 * CutAction; partway through, the stroke calls receiveMessage, which plays the current cut on the
 * roll, and at its end moveKnife shifts the knife to the next mark. knifeIndex holds the knife's
 * next position and num the next cut, and they advance at different moments of a stroke. build has
 * to measure the marks before it places the knife, because knifeX reads cutPos. When the last
 * cut's movement completes, cutFinish sets off the particles and the drag hint.
 */
#include "src/app/gameobject/sushianimal2.h"

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "src/app/common/CommonTouch.h"
#include "src/app/config/CookConfig.h"
#include "src/app/elements/RunningScene.h"
#include "src/app/scenes/KitchenScene.h"

namespace {

const std::vector<ActionStep> kCutSteps = {
    {"cook_rbll_q_nmj02", "knife"}, {"cook_rbll_q_nmj04", "knife"}, {"cook_rbll_q_nmj06", "knife"},
    {"cook_rbll_q_nmj08", "knife"}, {"cook_rbll_q_nmj10", "end"},
};

// The pieces from piece 1 to 5: the bones that vanish with each (the first is its touch area).
const std::vector<std::vector<std::string>> kPieceBones = {
    {"cook_rbll_q_k_nmj02", "cook_rbll_q_k_nmj_hjm06"},
    {"cook_rbll_q_k_nmj03", "cook_rbll_q_k_nmj_hjm05", "cook_rbll_q_k02_nmj01"},
    {"cook_rbll_q_k_nmj04", "cook_rbll_q_k_nmj_hjm04", "cook_rbll_q_k02_nmj02"},
    {"cook_rbll_q_k_nmj05", "cook_rbll_q_k_nmj_hjm03", "cook_rbll_q_k02_nmj03"},
    {"cook_rbll_q_k_nmj06", "cook_rbll_q_k_nmj_hjm02", "cook_rbll_q_k02_nmj04"},
};
const std::vector<std::string> kEndPieceBones = {"cook_rbll_q_w_nmj01", "cook_rbll_q_k_nmj_hjm01"};
// The knife's index when the fifth cut is struck.
constexpr int kLastKnifeIndex = 6;

}  // namespace

// Listed from 06 down to 01, so cut position 1 belongs to hjm06. kKnifeOffsets covers only the
// first five; the sixth mark is measured, but knifeX refuses its index.
const std::array<const char*, 6> sushianimal2::kMarkBones = {
    "cook_rbll_q_k_nmj_hjm06", "cook_rbll_q_k_nmj_hjm05", "cook_rbll_q_k_nmj_hjm04",
    "cook_rbll_q_k_nmj_hjm03", "cook_rbll_q_k_nmj_hjm02", "cook_rbll_q_k_nmj_hjm01"};
const std::array<float, 5> sushianimal2::kKnifeOffsets = {34, 34, 34, 34, 25};

std::shared_ptr<sushianimal2> sushianimal2::create() {
  std::shared_ptr<sushianimal2> self(new sushianimal2());
  self->build();
  return self;
}

void sushianimal2::build() {
  restingKnife = zq::sprite(kRestingKnife, kKnifeHome.x, kKnifeHome.y);
  restingKnife->setVisible(false);
  addChild(restingKnife, 0, "restingKnife");
  knife = zq::sprite(kWorkingKnife, kKnifeHome.x, kKnifeHome.y);
  addChild(knife, 2, "knife");

  roll = zq::armature(kArmature);
  roll->setSpeedScale(kSpeedScale);
  addChild(roll, 0, "roll");
  roll->play("cook_rbll_q_nmj11");

  sushiBonePtr endPiece = sushiBone::create({roll, kEndPieceBones, true});
  addChild(endPiece, 0, "piece6");
  pieces.push_back(endPiece);
  // Counting down puts piece 5 right after the end piece, so pieces[0] is piece6 and pieces[5] is
  // piece1.
  for (int i = int(kPieceBones.size()); i >= 1; --i) {
    sushiBonePtr piece = sushiBone::create({roll, kPieceBones[size_t(i - 1)], false});
    addChild(piece, 0, "piece" + std::to_string(i));
    if (piece->touchArea) piece->touchArea->setName("pieceArea" + std::to_string(i));
    pieces.push_back(piece);
  }

  for (const char* bone : kMarkBones) {
    engine::NodePtr mark = roll->addTouchNodeWithBoneName(bone);
    // A mark serves only as a position to read, so its touch is off.
    if (mark) mark->setTouchEnabled(false);
    marks.push_back(mark);
  }
  // The marks are measured while nmj11 is the roll's movement; nmj01 replaces it right after.
  getCutPos();
  roll->play("cook_rbll_q_nmj01");

  if (std::optional<float> x = knifeX(1)) knife->setPosition(*x, kKnifeHome.y);
  // The knife already stands at position 1, so position 2 is the next one to move to.
  knifeIndex = 2;
  num = StepList(kCutSteps);
  knifeFun();
}

void sushianimal2::getCutPos() {
  // A missing mark still adds an empty entry, which keeps entry i - 1 matched to mark i.
  cutPos.clear();
  for (const engine::NodePtr& mark : marks) {
    if (mark)
      cutPos.push_back(convertToNodeSpace(roll->convertToWorldSpace(mark->position())));
    else
      cutPos.push_back(std::nullopt);
  }
}

std::optional<float> sushianimal2::knifeX(int index) const {
  if (index < 1 || index > int(kKnifeOffsets.size())) return std::nullopt;
  const std::optional<engine::Vec2>& pos = cutPos[size_t(index - 1)];
  if (!pos) {
    engine::logError("sushianimal2: no cut position " + std::to_string(index) + " for the knife");
    return std::nullopt;
  }
  // For example, a mark at x 400 puts the knife at 366 for index 1 and at 375 for index 5.
  return pos->x - kKnifeOffsets[size_t(index - 1)];
}

void sushianimal2::knifeFun() {
  // The knife acts on touch-down and keeps the touch: a piece beneath it is not lifted.
  zq::touchEvent2(knife, [this](const engine::TouchEvent& event) {
    if (event.phase != engine::TouchPhase::Began) return false;
    onKnifeTap();
    return true;
  });
  knifeTip =
      kitchen::HandTip::show(*this, kTipZ, "knifeTip", kitchen::HandTip::Kind::Tap, {kKnifeTip});
}

void sushianimal2::onKnifeTap() {
  kitchen::HandTip::end(knifeTip);
  // The index is 2 at the first tap and goes up after each of the first four strokes, so the fifth
  // tap finds 6.
  const bool last = knifeIndex == kLastKnifeIndex;
  CutAction();
  knife->setTouchEnabled(false);
  if (!last) return;
  knife->runAction(engine::Sequence::create({
      engine::DelayTime::create(0.8f),
      engine::MoveTo::create(0.5f, kKnifeHome),
  }));
  // The 0.8 s wait and the 0.5 s move add up to 1.3 s, so the resting knife takes over when the
  // working one has reached home.
  scheduleOnce(
      [this] {
        knife->setVisible(false);
        knife->setPosition(0, knife->position().y);
        restingKnife->setVisible(true);
      },
      1.3f);
}

// Two sequences run side by side, one for scale and x, the other for y. Their moves cancel out (30
// - 30, and 15 - 10 - 5) and the scale ends at 1, so a stroke leaves the knife where it began. The
// cut falls at 0.3 * r, just as the sideways push starts, and the knife moves on at 0.9 * r.
void sushianimal2::CutAction() {
  const float r = kStrokeRate;
  const bool last = knifeIndex == kLastKnifeIndex;
  knife->runAction(engine::Sequence::create({
      engine::ScaleTo::create(0.2f * r, 1.1f),
      engine::ScaleTo::create(0.1f * r, 0.9f),
      engine::MoveBy::create(0.3f * r, {30, 0}),
      engine::ScaleTo::create(0.1f * r, 1),
      engine::MoveBy::create(0.2f * r, {-30, 0}),
      engine::CallFunc::create([this, last] {
        // After the last cut the knife stays closed to touch, since it is then put away.
        if (!last) knife->setTouchEnabled(true);
        moveKnife();
      }),
  }));
  knife->runAction(engine::Sequence::create({
      engine::MoveBy::create(0.2f * r, {0, 15}),
      engine::MoveBy::create(0.1f * r, {0, -10}),
      engine::CallFunc::create([this] {
        CookConfig::playFixedSound("music_en/cook_yx/ss_2.ogg");
        receiveMessage();
      }),
      engine::DelayTime::create(0.3f * r),
      engine::MoveBy::create(0.1f * r, {0, -5}),
  }));
}

void sushianimal2::moveKnife() {
  // At 6 there is no further position; onKnifeTap takes the knife home instead.
  if (knifeIndex >= kLastKnifeIndex) return;
  std::optional<float> x = knifeX(knifeIndex);
  if (!x) return;
  knife->runAction(engine::MoveTo::create(0.3f, {*x, knife->position().y}));
  ++knifeIndex;
}

void sushianimal2::receiveMessage() {
  // The step's condition is not compared: a stroke plays whatever step is current, so five strokes
  // play nmj02, nmj04, nmj06, nmj08 and nmj10.
  if (const ActionStep* step = num.current()) forePlayAnimal(*step);
}

void sushianimal2::forePlayAnimal(const ActionStep& step) {
  roll->play(step.action);
  if (step.condition == "end") {
    finish = false;
    // The slot's new handler: the last cut's end lets the end piece and the plating go.
    roll->setMovementEventCallFunc(
        [this](CreateArmatureEx&, engine::MovementEventType type, const std::string&) {
          if (type != engine::MovementEventType::Complete) return;
          finish = true;
          cutFinish();
        });
  }
  num.advance();
}

void sushianimal2::cutFinish() {
  snack::callScene<kitchen::ParticleCalls>(this,
                                           [](kitchen::ParticleCalls& s) { s.playParticle(); });
  // The drag hint appears after 1 s and is ended at 5 s, so it stays for about 4 s.
  snack::stageDelay(this, 1, [this] {
    piecesTip = kitchen::HandTip::show(*this, kTipZ, "piecesTip", kitchen::HandTip::Kind::Drag,
                                       {kPiecesTip}, {kPiecesTipOffset});
    CookConfig::playFixedSound("music_en/cook_sy/sy_20.ogg");
  });
  snack::stageDelay(this, 5, [this] { kitchen::HandTip::end(piecesTip); });
}

// num passes its last step as soon as the fifth cut starts, so on its own it would free the end
// piece in the middle of the movement; finish holds it until that movement completes.
bool sushianimal2::whetherLastCanTouch() const { return num.finished() && finish; }
