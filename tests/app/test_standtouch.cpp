// Touchable standing armatures on the "critter" fixture, driven by scripted taps: the
// idle / reaction cycle with its sound, bone areas, pass-through areas, the second idle of
// StandTouchStand and the hovering reaction of CommonArmature.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/armature/ArmatureDataManager.h"
#include "src/app/common/CommonPath.h"
#include "src/app/utils/BoneStandTouch.h"
#include "tests/app/test_armaturetype_support.h"

using armtest::ArmatureTypeTest;
namespace fs = std::filesystem;
using armtest::worldBox;
using engine::Rect;
using engine::Vec2;

namespace {

// Base record for these tests: each one copies it and changes only the fields it is about. The
// idle "stand" and the reaction "react" must be movements of the fixture.
StandTouchRecord critterRecord() {
  StandTouchRecord r;
  r.name = "critter";
  r.posx = 500;
  r.posy = 300;
  r.scale = 1;
  r.stand = "stand";
  r.touch = "react";
  r.sound = "test/react.ogg";
  return r;
}

class StandTouch : public ArmatureTypeTest {
 protected:
  // Adds the critter and runs one frame, so that a tap that follows meets a node already on stage.
  std::shared_ptr<BoneStandTouch> place(const StandTouchRecord& r) {
    auto c = BoneStandTouch::create(r);
    scene->addChild(c);
    step();
    return c;
  }
  static Vec2 centreOf(const Rect& r) { return {r.midX(), r.midY()}; }
  // World centre of a bone's display box.
  static Vec2 boneCentre(CreateArmatureEx& a, const std::string& bone) {
    // The display box is in the armature's own space, so it goes through the node's transform
    // before its centre can serve as a tap point. The bone must exist, since getBone's result is
    // used unchecked.
    return centreOf(a.nodeToWorldTransform().applyRect(a.getBone(bone)->displayBox()));
  }
  // A tap, then the frames a sound takes to load and start.
  void tap(Vec2 p) {
    driver.tap(p);
    step(3);
  }
  // Counts effects started, not reactions as such: a record without a sound gives 0 even while its
  // reaction plays, so such tests look at the state or the movement as well.
  size_t reactions() const { return count(engine::AudioRecord::What::PlayEffect); }
};

}  // namespace

TEST_F(StandTouch, TapPlaysReactionAndSoundOnceAndIgnoresTapsUntilIdle) {
  auto c = place(critterRecord());
  EXPECT_EQ(c->curState(), BoneStandTouch::kStanding);
  EXPECT_EQ(c->getCurrentMovementID(), "stand");
  Vec2 body = boneCentre(*c, "body");

  tap(body);
  EXPECT_EQ(c->curState(), BoneStandTouch::kTouching);
  EXPECT_EQ(c->getCurrentMovementID(), "react");
  EXPECT_EQ(effectsPlayed(), (std::vector<std::string>{"test/react.ogg"}));

  // Only 3 frames of the 40-frame reaction have run, so this tap and the call after it both arrive
  // in kTouching.
  tap(body);
  c->touch();  // from code, too
  step(5);
  EXPECT_EQ(reactions(), 1u) << "taps during the reaction are ignored";

  // 3 + 3 + 5 + 60 = 71 frames since the first tap, well past the reaction's 40.
  step(60);  // the reaction completes
  EXPECT_EQ(c->curState(), BoneStandTouch::kStanding);
  EXPECT_EQ(c->getCurrentMovementID(), "stand");

  tap(body);
  EXPECT_EQ(c->curState(), BoneStandTouch::kTouching);
  EXPECT_EQ(reactions(), 2u);
}

TEST_F(StandTouch, TapsOutsideTheCharacterDoNothing) {
  auto c = place(critterRecord());
  // Each tap misses the box by 3 on one axis and is centred on the other, so the two axes are
  // tested apart.
  Rect box = worldBox(*c->touchNode());
  tap({box.maxX() + 3, box.midY()});
  tap({box.midX(), box.minY() - 3});
  EXPECT_EQ(c->curState(), BoneStandTouch::kStanding);
  EXPECT_EQ(reactions(), 0u);
}

TEST_F(StandTouch, RecordsWithoutReactionOrIdle) {
  {
    StandTouchRecord r = critterRecord();
    r.touch = "";
    auto c = place(r);
    tap(boneCentre(*c, "body"));
    c->touch();
    step(2);
    EXPECT_EQ(c->getCurrentMovementID(), "stand");
    EXPECT_EQ(reactions(), 0u) << "no reaction, no sound";
    // Taken off so that the next critter, placed at the same spot, is the only one a tap can hit.
    c->removeFromParent();
  }
  {
    // With no idle the state starts at 0 and stays at kTouching once the reaction has ended. The
    // second tap is therefore ignored and the armature is left not playing.
    StandTouchRecord r = critterRecord();
    r.stand = "";
    r.sound = "";
    auto c = place(r);
    EXPECT_EQ(c->curState(), 0);
    tap(boneCentre(*c, "body"));
    EXPECT_EQ(c->getCurrentMovementID(), "react");
    step(60);
    EXPECT_EQ(c->curState(), BoneStandTouch::kTouching) << "no idle to go back to";
    tap(boneCentre(*c, "body"));
    step(60);
    EXPECT_EQ(reactions(), 0u) << "no sound in the record";
    EXPECT_FALSE(c->armature()->animation().isPlaying())
        << "the single reaction ended and none followed";
  }
}

TEST_F(StandTouch, BoneAreasTakeTapsOnlyOnTheirBones) {
  StandTouchRecord r = critterRecord();
  // The fixture has no "tail" bone. The log is emptied just before the critter is placed, so the
  // line found about the bone comes from this record.
  r.touchNodeCf = std::vector<std::string>{"head", "tail", "hand"};
  driver.clearLog();
  auto c = place(r);
  EXPECT_TRUE(driver.logContains("tail"));
  ASSERT_EQ(c->boneTouchNodes().size(), 2u) << "the missing bone gets no area; the others do";
  EXPECT_EQ(c->touchNode(), nullptr);

  Vec2 bodyOnly = boneCentre(*c, "body");
  bodyOnly.y -= 10;  // low on the body, away from the head and the hand
  tap(bodyOnly);
  EXPECT_EQ(c->curState(), BoneStandTouch::kStanding);

  tap(boneCentre(*c, "head"));
  EXPECT_EQ(c->curState(), BoneStandTouch::kTouching);
  // The reaction is at frame 3 of 40 here and at frame 6 for the next tap, so both land on bone
  // areas but start nothing.
  tap(boneCentre(*c, "hand"));
  tap(boneCentre(*c, "head"));
  EXPECT_EQ(reactions(), 1u) << "either area starts the same single reaction";

  step(60);
  tap(boneCentre(*c, "hand"));
  EXPECT_EQ(c->curState(), BoneStandTouch::kTouching);
  EXPECT_EQ(reactions(), 2u);
}

TEST_F(StandTouch, PassThroughLetsTapsReachTheNodeBehind) {
  struct Case {
    const char* what;
    bool sawllow;
    bool bones;
    int behindExpected;
  };
  // As the rows show, sawllow set to true lets the tap go on to the node behind, and false ends it
  // at the critter. This holds alike for the whole box and for bone areas, and the critter itself
  // reacts in either case.
  const Case cases[] = {
      {"whole box, swallowing", false, false, 0},
      {"whole box, pass-through", true, false, 1},
      {"bone areas, swallowing", false, true, 0},
      {"bone areas, pass-through", true, true, 1},
  };
  for (const Case& k : cases) {
    int behind = 0;
    // The backstop goes in before the critter so that it lies behind it.
    auto backstop = addBackstop(&behind);
    StandTouchRecord r = critterRecord();
    r.sawllow = k.sawllow;
    if (k.bones) r.touchNodeCf = std::vector<std::string>{"head"};
    auto c = place(r);
    tap(boneCentre(*c, "head"));
    EXPECT_EQ(c->curState(), BoneStandTouch::kTouching) << k.what;
    EXPECT_EQ(behind, k.behindExpected) << k.what;
    // Both nodes go before the next case, or an old critter could take the tap meant for the new
    // one.
    c->removeFromParent();
    backstop->removeFromParent();
  }
}

// The states run kStanding, kTouching, kTouchStanding, and the last has no way out: neither a tap
// nor touch() starts a reaction there.
TEST_F(StandTouch, StandTouchStandKeepsItsSecondIdleForGood) {
  StandTouchRecord r = critterRecord();
  r.touchStand = "stand2";
  auto c = StandTouchStand::create(r);
  scene->addChild(c);
  step();
  EXPECT_EQ(c->curState(), StandTouchStand::kStanding);
  Vec2 body = centreOf(worldBox(*c->touchNode()));
  tap(body);
  EXPECT_EQ(c->curState(), StandTouchStand::kTouching);
  EXPECT_EQ(reactions(), 1u);
  step(60);
  EXPECT_EQ(c->curState(), StandTouchStand::kTouchStanding);
  EXPECT_EQ(c->getCurrentMovementID(), "stand2");
  tap(body);
  c->touch();
  step(60);
  EXPECT_EQ(c->getCurrentMovementID(), "stand2");
  EXPECT_EQ(reactions(), 1u) << "no tap is taken after the second idle began";
}

TEST_F(StandTouch, CommonArmatureHoverIgnoresTapsFor4point8Seconds) {
  // The class registers its file again from the picture folder.
  fs::path folder = root / "phone_en_pic" / "critter";
  fs::create_directories(folder);
  fs::path fixtures = fs::path(testsupport::fixturesDir()) / "armature_types";
  // The description, the sheet and its picture are copied together, because create() registers
  // r.path from the picture folder.
  for (const char* f : {"critter.ExportJson", "critter0.plist", "critter0.png"})
    fs::copy_file(fixtures / f, folder / f);
  StandTouchRecord r = critterRecord();
  r.path = "critter/critter.ExportJson";
  r.posx = 400;
  r.posy = 200;
  auto c = CommonArmature::create(r);
  EXPECT_TRUE(engine::ArmatureDataManager::instance().isRegistered(zq::getPicPath(r.path)));
  c->setPosition(r.posx, r.posy);
  scene->addChild(c);
  step();
  EXPECT_EQ(c->playname(), "stand");
  EXPECT_EQ(c->armature()->getCurrentMovementID(), "stand");

  c->touch2();
  EXPECT_EQ(c->playname(), "react");
  float highest = c->position().y;
  // 240 frames at 60 a second: past the return home at 3.8 s, yet 0.8 s short of the end of the
  // hover. The peak is tracked over the whole way and must be 4 above posy, so 204.
  for (int frame = 0; frame < 60 * 4; ++frame) {  // 4 s into the 4.8-s hover
    step();
    highest = std::max(highest, c->position().y);
  }
  EXPECT_NEAR(highest, r.posy + 4, 1e-3f);
  EXPECT_NEAR(c->position().y, r.posy, 1e-3f) << "back home after 3.8 s";
  Vec2 centre = centreOf(worldBox(*c->armature()->getTouchNode()));
  // By now the armature has left "react", so a tap taken during the hover would show as that
  // movement starting again.
  tap(centre);
  EXPECT_NE(c->armature()->getCurrentMovementID(), "react") << "taps are ignored during the hover";

  // 240 + 3 + 60 = 303 frames, or 5.05 s since touch2().
  step(60);  // past 4.8 s
  EXPECT_EQ(c->playname(), "stand");
  tap(centre);
  EXPECT_EQ(c->armature()->getCurrentMovementID(), "react");
  EXPECT_EQ(reactions(), 0u) << "the class plays no sound";
  step(60);
  EXPECT_EQ(c->armature()->getCurrentMovementID(), "stand")
      << "back to idle when the reaction completes";
  // The registry outlives the test, so the entry is taken out by hand; left in, it would still
  // stand for a file in this test's folder.
  engine::ArmatureDataManager::instance().removeArmatureFileInfo(zq::getPicPath(r.path));
}

TEST_F(StandTouch, OneShotIdleStartsAgainWhenItCompletes) {
  StandTouchRecord r = critterRecord();
  r.stand = "react";  // a one-shot movement of 40 frames serves as the idle here
  r.touch = "stand2";
  auto c = place(r);
  int starts = 0;
  // Count the idle's restarts through the frame event it fires once per pass.
  c->setFrameEventList({{"ding", [&starts](const std::string&) { ++starts; }}});
  // 130 frames at 40 a pass are 3.25 passes, so at least three events fall in them whatever point
  // the idle had reached. Without restarts the count would stop at 1.
  step(130);  // more than three passes
  EXPECT_GE(starts, 3) << "the completed idle was played again each time";
  EXPECT_EQ(c->curState(), BoneStandTouch::kStanding);
  EXPECT_EQ(c->getCurrentMovementID(), "react");
  EXPECT_TRUE(c->armature()->animation().isPlaying());
}
