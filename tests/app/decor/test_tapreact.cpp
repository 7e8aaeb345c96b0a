// The tap-react critters on the gallery's armatures, driven by scripted touches: one table
// over every member and the three animals of AnimalFall, then the members' own rules.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/armature/Armature.h"
#include "src/app/utils/decor/AnimalFall.h"
#include "src/app/utils/decor/Crab1.h"
#include "src/app/utils/decor/Dishu1.h"
#include "src/app/utils/decor/Homecar.h"
#include "src/app/utils/decor/House1.h"
#include "src/app/utils/decor/Jelly1.h"
#include "src/app/utils/decor/Liutiao1.h"
#include "src/app/utils/decor/Mgw.h"
#include "src/app/utils/decor/Qq.h"
#include "src/app/utils/decor/StarFish1.h"
#include "src/app/utils/decor/Sun.h"
#include "src/app/utils/decor/Widget_Crab.h"
#include "src/app/utils/decor/Woniu1.h"
#include "src/config.h"
#include "tests/support/DecorDriver.h"

using engine::Vec2;
using testsupport::DecorDriver;

namespace {

constexpr double kFrame = 1.0 / 60;
// Starts may come a few frames late: the movement's event is delivered in the armature's
// update and a sound starts once its file has loaded.
constexpr double kSlack = 4 * kFrame;

// Sets exactly one of the two mirror keys, flipx when lowerCaseKey is true and flipX otherwise. A
// member that reads the other key therefore stays unmirrored, which shows as a positive x scale.
CritterRecord record(bool lowerCaseKey) {
  CritterRecord r;
  r.moveType = 1;
  r.bornx = 420;
  r.borny = 240;
  r.preScale = 1.2f;
  r.flipX = !lowerCaseKey;
  r.flipx = lowerCaseKey;
  return r;
}

// A full-screen node under everything on the stage that counts the touches reaching it.
struct Beneath {
  explicit Beneath(DecorDriver& driver) : node(engine::Node::create()) {
    node->setContentSize({2000, 2000});
    node->setPosition(-500, -500);
    // The handler holds a bare pointer to this struct, so no touch may be delivered to the node
    // once the struct is gone, and a copy of the struct would not do its own counting.
    node->setTouchHandler([this](const engine::TouchEvent& e) {
      if (e.name == "began") ++began;
      return true;
    });
    node->setTouchEnabled(true);
    driver.place(node, -10);
  }
  engine::NodePtr node;
  int began = 0;
};

// One row of the table. The test reads reactions.front() and waits[i] for every reaction, so a row
// needs at least one reaction and as many waits as reactions.
struct Member {
  std::string name;
  // Builds the critter from the record on the driver's stage (placing the owner-placed ones).
  std::function<std::shared_ptr<CreateArmatureEx>(const CritterRecord&, DecorDriver&)> make;
  std::string idle;
  std::vector<std::string> reactions;
  // Seconds from each reaction movement's completion to the next step.
  std::vector<double> waits;
  // When empty, the test skips its sound checks for this member.
  std::string sound;
  // Seconds from the tap to the sound, not from the start of the reaction movement.
  double soundAfter = 0;
  // False for critters whose create takes no record; their position, scale and mirror are then not
  // compared with the record's values.
  bool placedFromRecord = true;
  bool lowerCaseKey = false;
};

// Hands back the same pointer with its concrete type, so it can wrap a create call and the caller
// still reaches the member's own methods. The critter must not be null.
template <class T>
std::shared_ptr<T> ownerPlaced(std::shared_ptr<T> critter) {
  critter->setPosition(420, 240);
  return critter;
}

// Puts a large node at order -5 that passes its touches to the branch's touchEvent. The branch
// itself comes back unplaced, and the caller adds it to the stage.
std::shared_ptr<CreateArmatureEx> branchWithForwarding(const CritterRecord& r, DecorDriver& d) {
  auto branch = Liutiao1::create(r);
  // The owner forwards its own touches to the branch.
  auto owner = engine::Node::create();
  owner->setContentSize({2000, 2000});
  owner->setPosition(-500, -500);
  // The owner stays on the stage after a test removes the branch. A weak pointer keeps the handler
  // from holding the branch alive, and once it is gone the handler answers false.
  std::weak_ptr<Liutiao1> weak = branch;
  owner->setTouchHandler([weak](const engine::TouchEvent& e) {
    auto b = weak.lock();
    return b ? b->touchEvent(e) : false;
  });
  owner->setTouchEnabled(true);
  d.place(owner, -5);
  return branch;
}

std::shared_ptr<CreateArmatureEx> animal(int index, const CritterRecord& r) {
  return AnimalFall::create(r, index);
}

// The waits are what separates most rows in time. StarFish1's {3, 0} means that dj3 starts 3 s
// after dj2 completes and the idle follows dj3 at once; AnimalFall 1 has no waits, but its sound
// comes 0.7 s after the tap.
std::vector<Member> members() {
  return {
      {"Crab1",
       [](auto& r, auto&) { return Crab1::create(r); },
       "Game1_2_3_px_dj1",
       {"Game1_2_3_px_dj2"},
       {0.2},
       "common/coming.ogg",
       0},
      {"Dishu1",
       [](auto& r, auto&) { return Dishu1::create(r); },
       "Game1_2_1_ds_dj1",
       {"Game1_2_1_ds_dj2"},
       {0.3},
       "common/dindong.ogg",
       0,
       true,
       true},
      {"Jelly1",
       [](auto& r, auto&) { return Jelly1::create(r); },
       "Game1_2_3_sm_dj1",
       {"Game1_2_3_sm_dj2"},
       {0.2},
       "common/jelly_touch.ogg",
       0},
      {"Liutiao1", branchWithForwarding, "Game1_2_2_lt_dj1", {"Game1_2_2_lt_dj2"}, {0.2}, "", 0},
      {"StarFish1",
       [](auto& r, auto&) { return StarFish1::create(r); },
       "Game1_2_3_hx_dj1",
       {"Game1_2_3_hx_dj2", "Game1_2_3_hx_dj3"},
       {3, 0},
       "common/jump01.ogg",
       0},
      {"Woniu1",
       [](auto& r, auto&) { return Woniu1::create(r); },
       "Game1_2_1_wn_dj1",
       {"Game1_2_1_wn_dj2", "Game1_2_1_wn_dj3"},
       {4, 1},
       "common/woniu_ao.ogg",
       0},
      {"AnimalFall 1",
       [](auto& r, auto&) { return animal(1, r); },
       "XM_jz",
       {"XM_ts1", "XM_ts2"},
       {0, 0},
       "wkm/sound_xmao_dw.ogg",
       0.7},
      {"AnimalFall 2",
       [](auto& r, auto&) { return animal(2, r); },
       "Wkm_ls_jz",
       {"Wkm_ls_dj", "Wkm_ls_hs"},
       {0, 0},
       "wkm/sound_laoshu_dw.ogg",
       0},
      {"AnimalFall 3",
       [](auto& r, auto&) { return animal(3, r); },
       "Wkm_tz_jz",
       {"Wkm_tz_ts", "Wkm_tz_hs"},
       {0, 0},
       "wkm/sound_tuzi_dw.ogg",
       0},
      {"Homecar",
       [](auto&, auto&) { return ownerPlaced(Homecar::create()); },
       "ZJM_daiji",
       {"ZJM_dianji"},
       {0.2},
       "",
       0,
       false},
      {"House1",
       [](auto&, auto&) { return ownerPlaced(House1::create()); },
       "fz_daiji",
       {"fz_dianji"},
       {0.2},
       "mainui/game_music_7.ogg",
       0,
       false},
      {"Mgw",
       [](auto&, auto&) { return ownerPlaced(Mgw::create()); },
       "quib_GYmgw_01",
       {"quib_GYmgw_02"},
       {0.2},
       "",
       0,
       false},
      {"Qq",
       [](auto&, auto&) {
         // Not wrapped in ownerPlaced, because create already gives the ball its own position, as
         // the hanging-ball test checks.
         return std::shared_ptr<CreateArmatureEx>(Qq::create({3, 4}));
       },
       "ZT4_qq_01",
       {"ZT4_qq_02"},
       {0.2},
       "game2/game_yx_qq.ogg",
       0,
       false},
      {"Sun",
       [](auto&, auto&) { return ownerPlaced(Sun::create()); },
       "cjgy2_sun_daiji",
       {"cjgy2_sun_dianji"},
       {0.2},
       "",
       0,
       false},
      {"Crab",
       [](auto&, auto&) { return ownerPlaced(Crab::create()); },
       "daiji",
       {"dianji"},
       {0},
       "",
       0,
       false},
  };
}

// GoogleTest builds a new fixture for each test, so sounds, log and stage start afresh there.
// Rounds of a loop inside one test share the driver and have to clear or remove what they leave
// behind.
class TapReact : public ::testing::Test {
 protected:
  DecorDriver driver{"GalleryCritters"};
};

}  // namespace

// Each row is tapped once from idle, then tapped again and again until it idles. Afterwards the
// recorded movement starts are walked in order and compared with the movement lengths and waits of
// the row.
TEST_F(TapReact, EveryMemberIdlesReactsWithItsSoundDropsTapsAndIdlesAgain) {
  for (const Member& m : members()) {
    SCOPED_TRACE(m.name);
    driver.clearSounds();
    const CritterRecord r = record(m.lowerCaseKey);
    std::shared_ptr<CreateArmatureEx> critter = m.make(r, driver);
    ASSERT_TRUE(critter);
    driver.place(critter, 1);
    // Null for a critter that is not a TapReactCritter. The state checks are then skipped, and its
    // movements and sounds alone are judged.
    auto member = std::dynamic_pointer_cast<TapReactCritter>(critter);

    if (m.placedFromRecord) {
      EXPECT_FLOAT_EQ(critter->position().x, 420);
      EXPECT_FLOAT_EQ(critter->position().y, 240);
      EXPECT_NEAR(critter->getScaleY(), 1.2, 1e-5);
      EXPECT_NEAR(critter->getScaleX(), -1.2, 1e-5) << "mirrored by its own key";
    }
    EXPECT_EQ(critter->getCurrentMovementID(), m.idle);
    if (member) {
      EXPECT_EQ(member->state(), TapReactCritter::STATE_STAND);
    }

    driver.watch(m.name, critter);
    const Vec2 at = DecorDriver::touchPoint(critter);
    driver.tap(at);
    const double tapped = driver.now();
    // The search opens three frames before tap() returned, so a reaction that began during the tap
    // is still found. A movement that never started gives -1, which the assertion below catches.
    const double first = driver.startedAt(m.name, m.reactions.front(), tapped - 3 * kFrame);
    ASSERT_GE(first, 0) << "the tap plays the reaction";
    if (member) {
      EXPECT_EQ(member->state(), TapReactCritter::STATE_REACT);
    }

    // Taps every half second until the critter idles again are all dropped.
    ASSERT_TRUE(driver.runUntil(
        [&] {
          // Rounding turns the clock into a frame number free of floating-point error. At 4.5 s it
          // is 270, a multiple of 30, so a tap is sent; at 4.6 s it is 276 and none is.
          if (int(std::lround(driver.now() * 60)) % 30 == 0) driver.tap(at);
          return critter->getCurrentMovementID() == m.idle;
        },
        15));
    const double idleAt = driver.now();
    driver.step(5);

    double start = first;
    // Every expected start is the measured start before it plus that movement's length and wait.
    // Because the measured value becomes the next base, a few late frames in one step do not add
    // up over the chain.
    for (size_t i = 0; i < m.reactions.size(); ++i) {
      const double next =
          start + DecorDriver::movementSeconds(*critter->armature(), m.reactions[i]) + m.waits[i];
      const std::string nextMovement = i + 1 < m.reactions.size() ? m.reactions[i + 1] : m.idle;
      // Searching from just after the current start skips the idle that was already playing before
      // the tap, which would otherwise be taken for the return to idle.
      const double started = driver.startedAt(m.name, nextMovement, start + kFrame);
      EXPECT_NEAR(started, next, kSlack) << nextMovement << " follows " << m.reactions[i];
      start = started;
    }
    // After the loop, start holds the recorded return to idle, so this ties the recording to the
    // moment the taps stopped.
    EXPECT_NEAR(idleAt, start, kSlack);
    if (member) {
      EXPECT_EQ(member->state(), TapReactCritter::STATE_STAND);
    }
    if (!m.sound.empty()) {
      EXPECT_EQ(driver.played(m.sound), 1) << "one sound: the taps during the reaction dropped";
      EXPECT_NEAR(driver.playedAt(m.sound, tapped - 3 * kFrame), tapped + m.soundAfter, kSlack);
    }
    int reactionStarts = 0;
    for (const auto& c : driver.changes(m.name))
      reactionStarts += c.movement == m.reactions.front();
    EXPECT_EQ(reactionStarts, 1) << "no tap restarted the reaction";
    // Most rows stand at the same point, 420, 240, so a critter left on the stage could take the
    // touches meant for the next one.
    critter->removeFromParent();
  }
}

// The press lands on the critter's first touch area and the release at 5, 5. Members marked true
// react wherever the finger lifts; House1 and Qq test the release point again and stay as they
// were.
TEST_F(TapReact, AReleaseFarAwayReactsExceptOnTheMembersThatRetestIt) {
  struct Case {
    std::string name;
    std::function<std::shared_ptr<TapReactCritter>()> make;
    bool reacts;
  };
  const Case cases[] = {
      {"Crab1", [] { return Crab1::create(record(false)); }, true},
      {"StarFish1", [] { return StarFish1::create(record(false)); }, true},
      {"Homecar", [] { return ownerPlaced(Homecar::create()); }, true},
      {"Sun", [] { return ownerPlaced(Sun::create()); }, true},
      {"House1", [] { return ownerPlaced(House1::create()); }, false},
      {"Qq",
       [] {
         return Qq::create({0, 0});
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto critter = c.make();
    driver.place(critter, 1);
    driver.press(DecorDriver::centreOf(critter->touchAreas().front()));
    driver.step();
    driver.release({5, 5});
    driver.step(2);
    EXPECT_EQ(critter->state() == TapReactCritter::STATE_REACT, c.reacts);
    critter->removeFromParent();
  }
}

// Opacity 0 does not switch the touch area off: a critter that has faded out still has to be
// disabled or removed if it must not react.
TEST_F(TapReact, AMemberFadedOutStillReacts) {
  auto jelly = Jelly1::create(record(false));
  driver.place(jelly, 1);
  jelly->setOpacity(0);
  driver.tap(DecorDriver::centreOf(jelly->touchAreas().front()));
  EXPECT_EQ(jelly->state(), Jelly1::STATE_MOVE);
}

TEST_F(TapReact, TheTouchReachesTheNodesBeneathOnlyWhereTheTableSaysSo) {
  struct Case {
    std::string name;
    std::function<std::shared_ptr<CreateArmatureEx>()> make;
    bool passes;
  };
  const Case cases[] = {
      {"Crab1", [] { return Crab1::create(record(false)); }, true},
      {"Jelly1", [] { return Jelly1::create(record(false)); }, true},
      {"Mgw", [] { return ownerPlaced(Mgw::create()); }, true},
      {"Sun", [] { return ownerPlaced(Sun::create()); }, true},
      {"Crab", [] { return ownerPlaced(Crab::create()); }, true},
      {"Dishu1", [] { return Dishu1::create(record(true)); }, false},
      {"StarFish1", [] { return StarFish1::create(record(false)); }, false},
      {"Woniu1", [] { return Woniu1::create(record(false)); }, false},
      {"House1", [] { return ownerPlaced(House1::create()); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new counter per row, placed far below the critter's order of 1, so began counts this row's
    // single tap: 1 if the critter lets the touch through, 0 if it keeps it.
    Beneath beneath(driver);
    auto critter = c.make();
    driver.place(critter, 1);
    driver.tap(DecorDriver::touchPoint(critter));
    EXPECT_EQ(beneath.began, c.passes ? 1 : 0);
    critter->removeFromParent();
    // Needed before the round ends, since the struct dies here while its node would stay on the
    // stage with a handler pointing at it.
    beneath.node->removeFromParent();
  }
}

// A tap on the crab schedules attack sounds at 1.0 s and 1.3 s. The second tap has to fall between
// the two, so that one sound of the first series has been heard and the other is still waiting.
TEST_F(TapReact, TheCrabsNextTapCancelsTheAttackSoundsStillPending) {
  auto crab = Crab1::create(record(false));
  driver.place(crab, 1);
  const Vec2 at = DecorDriver::touchPoint(crab);
  driver.tap(at);
  const double first = driver.now();
  ASSERT_TRUE(driver.runUntil([&] { return crab->state() == Crab1::STATE_STAND; }, 3));
  ASSERT_LT(driver.now(), first + 1.3 - 2 * kFrame) << "the short reaction is over first";
  driver.tap(at);
  const double second = driver.now();
  // Runs well past 1.3 s after the second tap. Without the cancelling, the first series' late
  // sound would be in the list too and make four attacks instead of three.
  driver.runTo(second + 3);
  // The first series sounded once (at 1.0 s); its 1.3-s sound was cancelled; the second
  // series sounded in full.
  std::vector<double> attacks;
  for (const auto& s : driver.sounds())
    if (s.file == "common/attack02.ogg") attacks.push_back(s.at);
  ASSERT_EQ(attacks.size(), 3u);
  EXPECT_NEAR(attacks[0], first + 1.0, kSlack);
  EXPECT_NEAR(attacks[1], second + 1.0, kSlack);
  EXPECT_NEAR(attacks[2], second + 1.3, kSlack);
  EXPECT_EQ(driver.played("common/coming.ogg"), 2);
}

// The cat greets by itself: XM_tt after 3 s of idling, then XM_dj, then XM_hs after a wait. The
// tap comes 1 s after XM_dj is seen, and from there the reaction has to replace the rest of the
// cycle.
TEST_F(TapReact, AnAnimalTappedInItsGreetingStopsItAndGreetsAgainAfterIdling) {
  auto cat = AnimalFall::create(record(false), 1);
  driver.place(cat, 1);
  driver.watch("cat", cat);
  const double placed = driver.now();
  // Idle 3 s, then the first greeting; when it completes the second, and 2 s later the third.
  ASSERT_TRUE(driver.runUntil([&] { return cat->getCurrentMovementID() == "XM_dj"; }, 6));
  EXPECT_NEAR(driver.startedAt("cat", "XM_tt"), placed + 3, kSlack);
  EXPECT_EQ(cat->state(), AnimalFall::STATE_SAYHI);
  const double second = driver.now();
  driver.runTo(second + 1);
  driver.tap(DecorDriver::touchPoint(cat));
  const double tapped = driver.now();
  EXPECT_EQ(cat->getCurrentMovementID(), "XM_ts1");
  // Four seconds are longer than the 2-s wait, so a greeting that was still pending would have
  // shown up as XM_hs by now.
  driver.runTo(tapped + 4);
  EXPECT_EQ(driver.startedAt("cat", "XM_hs"), -1) << "the 2-s wait was stopped";
  EXPECT_NEAR(driver.playedAt("wkm/sound_xmao_dw.ogg"), tapped + 0.7, kSlack);
  // Searched from the tap onwards, because the idle that began when the cat was placed would be
  // found first. The new 3-s countdown is measured from this later idle.
  const double idle = driver.startedAt("cat", "XM_jz", tapped);
  ASSERT_GT(idle, 0);
  driver.runTo(idle + 3.5);
  EXPECT_NEAR(driver.startedAt("cat", "XM_tt", idle), idle + 3, kSlack) << "the cycle again";
}

TEST_F(TapReact, TheCrabWidgetActsOnTouchDownOnlyWhileIdling) {
  Beneath beneath(driver);
  auto crab = ownerPlaced(Crab::create());
  driver.place(crab, 1);
  const Vec2 at = DecorDriver::centreOf(crab->getTouchNode());
  driver.press(at);
  driver.step();
  EXPECT_EQ(crab->getCurrentMovementID(), "dianji") << "on touch-down";
  driver.release(at);
  driver.step();
  // The watch begins while dianji is already playing, and one entry is expected after the tap; a
  // replay would add another.
  driver.watch("crab", crab);
  driver.tap(at);
  EXPECT_EQ(driver.changes("crab").size(), 1u) << "not replayed while it plays";
  EXPECT_EQ(beneath.began, 2) << "both touches went on beneath";
  ASSERT_TRUE(driver.runUntil([&] { return crab->getCurrentMovementID() == "daiji"; }, 3));
}

TEST_F(TapReact, AMemberWithAnotherMoveTypeStaysUnstarted) {
  CritterRecord still = record(false);
  // Every other critter in these tests that is built from a record has moveType 1, apart from the
  // mole below. With 0 the crab ignores bornx, preScale and the mirror key, and a tap neither
  // changes its state nor plays its sound.
  still.moveType = 0;
  auto crab = Crab1::create(still);
  driver.place(crab, 1);
  EXPECT_EQ(crab->getCurrentMovementID(), "");
  EXPECT_FLOAT_EQ(crab->position().x, 0);
  EXPECT_NEAR(crab->getScaleX(), 1, 1e-6);
  driver.tap(DecorDriver::touchPoint(crab));
  EXPECT_EQ(crab->state(), Crab1::STATE_STAND);
  EXPECT_EQ(driver.played("common/coming.ogg"), 0);

  // The mole and the snail take their place, scale and mirror in any case, and idle only
  // when started.
  CritterRecord mole = record(true);
  // Unlike the crab, the mole still stands at 420 with x scale -1.2 for a moveType other than 1,
  // but it plays no movement and a tap gives no sound.
  mole.moveType = 2;
  auto dishu = Dishu1::create(mole);
  driver.place(dishu, 1);
  EXPECT_FLOAT_EQ(dishu->position().x, 420);
  EXPECT_NEAR(dishu->getScaleX(), -1.2, 1e-5);
  EXPECT_EQ(dishu->getCurrentMovementID(), "");
  driver.tap(DecorDriver::touchPoint(dishu));
  EXPECT_EQ(driver.played("common/dindong.ogg"), 0);
}

// The counterpart of the mirror check in the table test: each record sets the key that the member
// does not read, so the x scale stays at +1.2 where the right key gives -1.2.
TEST_F(TapReact, EachMemberReadsOnlyItsOwnMirrorKey) {
  auto dishu = Dishu1::create(record(false));  // flipX set, flipx not
  auto crab = Crab1::create(record(true));     // flipx set, flipX not
  EXPECT_NEAR(dishu->getScaleX(), 1.2, 1e-5);
  EXPECT_NEAR(crab->getScaleX(), 1.2, 1e-5);
}

TEST_F(TapReact, TheHangingBallHangsFromTheTopOfA1136WideScreen) {
  // Checked first because the numbers below hold for this width alone: 0.6 * 1136 / 1387 is a
  // scale of about 0.491.
  ASSERT_FLOAT_EQ(CONFIG_SCREEN_WIDTH, 1136);
  auto ball = Qq::create({12, 34});
  // The point given to create is kept in posX and posY and does not place the node, which stands
  // at 931.52, 652.8 with its top left corner as anchor.
  EXPECT_FLOAT_EQ(ball->posX, 12);
  EXPECT_FLOAT_EQ(ball->posY, 34);
  EXPECT_NEAR(ball->getScale(), 0.6 * 1136 / 1387, 1e-6);
  EXPECT_FLOAT_EQ(ball->anchorPoint().x, 0);
  EXPECT_FLOAT_EQ(ball->anchorPoint().y, 1);
  EXPECT_NEAR(ball->position().x, 931.52, 1e-3);
  EXPECT_NEAR(ball->position().y, 652.8, 1e-3);
}

// With flipX set the branch has a negative x scale, and the hit test has to cope with that. The
// cast is sound because branchWithForwarding builds a Liutiao1 in every case.
TEST_F(TapReact, AMirroredBranchReactsToAForwardedReleaseOnIt) {
  auto branch = std::static_pointer_cast<Liutiao1>(branchWithForwarding(record(false), driver));
  driver.place(branch, 1);
  ASSERT_LT(branch->scaleX(), 0);
  // Answering true does not mean reacting: a release at 5, 5 is off the branch, so the state stays
  // at STAND until a release lands on it.
  engine::TouchEvent outside{engine::TouchPhase::Ended, "ended", 5, 5};
  EXPECT_TRUE(branch->touchEvent(outside)) << "every phase is answered true";
  EXPECT_EQ(branch->state(), Liutiao1::STATE_STAND);
  driver.tap(DecorDriver::centreOf(branch));
  EXPECT_EQ(branch->state(), Liutiao1::STATE_MOVE);
}

TEST_F(TapReact, ABoneTheArmatureLacksGivesNoAreaAndAnErrorLine) {
  // A copy of the car's file whose wheel bone goes by another name.
  ASSERT_TRUE(driver.replaceArmatureFile(
      "critters/game_vorlan_ZJM/game_vorlan_ZJM.ExportJson", [](nlohmann::json& data) {
        // The file is edited as text. The search includes the quotes, five characters in all, so
        // it matches whole strings equal to che and not longer names containing it. The
        // replacement has no such match, so the loop ends.
        std::string text = data.dump();
        for (size_t at = text.find("\"che\""); at != std::string::npos;
             at = text.find("\"che\"", at))
          text.replace(at, 5, "\"wheel\"");
        data = nlohmann::json::parse(text);
      }));

  driver.clearLog();
  auto car = ownerPlaced(Homecar::create());
  driver.place(car, 1);
  EXPECT_TRUE(driver.logContains("has no bone 'che'"));
  // Must stop the test on failure, as the next line takes the front of this list. The remaining
  // area still has to make the car react.
  ASSERT_EQ(car->touchAreas().size(), 1u) << "the body's area only";
  driver.tap(DecorDriver::centreOf(car->touchAreas().front()));
  EXPECT_EQ(car->state(), Homecar::STATE_MOVE);
  // A null node is refused with an error line and leaves the list of areas as it was.
  car->addTouchWithTouchNode(nullptr);
  EXPECT_TRUE(driver.logContains("Homecar: no touch area"));
  EXPECT_EQ(car->touchAreas().size(), 1u);
}

// Indexes count from 1, while animalConfigs counts from 0: index 1, the cat, is animalConfigs[0]
// with its 0.7-s sound delay. That makes 0 and 4 the nearest values outside the three entries.
TEST_F(TapReact, AnAnimalIndexOutsideItsTableBuildsNothing) {
  for (int index : {0, 4, -1}) {
    SCOPED_TRACE(index);
    driver.clearLog();
    EXPECT_EQ(AnimalFall::create(record(false), index), nullptr);
    EXPECT_TRUE(driver.logContains("AnimalFall: no animal of index " + std::to_string(index)));
  }
  EXPECT_EQ(animalConfigs.size(), 3u);
  EXPECT_EQ(animalConfigs[1].touch2Path, animalConfigs[1].sayhiPath3);
  EXPECT_FLOAT_EQ(animalConfigs[0].touchDelay, 0.7f);
}
