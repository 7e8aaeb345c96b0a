// A play-through of the noodle kitchen with real touches: from the street with no meals,
// the sign, the loading scene, the pour, the stir and the crank (played as arcs), the sauce
// and the toppings, back to the street, where a customer sits down and eats the noodles.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "src/app/AppMgr.h"
#include "src/app/scenes/SelScene.h"
#include "tests/support/GameDriver.h"
#include "tests/support/NoodleKitchen.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestPaths.h"

namespace {

using testsupport::GameDriver;
using testsupport::NoodleKitchen;

const char* const kKitchenMusic = "music_en/cook_yx/bg_1.ogg";
const char* const kStreetMusic = "music_en/cook_yx/xzyx_bg.ogg";
// A sound starts once its file has loaded, a few frames after it was asked for.
const float kLoad = 0.2f;

// What a run leaves behind: the host commands and the audio log as lines.
struct RunLogs {
  std::vector<std::string> host;
  std::vector<std::string> audio;
  bool operator==(const RunLogs&) const = default;
};

std::vector<std::string> audioLines(GameDriver& game) {
  std::vector<std::string> lines;
  for (const engine::AudioRecord& r : game.audio().records())
    lines.push_back(std::to_string(r.frame) + " " + engine::audioRecordName(r.what) + " " + r.path);
  return lines;
}

// True when the music channel last started `tail` (looping) after the mark.
bool musicStartedSince(GameDriver& game, size_t mark, const std::string& tail) {
  const auto& records = game.audio().records();
  for (size_t i = records.size(); i > mark; --i) {
    const engine::AudioRecord& r = records[i - 1];
    if (r.what == engine::AudioRecord::What::PlayMusic) return r.path.ends_with(tail) && r.loop;
  }
  return false;
}

void shoot(const std::string& name) {
  const std::filesystem::path file = std::filesystem::path(testsupport::outDir()) / name;
  std::filesystem::create_directories(file.parent_path());
  EXPECT_FALSE(testsupport::takeScreenshot(1136, 640, file.string()).empty()) << name;
}

class NoodleFlow : public ::testing::Test {
 protected:
  void SetUp() override { CUSTOMER = nlohmann::json::object(); }
  void TearDown() override { CUSTOMER = nlohmann::json::object(); }

  // Plays the whole kitchen from the street with real touches; screenshots when asked.
  RunLogs play(bool screenshots) {
    GameDriver::Options options;
    options.firstScene = "SelScene";
    GameDriver game(options);
    game.boot();
    NoodleKitchen kitchen(game);
    EXPECT_TRUE(game.waitForScene("SelScene"));
    EXPECT_TRUE(CUSTOMER.empty()) << "the street starts with no meals";

    // The sign of the noodle shop, on its left part (the keeper stands on its right).
    game.advance(1.5f);
    engine::NodePtr sign = game.find("shop_noodle");
    EXPECT_TRUE(sign);
    if (!sign) return {};
    game.tap(sign->convertToWorldSpace(
        {sign->contentSize().width * 0.15f, sign->contentSize().height * 0.5f}));
    EXPECT_TRUE(game.waitForScene("LoadingScene"));
    const size_t entry = game.audioMark();
    EXPECT_TRUE(game.waitForScene("NoodleScene", 15));
    game.advance(kLoad);
    std::vector<std::string> host = game.hostCommands();
    EXPECT_EQ(std::count(host.begin(), host.end(), "showb"), 1);
    EXPECT_TRUE(musicStartedSince(game, entry, kKitchenMusic));

    // The cup slides in with the first voice; dragged onto the bowl it pours.
    EXPECT_TRUE(kitchen.waitForCup());
    EXPECT_EQ(game.effectsPlayed("cook_sy/sy_21.ogg", entry), 1);
    if (screenshots) shoot("noodle-1-cup.png");
    size_t mark = game.audioMark();
    kitchen.dragCup(kitchen.bowl());
    game.advance(1.2f);
    if (screenshots) shoot("noodle-2-pour.png");
    EXPECT_TRUE(kitchen.waitForSpoon());
    game.advance(kLoad);
    EXPECT_EQ(game.effectsPlayed("cook_yx/jz_1.ogg", mark), 1);
    EXPECT_EQ(game.effectsPlayed("cook_sy/sy_22.ogg", mark), 1);

    // Stirring in circles for six seconds counts the five seconds; the lift ends the phase.
    game.advance(1);
    mark = game.audioMark();
    kitchen.stir(3, false);
    if (screenshots) shoot("noodle-3-stir.png");
    game.release(kitchen.stirCentre());
    kitchen.stir(3);
    EXPECT_GE(game.effectsPlayed("cook_yx/cc_8.ogg", mark), 4);
    EXPECT_GE(game.effectsPlayed("cook_yx/cc_6.ogg", mark), 3) << "the success sound and sparkles";
    EXPECT_FALSE(kitchen.spoon()->isVisible());

    // The mixer comes; the crank turned without stopping kneads the dough.
    EXPECT_TRUE(kitchen.waitForCrank());
    game.advance(kLoad);
    EXPECT_GE(game.effectsPlayed("cook_sy/sy_23.ogg", mark), 1);
    mark = game.audioMark();
    kitchen.turnCrank(2, false);
    if (screenshots) shoot("noodle-4-crank.png");
    game.release(kitchen.crankPivot());
    kitchen.turnCrank(7);
    EXPECT_EQ(game.effectsPlayed("cook_yx/mt_1.ogg", mark), 1);

    // The sauces come; a bottle dragged onto the noodles pours.
    EXPECT_TRUE(kitchen.waitForBottles());
    EXPECT_EQ(game.effectsPlayed("cook_sy/sy_24.ogg", mark), 1);
    EXPECT_EQ(game.effectsPlayed("cook_sy/sy_25.ogg", mark), 1);
    mark = game.audioMark();
    kitchen.dragBottle(2, kitchen.noodles());
    game.advance(0.3f);
    if (screenshots) shoot("noodle-5-sauce.png");
    game.advance(0.7f);
    EXPECT_EQ(game.effectsPlayed("cook_yx/mt_2.ogg", mark), 1);

    // Toppings from both pages; the fourth piece finishes the dish.
    EXPECT_TRUE(kitchen.waitForToppings());
    kitchen.tapTopping(1);
    kitchen.tapTopping(3);
    kitchen.turnPage(2);
    kitchen.tapTopping(5);
    kitchen.tapTopping(6);
    game.advance(0.6f);
    if (screenshots) shoot("noodle-6-toppings.png");
    host = game.hostCommands();
    EXPECT_EQ(std::count(host.begin(), host.end(), "showf"), 0) << "not before the 2 s";

    // Back on the street: a customer sits down and eats the noodles.
    mark = game.audioMark();
    EXPECT_TRUE(game.waitForScene("LoadingScene"));
    game.advance(kLoad);
    host = game.hostCommands();
    EXPECT_EQ(std::count(host.begin(), host.end(), "showf"), 1);
    EXPECT_TRUE(musicStartedSince(game, mark, kStreetMusic));
    EXPECT_TRUE(game.waitForScene("SelScene", 15));
    EXPECT_EQ(CUSTOMER["1"]["foodname"], "noodle");
    auto* street = dynamic_cast<SelScene*>(game.scene().get());
    EXPECT_TRUE(street);
    if (!street) return {};
    const customer::Animal& first = *street->customer->animals.front();
    EXPECT_EQ(first.foodname, "noodle");
    EXPECT_TRUE(game.stepUntil([&] { return !first.outTableFlag && first.actState == "eat"; }, 30))
        << "the customer sits and eats";
    if (screenshots) {
      game.advance(8);
      shoot("noodle-7-street-served.png");
    }
    return {game.hostCommands(), audioLines(game)};
  }
};

TEST_F(NoodleFlow, FromTheSignThroughEveryStepToANoodleCustomer) {
  const RunLogs logs = play(true);
  EXPECT_FALSE(logs.host.empty());
}

TEST_F(NoodleFlow, TheSameRunTwiceGivesTheSameLogs) {
  const RunLogs first = play(false);
  CUSTOMER = nlohmann::json::object();
  const RunLogs second = play(false);
  EXPECT_FALSE(first.audio.empty());
  EXPECT_EQ(first, second);
}

}  // namespace
