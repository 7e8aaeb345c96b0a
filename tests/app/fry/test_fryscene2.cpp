// The second stir-fry scene: the stove switch, the bottles and their pour zone, the oil
// drops, the frying with its five stirs and tints, and the plate button.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "tests/app/fry/fry_support.h"

namespace {

using engine::Vec2;
using frytest::FryGame;

// Plays the second frying scene through taps, drags and clock advances, then compares step
// counter, animation names, effects and scene changes with expected values. The full path runs in
// a fixed order: the entry lock ends, the stove goes on, oil is poured, five stirs follow, and the
// plate button leads to SelScene. State lives in the scene's pan and bar, which the fixtures
// merely reach into. The pour zone and the dish names are checked through static functions without
// booting a scene, and a second fixture repeats the full path with a bottle caught while it is
// away from home.
class SecondScene : public FryGame {
 protected:
  // The second scene for the sausage, entered directly.
  void bootStage2() { boot("FryScene2"); }
  // Read through fry2() on each call instead of being kept, because a test may boot the scene more
  // than once, as the loop over release points does.
  pananimal& pan() { return *fry2().pan; }
  bottleanimal& bar() { return *fry2().bar; }
  // The oil armature's followers: children that are not the armature's own drawing.
  std::size_t oilChildren() { return bar().bottles[0].armature->children().size(); }
};

// The advances add up to 0.6 + 0.5 + 0.45 = 1.55 s, so the last check falls just after the 1.5 s
// lock. The tap at time zero must make no sound, which shows that the lock swallowed it.
TEST_F(SecondScene, EntryLocksFor1_5SecondsWithTheSwitchPulsing) {
  bootStage2();
  EXPECT_TRUE(fry2().isLocked());
  EXPECT_TRUE(pan().switchTip) << "the switch hint runs from construction";
  game->tap(switchPoint());
  EXPECT_EQ(effects("cook_yx/cc_3.ogg"), 0) << "locked";
  game->advance(0.6f);
  EXPECT_EQ(effects("cook_sy/sy_13.ogg"), 1);
  // One scale reading proves nothing about a pulse, so it is kept and compared with a second
  // reading half a second later.
  const float pulse = pan().switchArmature->scaleX();
  game->advance(0.5f);
  EXPECT_NE(pan().switchArmature->scaleX(), pulse) << "pulsing";
  game->advance(0.45f);
  EXPECT_FALSE(fry2().isLocked());
}

TEST_F(SecondScene, MessagesAndPanTapsBeforeTheStoveDoNothing) {
  bootStage2();
  // Waiting past the 1.5 s lock matters: from here on it is the cold stove, not the lock, that has
  // to refuse the message, the tap and the drag.
  game->advance(1.6f);
  // Sent straight to the pan, without a bottle, so the pan's own refusal is tested. The counter
  // must stay at its first step, 1, and no clip may start.
  pan().sendMessage("dropoil");
  game->tap(panPoint());
  EXPECT_EQ(pan().num.num(), 1);
  EXPECT_EQ(pan().panArmature->getPlayName(), "");
  EXPECT_EQ(effects("cook_yx/cc_4.ogg"), 0);
  // The bottles are not live yet either.
  game->drag(bottleHome(0), overThePan(), 12);
  game->advance(1);
  EXPECT_EQ(bar().bottles[0].armature->position(), bottleanimal::bottleRows[0].home);
}

TEST_F(SecondScene, TheSwitchTurnsTheStoveOnAfter0_29Seconds) {
  bootStage2();
  game->advance(1.55f);
  game->tap(switchPoint());
  EXPECT_EQ(effects("cook_yx/cc_3.ogg"), 1);
  EXPECT_FALSE(pan().switchTouch->isTouchEnabled());
  // The tap has to put the scale back to exactly 1, since the pulse could otherwise leave the
  // switch at whatever size it had reached.
  EXPECT_FLOAT_EQ(pan().switchArmature->getScale(), 1);
  EXPECT_EQ(pan().switchTip, nullptr);
  EXPECT_EQ(pan().switchArmature->getPlayName(), "cook_cc_dcl_kg_02");
  // The flag waits for the end of clip 02. The 0.3 s advance passes the 0.29 s mark, after which
  // clip 03 plays and the stove counts as on.
  EXPECT_FALSE(pan().startFlag);
  game->advance(0.3f);
  EXPECT_EQ(pan().switchArmature->getPlayName(), "cook_cc_dcl_kg_03");
  EXPECT_TRUE(pan().startFlag);
  for (const auto& bottle : bar().bottles) EXPECT_TRUE(bottle.touch->isTouchEnabled());
  ASSERT_TRUE(bar().hand);
  // Both lists must hold exactly one entry: a single hint position with a single offset to move
  // by.
  EXPECT_EQ(bar().hand->config(), std::vector<Vec2>{bottleanimal::kOilTip});
  EXPECT_EQ(bar().hand->movePos(), std::vector<Vec2>{bottleanimal::kOilTipOffset});
  game->tap(switchPoint());
  EXPECT_EQ(effects("cook_yx/cc_3.ogg"), 1) << "the switch takes one tap";
}

struct ZoneCase {
  Vec2 offset;  // from (cx, 0)
  bool pours;
};
class PourZone : public ::testing::TestWithParam<ZoneCase> {};

// The event is built by hand and given to the static check, so no scene or touch dispatch is
// involved. Offsets in x count from the middle of the window, while y counts from its bottom edge.
TEST_P(PourZone, OnlyAReleaseStrictlyInsidePours) {
  const engine::Size s = engine::Director::instance().winSize();
  engine::TouchEvent e;
  e.x = s.width / 2 + GetParam().offset.x;
  e.y = GetParam().offset.y;
  EXPECT_EQ(bottleanimal::checkInRect(e), GetParam().pours) << e.x << ", " << e.y;
}

// The rows bracket the edges by half a unit: y 250 is out and 250.5 in, x offsets of 200 are out
// and 199.5 in, on both sides. Height 640 still pours, and an offset of 300 shows that the zone
// does not run on sideways.
INSTANTIATE_TEST_SUITE_P(Border, PourZone,
                         ::testing::Values(ZoneCase{{0, 250}, false}, ZoneCase{{0, 250.5f}, true},
                                           ZoneCase{{-200, 400}, false},
                                           ZoneCase{{200, 400}, false},
                                           ZoneCase{{-199.5f, 400}, true},
                                           ZoneCase{{199.5f, 400}, true}, ZoneCase{{0, 640}, true},
                                           ZoneCase{{300, 400}, false}));

TEST_F(SecondScene, ABottleLetGoOnTheBorderGoesHome) {
  bootStage2();
  stoveOn();
  // An x offset of exactly 200 lies on the excluded edge, while y 400 is well inside, so the side
  // border alone decides the result.
  const Vec2 border{centre().x + 200, 400};
  game->drag(bottleHome(1), border, 12);
  // Taken right after the release, while the bottle is still where the finger left it. Distance
  // divided by speed gives the travel time, and 0.05 s of slack is added below.
  const float back = bottleanimal::pDistance(bar().bottles[1].armature->position(),
                                             bottleanimal::bottleRows[1].home) /
                     bottleanimal::kReturnSpeed;
  game->advance(back + 0.05f);
  EXPECT_EQ(bar().bottles[1].armature->position(), bottleanimal::bottleRows[1].home);
  EXPECT_TRUE(bar().bottles[1].shadow->isVisible());
  EXPECT_EQ(effects("cook_yx/cc_8.ogg"), 0) << "no pour";
}

// The return time of a poured bottle comes from where the finger let go.
TEST_F(SecondScene, APouredBottleComesBackInTheTimeFromItsReleasePoint) {
  for (const Vec2 releaseAt : {Vec2{centre().x + 150, 300}, Vec2{centre().x - 190, 620}}) {
    bootStage2();
    stoveOn();
    game->drag(bottleHome(2), releaseAt, 12);
    const auto& salt = bar().bottles[2];
    // Measured before the bottle flies to the pan. Measuring it later, from the shake spot, would
    // give a different time and miss the rule under test.
    const float back =
        bottleanimal::pDistance(salt.armature->position(), bottleanimal::bottleRows[2].home) /
        bottleanimal::kReturnSpeed;
    game->advance(0.85f);
    // The shake spot is an offset from the screen centre in world space, but a node's position is
    // relative to its parent, hence the conversion.
    EXPECT_EQ(salt.armature->position(),
              salt.armature->parent()->convertToNodeSpace(centre() + bottleanimal::kShakeSpot));
    // Together with the first 0.85 s this makes 2.95 s plus the return time, when the bottle must
    // still be away. Another 0.15 s brings it to 3.1 s plus the return time, when it must be home.
    game->advance(2.2f + back - 0.1f);
    EXPECT_NE(salt.armature->position(), bottleanimal::bottleRows[2].home) << "still on its way";
    game->advance(0.15f);
    EXPECT_EQ(salt.armature->position(), bottleanimal::bottleRows[2].home) << back;
  }
}

TEST_F(SecondScene, PepperAndSaltShakeForShowAnyNumberOfTimes) {
  bootStage2();
  stoveOn();
  for (int pour = 0; pour < 2; ++pour) {
    for (int bottle : {1, 2}) {
      game->drag(bottleHome(bottle), overThePan(), 12);
      // Six seconds let the bottle fly, shake and return before the next drag starts from a home
      // position. Two rounds of two bottles with three shake sounds each give the 12 expected
      // below.
      game->advance(6);
    }
  }
  // Each pour plays the shake three times (indexes 1, 2, 2, 2, 3).
  EXPECT_EQ(effects("cook_yx/cc_8.ogg"), 12);
  EXPECT_EQ(pan().num.num(), 1) << "the dish did not move on";
  EXPECT_EQ(effects("cook_yx/cc_2.ogg"), 0) << "no oil drops";
}

TEST_F(SecondScene, EveryOilPourDropsThreeAndSendsDropoilOnceAndLeavesNoFollower) {
  bootStage2();
  stoveOn();
  // The count before pouring is the baseline, so the test needs no fixed number of children and
  // notices a single follower left behind.
  const std::size_t before = oilChildren();
  game->drag(bottleHome(0), overThePan(), 12);
  EXPECT_EQ(bar().hand, nullptr) << "the oil hint ends when the oil is taken";
  // Sound counts are cumulative over the scene: three drops after the first pour, six after the
  // second.
  ASSERT_TRUE(game->stepUntil([&] { return effects("cook_yx/cc_2.ogg") == 3; }, 10));
  EXPECT_EQ(pan().num.num(), 4) << "dropoil took step 1, the ends of gz02 and gz03 steps 2 and 3";
  game->advance(1);
  EXPECT_EQ(oilChildren(), before) << "each follower went with its drop";
  // The second drag starts at the home position, so it would miss a bottle still on its way back.
  ASSERT_TRUE(game->stepUntil(
      [&] { return bar().bottles[0].armature->position() == bottleanimal::bottleRows[0].home; },
      6));
  game->advance(0.5f);
  // The counter has already left step 1, so the second pour plays its three drops again but its
  // message must leave this value unchanged.
  const int stepBefore = pan().num.num();
  game->drag(bottleHome(0), overThePan(), 12);
  ASSERT_TRUE(game->stepUntil([&] { return effects("cook_yx/cc_2.ogg") == 6; }, 10));
  game->advance(1);
  EXPECT_EQ(oilChildren(), before) << "two pours leave no follower";
  EXPECT_EQ(pan().num.num(), stepBefore) << "the second dropoil is dropped";
}

TEST_F(SecondScene, FiveStirsTintTheFoodAtEachStirsEnd) {
  bootStage2();
  stoveOn();
  pourOil();
  EXPECT_EQ(pan().num.num(), 4);
  EXPECT_EQ(pan().panArmature->getPlayName(), "cook_cc_gz04");
  ASSERT_TRUE(pan().panTip) << "the pan hint";
  ASSERT_EQ(pan().foodDisplays.size(), 12u);
  const engine::Color3B white{255, 255, 255};
  for (int stir = 1; stir <= 5; ++stir) {
    const int sounds = effects("cook_yx/cc_4.ogg");
    game->tap(panPoint());
    EXPECT_EQ(effects("cook_yx/cc_4.ogg"), sounds + 1);
    EXPECT_EQ(pan().panArmature->getPlayName(), stir == 1 ? "cook_cc_gz05" : "cook_cc_gz07");
    // The tint of one stir stays until the end of the next. At the third tap the food still has
    // kTints[1], and it gets kTints[2] when that stir ends; before the first stir it is white.
    const engine::Color3B before = stir == 1 ? white : pananimal::kTints[size_t(stir - 2)];
    EXPECT_EQ(pan().foodDisplays.front()->displayColor(), before) << "no tint at the tap";
    game->advance(0.2f);
    game->tap(panPoint());  // during the stir: ignored
    EXPECT_EQ(effects("cook_yx/cc_4.ogg"), sounds + 1);
    // The pan's touch comes back when a stir ends, which makes it the signal for reading the new
    // tint. Reading at the tap would find the old colour.
    ASSERT_TRUE(game->stepUntil([&] { return pan().panTouch->isTouchEnabled(); }, 5));
    for (engine::ArmatureBone* bone : pan().foodDisplays)
      EXPECT_EQ(bone->displayColor(), pananimal::kTints[size_t(stir - 1)]) << stir;
    if (stir == 1) {
      EXPECT_EQ(pan().panTip, nullptr) << "the pan hint ends with the first stir";
    }
  }
  // The counter goes from 4 to 7 over five stirs, so it cannot be used as a count of stirs.
  EXPECT_EQ(pan().num.num(), 7);
  // After the fifth, taps are taken but do nothing, silently.
  game->tap(panPoint());
  game->advance(0.1f);
  EXPECT_EQ(effects("cook_yx/cc_4.ogg"), 5);
  ASSERT_TRUE(game->stepUntil([&] { return fry2().plateButton != nullptr; }, 5));
  EXPECT_EQ(pan().panArmature->getPlayName(), "cook_cc_gz08");
  EXPECT_EQ(effects("cook_yx/cc_6.ogg"), 1) << "the particles after the fifth";
}

TEST_F(SecondScene, TheSizzleLoopsFromGz02sEndUntilThePlateTap) {
  bootStage2();
  stoveOn();
  pourOil();
  int sizzles = 0;
  // The records are a history of what was started, so one entry means that the sizzle was started
  // once and not again for each stir. Paths are compared by their ending because only the tail is
  // known here.
  for (const auto& r : game->audio().records())
    if (r.what == engine::AudioRecord::What::PlayEffect && r.path.ends_with("cook_yx/cc_7.ogg")) {
      ++sizzles;
      EXPECT_TRUE(r.loop);
    }
  EXPECT_EQ(sizzles, 1);
  for (int n = 0; n < 5; ++n) stir();
  ASSERT_TRUE(game->stepUntil([&] { return fry2().plateButton != nullptr; }, 5));
  // Unlike the records, this list holds only what is sounding now, which is what tells a running
  // loop from one that was stopped.
  auto sizzling = [&] {
    for (const auto& [id, path] : game->audio().effectsPlaying())
      if (path.ends_with("cook_yx/cc_7.ogg")) return true;
    return false;
  };
  EXPECT_TRUE(sizzling());
  game->advance(1);
  game->tap(platePoint());
  EXPECT_FALSE(sizzling()) << "all sound stops at the plate";
  EXPECT_TRUE(game->audio().musicPlaying().empty());
}

TEST_F(SecondScene, ThePlateButtonStaysLiveAboveTheLock) {
  bootStage2();
  stoveOn();
  pourOil();
  for (int n = 0; n < 5; ++n) stir();
  ASSERT_TRUE(game->stepUntil([&] { return fry2().plateButton != nullptr; }, 5));
  // The scene is locked again while the button waits, so the button has to sit above the lock to
  // receive its tap. Everything below must stay dead, as the next two gestures check.
  EXPECT_TRUE(fry2().isLocked());
  EXPECT_EQ(fry2().plateButton->localZOrder(), FryScene2::kButtonZ);
  // Beneath the lock: the home button and the bottles.
  game->tap(game->find("homeBtn"));
  game->drag(bottleHome(1), overThePan(), 12);
  game->advance(1);
  EXPECT_EQ(effects("common/click2.ogg"), 0);
  EXPECT_EQ(bar().bottles[1].armature->position(), bottleanimal::bottleRows[1].home);
  game->advance(0.5f);
  game->tap(platePoint());
  EXPECT_FALSE(fry2().plateButton->isTouchEnabled());
  // Nothing may change for 0.55 s after the tap, and the loading scene must then arrive within one
  // more second.
  game->advance(0.55f);
  EXPECT_FALSE(game->sceneName().starts_with("LoadingScene"));
  ASSERT_TRUE(game->stepUntil([&] { return game->sceneName().starts_with("LoadingScene"); }, 1));
  ASSERT_TRUE(game->waitForScene("SelScene", 15));
  EXPECT_EQ(CUSTOMER["1"]["foodname"], "fry") << "the sausage makes a stir-fry";
  EXPECT_TRUE(game->audio().musicPlaying().ends_with("music_en/cook_yx/xzyx_bg.ogg"));
  // This ending must not send showf to the host; the alternative ending further down must.
  const auto commands = game->hostCommands();
  EXPECT_EQ(std::find(commands.begin(), commands.end(), "showf"), commands.end());
}

TEST(FryDish, TheDishFollowsTheFood) {
  // Carrot and eggplant keep their own names, and the other four foods all become "fry".
  const std::pair<const char*, const char*> cases[] = {
      {"carrot", "carrot"}, {"eggplant", "eggplant"}, {"meat", "fry"},
      {"cuke", "fry"},      {"sausage", "fry"},       {"tomato", "fry"}};
  for (const auto& [food, dish] : cases) EXPECT_EQ(FryScene2::dishId(food), dish) << food;
}

TEST_F(SecondScene, TheAlternativeEndingServesTheDishWithShowf) {
  bootStage2();
  game->advance(1.6f);
  // Called directly, which skips stove, oil and stirring. The wait before it only gets past the
  // entry lock.
  pan().plate();
  ASSERT_TRUE(pan().platePicture);
  game->advance(1.05f);
  game->tap(pan().platePicture);
  EXPECT_FALSE(pan().platePicture->isTouchEnabled());
  game->advance(2.25f);
  engine::NodePtr button = game->find("victoryButton");
  ASSERT_TRUE(button);
  // As with the plate button, the scene is locked while its closing button still takes the tap.
  EXPECT_TRUE(fry2().isLocked());
  game->advance(0.2f);
  game->tap(button);
  game->advance(0.7f);
  ASSERT_TRUE(game->waitForScene("SelScene", 15));
  EXPECT_EQ(CUSTOMER["1"]["foodname"], "fry");
  const auto commands = game->hostCommands();
  EXPECT_NE(std::find(commands.begin(), commands.end(), "showf"), commands.end());
}

}  // namespace

// A bottle taken again while it flies, pours or goes home is the player's alone: the moves it
// was making stop, and after its new release it comes home and the dish can be finished.
struct GrabCase {
  const char* name;
  // Index into the bar's bottles: 0 is the oil and 1 the pepper.
  int bottle;
  Vec2 firstRelease;  // world
  float grabAfter;    // seconds after the first release
  // GoogleTest finds this by argument lookup and prints the name in failures instead of the raw
  // bytes of the struct.
  friend void PrintTo(const GrabCase& c, std::ostream* os) { *os << c.name; }
};
// FryGame already brings in the GoogleTest base class, so only the parameter interface is added.
// TestWithParam would bring in that base a second time.
class GrabInFlight : public FryGame, public ::testing::WithParamInterface<GrabCase> {
 protected:
  bottleanimal& bar() { return *fry2().bar; }
};

TEST_P(GrabInFlight, TheBottleComesHomeAndTheDishCanBeFinished) {
  const GrabCase& c = GetParam();
  boot("FryScene2");
  stoveOn();
  const auto& bottle = bar().bottles[std::size_t(c.bottle)];
  const Vec2 home = bottleanimal::bottleRows[std::size_t(c.bottle)].home;
  game->drag(bottleHome(c.bottle), c.firstRelease, 12);
  game->advance(c.grabAfter);
  // The drag works in world points, while the armature's position is relative to the bar, so the
  // point to grab has to be converted.
  const Vec2 at = bar().convertToWorldSpace(bottle.armature->position());
  // Guards the case itself: if the bottle were already home, the drag would be an ordinary pick-up
  // and prove nothing about interrupting a move.
  ASSERT_NE(bottle.armature->position(), home) << "still away from home";
  // Height 100 is below the pour zone, which starts above 250, so this release must send the
  // bottle home without pouring.
  game->drag(at, Vec2{500, 100}, 12);
  const float back =
      bottleanimal::pDistance(bottle.armature->position(), home) / bottleanimal::kReturnSpeed;
  // The limit is the return time from the second release plus 0.1 s. A leftover move from before
  // the grab would make the bottle late or pull it elsewhere.
  ASSERT_TRUE(game->stepUntil([&] { return bottle.armature->position() == home; }, back + 0.1f))
      << "home in its return time, not at " << bottle.armature->position().x << ", "
      << bottle.armature->position().y;
  // Two more seconds would expose an old move that fires late and carries the bottle away again.
  game->advance(2);
  EXPECT_EQ(bottle.armature->position(), home) << "and stays there";
  EXPECT_TRUE(bottle.shadow->isVisible());

  pourOil();
  for (int n = 0; n < 5; ++n) stir();
  ASSERT_TRUE(game->stepUntil([&] { return fry2().plateButton != nullptr; }, 5));
  game->advance(1);
  game->tap(platePoint());
  ASSERT_TRUE(game->waitForScene("SelScene", 15));
  EXPECT_EQ(CUSTOMER["1"]["foodname"], "fry");
}

// A release at {300, 600} sends the bottle home at once, and one at {568, 400} pours first. The
// delays choose the phase: 0.4 s is still the flight to the pan, and 3.3 s is after the shaking,
// on the way back. Each name becomes the test's suffix, so it must be unique and use plain
// letters.
INSTANTIATE_TEST_SUITE_P(Moments, GrabInFlight,
                         ::testing::Values(GrabCase{"OilJustOnItsWayHome", 0, {300, 600}, 0.3f},
                                           GrabCase{"OilHalfWayHome", 0, {300, 600}, 0.8f},
                                           GrabCase{"OilNearlyHome", 0, {300, 600}, 1.5f},
                                           GrabCase{"PepperOnItsWayHome", 1, {300, 600}, 0.3f},
                                           GrabCase{"OilFlyingToPour", 0, {568, 400}, 0.4f},
                                           GrabCase{"OilHomeAfterPouring", 0, {568, 400}, 6.1f},
                                           GrabCase{"PepperHomeAfterShaking", 1, {568, 400}, 3.3f}),
                         [](const auto& info) { return std::string(info.param.name); });
