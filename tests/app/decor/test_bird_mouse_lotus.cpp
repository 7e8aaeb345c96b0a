// The bird, the mouse and the lotus on the gallery's armatures: the bird's flight timings
// mirrored and not, the mouse's pacing and run, the lotus's four states.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "src/app/utils/decor/Bird1.h"
#include "src/app/utils/decor/Hehua1.h"
#include "src/app/utils/decor/Mouse1.h"
#include "src/gallery/GalleryPage.h"
#include "tests/support/DecorDriver.h"

using engine::Vec2;
using testsupport::DecorDriver;

namespace {

// The driver steps the scene at 60 frames a second.
constexpr double kFrame = 1.0 / 60;
// Tolerance around an expected moment: four frames, about 0.067 s. A check at t - kSlack and
// another at t + kSlack pin an event down to a window of eight frames.
constexpr double kSlack = 4 * kFrame;

// singName is the movement whose starts the song test looks up in the driver's log.
CritterRecord at(float x, float y) {
  CritterRecord r = galleryRecord(x, y);
  r.singName = "chang";
  return r;
}

class BirdMouseLotus : public ::testing::Test {
 protected:
  // The clock has moved on by the time this returns, so a test that needs the moment of the tap
  // has to count the frames back.
  void tap(const engine::NodePtr& area) {
    driver.tap(DecorDriver::centreOf(area));
    driver.step(2);  // the sound's file loads
  }
  DecorDriver driver{"GalleryWalkers"};
};

}  // namespace

// Follows one whole trip per case. For the mirrored bird, counted from the start of "fei": 5.275 s
// out to 1487, 2 s of waiting there, then a start from -100 and 4 s home, so it lands at 11.275 s.
TEST_F(BirdMouseLotus, TheBirdFliesOffAndBackWithItsTimingsMirroredOrNot) {
  struct Case {
    bool mirrored;
    // away is the x where the flight out ends, back the x where the return starts; out and home
    // are the seconds of those two flights.
    float away, back;
    double out, home;
  };
  // Both flights out go at 180 units a second: 1487 - 537.5 = 949.5 takes 5.275 s, and 537.5 + 100
  // = 637.5 takes 3.54 s. The returns have set times instead: 637.5 units in 4 s, 949.5 in 3 s.
  for (const Case& c : {Case{true, 1487, -100, 5.275, 4}, Case{false, -100, 1487, 3.54, 3}}) {
    SCOPED_TRACE(c.mirrored ? "mirrored" : "not mirrored");
    CritterRecord r = at(500, 300);
    r.flipx = c.mirrored;
    r.flipX = !c.mirrored;  // the bird reads the lower-case key only
    auto bird = Bird1::create(r);
    // The record's 500 is shifted by 37.5, in the same direction whether mirrored or not.
    EXPECT_FLOAT_EQ(bird->position().x, 537.5);
    EXPECT_EQ(bird->scaleX() < 0, c.mirrored);
    driver.place(bird, 1);
    driver.watch("bird", bird);
    // Tapped during its first wait: it takes off at once.
    tap(bird->getTouchNode());
    EXPECT_EQ(bird->state(), Bird1::STATE_FLY);
    EXPECT_EQ(bird->getCurrentMovementID(), "qifei");
    ASSERT_TRUE(driver.runUntil([&] { return bird->getCurrentMovementID() == "fei"; }, 3));
    // runUntil notices the change only after stepping a frame, so the movement began one frame
    // before the clock's present time.
    const double flying = driver.now() - kFrame;
    tap(bird->getTouchNode());
    EXPECT_EQ(bird->getCurrentMovementID(), "fei") << "no tap while flying";
    driver.runTo(flying + c.out + kSlack);
    EXPECT_FLOAT_EQ(bird->position().x, c.away);
    driver.runTo(flying + c.out + 2 - kSlack);
    EXPECT_FLOAT_EQ(bird->position().x, c.away);
    driver.runTo(flying + c.out + 2 + kSlack);
    // The bird is already flying home by now: four frames of the quicker return cover 949.5 / 3 x
    // 4 / 60, about 21 units, hence the wide tolerance of 40.
    EXPECT_NEAR(bird->position().x, c.back, 40) << "placed on the other side";
    driver.runTo(flying + c.out + 2 + c.home + kSlack);
    EXPECT_FLOAT_EQ(bird->position().x, 537.5);
    EXPECT_EQ(bird->getCurrentMovementID(), "jiangluo");
    // -1 means no such start was logged. The second case expects it too, although the first bird
    // did reach "daiji", so it relies on watch() starting afresh under a reused name.
    EXPECT_EQ(driver.startedAt("bird", "daiji"), -1) << "no song before the landing";
    ASSERT_TRUE(driver.runUntil([&] { return bird->getCurrentMovementID() == "daiji"; }, 3));
    EXPECT_EQ(bird->state(), Bird1::STATE_STAND);
    // Both cases put their bird on the same spot, so the first has to leave before the second is
    // tapped.
    bird->removeFromParent();
  }
}

TEST_F(BirdMouseLotus, TheBirdSingsItsSongEveryTenAndAHalfSeconds) {
  auto bird = Bird1::create(at(500, 300));
  const double placed = driver.now();
  driver.place(bird, 1);
  driver.watch("bird", bird);
  // With the whole-number check below, the limit of 3.5 s leaves a first wait of 1, 2 or 3
  // seconds.
  ASSERT_TRUE(driver.runUntil([&] { return bird->getCurrentMovementID() == "daiji"; }, 3.5));
  const double first = driver.now() - kFrame;
  const double wait = first - placed;
  EXPECT_GE(wait, 1 - kSlack);
  EXPECT_NEAR(wait, std::round(wait), kSlack) << "a whole number of seconds of waiting";
  // Songs fall 8 s and 8 + 10.5 = 18.5 s after the first idle; the third would come at 29 s, so 21
  // s holds exactly two.
  driver.runTo(first + 21);
  EXPECT_NEAR(driver.startedAt("bird", "chang"), first + 8, kSlack);
  // The last argument starts the search after the first song, which would otherwise be found
  // again.
  EXPECT_NEAR(driver.startedAt("bird", "chang", first + 9), first + 18.5, kSlack);
  EXPECT_NEAR(driver.playedAt("common/bird02.ogg"), first + 8, kSlack);
  EXPECT_EQ(driver.played("common/bird02.ogg"), 2);

  // Tapped while singing, long after its first wait ended: the song stops for the flight.
  tap(bird->getTouchNode());
  const double tapped = driver.now();
  EXPECT_EQ(bird->getCurrentMovementID(), "qifei");
  // The third song would be due about 8 s after this tap, so 9 s would reveal a song timer that
  // outlived the take-off.
  driver.runTo(tapped + 9);
  EXPECT_EQ(driver.startedAt("bird", "daiji", tapped), -1);
  EXPECT_EQ(driver.played("common/bird02.ogg"), 2);
}

// With moveType 0 the position and mirroring still come from the record, but no movement is ever
// played; the 5 s outlast the longest first wait.
TEST_F(BirdMouseLotus, AnUnstartedBirdIsPlacedButNeitherSingsNorFlies) {
  CritterRecord r = at(500, 300);
  r.moveType = 0;
  r.flipx = true;
  auto bird = Bird1::create(r);
  driver.place(bird, 1);
  EXPECT_FLOAT_EQ(bird->position().x, 537.5);
  EXPECT_LT(bird->scaleX(), 0);
  tap(bird->getTouchNode());
  driver.runTo(driver.now() + 5);
  EXPECT_EQ(bird->getCurrentMovementID(), "");
}

TEST_F(BirdMouseLotus, TheMousePacesAboutItsBirthPointAndRunsOffIn1Point6Seconds) {
  auto mouse = Mouse1::create(at(300, 200));
  driver.place(mouse, 1);
  // The driver keeps this function for its log, so it holds the mouse weakly and does not prolong
  // its life.
  auto movement = [weak = std::weak_ptr<Mouse1>(mouse)] {
    auto m = weak.lock();
    return m && m->getAnimation() ? m->getAnimation()->currentMovementID() : std::string();
  };
  driver.watch("mouse", movement);
  for (int cycle = 0; cycle < 12; ++cycle) {
    ASSERT_TRUE(driver.runUntil([&] { return movement() == "mouse_zou"; }, 8));
    ASSERT_TRUE(driver.runUntil([&] { return movement() == "mouse_taitou"; }, 4));
    // Each stop lies 30 to 80 from the birth point on either side: x 220 to 270 or 330 to 380.
    const float d = std::fabs(mouse->position().x - 300);
    EXPECT_GE(d, 30 - 1e-3);
    EXPECT_LE(d, 80 + 1e-3);
    EXPECT_FLOAT_EQ(mouse->position().y, 200);
  }
  tap(mouse->getTouchNode());
  // Takes back the two frames stepped by the fixture's tap and one for the driver's tap itself.
  const double tapped = driver.now() - 3 * kFrame;
  EXPECT_EQ(mouse->state(), Mouse1::STATE_ESCAPE);
  EXPECT_EQ(movement(), "mouse_pao");
  EXPECT_GT(mouse->getArmature()->scaleX(), 0) << "facing left, the way it runs";
  EXPECT_EQ(driver.played("common/py_feiguoqu.ogg"), 1);
  tap(mouse->getTouchNode());
  EXPECT_EQ(driver.played("common/py_feiguoqu.ogg"), 1) << "not while running";
  // The run takes 1.6 s from whichever stop the mouse was tapped at, so the duration is fixed and
  // the speed varies.
  driver.runTo(tapped + 1.6 - kSlack);
  EXPECT_GT(mouse->position().x, -100);
  driver.runTo(tapped + 1.6 + kSlack);
  EXPECT_FLOAT_EQ(mouse->position().x, -100);
  // 1.6 s of running and 3 s away: the mouse is back at its birth point and pacing again.
  driver.runTo(tapped + 4.6 + kSlack);
  EXPECT_FLOAT_EQ(mouse->position().x, 300);
  EXPECT_EQ(mouse->state(), Mouse1::STATE_MOVE);
}

TEST_F(BirdMouseLotus, TheLotusOpensClosesAndDropsTapsWhileItMoves) {
  CritterRecord r = at(400, 300);
  // The lotus takes its mirroring from flipX, unlike the bird, which reads flipx.
  r.flipX = true;
  auto lotus = Hehua1::create(r);
  driver.place(lotus, 1);
  EXPECT_LT(lotus->scaleX(), 0);
  EXPECT_EQ(lotus->state(), Hehua1::HEHUA_CLOSE);
  EXPECT_EQ(lotus->movement(), "Game1_2_2_hh_dj1");
  const engine::NodePtr area = lotus->getTouchNode();

  tap(area);
  EXPECT_EQ(lotus->state(), Hehua1::HEHUA_OPENING);
  EXPECT_EQ(lotus->movement(), "Game1_2_2_hh_dj2");
  // Watched only from here, so the single log entry expected below is the opening movement itself.
  driver.watch("lotus", [&] { return lotus->movement(); });
  tap(area);
  EXPECT_EQ(driver.changes("lotus").size(), 1u)
      << "the second tap, during the opening, does nothing";
  ASSERT_TRUE(driver.runUntil([&] { return lotus->state() == Hehua1::HEHUA_OPEN; }, 3));
  EXPECT_EQ(lotus->movement(), "Game1_2_2_qw_dj1");

  tap(area);
  EXPECT_EQ(lotus->state(), Hehua1::HEHUA_CLOSING);
  EXPECT_EQ(lotus->movement(), "Game1_2_2_qw_dj2");
  tap(area);
  EXPECT_EQ(lotus->state(), Hehua1::HEHUA_CLOSING);
  // Closing plays two movements, and the state is already HEHUA_CLOSE when the second begins; that
  // is why a tap is accepted there.
  ASSERT_TRUE(driver.runUntil([&] { return lotus->movement() == "Game1_2_2_hh_dj3"; }, 3));
  EXPECT_EQ(lotus->state(), Hehua1::HEHUA_CLOSE) << "closed at once, while still closing";
  tap(area);
  EXPECT_EQ(lotus->state(), Hehua1::HEHUA_OPENING) << "a tap while it closes opens it again";
  ASSERT_TRUE(driver.runUntil([&] { return lotus->state() == Hehua1::HEHUA_OPEN; }, 3));
  tap(area);
  // Left alone, the lotus runs through both closing movements back to its first idle, hence the
  // longer limit.
  ASSERT_TRUE(driver.runUntil([&] { return lotus->movement() == "Game1_2_2_hh_dj1"; }, 6));
  EXPECT_EQ(lotus->state(), Hehua1::HEHUA_CLOSE);
}

// Unlike the bird, these two ignore the record's position when moveType does not start them, and
// stay at 0.
TEST_F(BirdMouseLotus, AnUnstartedMouseOrLotusStaysUnplacedAndStill) {
  CritterRecord r = at(400, 300);
  r.moveType = 3;
  auto mouse = Mouse1::create(r);
  auto lotus = Hehua1::create(r);
  driver.place(mouse, 1);
  driver.place(lotus, 1);
  EXPECT_FLOAT_EQ(mouse->position().x, 0);
  EXPECT_FLOAT_EQ(lotus->position().x, 0);
  driver.runTo(driver.now() + 3);
  EXPECT_EQ(lotus->movement(), "");
  EXPECT_EQ(mouse->numberOfRunningActions(), 0);
}
