// The widgets page as a person sees it: both ribbon showers burst at once and again every
// 3 s, the clouds drift, the windmill speeds up while held, the explosion bursts, leaves
// fall, fireflies come and go, and the digit row changes its number and gap in turn.
// Screenshots go to out/gallery/.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "src/app/utils/decor/NumberMgr.h"
#include "src/app/utils/decor/Widget_Boom.h"
#include "src/app/utils/decor/Widget_Ribbon.h"
#include "src/app/utils/decor/Widget_Windmill.h"
#include "src/gallery/GalleryPage.h"
#include "tests/support/DecorDriver.h"
#include "tests/support/Screenshot.h"

using engine::Vec2;
using testsupport::DecorDriver;

TEST(GalleryWidgets, ThePageShowsEveryWidgetAndEachMovesAsItShould) {
  DecorDriver driver("GalleryWidgets", false);
  auto page = std::dynamic_pointer_cast<GalleryPage>(driver.stage());
  ASSERT_TRUE(page);
  for (const char* name : {"Ribbon 1", "Ribbon 2", "FloatingCloud", "Windmill", "Flower",
                           "HangStar", "Boom", "NumberMgr", "Leaf", "Firefly"})
    EXPECT_TRUE(driver.find(name)) << name;
  EXPECT_EQ(page->exhibits().size(), 10u);
  auto confetti = std::dynamic_pointer_cast<Ribbon>(driver.find("Ribbon 1"));
  auto stars = std::dynamic_pointer_cast<Ribbon>(driver.find("Ribbon 2"));
  ASSERT_TRUE(confetti && stars);
  const double start = driver.now();

  // Mid-burst: every piece of both showers is falling.
  driver.runTo(start + 0.8);
  EXPECT_EQ(confetti->children().size(), 111u);
  EXPECT_EQ(stars->children().size(), 8u);
  const testsupport::Screenshot showers =
      testsupport::takeScreenshot(1136, 640, DecorDriver::galleryShot("widgets-showers.png"));
  ASSERT_FALSE(showers.empty());

  // Held, the windmill speeds up; let go, it slows back towards its cruise.
  auto windmill = std::dynamic_pointer_cast<Windmill>(driver.find("Windmill"));
  ASSERT_TRUE(windmill);
  driver.press(DecorDriver::centreOf(windmill));
  driver.advance(0.5f);
  EXPECT_EQ(windmill->state(), Windmill::STATE_ACCELERATE);
  EXPECT_GT(windmill->speed(), 200);
  driver.release(DecorDriver::centreOf(windmill));
  driver.step();
  EXPECT_EQ(windmill->state(), Windmill::STATE_RUN);

  // The first change of the digit row: 105 with a gap of 20.
  auto digits = std::dynamic_pointer_cast<NumberMgr>(driver.find("NumberMgr"));
  ASSERT_TRUE(digits);
  EXPECT_EQ(digits->getNumber(), 0);
  driver.runTo(start + 2.3);
  EXPECT_TRUE(driver.logContains("GalleryWidgets: NumberMgr setNumber 105"));
  EXPECT_EQ(digits->getNumber(), 105);
  EXPECT_EQ(digits->padding(), 20);
  ASSERT_EQ(digits->digits().size(), 3u);
  const auto& row = digits->digits();
  EXPECT_FLOAT_EQ(row[1]->position().x - row[0]->position().x,
                  (row[0]->getContentSize().width + row[1]->getContentSize().width) / 2 + 20);
  const testsupport::Screenshot gap =
      testsupport::takeScreenshot(1136, 640, DecorDriver::galleryShot("widgets-digits.png"));
  ASSERT_FALSE(gap.empty());
  EXPECT_TRUE(confetti->children().empty()) << "the first burst is over";

  // The explosion has burst at new points; the next bursts come every 3 s.
  engine::NodePtr boomLayer = driver.find("Boom");
  ASSERT_TRUE(boomLayer);
  ASSERT_EQ(boomLayer->children().size(), 1u);
  auto boom = std::dynamic_pointer_cast<Boom>(boomLayer->children().front());
  ASSERT_TRUE(boom);
  const Vec2 burst = boom->position();
  driver.runTo(start + 3.3);
  EXPECT_TRUE(driver.logContains("GalleryWidgets: Ribbon 1 genRibbon_"));
  EXPECT_TRUE(driver.logContains("GalleryWidgets: Ribbon 2 genRibbon_"));
  EXPECT_EQ(confetti->children().size(), 111u);
  EXPECT_EQ(stars->children().size(), 8u);
  EXPECT_NE(boom->position(), burst);
  EXPECT_EQ(boom->getCurrentMovementID(), Boom::kArmature);

  // Leaves are falling and fireflies are about.
  EXPECT_EQ(driver.find("Leaf")->children().size(), 4u);
  EXPECT_GE(driver.find("Firefly")->children().size(), 3u);
  const testsupport::Screenshot later =
      testsupport::takeScreenshot(1136, 640, DecorDriver::galleryShot("widgets-later.png"));
  ASSERT_FALSE(later.empty());
  EXPECT_NE(showers.rgba, later.rgba);
}
