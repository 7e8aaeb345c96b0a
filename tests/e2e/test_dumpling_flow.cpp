// The dumpling kitchen played through from the street with real touches: the sign, five
// sheets rolled with pin strokes and put in the bowl, five dumplings filled and folded, the
// water, the stove, the dumplings into the pot, a turn of the ladle, the serving, and the
// street where a customer eats the dumplings.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "src/app/AppMgr.h"
#include "src/app/scenes/DumplingScene.h"
#include "src/app/scenes/DumplingScene2.h"
#include "src/app/scenes/DumplingScene3.h"
#include "src/app/scenes/SelScene.h"
#include "tests/support/DumplingPlay.h"
#include "tests/support/GameDriver.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestPaths.h"

namespace {

using testsupport::GameDriver;
namespace play = testsupport::dumpling;

struct Logs {
  std::vector<std::string> host;
  // Music started ("music <file>") and effects, as paths under the sound folder.
  std::vector<std::string> audio;
  // The sound folder each of them came from ("music_en", "music_fr", ...).
  std::vector<std::string> folders;
};

// Where the sound folder's name begins in the path (npos when none).
size_t soundFolderAt(const std::string& path) {
  if (path.starts_with("music_")) return 0;
  const size_t at = path.rfind("/music_");
  return at == std::string::npos ? at : at + 1;
}

// The path under the sound folder.
std::string soundName(const std::string& path) {
  const size_t at = soundFolderAt(path);
  const size_t slash = at == std::string::npos ? at : path.find('/', at);
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The sound folder of the path ("" when none).
std::string soundFolder(const std::string& path) {
  const size_t at = soundFolderAt(path);
  return at == std::string::npos ? "" : path.substr(at, path.find('/', at) - at);
}

// The street with no meals, its dumpling sign tapped, until the kitchen runs.
bool openKitchen(GameDriver& game) {
  game.boot();
  if (!game.waitForScene("SelScene", 15)) return false;
  auto& street = dynamic_cast<SelScene&>(*game.scene());
  for (const auto& shop : street.shopobj) {
    if (shop.sceneName != "DumplingScene") continue;
    const engine::Size size = shop.sign->contentSize();
    // Taps the middle of the sign, converted to scene coordinates so that it is hit wherever the
    // street has placed it. If no shop leads to the kitchen, nothing is tapped and the wait below
    // fails.
    game.tap(shop.sign->convertToWorldSpace({size.width * 0.5f, size.height * 0.5f}));
  }
  // Both scenes must appear in this order; the second wait starts only once the loading scene has
  // been seen.
  return game.waitForScene("LoadingScene") && game.waitForSceneOf<DumplingScene>(15);
}

// The whole dish, checked on the way; the host and audio logs from the kitchen's entry on.
Logs playThrough(GameDriver::Options options = {}) {
  options.firstScene = "SelScene";
  GameDriver game(options);
  Logs logs;
  EXPECT_TRUE(openKitchen(game));
  const size_t hostStart = game.hostCommands().size() - 1;  // "showb" at the entry
  EXPECT_TRUE(play::playRolling(game));
  EXPECT_TRUE(play::playFilling(game));
  auto boil = std::dynamic_pointer_cast<DumplingScene3>(game.scene());
  EXPECT_TRUE(boil);
  if (!boil) return logs;
  EXPECT_TRUE(play::pourWater(game));
  play::tapSwitch(game);
  EXPECT_TRUE(play::waitForTray(game));
  for (int i = 1; i <= 5; ++i) play::dropDumpling(game, i);
  EXPECT_FALSE(boil->world().isAutoStep());
  play::turnLadle(game, 270);
  EXPECT_TRUE(boil->world().isAutoStep()) << "a stir steps the world in real time";
  game.advance(0.6f);
  EXPECT_FALSE(boil->world().isAutoStep()) << "off again within 0.6 s of the lift";
  EXPECT_TRUE(play::waitForCooked(game));
  play::tapSwitch(game);
  EXPECT_TRUE(game.waitForScene("LoadingScene", 10));
  EXPECT_TRUE(game.waitForScene("SelScene", 15));
  auto& street = dynamic_cast<SelScene&>(*game.scene());
  EXPECT_EQ(street.foodname, "dumpling");
  EXPECT_TRUE(game.stepUntil([&] { return CUSTOMER["1"]["foodname"] == "dumpling"; }, 15));
  EXPECT_FALSE(street.customer->animals.front()->outTableFlag) << "seated at the table";

  const std::vector<std::string> host = game.hostCommands();
  logs.host.assign(host.begin() + long(hostStart), host.end());
  for (const auto& r : game.audio().records()) {
    if (logs.audio.empty() && soundName(r.path) != "cook_sy/sy_26.ogg") continue;  // the street's
    if (r.what == engine::AudioRecord::What::PlayMusic)
      logs.audio.push_back("music " + soundName(r.path));
    else if (r.what == engine::AudioRecord::What::PlayEffect)
      logs.audio.push_back(soundName(r.path));
    else
      continue;
    logs.folders.push_back(soundFolder(r.path));
  }
  return logs;
}

std::vector<std::string> repeat(int n, const std::vector<std::string>& items) {
  std::vector<std::string> all;
  for (int i = 0; i < n; ++i) all.insert(all.end(), items.begin(), items.end());
  return all;
}

std::vector<std::string> concat(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// The sounds of the whole kitchen, from its entry to the street's music at the exit.
std::vector<std::string> kitchenSounds() {
  // A sheet: two strokes, the sparkle when it shows, the grab.
  const std::vector<std::string> sheet = {"cook_yx/ss_1.ogg", "cook_yx/ss_1.ogg",
                                          "cook_yx/cc_6.ogg", "cook_yx/cc_5.ogg"};
  // A dumpling: the spoon, three folds, the sparkle.
  const std::vector<std::string> dumpling = {"cook_yx/ss_1.ogg", "cook_yx/ss_1.ogg",
                                             "cook_yx/ss_1.ogg", "cook_yx/ss_1.ogg",
                                             "cook_yx/cc_6.ogg"};
  return concat({{"cook_sy/sy_26.ogg", "music cook_yx/bg_1.ogg"},
                 sheet,
                 {"cook_yx/ss_1.ogg", "cook_sy/sy_27.ogg", "cook_yx/ss_1.ogg", "cook_yx/cc_6.ogg",
                  "cook_yx/cc_5.ogg"},
                 repeat(3, sheet),
                 {"cook_sy/sy_28.ogg"},
                 repeat(5, dumpling),
                 {"cook_yx/ss_1.ogg", "cook_yx/jz_1.ogg", "cook_yx/cc_3.ogg", "cook_yx/jz_2.ogg",
                  "cook_sy/sy_29.ogg"},
                 repeat(5, {"cook_yx/cc_2.ogg"}),
                 {"cook_yx/cc_6.ogg", "cook_yx/cc_3.ogg"},
                 repeat(5, {"cook_yx/ss_1.ogg"}),
                 {"music cook_yx/xzyx_bg.ogg"}});
}

class DumplingFlow : public ::testing::Test {
 protected:
  // CUSTOMER is global and outlives the driver, so it is emptied before each test and again after
  // it; otherwise a customer served in one test would still be there in the next.
  void SetUp() override { CUSTOMER = nlohmann::json::object(); }
  void TearDown() override { CUSTOMER = nlohmann::json::object(); }
};

TEST_F(DumplingFlow, StreetSignToServedDumplings) {
  const Logs logs = playThrough();
  ASSERT_FALSE(logs.host.empty());
  EXPECT_EQ(logs.host.front(), "showb");
  const auto showf = std::find(logs.host.begin(), logs.host.end(), "showf");
  EXPECT_NE(showf, logs.host.end()) << "showf before the street";
  EXPECT_EQ(std::count(logs.host.begin(), logs.host.end(), "showb"), 1);

  const std::vector<std::string> expected = kitchenSounds();
  ASSERT_GE(logs.audio.size(), expected.size());
  EXPECT_EQ(
      std::vector<std::string>(logs.audio.begin(), logs.audio.begin() + long(expected.size())),
      expected)
      << "the kitchen's music, each step's sounds, the street's music at the exit";

  const Logs again = playThrough();
  EXPECT_EQ(again.host, logs.host) << "one seed, one run";
  EXPECT_EQ(again.audio, logs.audio) << "one seed, one run";
}

// On a French device every sound of the kitchen comes from the French sound folder where the
// file is there; only the street's music at the exit keeps its fixed English path.
TEST_F(DumplingFlow, OnAFrenchDeviceTheKitchenSoundsAreFrench) {
  // This process's own folder: the suites also run whole beside their single tests.
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("snack_dumpling_fr_" + std::to_string(getpid()));
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root);
  std::filesystem::copy(std::filesystem::path(testsupport::artRoot()) / "music_en",
                        root / "music_fr", std::filesystem::copy_options::recursive);
  GameDriver::Options options;
  options.lang = "fr";
  options.extraSearchPaths = {root.string()};
  const Logs logs = playThrough(options);
  std::filesystem::remove_all(root);

  const std::vector<std::string> expected = kitchenSounds();
  ASSERT_GE(logs.audio.size(), expected.size());
  EXPECT_EQ(
      std::vector<std::string>(logs.audio.begin(), logs.audio.begin() + long(expected.size())),
      expected);
  for (size_t i = 0; i + 1 < expected.size(); ++i)
    EXPECT_EQ(logs.folders[i], "music_fr") << i << " " << logs.audio[i];
  EXPECT_EQ(logs.folders[expected.size() - 1], "music_en") << "the street's music at the exit";
}

// A picture of every step, under out/dumpling_*.png.
TEST_F(DumplingFlow, ScreenshotsOfEveryStep) {
  GameDriver::Options options;
  options.firstScene = "SelScene";
  GameDriver game(options);
  // Saves the current picture under a numbered name, so the files sort by step up to 9; an empty
  // result from the screenshot call counts as a failure but does not stop the run.
  auto shot = [&](const std::string& name) {
    const std::string path = std::string(testsupport::outDir()) + "/dumpling_" + name + ".png";
    EXPECT_FALSE(testsupport::takeScreenshot(1136, 640, path).empty()) << name;
  };
  ASSERT_TRUE(openKitchen(game));
  for (int k = 1; k <= 5; ++k) {
    const engine::Vec2 c = play::centre();
    if (k == 1) {
      // Halfway through the first stroke.
      game.press(game.find("rollingPin")->position());
      // Pulls the pin 80 to the right of the centre, then to 40 left of it, and takes the picture
      // while the touch is still down. rollSheet then does the rest of this sheet.
      game.move({c.x + 80, c.y});
      game.move({c.x - 40, c.y});
      shot("1_rolling");
      game.release({c.x - 40, c.y});
    }
    ASSERT_TRUE(play::rollSheet(game, k));
    if (k == 1) shot("2_sheet");
    play::sheetToBowl(game, k);
  }
  shot("3_bowl_of_sheets");
  ASSERT_TRUE(game.waitForSceneOf<DumplingScene2>(10));
  ASSERT_TRUE(play::fill(game, 1));
  shot("4_filling");
  play::fold(game, 2);
  shot("5_folding");
  // The first dumpling is folded in two calls to leave room for a picture between them; the others
  // are folded in one call with the default.
  play::fold(game, 2);
  game.advance(0.2f);
  shot("6_folded_dumpling");
  game.advance(1);
  for (int k = 2; k <= 5; ++k) {
    ASSERT_TRUE(play::fill(game, k));
    play::fold(game);
    // Waits before the next filling, as the first dumpling did with 0.2 + 1 seconds.
    game.advance(1.1f);
  }
  ASSERT_TRUE(game.waitForSceneOf<DumplingScene3>(10));
  ASSERT_TRUE(play::pourWater(game));
  shot("7_water");
  play::tapSwitch(game);
  ASSERT_TRUE(play::waitForTray(game));
  shot("8_tray");
  for (int i = 1; i <= 5; ++i) play::dropDumpling(game, i);
  shot("9_dumplings_in_pot");
  play::turnLadle(game, 120);
  shot("10_stirring");
  ASSERT_TRUE(play::waitForCooked(game));
  shot("11_cooked");
  play::tapSwitch(game);
  // Waits until jzWan has turned to exactly 90 degrees, then lets two more seconds pass so that
  // the picture shows the serving under way.
  ASSERT_TRUE(game.stepUntil([&] { return game.find("jzWan")->rotation() == 90; }, 5));
  game.advance(2);
  shot("12_serving");
  ASSERT_TRUE(game.waitForScene("SelScene", 25));
  ASSERT_TRUE(game.stepUntil([&] { return CUSTOMER["1"]["foodname"] == "dumpling"; }, 15));
  // The customer's entry is set before the picture is taken; three more seconds let the street
  // scene move on.
  game.advance(3);
  shot("13_street_served");
}

}  // namespace
