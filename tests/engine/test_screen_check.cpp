// The screen check the layout tests rest on: it must see the clear colour where nothing covers
// the screen, an object off the screen, and an object hidden under what is drawn over it.
#include <gtest/gtest.h>

#include "engine/scene/ColorLayer.h"
#include "tests/support/BareScene.h"
#include "tests/support/ScreenCheck.h"

namespace {

using engine::Color4B;
using engine::ColorLayer;
using testsupport::checkScreen;

class ScreenCheckTest : public testsupport::BareScene {
 protected:
  // A coloured block of w x h with its bottom-left corner at (x, y), added at z.
  engine::ColorLayerPtr block(float x, float y, float w, float h, Color4B colour, int z) {
    auto layer = ColorLayer::create(colour, {w, h});
    layer->setPosition({x, y});
    scene->addChild(layer, z);
    return layer;
  }
};

TEST_F(ScreenCheckTest, TheClearColourShowingWhereNothingCoversTheScreenIsAFault) {
  block(0, 0, 1136, 580, {40, 90, 160, 255}, 0);  // a 60-unit band left at the top
  auto check = checkScreen({}, "");
  ASSERT_EQ(check.faults.size(), 1u) << check.describe();
  EXPECT_NE(check.faults[0].find("(0, 580)-(1136, 640)"), std::string::npos) << check.faults[0];

  block(0, 580, 1136, 60, {40, 90, 160, 255}, 0);
  EXPECT_TRUE(checkScreen({}, "").ok()) << checkScreen({}, "").describe();
}

TEST_F(ScreenCheckTest, WatchedObjectsOffTheScreenHiddenOrMissingAreFaults) {
  block(0, 0, 1136, 640, {200, 200, 200, 255}, 0);
  auto shown = block(100, 100, 100, 100, {200, 30, 30, 255}, 1);
  auto half = block(1086, 300, 100, 100, {30, 200, 30, 255}, 1);
  auto under = block(500, 300, 100, 100, {30, 30, 200, 255}, 1);
  block(480, 280, 140, 90, {90, 60, 20, 255}, 2);  // covers 70 % of `under`
  auto invisible = block(700, 100, 50, 50, {10, 10, 10, 255}, 1);
  invisible->setVisible(false);

  auto check = checkScreen({{"shown", shown.get()},
                            {"half off", half.get()},
                            {"half off, allowed", half.get(), 0.5f, 0.5f},
                            {"under", under.get()},
                            {"under, allowed", under.get(), 0.25f},
                            {"invisible", invisible.get()},
                            {"missing", nullptr}},
                           "");
  ASSERT_EQ(check.faults.size(), 4u) << check.describe();
  EXPECT_EQ(check.faults[0].rfind("half off at (1086, 300)-(1186, 400): 50 %", 0), 0u)
      << check.faults[0];
  EXPECT_EQ(check.faults[1].rfind("under at (500, 300)-(600, 400): hidden, 30 %", 0), 0u)
      << check.faults[1];
  EXPECT_EQ(check.faults[2].rfind("invisible: not shown", 0), 0u) << check.faults[2];
  EXPECT_EQ(check.faults[3], "missing: not found");
  // The check leaves what it hid to measure as it was.
  EXPECT_TRUE(under->isVisible());
}

}  // namespace
