// The game's armature type on the "critter" fixture: logical and native scale, mirroring,
// content size, play helpers, pause and resume, event tables, and touch nodes that follow
// the armature and its bones, checked with scripted touches.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/action/Actions.h"
#include "src/app/elements/CreateArmatureEx.h"
#include "src/config.h"
#include "tests/app/test_armaturetype_support.h"

using armtest::ArmatureTypeTest;
using armtest::worldBox;
using engine::Rect;
using engine::Vec2;

namespace {

// Runs the game's armature type through scripted frames and taps and checks its scale, playback,
// events and touch nodes. The armature goes into the base fixture's running scene, a test changes
// it, calls step() so that playback, actions and touch nodes catch up, and then reads the result.
// Expected touch boxes are worked out from the armature's current transform and shown box, so they
// must be taken after that step. Two scales run through all of it: the logical one the game sets,
// and the native one on the node, which is the logical one times SCALE_FACTOR (0.75).
constexpr float kEps = 1e-3f;

void expectRectNear(const Rect& got, const Rect& want, const std::string& what) {
  EXPECT_NEAR(got.origin.x, want.origin.x, kEps) << what;
  EXPECT_NEAR(got.origin.y, want.origin.y, kEps) << what;
  EXPECT_NEAR(got.size.width, want.size.width, kEps) << what;
  EXPECT_NEAR(got.size.height, want.size.height, kEps) << what;
}

class ArmatureType : public ArmatureTypeTest {
 protected:
  // The check inside is an EXPECT because an ASSERT can only be used in a function returning void.
  // A fixture that fails to load is therefore reported here while the test still carries on.
  CreateArmatureExPtr critter(Vec2 at = {500, 300}) {
    auto a = BonesEx::create("critter");
    EXPECT_TRUE(a->hasArmature());
    a->setPosition(at);
    scene->addChild(a);
    return a;
  }
  // World box of what the armature shows now.
  static Rect shownBox(CreateArmatureEx& a) {
    // The box starts in the armature's own space and goes through the full world transform, so
    // native scale, mirroring and any parent's scale and position are all included.
    return a.nodeToWorldTransform().applyRect(a.boxInNodeSpace());
  }
  // The bone is dereferenced directly, so the name must be one the fixture has.
  static Rect boneBox(CreateArmatureEx& a, const std::string& bone) {
    return a.nodeToWorldTransform().applyRect(a.getBone(bone)->displayBox());
  }
  static Vec2 centre(const Rect& r) { return {r.midX(), r.midY()}; }
  // Makes the node claim touches and count the claims.
  static void countTaps(const engine::NodePtr& node, int* taps) {
    // The handler keeps the raw pointer, so the counter must outlive the taps sent to the node.
    // Only "began" is counted, which makes one tap add exactly one, and returning true claims the
    // touch.
    node->setTouchHandler([taps](const engine::TouchEvent& e) {
      if (e.name == "began") ++*taps;
      return true;
    });
    node->setTouchEnabled(true);
  }
};

}  // namespace

// A fresh armature has logical scale 1 and native scale 0.75. Setting 2 gives 2 * 0.75 = 1.5 on
// the node, while the getters still answer 2.
TEST_F(ArmatureType, LogicalScaleIsNativeOverScaleFactor) {
  auto a = critter();
  EXPECT_FLOAT_EQ(a->scaleX(), SCALE_FACTOR);
  EXPECT_FLOAT_EQ(a->scaleY(), SCALE_FACTOR);
  EXPECT_FLOAT_EQ(a->getScale(), 1);

  a->setScale(2);
  EXPECT_FLOAT_EQ(a->scaleX(), 1.5f);
  EXPECT_FLOAT_EQ(a->scaleY(), 1.5f);
  EXPECT_FLOAT_EQ(a->getScale(), 2);
  EXPECT_FLOAT_EQ(a->getScaleY(), 2);

  // Setting one axis leaves the other alone: y becomes 0.5 * 0.75 = 0.375 and x still reads 2.
  a->setScaleY(0.5);
  EXPECT_FLOAT_EQ(a->scaleY(), 0.375f);
  EXPECT_FLOAT_EQ(a->getScaleX(), 2);
  EXPECT_FLOAT_EQ(a->getScaleY(), 0.5f);
}

// setFlippedX sets the sign outright, so repeating it changes nothing, while flipX toggles the
// sign with each call. Both keep the size of the scale.
TEST_F(ArmatureType, MirroringOperations) {
  struct Case {
    const char* what;
    std::function<void(CreateArmatureEx&)> apply;
    // Expected logical x scale. The native value is this times 0.75, so -2 stands for -1.5 on the
    // node.
    float logicalX;
  };
  const Case cases[] = {
      {"setScaleX -1 mirrors", [](CreateArmatureEx& a) { a.setScaleX(-1); }, -1},
      {"setFlippedX true twice stays mirrored",
       [](CreateArmatureEx& a) {
         a.setFlippedX(true);
         a.setFlippedX(true);
       },
       -1},
      {"setFlippedX false after true unmirrors",
       [](CreateArmatureEx& a) {
         a.setFlippedX(true);
         a.setFlippedX(false);
       },
       1},
      {"flipX once mirrors", [](CreateArmatureEx& a) { a.flipX(); }, -1},
      {"flipX twice restores",
       [](CreateArmatureEx& a) {
         a.flipX();
         a.flipX();
       },
       1},
      {"setFlippedX keeps the size of the scale",
       [](CreateArmatureEx& a) {
         a.setScale(2);
         a.setFlippedX(true);
       },
       -2},
      {"setFlippedX false on a mirrored scale",
       [](CreateArmatureEx& a) {
         // The flag overrides a sign that came from setScaleX: -3 becomes 3.
         a.setScaleX(-3);
         a.setFlippedX(false);
       },
       3},
  };
  for (const Case& c : cases) {
    // Each case needs a new armature, since flipX depends on the sign it finds.
    auto a = critter();
    c.apply(*a);
    EXPECT_FLOAT_EQ(a->getScaleX(), c.logicalX) << c.what;
    EXPECT_FLOAT_EQ(a->scaleX(), c.logicalX * SCALE_FACTOR) << c.what;
    a->removeFromParent();
  }
}

// contentSize() is the unscaled 100 by 100, while getContentSize() multiplies it by the absolute
// native scale: 100 * 0.75 = 75. With x at -2 the native scale is -1.5, so the width is 150, not
// negative, and the height stays 75.
TEST_F(ArmatureType, ContentSizeIsOwnSizeTimesAbsoluteNativeScale) {
  auto parent = engine::Node::create();
  parent->setScale(3);  // parents do not count
  scene->addChild(parent);
  auto a = BonesEx::create("critter");
  parent->addChild(a);
  EXPECT_FLOAT_EQ(a->contentSize().width, 100);
  EXPECT_FLOAT_EQ(a->contentSize().height, 100);
  EXPECT_FLOAT_EQ(a->getContentSize().width, 75);
  EXPECT_FLOAT_EQ(a->getContentSize().height, 75);
  a->setScaleX(-2);
  EXPECT_FLOAT_EQ(a->getContentSize().width, 150);
  EXPECT_FLOAT_EQ(a->getContentSize().height, 75);
}

TEST_F(ArmatureType, TimedScaleActionsWorkOnNativeScale) {
  auto a = critter();
  // An engine action writes the node's scale directly and bypasses the factor. A target of 0.7
  // therefore reads back as a logical 0.7 / 0.75, about 0.933.
  a->runAction(engine::ScaleTo::create(0.1f, 0.7f));
  step(10);
  EXPECT_FLOAT_EQ(a->scaleX(), 0.7f);
  EXPECT_NEAR(a->getScale(), 0.7f / SCALE_FACTOR, 1e-5f);
}

// getPlayName() remembers the last name given to play(), while getCurrentMovementID() tells what
// is running. The two part ways as soon as a movement is started by index or by a list of names.
TEST_F(ArmatureType, PlayNameTracksOnlyPlay) {
  auto a = critter();
  EXPECT_EQ(a->getPlayName(), "");
  a->play("stand");
  EXPECT_EQ(a->getPlayName(), "stand");
  a->playWithIndex(1);
  step();
  EXPECT_EQ(a->getCurrentMovementID(), "react");
  EXPECT_EQ(a->getPlayName(), "stand");
  a->playWithNames({"stand2"});
  step();
  EXPECT_EQ(a->getCurrentMovementID(), "stand2");
  EXPECT_EQ(a->getPlayName(), "stand");
  EXPECT_EQ(a->getMovementCount(), 3);
  ASSERT_TRUE(a->getAnimationData());
}

TEST_F(ArmatureType, PauseAndStopHoldFrameZeroAndResumeRestarts) {
  auto a = critter();
  // Taken before any movement plays, as the reference for the hand's place on frame 0.
  Rect handAtStart = boneBox(*a, "hand");
  a->play("react");
  // Steps until frame 30 is reached. The limit of 120 keeps a stalled animation from hanging the
  // test, and the assertion below then reports it.
  for (int i = 0; i < 120 && a->armature()->animation().currentFrame() < 30; ++i) step();
  ASSERT_EQ(a->armature()->animation().currentFrame(), 30);
  // The hand is 60 units out on frame 30, which is 60 * 0.75 = 45 in the world.
  EXPECT_NEAR(boneBox(*a, "hand").origin.x, handAtStart.origin.x + 60 * SCALE_FACTOR, kEps);

  // Pausing rewinds to frame 0 instead of freezing on frame 30, and the ten steps show that it
  // stays there.
  a->pause();
  step(10);
  EXPECT_EQ(a->armature()->animation().currentFrame(), 0);
  EXPECT_FALSE(a->armature()->animation().isPlaying());
  expectRectNear(boneBox(*a, "hand"), handAtStart, "paused on frame 0");

  a->resume();
  step(10);
  EXPECT_TRUE(a->armature()->animation().isPlaying());
  EXPECT_EQ(a->getCurrentMovementID(), "react");
  // Ten steps from frame 0 should reach about frame 10, with one frame of slack either way.
  // Resuming from the paused movement's old frame 30 would land far outside this range.
  EXPECT_GE(a->armature()->animation().currentFrame(), 9);
  EXPECT_LE(a->armature()->animation().currentFrame(), 11);

  a->stop();
  step(5);
  EXPECT_EQ(a->armature()->animation().currentFrame(), 0);
  EXPECT_FALSE(a->armature()->animation().isPlaying());
}

TEST_F(ArmatureType, MovementEventTablesRouteByTypeAndName) {
  auto a = critter();
  std::vector<std::string> log;
  auto logAs = [&log](const std::string& tag) {
    // The tag is captured by copy because the parameter is gone once logAs returns. The log is
    // captured by reference and has to outlive the handlers.
    return [&log, tag](const std::string& name) { log.push_back(tag + ":" + name); };
  };
  CreateArmatureEx::MovementEventList lists;
  lists.startList = CreateArmatureEx::HandlerMap{{"react", logAs("start")}};
  // The "stand" entry would log "complete:stand" if the end of a looping pass were reported as a
  // completion.
  lists.completeList =
      CreateArmatureEx::HandlerMap{{"react", logAs("complete")}, {"stand", logAs("complete")}};
  lists.loopCompleteList = CreateArmatureEx::HandlerMap{{"stand", logAs("loop")}};
  a->setMovementEventList(lists);

  a->play("react");
  step(60);
  EXPECT_EQ(log, (std::vector<std::string>{"start:react", "complete:react"}));

  log.clear();
  // "stand" has no entry in the start list, so its start adds nothing to the log.
  a->play("stand");
  step(65);  // two passes of 30 frames; a looping movement never completes
  EXPECT_EQ(log, (std::vector<std::string>{"loop:stand", "loop:stand"}));

  log.clear();
  a->setMovementEventList({});
  a->play("react");
  step(60);
  EXPECT_TRUE(log.empty()) << "an empty record silences every movement event";
}

// The table and the raw callback do not add up: whichever was set last receives the movement
// events alone.
TEST_F(ArmatureType, MovementCallbackAndTableReplaceEachOther) {
  auto a = critter();
  std::vector<std::string> log;
  CreateArmatureEx::MovementEventList lists;
  lists.completeList = CreateArmatureEx::HandlerMap{
      {"react", [&log](const std::string& n) { log.push_back("table:" + n); }}};
  a->setMovementEventList(lists);
  CreateArmatureEx* seen = nullptr;
  a->setMovementEventCallFunc(
      [&](CreateArmatureEx& arm, engine::MovementEventType type, const std::string& n) {
        seen = &arm;
        // The raw callback is not sorted by type or name, so it has to pick out the completion
        // itself.
        if (type == engine::MovementEventType::Complete) log.push_back("callback:" + n);
      });
  a->play("react");
  step(60);
  EXPECT_EQ(log, (std::vector<std::string>{"callback:react"}));
  EXPECT_EQ(seen, a.get());

  log.clear();
  a->setMovementEventList(lists);
  a->play("react");
  step(60);
  EXPECT_EQ(log, (std::vector<std::string>{"table:react"}));
}

TEST_F(ArmatureType, FrameEventsRouteByName) {
  auto a = critter();
  std::vector<std::string> log;
  // The "unused" handler would leave a "wrong:" line if events were handed out without matching
  // their name.
  a->setFrameEventList({{"ding", [&log](const std::string& n) { log.push_back(n); }},
                        {"unused", [&log](const std::string& n) { log.push_back("wrong:" + n); }}});
  a->play("react");
  step(60);
  EXPECT_EQ(log, (std::vector<std::string>{"ding"}));

  std::string bone;
  // The raw callback also receives the bone that carries the event, which the table's handlers do
  // not.
  a->setFrameEventCallFunc([&bone](engine::ArmatureBone& b, const std::string& event, int, int) {
    bone = b.name() + "/" + event;
  });
  a->play("react");
  step(60);
  EXPECT_EQ(bone, "hand/ding");
  // The log was not cleared after the first run, so its size of 1 is the earlier "ding" and
  // nothing was added.
  EXPECT_EQ(log.size(), 1u) << "the raw callback replaced the table";

  log.clear();
  // Called without a table, this leaves no handler for frame events.
  a->setFrameEventList();
  a->play("react");
  step(60);
  EXPECT_TRUE(log.empty());
}

TEST_F(ArmatureType, WholeBoxTouchNodeFollowsMovementScaleAndMirroring) {
  auto parent = engine::Node::create();
  scene->addChild(parent);
  auto a = BonesEx::create("critter");
  a->setPosition(500, 300);
  parent->addChild(a);
  engine::NodePtr touch = a->addTouchNode();
  ASSERT_EQ(a->getTouchNode(), touch);
  int taps = 0;
  countTaps(touch, &taps);

  struct Case {
    const char* what;
    std::function<void()> apply;
  };
  // The cases build on one another, since they share one armature and one parent. After
  // "mirrored", for instance, the y scale is still 2 from "scaled up". Reordering them changes
  // what each one tests.
  const Case cases[] = {
      {"as made", [] {}},
      {"moved", [&] { a->setPosition(300, 200); }},
      {"scaled up", [&] { a->setScale(2); }},
      {"mirrored", [&] { a->setScaleX(-1.5); }},
      {"flipped and shrunk",
       [&] {
         a->setScale(0.5);
         a->setFlippedX(true);
       }},
      {"parent scaled and moved",
       [&] {
         parent->setScale(1.5f);
         parent->setPosition(-100, 40);
       }},
      {"timed scale action",
       [&] {
         // These are native scales, 1.2 across and 0.9 up, so the touch node must also follow
         // changes that do not go through the armature's own setters.
         a->runAction(engine::ScaleTo::create(0.05f, 1.2f, 0.9f));
         step(5);
       }},
  };
  for (const Case& c : cases) {
    c.apply();
    // The touch node is compared only after a frame has run, which gives it the chance to take up
    // the change.
    step();
    Rect shown = shownBox(*a);
    expectRectNear(worldBox(*touch), shown, c.what);
    taps = 0;
    driver.tap(centre(shown));
    EXPECT_EQ(taps, 1) << c.what << ": inside";
    // These two taps land 2 units past the right and top edges, so the count has to stay at 1.
    driver.tap({shown.maxX() + 2, shown.midY()});
    driver.tap({shown.midX(), shown.maxY() + 2});
    EXPECT_EQ(taps, 1) << c.what << ": outside";
  }
}

TEST_F(ArmatureType, WholeBoxTouchNodeFollowsTheAnimationsBox) {
  auto a = critter();
  engine::NodePtr touch = a->addTouchNode(true);
  a->play("react");
  step(30);  // the hand is now 60 units out to the right
  Rect shown = shownBox(*a);
  expectRectNear(worldBox(*touch), shown, "during the reaction");
  // At rest the box is 100 * 0.75 = 75 wide. The hand travels 60 * 0.75 = 45, so a width above 115
  // shows that the box grew with the animation.
  EXPECT_GT(shown.size.width, 100 * SCALE_FACTOR + 40);
}

TEST_F(ArmatureType, BoneTouchNodeFollowsItsBone) {
  auto a = critter();
  // Mirrored, the hand moves to the left on screen, which is why the distance below is compared as
  // an absolute value.
  a->setScaleX(-1);
  engine::NodePtr hand = a->addTouchNodeWithBoneName("hand", true);
  ASSERT_TRUE(hand);
  int taps = 0;
  countTaps(hand, &taps);
  step();
  Rect before = boneBox(*a, "hand");
  expectRectNear(worldBox(*hand), before, "at rest");
  driver.tap(centre(before));
  EXPECT_EQ(taps, 1);

  a->play("react");
  step(30);
  Rect after = boneBox(*a, "hand");
  expectRectNear(worldBox(*hand), after, "after the hand moved");
  EXPECT_GT(std::fabs(after.midX() - before.midX()), 40);
  driver.tap(centre(before));
  EXPECT_EQ(taps, 1) << "the old place of the hand takes no tap";
  driver.tap(centre(after));
  EXPECT_EQ(taps, 2);
  // getTouchNode() is about the whole-box node, so the caller must keep the returned pointer to a
  // bone's node.
  EXPECT_NE(a->getTouchNode(), hand) << "bone touch nodes are not stored";
}

// The tap on the head falls on both touch nodes. With no handler on either it reaches the
// backstop. Once the whole-box node has a claiming handler, that handler takes it and the
// backstop's count stays at 1.
TEST_F(ArmatureType, NewTouchNodesPassTouchesOnUntilAHandlerClaims) {
  int behind = 0;
  addBackstop(&behind);
  auto a = critter();
  engine::NodePtr box = a->addTouchNode();
  engine::NodePtr head = a->addTouchNodeWithBoneName("head");
  step();
  driver.tap(centre(worldBox(*head)));
  EXPECT_EQ(behind, 1);

  int taps = 0;
  countTaps(box, &taps);
  driver.tap(centre(worldBox(*head)));
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(behind, 1) << "a claiming touch node swallows";
}

TEST_F(ArmatureType, MissingBonesGiveNothingWithAnErrorLine) {
  auto a = critter();
  driver.clearLog();
  EXPECT_EQ(a->addTouchNodeWithBoneName("tail"), nullptr);
  EXPECT_TRUE(driver.logContains("tail"));
  EXPECT_FALSE(a->getBoneRect("tail").has_value());
  auto head = a->getBoneRect("head");
  ASSERT_TRUE(head.has_value());
  // The rectangle has its origin at zero, so it gives a size and not the bone's place.
  expectRectNear(*head, Rect{0, 0, 20, 20}, "half the head's box");
}

TEST_F(ArmatureType, ZeroNativeScaleCollapsesTheTouchNode) {
  auto a = critter();
  engine::NodePtr touch = a->addTouchNode();
  int taps = 0;
  countTaps(touch, &taps);
  // A zero scale cannot be divided out again, so the node's size drops to 0 while its own scale
  // and position must remain finite numbers.
  a->setScale(0);
  step(3);
  EXPECT_EQ(touch->contentSize().width, 0);
  EXPECT_TRUE(std::isfinite(touch->scaleX()));
  EXPECT_TRUE(std::isfinite(touch->position().x));
  driver.tap({500, 300});
  EXPECT_EQ(taps, 0);
  a->setScale(1);
  step();
  driver.tap(centre(shownBox(*a)));
  EXPECT_EQ(taps, 1) << "the node refits once the scale comes back";
}

TEST_F(ArmatureType, TouchEnablingAndRemovingTheWholeBoxNode) {
  auto a = critter();
  driver.clearLog();
  a->setTouchEnabled(true);
  // Without a touch node the call has nothing to switch and only writes a log line.
  EXPECT_TRUE(driver.logContains("setTouchEnabled")) << "no touch node yet";
  a->removeTouchNode();  // nothing to remove

  engine::NodePtr touch = a->addTouchNode();
  int taps = 0;
  countTaps(touch, &taps);
  step();
  Rect shown = shownBox(*a);
  a->setTouchEnabled(false);
  driver.tap(centre(shown));
  EXPECT_EQ(taps, 0);
  a->setTouchEnabled(true);
  driver.tap(centre(shown));
  EXPECT_EQ(taps, 1);

  a->removeTouchNode();
  EXPECT_EQ(a->getTouchNode(), nullptr);
  // The local pointer keeps the node alive after its removal, so its parent and running state can
  // still be read.
  EXPECT_EQ(touch->parent(), nullptr);
  EXPECT_FALSE(touch->isRunning());
  driver.tap(centre(shown));
  EXPECT_EQ(taps, 1);
}

// The fade covers the armature, its touch node and an ordinary child alike. The last check shows
// that it also reaches the engine armature inside.
TEST_F(ArmatureType, AllFadeToFadesChildrenAndItself) {
  auto a = critter();
  engine::NodePtr touch = a->addTouchNode();
  auto extra = engine::Node::create();
  a->addChild(extra);
  a->allFadeTo(0.1f, 0);
  step(10);
  EXPECT_EQ(a->opacity(), 0);
  EXPECT_EQ(touch->opacity(), 0);
  EXPECT_EQ(extra->opacity(), 0);
  EXPECT_EQ(a->armature()->displayedOpacity(), 0);
}

// An unknown name still gives a usable object, not null. Playback calls do nothing, a bone's touch
// node is null, and the whole-box touch node exists with zero size, so callers need hasArmature()
// to tell the difference.
TEST_F(ArmatureType, UnknownNameGivesAnEmptyHarmlessArmature) {
  driver.clearLog();
  auto a = BonesEx::create("nobody");
  ASSERT_TRUE(a);
  EXPECT_FALSE(a->hasArmature());
  EXPECT_TRUE(driver.logContains("nobody"));
  scene->addChild(a);
  a->play("stand");
  a->pause();
  a->resume();
  a->setMovementEventList({});
  EXPECT_EQ(a->getMovementCount(), 0);
  EXPECT_EQ(a->addTouchNodeWithBoneName("head"), nullptr);
  engine::NodePtr touch = a->addTouchNode();
  step();
  EXPECT_EQ(touch->contentSize().width, 0);
  EXPECT_FLOAT_EQ(a->getScale(), 1);
}
