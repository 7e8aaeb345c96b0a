// The logo splash and the plain title page, booted as the first scene of the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "src/app/common/CommonSound.h"
#include "src/app/scenes/LogoScene.h"
#include "src/app/scenes/MainScene.h"
#include "tests/support/GameDriver.h"

namespace {

// Boots the game straight into the splash or the title page and follows which scene runs as
// virtual time passes. firstScene() prepares the options, and scenesOver() steps frame by frame
// and notes each change of name, so a test can check the order and also that nothing came between.
// Names are mostly compared by prefix, because some scenes add digits to theirs.
testsupport::GameDriver::Options firstScene(const std::string& name) {
  testsupport::GameDriver::Options options;
  options.firstScene = name;
  return options;
}

// The names of the running scenes in the order they ran, over `seconds`.
std::vector<std::string> scenesOver(testsupport::GameDriver& driver, float seconds) {
  // The list begins with the scene already running, so a size of 1 means that no change happened.
  std::vector<std::string> seen = {driver.sceneName()};
  const double end = driver.director().totalTime() + seconds;
  while (driver.director().totalTime() < end) {
    driver.step();
    // Compared with the last entry only: a scene that comes back later is listed again.
    if (driver.sceneName() != seen.back()) seen.push_back(driver.sceneName());
  }
  return seen;
}

bool startsWith(const std::string& text, const std::string& prefix) {
  // With position 0, rfind tries a match at the very start only and does not search the rest.
  return text.rfind(prefix, 0) == 0;
}

TEST(LogoScene, ShowsTheLogoThenTheTitleWithoutLoadingAfterThreeSeconds) {
  testsupport::GameDriver driver(firstScene("LogoScene"));
  driver.boot();
  for (int i = 0; i < 600 && !startsWith(driver.sceneName(), "LogoScene"); ++i) driver.step();
  auto logo = std::dynamic_pointer_cast<LogoScene>(driver.scene());
  ASSERT_TRUE(logo);
  EXPECT_EQ(logo->fullname, "LogoScene");
  const std::string seconds = logo->name().substr(std::string("LogoScene").size());
  // all_of is true for an empty range, so the digits must be shown to exist first.
  EXPECT_FALSE(seconds.empty());
  EXPECT_TRUE(std::all_of(seconds.begin(), seconds.end(), ::isdigit))
      << "the name carries the clock's seconds";
  ASSERT_FALSE(logo->children().empty());
  const engine::NodePtr bg = logo->children().front();
  EXPECT_EQ(bg->position(), engine::Vec2(driver.director().winSize().width / 2, 320));
  std::vector<std::string> commands = driver.hostCommands();
  EXPECT_EQ(std::count_if(commands.begin(), commands.end(),
                          [](auto& c) { return startsWith(c, "hideb"); }),
            1);

  const double entered = driver.director().totalTime();
  std::vector<std::string> seen = scenesOver(driver, 2.9f);
  EXPECT_EQ(seen.size(), 1u) << "still the logo before 3 s";
  // Watches from 2.9 to about 5.9 s. Exactly two names means the title followed directly and was
  // still running at the end.
  seen = scenesOver(driver, 3);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1], "StartScene") << "no loading scene between";
  EXPECT_GE(driver.director().totalTime() - entered, 3.0);
  EXPECT_FALSE(driver.director().isInTransition());
}

TEST(LogoScene, ListsNoArmatureFiles) {
  registerAllScenes();
  const SceneClass* logo = findSceneClass("LogoScene");
  ASSERT_TRUE(logo);
  // The function must be set before it can be called below; here it exists and returns an empty
  // list, while MainScene sets none.
  ASSERT_TRUE(logo->boneList);
  EXPECT_TRUE(logo->boneList(nlohmann::json::array()).empty());
}

TEST(MainScene, TheButtonPulsesAndLeadsToTheStreetOnTouchDown) {
  testsupport::GameDriver driver(firstScene("MainScene"));
  driver.boot();
  ASSERT_TRUE(driver.waitForScene("MainScene"));
  auto main = std::dynamic_pointer_cast<MainScene>(driver.scene());
  ASSERT_TRUE(main);
  const engine::Size win = driver.director().winSize();
  EXPECT_EQ(main->btn->position(), engine::Vec2(0.7f * win.width, win.height / 2 + 50));
  // The pulse: up by 0.05 in 1 s and back in 1 s.
  const float base = main->btn->scaleX();
  driver.advance(1);
  EXPECT_NEAR(main->btn->scaleX(), base + 0.05f, 2e-3);
  driver.advance(1);
  EXPECT_NEAR(main->btn->scaleX(), base, 2e-3);

  const engine::Vec2 p = testsupport::Driver::centreOf(main->btn);
  // The press alone must start the change, so the touch is left down.
  driver.director().touchBegan(p);  // no release
  // Half of the 0.1 s delay, so the page must still be running.
  std::vector<std::string> seen = scenesOver(driver, 0.05f);
  EXPECT_EQ(seen.size(), 1u) << "the change waits 0.1 s";
  // A new list, so its first entry is MainScene again and the loading scene is the second.
  seen = scenesOver(driver, 8);
  ASSERT_GE(seen.size(), 3u);
  EXPECT_TRUE(startsWith(seen[1], "LoadingScene")) << seen[1];
  EXPECT_TRUE(startsWith(seen[2], "SelScene")) << seen[2];
}

TEST(MainScene, RegisteredWithoutFileLists) {
  registerAllScenes();
  const SceneClass* main = findSceneClass("MainScene");
  ASSERT_TRUE(main);
  EXPECT_FALSE(main->boneList);
  EXPECT_FALSE(main->plistList);
}

}  // namespace
