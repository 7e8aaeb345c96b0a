// The game driver's audio marks and its frame size option.
#include <gtest/gtest.h>

#include "src/app/common/CommonSound.h"
#include "src/config.h"
#include "tests/support/GameDriver.h"

namespace {

using testsupport::GameDriver;

// Checks two services the other tests lean on: counting sound effects from a mark onwards, and
// starting the game in a window of a chosen size. A mark is taken after one click has played, so
// the same click counts once from the mark and twice overall.
TEST(GameDriverAudio, EffectsSinceAMarkListOnlyLaterEffects) {
  GameDriver game;
  game.boot();
  ASSERT_TRUE(game.waitForScene("StartScene"));
  zq::playSound("common/click2.ogg");
  game.step();
  const size_t mark = game.audioMark();
  zq::playSound("common/box_click.ogg");
  zq::playMusic("cook_yx/bg_1.ogg");
  zq::playSound("common/click2.ogg");
  game.step(2);
  // The cached click starts at once, the new file once loaded.
  const std::vector<std::string> since = game.effectsSince(mark);
  ASSERT_EQ(since.size(), 2u) << "music is not an effect";
  EXPECT_TRUE(since[0].ends_with("music_en/common/click2.ogg")) << since[0];
  EXPECT_TRUE(since[1].ends_with("music_en/common/box_click.ogg")) << since[1];
  EXPECT_EQ(game.effectsPlayed("common/click2.ogg", mark), 1);
  EXPECT_EQ(game.effectsPlayed("common/click2.ogg"), 2);
  EXPECT_EQ(game.effectsPlayed("common/click1.ogg"), 0);
}

TEST(GameDriverFrame, TheGameStartsAtTheFrameSizeGiven) {
  GameDriver::Options options;
  options.frameSize = {1024, 768};
  GameDriver game(options);
  game.boot();
  ASSERT_TRUE(game.waitForScene("StartScene"));
  // The height stays at 640 units and the width follows the frame's shape: 1024 * 640 / 768 is
  // about 853.33, hence the tolerance.
  EXPECT_NEAR(game.director().winSize().width, 1024.0f * 640 / 768, 1e-3);
  EXPECT_NEAR(CONFIG_SCREEN_WIDTH, 1024.0f * 640 / 768, 1e-3);
}

}  // namespace
