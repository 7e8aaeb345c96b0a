// The creatures' gallery page as a person sees it: every creature shows with its caption,
// the flier hops between its perches, a tap on the hive sends the swarm off, and a tap on
// the full-grown egg hatches a chick. Screenshots go to out/gallery/.
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>

#include "src/app/utils/decor/Animal_Chick.h"
#include "src/app/utils/decor/Animal_Fly.h"
#include "src/app/utils/decor/Bee1Mgr.h"
#include "src/gallery/GalleryPage.h"
#include "tests/support/DecorDriver.h"
#include "tests/support/Screenshot.h"

using engine::Vec2;
using testsupport::DecorDriver;

namespace {

testsupport::Screenshot shoot(const std::string& name) {
  return testsupport::takeScreenshot(1136, 640, DecorDriver::galleryShot(name));
}

}  // namespace

TEST(GalleryCreatures, ThePageShowsEveryCreatureHopsSwarmsAndHatches) {
  DecorDriver driver("GalleryCreatures", false);
  auto page = std::dynamic_pointer_cast<GalleryPage>(driver.stage());
  ASSERT_TRUE(page);
  for (const char* name : {"Fly", "Butterfly", "Dragonfly", "Spider", "Bee2", "PiaoChong1", "Haiou",
                           "Bee1Mgr", "Chick"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(driver.find(name)) << "on the page";
  }
  EXPECT_EQ(page->exhibits().size(), 9u);

  // A hop in flight: off its perch, above the chord of the hop.
  auto fly = std::dynamic_pointer_cast<Fly>(driver.find("Fly"));
  ASSERT_TRUE(fly);
  driver.advance(1);
  EXPECT_EQ(fly->getState(), Fly::STATE_FLY);
  EXPECT_GT(fly->position().y, 470);
  const testsupport::Screenshot hop = shoot("creatures-hop.png");
  ASSERT_FALSE(hop.empty());

  // The swarm away from the hive.
  auto layer = driver.find("Bee1Mgr");
  ASSERT_TRUE(layer);
  auto manager = std::any_cast<std::shared_ptr<Bee1Mgr>>(layer->userData());
  ASSERT_TRUE(manager && manager->hive());
  driver.tap(DecorDriver::centreOf(manager->hive()));
  EXPECT_EQ(manager->state(), Bee1Mgr::STATE_FLYING);
  driver.advance(4);
  for (const auto& bee : manager->bees()) {
    const Vec2 place{bee->record().bornx, bee->record().borny};
    EXPECT_GT((bee->position() - place).length(), 80) << "on its way";
  }
  const testsupport::Screenshot swarm = shoot("creatures-swarm.png");
  ASSERT_FALSE(swarm.empty());
  EXPECT_NE(hop.rgba, swarm.rgba);

  // A hatched chick: the egg is full-grown by now; a tap hatches it with its sound.
  auto chick = std::dynamic_pointer_cast<Chick>(driver.find("Chick"));
  ASSERT_TRUE(chick);
  EXPECT_EQ(chick->state(), Chick::STATE_EGG);
  driver.tap(DecorDriver::touchPoint(chick->egg()));
  driver.step(2);
  EXPECT_EQ(driver.played(Chick::kHatchSound), 1);
  ASSERT_TRUE(driver.runUntil([&] { return chick->chick()->isVisible(); }, 2));
  driver.advance(1.5f);
  EXPECT_FALSE(chick->egg()->isVisible()) << "hatched";
  const testsupport::Screenshot hatched = shoot("creatures-chick.png");
  ASSERT_FALSE(hatched.empty());
  EXPECT_NE(swarm.rgba, hatched.rgba);
}
