// The first sushi scene: the entry, the rice and the nori on the mat, the spreading taps,
// the fillings and their slots, the roll and the handle.
#include <gtest/gtest.h>

#include <set>

#include "tests/app/sushi/sushi_support.h"

namespace sushitest {
namespace {

// Tests play the first scene by simulated touches and game time, then read the mat's step counter:
// 1 waits for the rice, 2 has it laid, two spreading taps give 4, the nori 5, the roll 6 and the
// handle 7. The lookups below compare the slot bones that show a filling with the shuffled slot
// table, so no test depends on one shuffle.
class SushiMat : public SushiGame {
 protected:
  // The slot bones that show a filling (fully opaque), by slot number.
  std::set<int> shownSlots() {
    // Only full opacity counts, so a slot still fading in is left out. Slot numbers start at 1 and
    // the bone table at 0: slot 1 reads entry 0.
    std::set<int> shown;
    for (int slot = 1; slot <= sushianimal::kSlots; ++slot)
      if (mat().armature->getBone(sushianimal::kSlotBones[size_t(slot - 1)])->displayOpacity() ==
          255)
        shown.insert(slot);
    return shown;
  }
  // The slots that fillings 1 to n went to, by the shuffled order.
  std::set<int> firstSlots(int n) {
    // With a table starting 3, 1, 5 and n = 2 this gives {1, 3}; n = 0 gives the empty set. n must
    // not exceed the table's length.
    std::set<int> slots;
    for (int k = 0; k < n; ++k) slots.insert(mat().foodTable[size_t(k)]);
    return slots;
  }
  bool matShown() { return mat().armature->getBone(sushianimal::kMatBone)->isDisplayVisible(); }
};

TEST_F(SushiMat, TheEntryLocksSpeaksAndHintsTheRice) {
  boot();
  // The check on the last command also shows that nothing was sent after "showb".
  EXPECT_EQ(game->hostCommands().back(), "showb");
  EXPECT_TRUE(sushi().isLocked());
  EXPECT_EQ(sushi().childByName("touchLock")->localZOrder(), SushiScene::kLockZ);
  game->advance(0.55f);
  EXPECT_EQ(effects("cook_sy/sy_16.ogg"), 1);
  EXPECT_TRUE(game->audio().musicPlaying().ends_with("music_en/cook_yx/bg_1.ogg"));
  EXPECT_FLOAT_EQ(zq::audio().musicVolume(), 0.75f);
  // Locked: the rice cannot be taken, nor can Home be pressed.
  steps->dragSource("rice", SushiSteps::matPoint());
  game->tap(game->find("homeBtn"));
  game->advance(0.2f);
  EXPECT_EQ(mat().num.num(), 1);
  EXPECT_EQ(game->sceneName(), "SushiScene");
  // At least 1.55 s have now run since the boot: the lock is off, but the hint still needs up to
  // another 0.5 s.
  game->advance(0.8f);
  EXPECT_FALSE(sushi().isLocked());
  EXPECT_EQ(sushi().riceTip, nullptr);
  game->advance(0.5f);
  ASSERT_NE(sushi().riceTip, nullptr);
  // The hint starts at a point 40 units below the rice's origin, in world coordinates, and its
  // move is an offset from there, not a target. A start of (200, 300) and a mat at (500, 320)
  // would give (300, 20).
  const Vec2 from = sushi().rice->convertToWorldSpace({0, -40});
  ASSERT_EQ(sushi().riceTip->config().size(), 1u);
  EXPECT_EQ(sushi().riceTip->config()[0], from);
  EXPECT_EQ(sushi().riceTip->movePos()[0], SushiSteps::matPoint() - from) << "to the mat";
}

// Drops before the nori step: where each source is let go and what the mat does.
struct DropCase {
  const char* name;
  const char* source;
  bool onTheMat;
  // The mat's step expected after the drop: 2 when the rice was laid, 1 when nothing changed.
  int step;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DropCase; failures then print the case's name.
void PrintTo(const DropCase& c, std::ostream* os) { *os << c.name; }

// The parameter comes through WithParamInterface because SushiMat already derives from Test;
// TestWithParam would add a second Test base.
class SushiDrop : public SushiMat, public ::testing::WithParamInterface<DropCase> {};

TEST_P(SushiDrop, OnlyTheRiceLetGoOnTheMatIsLaid) {
  boot();
  // Waits out the entry lock, under which no source can be dragged.
  game->advance(1.6f);
  const DropCase& c = GetParam();
  const Vec2 to = c.onTheMat ? SushiSteps::matPoint() : SushiSteps::centre() + Vec2{0, 200};
  steps->dragSource(c.source, to);
  EXPECT_EQ(mat().num.num(), c.step);
  EXPECT_EQ(matShown(), c.step == 2);
  EXPECT_EQ(effects("cook_yx/cc_5.ogg"), c.step == 2 ? 1 : 0);
  EXPECT_FALSE(game->find(c.source)->childByName("dragPicture")->isVisible()) << "put back";
  // The rice can always be dragged again until it lies on the mat.
  steps->dragSource("rice", SushiSteps::matPoint());
  // For the case that already laid the rice, this second drag must change nothing: the step stays
  // 2 and the voice has played once. For the other two it is the first laying.
  EXPECT_EQ(mat().num.num(), 2);
  EXPECT_EQ(effects("cook_sy/sy_17.ogg"), 1);
}

// The nori case ends on the mat and still expects step 1: the right place is not enough, the order
// counts too.
INSTANTIATE_TEST_SUITE_P(Drops, SushiDrop,
                         ::testing::Values(DropCase{"RiceOnTheMat", "rice", true, 2},
                                           DropCase{"RiceBeside", "rice", false, 1},
                                           DropCase{"NoriBeforeTheRice", "nori", true, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SushiMat, TheDraggedSourcesContainerComesToTheFront) {
  boot();
  game->advance(1.6f);
  const Vec2 from = steps->at("nori");
  game->press(from);
  game->move(from + Vec2{-50, 30});
  // The finger is still down here, so the raised order is read in the middle of the drag; the
  // release below must bring it back.
  game->step();
  EXPECT_EQ(game->find("noriContainer")->localZOrder(), SushiScene::kDraggedZ);
  EXPECT_EQ(game->find("riceContainer")->localZOrder(), SushiScene::kContainerZ);
  EXPECT_TRUE(game->find("nori")->childByName("dragPicture")->isVisible());
  game->release(from + Vec2{-50, 30});
  game->step();
  EXPECT_EQ(game->find("noriContainer")->localZOrder(), SushiScene::kContainerZ);
}

TEST_F(SushiMat, TheRiceHintEndsWithTheRiceOnTheMatAndDoesNotComeAfterIt) {
  boot();
  // Past both the unlocking and the hint's later start, so there is a hint to end.
  game->advance(2.1f);
  ASSERT_NE(sushi().riceTip, nullptr);
  steps->dragSource("rice", SushiSteps::matPoint());
  EXPECT_EQ(sushi().riceTip, nullptr) << "the rice hint ends";
  // The rice laid before the hint's time: no hint comes for it.
  boot();
  // Unlocked but before the hint's time; the further second below runs well past the moment at
  // which it would have come.
  game->advance(1.6f);
  steps->dragSource("rice", SushiSteps::matPoint());
  game->advance(1);
  EXPECT_EQ(sushi().riceTip, nullptr);
}

TEST_F(SushiMat, TwoTapsSpreadTheRiceAndTheMusicStopsForGood) {
  boot();
  game->advance(1.6f);
  steps->dragSource("rice", SushiSteps::matPoint());
  game->advance(0.2f);
  EXPECT_EQ(effects("cook_sy/sy_17.ogg"), 1);
  game->tap(SushiSteps::matTapPoint());
  game->advance(0.3f);
  EXPECT_EQ(effects("cook_yx/ss_1.ogg"), 1);
  game->tap(SushiSteps::matTapPoint());
  game->advance(0.3f);
  EXPECT_EQ(effects("cook_yx/ss_1.ogg"), 2);
  EXPECT_EQ(mat().num.num(), 4);
  EXPECT_TRUE(game->audio().musicPlaying().ends_with("bg_1.ogg"));
  // 0.3 s after the second tap the music still played; this makes it 0.55 s, just past the 0.5-s
  // delay.
  game->advance(0.25f);
  EXPECT_EQ(game->audio().musicPlaying(), "") << "0.5 s after the second tap";
  EXPECT_EQ(effects("cook_sy/sy_18.ogg"), 1);
  // A third tap is no step; the nori is.
  game->tap(SushiSteps::matTapPoint());
  // The step stays at 4, so extra taps cannot stand in for the nori.
  EXPECT_EQ(mat().num.num(), 4);
  steps->dragSource("nori", SushiSteps::matPoint());
  EXPECT_EQ(mat().num.num(), 5);
  // Laying the nori must leave each slot fully transparent; otherwise a filling would show before
  // it was chosen.
  for (int slot = 1; slot <= sushianimal::kSlots; ++slot)
    EXPECT_EQ(mat().armature->getBone(sushianimal::kSlotBones[size_t(slot - 1)])->displayOpacity(),
              0);
  ASSERT_NE(sushi().fillingTip, nullptr);
  // Five points in one column at x = 190, 75 units apart from y = 150 to 450.
  EXPECT_EQ(sushi().fillingTip->config(),
            (std::vector<Vec2>{{190, 150}, {190, 225}, {190, 300}, {190, 375}, {190, 450}}));
  steps->roll();
  steps->openToStage2();
  EXPECT_EQ(game->audio().musicPlaying(), "") << "no music comes back in the kitchen";
}

// The mat rolled after n fillings, one every 0.5 s: n slots show them, in the shuffled order.
class SushiFillings : public SushiMat, public ::testing::WithParamInterface<int> {};

// The parameter is the number of fillings, at most the five names listed; they are tapped in the
// order of that list.
TEST_P(SushiFillings, EachTakesTheNextShuffledSlotAndTheRollNeedsNone) {
  boot();
  steps->toFillings();
  const int n = GetParam();
  const char* names[] = {"shrimp", "meat", "egg", "CrabStick", "cuke"};
  for (int k = 0; k < n; ++k) steps->tapFilling(names[k]);
  game->advance(0.5f);
  // foodID is the number of the next filling, counted from 1: after three fillings it is 4.
  EXPECT_EQ(mat().foodID, n + 1);
  EXPECT_EQ(shownSlots(), firstSlots(n));
  // The rice and the nori each played this sound once and each filling adds one, so three fillings
  // make 5.
  EXPECT_EQ(effects("cook_yx/cc_5.ogg"), 2 + n);
  // The voice comes with the first filling only, however many follow.
  EXPECT_EQ(effects("cook_sy/sy_19.ogg"), n == 0 ? 0 : 1);
  EXPECT_EQ(mat().matTip != nullptr, n > 0) << "the mat tap hint comes with the first filling";
  steps->roll();
  EXPECT_TRUE(mat().nextFlag);
  EXPECT_EQ(sushi().fillingTip, nullptr);
  EXPECT_EQ(mat().matTip, nullptr);
  ASSERT_NE(mat().openTip, nullptr) << "the open hint, 1 s after the roll";
  steps->openToStage2();
  EXPECT_TRUE(steps->onStage2());
}

// 0 and 5 are the two ends: a roll with nothing in it and one with no slot left.
INSTANTIATE_TEST_SUITE_P(Counts, SushiFillings, ::testing::Values(0, 1, 3, 5));

TEST_F(SushiMat, TheSlotOrderIsAShuffleOfTheFiveSlots) {
  boot();
  // Putting the table into a set drops its order, so the check holds for any shuffle.
  std::set<int> slots(mat().foodTable.begin(), mat().foodTable.end());
  EXPECT_EQ(slots, (std::set<int>{1, 2, 3, 4, 5}));
}

TEST_F(SushiMat, OneFillingCanBeChosenFiveTimesAndTheSixthIsRefused) {
  boot();
  steps->toFillings();
  for (int k = 0; k < 5; ++k) steps->tapFilling("shrimp");
  EXPECT_EQ(shownSlots(), firstSlots(5));
  // Counted after the five accepted fillings, so that the refused sixth can be shown to add no
  // sound.
  const int sounds = effects("cook_yx/cc_5.ogg");
  const Vec2 shrimp = steps->at("shrimp");
  engine::NodePtr carried = game->find("shrimp")->childByName("dragPicture");
  game->press(shrimp);
  game->step(2);
  EXPECT_TRUE(carried->isVisible()) << "a refused filling shows while pressed";
  // Long enough for an accepted filling to have flown and landed, so a picture still at its own
  // origin has not been sent off.
  game->advance(0.5f);
  EXPECT_EQ(carried->position(), Vec2{}) << "it does not fly";
  game->release(shrimp);
  game->step();
  EXPECT_FALSE(carried->isVisible());
  // Five laid plus one; the refusal does not move the number on.
  EXPECT_EQ(mat().foodID, 6);
  EXPECT_EQ(effects("cook_yx/cc_5.ogg"), sounds);
}

TEST_F(SushiMat, ASecondFillingWithinTheGuardIsRefusedAndAFlyingOneTakesNoTap) {
  boot();
  steps->toFillings();
  game->tap(steps->at("shrimp"));
  // The shrimp is still in flight. The meat tap then meets the guard, and the second shrimp tap
  // meets a button whose touch is off.
  game->advance(0.15f);
  game->tap(steps->at("meat"));
  game->tap(steps->at("shrimp"));
  game->advance(0.5f);
  EXPECT_EQ(mat().foodID, 2) << "one filling laid";
  // One each for the rice, the nori and the single filling laid.
  EXPECT_EQ(effects("cook_yx/cc_5.ogg"), 3);
  EXPECT_TRUE(game->find("shrimp")->childByName("dragPicture") != nullptr);
  EXPECT_TRUE(sushi().fillings[0]->btn->isTouchEnabled()) << "its touch is back after landing";
}

// A second filling tapped on every frame around the end of the first one's flight: it is
// either refused or given the next slot, never the slot of the filling still flying.
class SushiGuard : public SushiMat, public ::testing::WithParamInterface<int> {};

// The parameter is the number of frames between the release of the first filling and the tap on
// the second.
TEST_P(SushiGuard, NoTapFindsTheGuardOffBeforeTheFillingHasLanded) {
  boot();
  steps->toFillings();
  game->press(steps->at("shrimp"));
  game->step();
  game->release(steps->at("shrimp"));
  game->step(GetParam());
  // Must be read before the second tap: it tells whether the first filling had landed at that
  // moment, 1 for landed and 0 for still flying.
  const int laid = mat().foodID - 1;
  game->tap(steps->at("meat"));
  // An accepted filling's picture is moved by an action, so a picture with no running action means
  // that the tap was refused.
  const bool refused = !game->find("meat")->childByName("dragPicture")->numberOfRunningActions();
  game->advance(1);
  if (refused) {
    EXPECT_EQ(mat().foodID, 2);
  } else {
    // Both outcomes are allowed, but an accepted tap requires the first filling to be down
    // already; otherwise the two could be given the same slot.
    EXPECT_EQ(laid, 1) << "the guard was off only once the first filling had landed";
    EXPECT_EQ(mat().foodID, 3);
    EXPECT_EQ(shownSlots(), firstSlots(2));
  }
}

// The end of the range is left out, so the frames tried are 18 to 29.
INSTANTIATE_TEST_SUITE_P(Frames, SushiGuard, ::testing::Range(18, 30));

TEST_F(SushiMat, TheHandleOpensTheRollOnlyOnceItHasRolled) {
  boot();
  steps->toFillings();
  steps->tapFilling("meat");
  game->tap(steps->at("handleArea"));
  EXPECT_EQ(mat().num.num(), 5) << "the handle is no step before the roll";
  game->tap(SushiSteps::matTapPoint());
  game->advance(0.3f);
  // Only 0.3 s into the roll: the step is already 6, but nextFlag is not set yet, and the handle
  // waits for that flag.
  game->tap(steps->at("handleArea"));
  game->advance(0.1f);
  EXPECT_EQ(mat().num.num(), 6) << "a handle tap while the roll plays does nothing";
  EXPECT_EQ(effects("cook_yx/ss_3.ogg"), 0);
  EXPECT_FALSE(mat().nextFlag);
  game->advance(2);
  ASSERT_TRUE(mat().nextFlag);
  // Both plays belong to the two spreading taps; the tap that rolls the mat adds none.
  EXPECT_EQ(effects("cook_yx/ss_1.ogg"), 2) << "the start sounds stop with the roll";
  game->tap(steps->at("handleArea"));
  EXPECT_EQ(mat().num.num(), 7);
  EXPECT_EQ(effects("cook_yx/ss_3.ogg"), 1);
  EXPECT_EQ(effects("cook_yx/cc_6.ogg"), 1) << "the burst";
  EXPECT_EQ(mat().openTip, nullptr);
  game->advance(1.8f);
  // The cutter belongs to the second scene, so finding none shows that the change has not come 1.8
  // s after the opening.
  EXPECT_EQ(game->find("cutter"), nullptr) << "the stage changes 2 s after the opening";
  ASSERT_TRUE(game->stepUntil([&] { return steps->onStage2(); }, 2));
}

TEST_F(SushiMat, FillingsAfterTheRollAreRefusedAndOneInFlightLandsUnlaid) {
  boot();
  steps->toFillings();
  game->tap(steps->at("egg"));
  // The egg is in the air when the next tap rolls the mat, so it lands at step 6, where fillings
  // are no longer laid.
  game->advance(0.1f);
  game->tap(SushiSteps::matTapPoint());
  game->advance(0.6f);
  EXPECT_EQ(mat().num.num(), 6);
  EXPECT_EQ(mat().foodID, 1) << "the egg landed at the step end and was dropped";
  // The rice and the nori only; neither the egg nor the later cuke adds a sound.
  EXPECT_EQ(effects("cook_yx/cc_5.ogg"), 2);
  game->tap(steps->at("cuke"));
  game->advance(0.6f);
  EXPECT_EQ(mat().foodID, 1);
  EXPECT_FALSE(game->find("cuke")->childByName("dragPicture")->isVisible());
}

TEST_F(SushiMat, TheStageChangeRegistersTheSecondScenesArmatures) {
  boot();
  steps->toPlating({"cuke"});
  ASSERT_TRUE(steps->onStage2());
  EXPECT_TRUE(sushi2().cutter->roll->hasArmature());
  // Both stages carry the same scene name, so the name cannot tell them apart; the tests ask
  // onStage2() instead.
  EXPECT_EQ(game->sceneName(), "SushiScene");
}

}  // namespace
}  // namespace sushitest
