// The node-wrapped armature of the decoration library on the "critter" fixture: its touch
// area and listener, the hit test, fading, playing with the file's defaults, mirroring and
// the error lines of a wrapper without an armature.
#include <gtest/gtest.h>

#include <string>

#include "src/app/elements/CreateArmature.h"
#include "src/config.h"
#include "tests/app/test_armaturetype_support.h"

using armtest::ArmatureTypeTest;
using armtest::worldBox;
using engine::Vec2;

namespace {

// Checks a wrapper node that holds its armature as a child, so the wrapper's scale and the child's
// native scale of 0.75 stay separate. Taps reach the wrapper through a touch area, another child,
// which passes them on until a listener is installed. The hit test works from a point alone and
// needs no touch area. The expected numbers come from the fixture's unscaled 100 by 100 size and
// the position (500, 300) that critter() gives it.
class WrappedArmature : public ArmatureTypeTest {
 protected:
  CreateArmaturePtr critter() {
    auto w = Bones::create("critter");
    EXPECT_TRUE(w->getArmature());
    w->setPosition(500, 300);
    scene->addChild(w);
    return w;
  }
};

}  // namespace

TEST_F(WrappedArmature, ArmatureIsACentredChildAtNativeScale) {
  auto w = critter();
  const auto& a = w->getArmature();
  EXPECT_EQ(a->parent(), w.get());
  EXPECT_EQ(a->anchorPoint(), (Vec2{0.5f, 0.5f}));
  EXPECT_EQ(a->position(), (Vec2{0, 0}));
  EXPECT_FLOAT_EQ(a->scaleX(), SCALE_FACTOR);
  w->setScale(2);
  // The size follows the wrapper's scale alone: 100 * 2 = 200. The child's 0.75 is not counted.
  EXPECT_FLOAT_EQ(w->getContentSize().width, 200);
  w->setFlippedX(true);
  w->setFlippedX(true);
  // Mirroring changes the sign on the child, whose scale keeps its size of 0.75 although the
  // wrapper is at 2.
  EXPECT_FLOAT_EQ(a->scaleX(), -SCALE_FACTOR);
  w->setFlippedX(false);
  EXPECT_FLOAT_EQ(a->scaleX(), SCALE_FACTOR);
}

TEST_F(WrappedArmature, TouchAreaUsesTheLastListenerAndClaimsNothingBefore) {
  int behind = 0;
  addBackstop(&behind);
  auto w = critter();
  w->addTouchNode();
  w->addTouchNode(true);
  int areas = 0;
  // The armature is a child too, so it is left out to count only touch areas.
  for (const auto& child : w->children())
    if (child != w->getArmature()) ++areas;
  EXPECT_EQ(areas, 1) << "addTouchNode twice leaves one area";
  step();
  // The area is the armature's unscaled size, centred on the wrapper.
  engine::Rect area = worldBox(*w->getTouchNode());
  EXPECT_FLOAT_EQ(area.size.width, 100);
  EXPECT_FLOAT_EQ(area.midX(), 500);
  EXPECT_FLOAT_EQ(area.midY(), 300);

  // No listener is installed yet, so the tap goes through to the backstop.
  driver.tap({500, 300});
  EXPECT_EQ(behind, 1);

  std::string last;
  w->addNodeEventListener([&last](const engine::TouchEvent& e) {
    if (e.name == "began") last = "first";
    return true;
  });
  // A second listener replaces the first. If both ran, the order of the calls would decide what is
  // left in the string.
  w->addNodeEventListener([&last](const engine::TouchEvent& e) {
    if (e.name == "began") last = "second";
    return true;
  });
  driver.tap({500, 300});
  EXPECT_EQ(last, "second");
  EXPECT_EQ(behind, 1);

  w->setTouchEnabled(false);
  last.clear();
  driver.tap({500, 300});
  EXPECT_EQ(last, "");
  w->setTouchEnabled(true);
  driver.tap({500, 300});
  EXPECT_EQ(last, "second") << "enabling again keeps the installed handler";
}

// Half of 100 is 50, so 549 is inside and 551 is outside. With the native scale counted, the edge
// would be at 500 + 37.5 and 549 would miss.
TEST_F(WrappedArmature, HitTestUsesTheUnscaledSizeAroundTheWorldOrigin) {
  auto w = critter();
  struct Case {
    Vec2 point;
    bool inside;
  };
  const Case cases[] = {
      {{500, 300}, true},  {{549, 300}, true}, {{551, 300}, false}, {{451, 300}, true},
      {{449, 300}, false}, {{500, 349}, true}, {{500, 351}, false},
  };
  for (const Case& k : cases)
    EXPECT_EQ(w->isTouchInArmature(k.point.x, k.point.y), k.inside)
        << k.point.x << "," << k.point.y;
}

TEST_F(WrappedArmature, AllFadeToFadesChildrenButNotTheWrapper) {
  auto w = critter();
  w->addTouchNode();
  driver.clearLog();
  w->allFadeTo(0.1f, 0);
  step(10);
  EXPECT_TRUE(driver.logContains("-------------"));
  EXPECT_EQ(w->getArmature()->opacity(), 0);
  EXPECT_EQ(w->getTouchNode()->opacity(), 0);
  // The wrapper keeps its full opacity because the fade runs on its children. setOpacity, below,
  // changes both the wrapper and the armature.
  EXPECT_EQ(w->opacity(), 255);

  w->setOpacity(100);
  EXPECT_EQ(w->opacity(), 100);
  EXPECT_EQ(w->getArmature()->opacity(), 100);
}

TEST_F(WrappedArmature, PlayWithOnlyANameUsesTheFilesLoopSetting) {
  auto w = critter();
  w->play("react");
  step(60);
  EXPECT_TRUE(w->getAnimation()->isComplete()) << "the one-shot reaction ends";
  w->play("stand");
  step(90);
  EXPECT_TRUE(w->getAnimation()->isPlaying()) << "the idle loops";
  // The third argument overrides the file's loop setting, so the one-shot reaction is still
  // playing after 90 frames.
  w->play("react", 0, 1);
  step(90);
  EXPECT_TRUE(w->getAnimation()->isPlaying()) << "a loop given by the caller wins";
  w->stop();
  // The frame is read after stop() and must not move in the next ten steps. This wrapper does not
  // promise frame 0, unlike the game's own armature type.
  int frame = w->getAnimation()->currentFrame();
  step(10);
  EXPECT_EQ(w->getAnimation()->currentFrame(), frame) << "stop halts where it is";
}

TEST_F(WrappedArmature, WrapperWithoutArmatureReportsEachOperation) {
  // Creation gives a wrapper even for an unknown name. The log is cleared afterwards so that only
  // the calls below can supply the expected lines.
  auto w = Bones::create("nobody");
  scene->addChild(w);
  driver.clearLog();
  EXPECT_EQ(w->getAnimation(), nullptr);
  w->addTouchNode();
  EXPECT_FALSE(w->isTouchInArmature(0, 0));
  w->setTouchEnabled(true);
  w->addNodeEventListener([](const engine::TouchEvent&) { return true; });
  for (const char* line :
       {"error:  CreateArmature:getAnimation", "error:  CreateArmature:addTouchNode",
        "error:  CreateArmature:isTouchInArmature", "error:  CreateArmature:setTouchEnabled",
        "error:  CreateArmature:addNodeEventListener"})
    EXPECT_TRUE(driver.logContains(line)) << line;
  // Playing and stopping must simply do no harm here, and the size reads as 0.
  w->play("stand");
  w->stop();
  EXPECT_FLOAT_EQ(w->getContentSize().width, 0);
}
