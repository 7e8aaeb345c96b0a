// The armature's own space on the contract art: an area placed on an armature by numbers
// in that space lands on screen where the kitchens expect it, because the space starts at
// the skeleton origin (the point the armature's position puts on its parent).
#include <gtest/gtest.h>

#include <string>

#include "engine/director/Director.h"
#include "src/app/AppMgr.h"
#include "src/app/common/Common.h"
#include "src/app/common/CommonPath.h"
#include "src/app/config/SceneRegistry.h"
#include "src/app/elements/CreateArmatureEx.h"
#include "tests/support/GameDriver.h"

namespace {

using engine::Rect;
using engine::Vec2;

constexpr float kEps = 1e-3f;

void expectRectNear(const Rect& got, const Rect& want, const std::string& what) {
  EXPECT_NEAR(got.minX(), want.minX(), kEps) << what;
  EXPECT_NEAR(got.minY(), want.minY(), kEps) << what;
  EXPECT_NEAR(got.size.width, want.size.width, kEps) << what;
  EXPECT_NEAR(got.size.height, want.size.height, kEps) << what;
}

class ArmatureSpace : public ::testing::Test {
 protected:
  void SetUp() override {
    game.boot();
    ASSERT_TRUE(game.waitForScene("StartScene"));
    for (const char* name : {"Game_cook_jz_gmz", "Game_cook_jz_gz"}) {
      const std::string file = std::string("dumpling/bone/") + name + "/" + name + ".ExportJson";
      ASSERT_TRUE(BoneMgr->addArmatureFileInfo(zq::getPicPath(file))) << file;
    }
    scene = std::make_shared<GameScene>();
    game.run(scene);
    const engine::Size win = engine::Director::instance().winSize();
    cx = win.width / 2;
    cy = win.height / 2;
  }
  // A plain area of `size` with its lower-left corner at `corner` on `parent`, counting the
  // touches it takes.
  engine::NodePtr addArea(const engine::NodePtr& parent, Vec2 corner, engine::Size size) {
    auto area = engine::Node::create();
    area->setAnchorPoint({0, 0});
    area->setPosition(corner);
    area->setContentSize(size);
    area->setTouchHandler([this](const engine::TouchEvent& e) {
      if (e.name == "began") ++taps;
      return true;
    });
    area->setTouchEnabled(true);
    parent->addChild(area, 100);
    return area;
  }

  testsupport::GameDriver game;
  std::shared_ptr<GameScene> scene;
  float cx = 0, cy = 0;
  int taps = 0;
};

}  // namespace

TEST_F(ArmatureSpace, PinGrabAreaTurnsWithThePinAboutItsPosition) {
  auto pin = zq::armature("Game_cook_jz_gmz");
  ASSERT_TRUE(pin->hasArmature());
  const Vec2 at{cx + 330, cy};
  pin->setPosition(at);
  pin->setRotation(90);
  scene->addChild(pin, 10);
  auto area = addArea(pin, {-180, -55}, {385, 100});
  game.step();
  // Native scale 0.75 and a quarter turn clockwise: the area's x (-180..205) runs down the
  // screen and its y (-55..45) across it.
  expectRectNear(area->cascadeBoundingBoxWorld(),
                 Rect(at.x - 41.25f, cy - 153.75f, 41.25f + 33.75f, 153.75f + 135), "grab area");
  game.tap(at);
  EXPECT_EQ(taps, 1) << "a press on the pin's middle takes the pin";
  game.tap({at.x - 45, cy});
  game.tap({at.x, cy + 140});
  EXPECT_EQ(taps, 1) << "presses just outside the area miss";
}

TEST_F(ArmatureSpace, PotDropAreaScalesWithThePotsBaseFactor) {
  auto pot = zq::armature("Game_cook_jz_gz");
  ASSERT_TRUE(pot->hasArmature());
  pot->setPosition(cx + 25, cy);
  scene->addChild(pot);
  auto dumplings = addArea(pot, {-250, -165}, {500, 430});
  auto jug = addArea(pot, {-275, -200}, {550, 500});
  game.step();
  expectRectNear(dumplings->cascadeBoundingBoxWorld(), Rect(cx - 162.5f, cy - 123.75f, 375, 322.5f),
                 "dumpling drop area");
  expectRectNear(jug->cascadeBoundingBoxWorld(), Rect(cx - 181.25f, cy - 150, 412.5f, 375),
                 "jug drop area");
  EXPECT_TRUE(dumplings->cascadeBoundingBoxWorld().containsPoint({cx + 25, cy}))
      << "a drop on the pot's centre lands in the area";
}
