// The gallery pages as a person sees them: the game starts on a page, every exhibit shows
// with its caption, and a tap on each one gives what a child would notice (a movement, a
// sound, a run away). Screenshots go to out/gallery/.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/armature/Armature.h"
#include "src/app/elements/SceneMgr.h"
#include "src/app/elements/kit/ResultLayer.h"
#include "src/app/utils/decor/Fish1.h"
#include "src/app/utils/decor/LineWalkerCritter.h"
#include "src/app/utils/decor/Liutiao1.h"
#include "src/app/utils/decor/Mouse1.h"
#include "src/app/utils/decor/TapReactCritter.h"
#include "src/gallery/GalleryPage.h"
#include "tests/support/DecorDriver.h"
#include "tests/support/Screenshot.h"

using engine::Vec2;
using testsupport::DecorDriver;

namespace {

std::string movementOf(const engine::NodePtr& exhibit) {
  if (auto armature = std::dynamic_pointer_cast<CreateArmatureEx>(exhibit))
    return armature->getCurrentMovementID();
  if (auto wrapped = std::dynamic_pointer_cast<CreateArmature>(exhibit))
    return wrapped->getArmature() ? wrapped->getAnimation()->currentMovementID() : "";
  return "";
}

// What a tap on an exhibit shows: the sound it plays, or else the movement it starts.
struct Expect {
  std::string exhibit;
  std::string sound;
  std::string movement;
};

void checkTaps(DecorDriver& driver, const std::vector<Expect>& table) {
  for (const Expect& e : table) {
    SCOPED_TRACE(e.exhibit);
    engine::NodePtr exhibit = driver.find(e.exhibit);
    ASSERT_TRUE(exhibit) << "on the page";
    const int before = e.sound.empty() ? 0 : driver.played(e.sound);
    driver.tap(DecorDriver::touchPoint(exhibit));
    driver.step(3);
    if (!e.sound.empty())
      EXPECT_EQ(driver.played(e.sound), before + 1);
    else
      EXPECT_EQ(movementOf(exhibit), e.movement);
  }
}

// The armatures in the node's tree.
int armaturesIn(engine::Node& node) {
  int count = dynamic_cast<const engine::Armature*>(&node) != nullptr ? 1 : 0;
  for (const engine::NodePtr& child : node.children()) count += armaturesIn(*child);
  return count;
}

}  // namespace

TEST(Gallery, TheCrittersPageShowsEveryTapReactCritterAndEachAnswersATap) {
  DecorDriver driver("GalleryCritters", false);
  auto page = std::dynamic_pointer_cast<GalleryPage>(driver.stage());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->exhibits().size(), 15u);
  driver.advance(1);
  const testsupport::Screenshot idle =
      testsupport::takeScreenshot(1136, 640, DecorDriver::galleryShot("critters-idle.png"));
  ASSERT_FALSE(idle.empty());

  checkTaps(driver, {
                        {"Crab1", "common/coming.ogg", ""},
                        {"Dishu1", "common/dindong.ogg", ""},
                        {"Jelly1", "common/jelly_touch.ogg", ""},
                        {"Liutiao1", "", "Game1_2_2_lt_dj2"},
                        {"Qq", "game2/game_yx_qq.ogg", ""},
                        {"StarFish1", "common/jump01.ogg", ""},
                        {"Woniu1", "common/woniu_ao.ogg", ""},
                        {"AnimalFall 1", "", "XM_ts1"},
                        {"AnimalFall 2", "wkm/sound_laoshu_dw.ogg", ""},
                        {"AnimalFall 3", "wkm/sound_tuzi_dw.ogg", ""},
                        {"Homecar", "", "ZJM_dianji"},
                        {"House1", "mainui/game_music_7.ogg", ""},
                        {"Mgw", "", "quib_GYmgw_02"},
                        {"Sun", "", "cjgy2_sun_dianji"},
                        {"Crab", "", "dianji"},
                    });
  driver.advance(0.7);
  EXPECT_EQ(driver.played("wkm/sound_xmao_dw.ogg"), 1) << "the first animal's sound, 0.7 s later";
  const testsupport::Screenshot tapped =
      testsupport::takeScreenshot(1136, 640, DecorDriver::galleryShot("critters-tapped.png"));
  ASSERT_FALSE(tapped.empty());
  EXPECT_NE(idle.rgba, tapped.rgba) << "the reactions show";
}

TEST(Gallery, TheWalkersPageShowsEveryMovingCritterAndEachAnswersATap) {
  DecorDriver driver("GalleryWalkers", false);
  auto page = std::dynamic_pointer_cast<GalleryPage>(driver.stage());
  ASSERT_TRUE(page);
  // The walkers have appeared and are on their way.
  driver.advance(4.2f);
  const testsupport::Screenshot start =
      testsupport::takeScreenshot(1136, 640, DecorDriver::galleryShot("walkers-start.png"));
  ASSERT_FALSE(start.empty());

  auto mouse = std::dynamic_pointer_cast<Mouse1>(driver.find("Mouse1"));
  ASSERT_TRUE(mouse);
  checkTaps(driver, {
                        {"Bird1", "", "qifei"},
                        {"Hehua1", "", "Game1_2_2_hh_dj2"},
                        {"DodgeAnimal", "", "fox_dian1"},
                        {"Yazi1", "common/yazi.ogg", ""},
                        {"Mouse1", "common/py_feiguoqu.ogg", ""},
                        {"Fish1", "", "fish_jump"},
                        {"Fish2", "common/py_feichuqu.ogg", ""},
                    });
  // The insect cries out when tapped while it steps or laughs.
  auto insect = std::dynamic_pointer_cast<LineWalkerCritter>(driver.find("ChongZi1"));
  ASSERT_TRUE(insect);
  driver.tap(DecorDriver::touchPoint(insect));
  driver.step(3);
  EXPECT_EQ(driver.played("common/death_1.ogg") + driver.played("common/death_2.ogg"), 1);
  // A tap on one ant: the whole group cries.
  engine::NodePtr ants = driver.find("Mayi1");
  ASSERT_TRUE(ants);
  ASSERT_EQ(ants->children().size(), 3u);
  driver.tap(ants->children()[1]->convertToWorldSpace({0, 0}));
  for (const auto& ant : ants->children()) EXPECT_EQ(movementOf(ant), "ant_cry");

  driver.advance(1.6f);
  EXPECT_FLOAT_EQ(mouse->position().x, -100) << "the mouse ran off";
  // The jumping fish shows at its first jump; the referee says its lines in turn.
  auto jumper = std::dynamic_pointer_cast<Fish1>(driver.find("Fish1 jumping"));
  ASSERT_TRUE(jumper);
  driver.advance(3);
  EXPECT_EQ(jumper->opacity(), 255);
  EXPECT_TRUE(driver.logContains("GalleryWalkers: Referee sayStart1"));
  const testsupport::Screenshot later =
      testsupport::takeScreenshot(1136, 640, DecorDriver::galleryShot("walkers-later.png"));
  ASSERT_FALSE(later.empty());

  // Leaving the page, the page tells the ant manager, as the ants' owner must.
  ::SceneMgr->enterScenes({SceneEntry{"GalleryCritters"}}, false);
  ASSERT_TRUE(driver.waitForScene("GalleryCritters"));
  EXPECT_TRUE(driver.logContains("GalleryWalkers: Mayi1Mgr onExit"));
}

// A button of a launched exhibit asks for another scene: the page's armature files are
// unloaded at once, while the page shows and takes taps until the loading scene replaces
// it. A tap on a launcher in those frames launches nothing; before, it built the exhibit's
// armatures from the unloaded files with an error line.
TEST(Gallery, ALauncherTappedWhileThePageIsLeftLaunchesNothing) {
  struct Case {
    std::string page;
    std::string exhibit;
    // The exhibit's button that leaves the page.
    std::function<engine::NodePtr(const engine::NodePtr& exhibit)> leave;
    std::string launcher;
  };
  const Case cases[] = {
      {"GalleryResults", "LossLayer",
       [](const engine::NodePtr& exhibit) -> engine::NodePtr {
         auto layer = std::dynamic_pointer_cast<ResultLayer>(exhibit);
         return layer ? layer->homeButton() : nullptr;
       },
       "CommonWin"},
      {"GalleryDialogs", "Button",
       [](const engine::NodePtr& arrows) {
         return arrows->children().size() == 2 ? arrows->children()[1] : nullptr;
       },
       "CybTip"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    DecorDriver driver(c.page, false);
    auto page = std::dynamic_pointer_cast<GalleryPage>(driver.stage());
    ASSERT_TRUE(page);
    driver.tapButton(driver.find("launch " + c.exhibit));
    driver.advance(2.5f);
    ASSERT_TRUE(page->launched());
    engine::NodePtr button = c.leave(page->launched());
    ASSERT_TRUE(button);
    driver.tapButton(button);
    ASSERT_TRUE(SceneMgr->isLeaving(page.get())) << "the button asked for another scene";
    const int armatures = armaturesIn(*page);
    driver.tapButton(driver.find("launch " + c.launcher));
    ASSERT_EQ(driver.scene(), page) << "the tap reached the page still shown";
    EXPECT_EQ(page->launched()->name(), c.exhibit);
    EXPECT_EQ(armaturesIn(*page), armatures);
    EXPECT_EQ(driver.errorLines(), std::vector<std::string>{});
    EXPECT_TRUE(driver.waitForScene("LoadingScene"));
  }
}
