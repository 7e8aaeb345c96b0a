// The home button in the booted game: a tap or the back key stops the sounds, clicks,
// restarts the title music and goes to its scene through the loading scene; only a tap
// runs the callback; a back press also reaches the scene's own binding.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "src/app/common/CommonSound.h"
#include "src/app/tips/HomeBtn.h"
#include "src/config.h"
#include "tests/support/GameDriver.h"

using engine::AudioRecord;
using testsupport::GameDriver;

namespace {

class HomeButton : public ::testing::Test {
 protected:
  void SetUp() override {
    GameDriver::Options options;
    options.firstScene = "SelScene";
    game = std::make_unique<GameDriver>(options);
    game->boot();
    ASSERT_TRUE(game->waitForScene("SelScene"));
    button = HomeBtn::create("StartScene", [this] { ++callbacks; });
    game->scene()->addChild(button, 99);
    // A kitchen sound that loops until something stops it.
    zq::playSound("common/click1.ogg", true);
    game->step(3);
    ASSERT_EQ(game->audio().effectsPlaying().size(), 1u);
    game->audio().clearRecords();
  }
  // Index of the first record of that kind whose file ends with `tail`; -1 when none.
  int indexOf(AudioRecord::What what, const std::string& tail = "") const {
    const auto& records = game->audio().records();
    for (size_t i = 0; i < records.size(); ++i)
      if (records[i].what == what && records[i].path.ends_with(tail)) return int(i);
    return -1;
  }
  // Checks the effects of going home: sounds stopped, then the click and the title music.
  void expectWentHome(const char* how) {
    game->step(3);
    int stopped = indexOf(AudioRecord::What::StopEffect, "click1.ogg");
    int click = indexOf(AudioRecord::What::PlayEffect, "music_en/common/click2.ogg");
    int music = indexOf(AudioRecord::What::PlayMusic, "music_en/cook_yx/xzyx_bg.ogg");
    EXPECT_GE(stopped, 0) << how << ": the kitchen sound stopped";
    EXPECT_GT(click, stopped) << how << ": the click after the stop";
    EXPECT_GT(music, stopped) << how << ": the title music after the stop";
    EXPECT_TRUE(game->audio().musicLooping()) << how;
    for (const auto& [id, path] : game->audio().effectsPlaying())
      EXPECT_FALSE(path.ends_with("click1.ogg")) << how << ": effect " << id << " still plays";
    EXPECT_TRUE(game->waitForScene("LoadingScene")) << how << ": through the loading scene";
    EXPECT_TRUE(game->waitForScene("StartScene", 15)) << how;
  }

  std::unique_ptr<GameDriver> game;
  zq::PictureNodePtr button;
  int callbacks = 0;
};

}  // namespace

TEST_F(HomeButton, SitsInTheTopLeftCorner) {
  EXPECT_FLOAT_EQ(button->position().x, CONFIG_SCREEN_WIDTH * 0.08f);
  EXPECT_FLOAT_EQ(button->position().y, CONFIG_SCREEN_HEIGHT * 0.89f);
  EXPECT_FLOAT_EQ(button->scaleX(), 0.9f);
  EXPECT_GT(button->contentSize().width, 0) << "the button picture was found";
}

TEST_F(HomeButton, TapGoesHomeAndRunsTheCallback) {
  game->tap(button);
  EXPECT_EQ(callbacks, 1);
  expectWentHome("tap");
  EXPECT_EQ(callbacks, 1);
}

TEST_F(HomeButton, PressOutsideAndReleaseDoesNothing) {
  engine::Vec2 centre = GameDriver::centreOf(button);
  game->press(centre);
  game->release({centre.x + 300, centre.y - 200});
  game->step(3);
  EXPECT_EQ(callbacks, 0);
  EXPECT_EQ(indexOf(AudioRecord::What::PlayEffect), -1);
}

TEST_F(HomeButton, BackKeyGoesHomeWithoutTheCallbackAndReachesTheScenesBindingToo) {
  int sceneBack = 0;
  game->scene()->setKeyHandler([&sceneBack](const std::string& key, const std::string&) {
    if (key == "back") ++sceneBack;
  });
  game->pressBack();
  EXPECT_EQ(sceneBack, 1);
  expectWentHome("back key");
  EXPECT_EQ(callbacks, 0);
}

TEST_F(HomeButton, SecondTapBeforeTheSceneChangesStartsASecondChange) {
  game->tap(button);
  game->tap(button);
  EXPECT_EQ(callbacks, 2) << "the button is never disabled";
  game->step(3);
  EXPECT_EQ(game->effectsPlayed("music_en/common/click2.ogg"), 2);
  EXPECT_TRUE(game->waitForScene("LoadingScene"));
  EXPECT_TRUE(game->waitForScene("StartScene", 15)) << "both changes complete and the title stays";
  game->step(120);
  EXPECT_EQ(game->sceneName(), "StartScene");
}

namespace {

// At 1024 x 768 the screen is 853.3 design units wide: the button sits at 0.08 of that,
// whether the game started at that size or the window was resized to it afterwards.
TEST(HomeButtonPlace, FollowsTheScreenWidthAt1024By768) {
  const float width = 1024.0f * 640 / 768;
  for (bool resized : {false, true}) {
    SCOPED_TRACE(resized ? "resized after the start" : "started at that size");
    GameDriver::Options options;
    if (!resized) options.frameSize = {1024, 768};
    GameDriver game(options);
    game.boot();
    if (resized) game.setFrameSize({1024, 768});
    zq::PictureNodePtr button = HomeBtn::create("StartScene");
    EXPECT_NEAR(button->position().x, 0.08f * width, 1e-3);
    EXPECT_NEAR(button->position().y, 0.89f * 640, 1e-3);
  }
}

}  // namespace
