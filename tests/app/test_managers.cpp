// The coin, game-data and achievement managers on real save files: each case runs its
// operations, checks what they return, and then reads the files back from disk through a
// fresh store binding.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/particle/ParticleSystem.h"
#include "src/app/MyApp.h"
#include "src/app/common/Common.h"
#include "src/app/elements/AchievementMgr.h"
#include "src/app/elements/GameDatMgr.h"
#include "src/app/elements/GameStateMgr.h"
#include "src/app/elements/GoldMgr.h"
#include "tests/app/test_zq_support.h"
#include "tests/support/Driver.h"
#include "tests/support/KilledSave.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Runs the coin, won-game and achievement managers against save files in a temporary folder and
// compares both the returned values and the stored tables. ManagerTest binds GameStateMgr to that
// folder; a test writes a starting table if it needs one, calls the manager, and then reads
// through onDisk(), which binds again so that the file itself is checked. Tables of cases cover
// the plain rules, and single tests cover kills, duplicates and limits. AchievementTest adds a
// running scene and pictures, since an unlock also shows an icon.
const std::string kKey = "Managers_key_01234";

// Gives each test a folder of its own: the process id separates parallel runs and the test name
// separates tests within one.
class ManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("snack_managers_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier run with the same process id may have left, so a case without a
    // starting table really begins with no file.
    fs::remove_all(folder_);
    // The name of a parameterized test contains a slash, as in ReturnAndStore/refreshEmpty, so the
    // path is nested and its parents must be created too.
    fs::create_directories(folder_);
    GameStateMgr::bind(folder_, kKey);
  }
  void TearDown() override { fs::remove_all(folder_); }
  // The file's table as a fresh binding reads it from disk.
  json onDisk(const std::string& file) {
    // The new binding stays in force, so manager calls made after onDisk() also go through it.
    GameStateMgr::bind(folder_, kKey);
    return GameStateMgr::getData(file);
  }
  fs::path folder_;
  // Members are constructed before SetUp() runs, so the managers exist before the store is bound.
  snack::GoldMgr gold_;
  snack::GameDatMgr games_;
};

// ---- coins ----------------------------------------------------------------------------------

struct GoldCase {
  const char* name;
  std::optional<json> start;  // the coin file's table before the case, none for no file
  // Returning json lets one comparison serve booleans, totals and pairs alike.
  std::function<json(snack::GoldMgr&)> run;
  json result;
  // The two numbers expected in the file afterwards: banked coins under "gold", coins not yet
  // banked under "win_gold".
  long long gold;
  long long pending;
};

class GoldCases : public ManagerTest, public ::testing::WithParamInterface<GoldCase> {};

TEST_P(GoldCases, ReturnAndStore) {
  const GoldCase& c = GetParam();
  if (c.start) GameStateMgr::setData(GOLD_DAT, *c.start);
  EXPECT_EQ(c.run(gold_), c.result);
  const json file = onDisk(GOLD_DAT);
  // No case expects -1, so a missing key fails. Even a refused reduce must therefore leave both
  // keys in the file.
  EXPECT_EQ(file.value("gold", -1LL), c.gold);
  EXPECT_EQ(file.value("win_gold", -1LL), c.pending);
}

json pairOf(std::pair<long long, long long> p) { return json::array({p.first, p.second}); }

// refresh returns the balance before banking and the amount banked: 7 and 5 give {7, 5} and leave
// 12 and 0. reduce banks the pending coins first, so 3 + 2 covers a price of 5. A price of 6 is
// refused, yet the file then holds 5 and 0. The last argument names each case after its first
// field.
INSTANTIATE_TEST_SUITE_P(
    Managers, GoldCases,
    ::testing::Values(
        GoldCase{"refreshEmpty",
                 {},
                 [](auto& g) { return pairOf(g.refresh()); },
                 json::array({0, 0}),
                 0,
                 0},
        GoldCase{"reduceEmpty", {}, [](auto& g) { return json(g.reduce(1)); }, false, 0, 0},
        GoldCase{"winTwiceThenRefresh",
                 {},
                 [](auto& g) {
                   // Pending wins add up, and the call returns the running total: 2, then 4.
                   g.addWinGold(2);
                   json second = g.addWinGold(2);
                   // A braced list is evaluated from left to right, so the first refresh banks the
                   // 4 coins before the second one reports them as the balance.
                   return json::array({second, pairOf(g.refresh()), pairOf(g.refresh())});
                 },
                 json::array({4, {0, 4}, {4, 0}}),
                 4,
                 0},
        GoldCase{"reduceAllOfBankedAndPending", json{{"gold", 3}, {"win_gold", 2}},
                 [](auto& g) { return json(g.reduce(5)); }, true, 0, 0},
        GoldCase{"reduceMoreThanTheBalance", json{{"gold", 3}, {"win_gold", 2}},
                 [](auto& g) { return json(g.reduce(6)); }, false, 5, 0},
        GoldCase{"reducePart", json{{"gold", 10}}, [](auto& g) { return json(g.reduce(4)); }, true,
                 6, 0},
        GoldCase{"refreshBanksPending", json{{"gold", 7}, {"win_gold", 5}},
                 [](auto& g) { return pairOf(g.refresh()); }, json::array({7, 5}), 12, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A kill at the write of refresh or reload (the first save to reach the disk) loses nothing
// and counts nothing twice: each keeps its keys in one write.
TEST_F(ManagerTest, AKillAtTheFirstWriteOfRefreshOrReloadCountsEverythingOnce) {
  GameStateMgr::setData(GOLD_DAT, json{{"gold", 7}, {"win_gold", 5}});
  ASSERT_TRUE(
      testsupport::runKilledAtSaveStep(engine::SaveStep::Renamed, [&] { gold_.refresh(); }));
  const json coins = onDisk(GOLD_DAT);
  // Both 7 + 5 (old file) and 12 + 0 (new file) give 12. Writing the keys separately could leave
  // 12 + 5 = 17 or 7 + 0 = 7.
  EXPECT_EQ(coins.value("gold", 0LL) + coins.value("win_gold", 0LL), 12) << coins;

  GameStateMgr::setData(GAME_DAT, json{{"win_game", 3}, {"passed_games", {1}}});
  ASSERT_TRUE(
      testsupport::runKilledAtSaveStep(engine::SaveStep::Renamed, [&] { games_.reload(); }));
  const json games = onDisk(GAME_DAT);
  // Game 3 must be either in the list or pending. Both at once would count it twice, and neither
  // would lose it.
  const bool recorded = games["passed_games"] == json({1, 3}) && games["win_game"] == 0;
  const bool pending = games["passed_games"] == json({1}) && games["win_game"] == 3;
  EXPECT_TRUE(recorded || pending) << games;
}

// ---- won games ------------------------------------------------------------------------------

struct GameCase {
  const char* name;
  std::optional<json> start;
  std::function<json(snack::GameDatMgr&)> run;
  json result;
  // The whole table is compared, so an unexpected extra key fails as well.
  json fileAfter;
};

class GameCases : public ManagerTest, public ::testing::WithParamInterface<GameCase> {};

TEST_P(GameCases, ReturnAndStore) {
  const GameCase& c = GetParam();
  if (c.start) GameStateMgr::setData(GAME_DAT, *c.start);
  EXPECT_EQ(c.run(games_), c.result);
  EXPECT_EQ(onDisk(GAME_DAT), c.fileAfter);
}

// Turns the result into [games passed before this reload, game just recorded]; 0 in second place
// means that none was pending.
json reloadOf(snack::GameDatMgr& g) {
  auto [before, index] = g.reload();
  return json::array({before, index});
}

// A win is only noted in win_game; reload moves it to passed_games and resets win_game to 0. There
// is room for one pending win, so after wins of 2 and 4 only 4 is recorded.
INSTANTIATE_TEST_SUITE_P(
    Managers, GameCases,
    ::testing::Values(GameCase{"reloadEmpty",
                               {},
                               [](auto& g) { return reloadOf(g); },
                               json::array({json::array(), 0}),
                               json{{"win_game", 0}, {"passed_games", json::array()}}},
                      GameCase{"winThenReloadTwice",
                               {},
                               [](auto& g) {
                                 g.gameWin(3);
                                 // Evaluated in order: the first reload records game 3 and the
                                 // second finds it in the list with nothing pending.
                                 return json::array({reloadOf(g), reloadOf(g)});
                               },
                               json::array({{json::array(), 3}, {{3}, 0}}),
                               json{{"win_game", 0}, {"passed_games", {3}}}},
                      GameCase{"winOfARecordedGameChangesNothing",
                               json{{"win_game", 0}, {"passed_games", {3, 5}}},
                               [](auto& g) {
                                 // Game 5 is already in the list, so win_game stays 0.
                                 g.gameWin(5);
                                 return json(nullptr);
                               },
                               nullptr, json{{"win_game", 0}, {"passed_games", {3, 5}}}},
                      GameCase{"aLaterWinReplacesAPendingOne", json{{"passed_games", {1}}},
                               [](auto& g) {
                                 g.gameWin(2);
                                 g.gameWin(4);
                                 return reloadOf(g);
                               },
                               json::array({{1}, 4}),
                               json{{"win_game", 0}, {"passed_games", {1, 4}}}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- achievements ---------------------------------------------------------------------------

class AchievementTest : public ManagerTest {
 protected:
  // The base class binds the store first. The particle files and the picture have to be in place,
  // and the scene running, before a pass can unlock something and show its icon.
  void SetUp() override {
    ManagerTest::SetUp();
    res_.copyFixture("particle/sparkle.plist", "phone_en_pic/particles/wonderful01.plist");
    res_.copyFixture("particle/spark.png", "phone_en_pic/particles/spark.png");
    pictures_.add("phone_en_pic/achievement/animal_cj_01.png", 160, 120);
    scene_ = engine::Scene::create();
    driver_.run(scene_);
  }
  // The unlock icons on the scene.
  std::vector<engine::NodePtr> icons() {
    // Looks at direct children of the scene. An icon that has faded out is still a child and still
    // counts.
    std::vector<engine::NodePtr> found;
    for (const engine::NodePtr& child : scene_->children())
      if (auto pic = std::dynamic_pointer_cast<zq::PictureNode>(child)) found.push_back(pic);
    return found;
  }
  testsupport::Driver driver_;
  zqtest::TempResources res_;
  // Built from res_, so it must be declared after it.
  zqtest::PictureFiles pictures_{res_};
  engine::ScenePtr scene_;
  snack::AchievementMgr achievements_;
};

struct PassCase {
  const char* name;
  std::function<json(snack::AchievementMgr&)> pass;
  // The index serves both as the value returned on unlocking and as the id in the files.
  int animal;
  int threshold;
};

class PassCases : public AchievementTest, public ::testing::WithParamInterface<PassCase> {};

// For the deer, with a threshold of 5, passes 1 to 4 return false and the fifth returns the index
// and shows the icon. The sixth returns the index again without a second icon, and the stored
// count is 6.
TEST_P(PassCases, UnlockAtTheThresholdOnceWithTheIcon) {
  const PassCase& c = GetParam();
  for (int i = 1; i < c.threshold; ++i) EXPECT_EQ(c.pass(achievements_), false) << "pass " << i;
  EXPECT_TRUE(icons().empty());
  EXPECT_EQ(c.pass(achievements_), c.animal);
  EXPECT_EQ(icons().size(), 1u);
  EXPECT_EQ(c.pass(achievements_), c.animal) << "stays unlocked";
  EXPECT_EQ(icons().size(), 1u) << "the icon shows once";
  // A single entry in each list after two successful passes shows that the second added no
  // duplicate.
  EXPECT_EQ(onDisk(MINANIMALS_DAT),
            (json{{"exist_animals", {c.animal}}, {"show_animals", {c.animal}}}));
  const json achievements = onDisk(ACHIEVEMENT_DAT);
  EXPECT_EQ(achievements["new_achives"], json::array({c.animal}));
  EXPECT_EQ(achievements["achivement_times"],
            json::array({{{"id", c.animal}, {"times", c.threshold + 1}}}));
}

INSTANTIATE_TEST_SUITE_P(
    Managers, PassCases,
    ::testing::Values(PassCase{"deer", [](auto& a) { return a.passDeer(); }, DEER_INDEX, 5},
                      PassCase{"cow", [](auto& a) { return a.passCow(); }, COW_INDEX, 25},
                      PassCase{"crocodile", [](auto& a) { return a.passCrocodile(); },
                               CROCODILE_INDEX, 5},
                      PassCase{"bear", [](auto& a) { return a.passBear(); }, BEAR_INDEX, 3},
                      PassCase{"lion", [](auto& a) { return a.passLion(); }, LION_INDEX, 8},
                      PassCase{"sheep", [](auto& a) { return a.passSheep(); }, SHEEP_INDEX, 25}),
    [](const auto& info) { return std::string(info.param.name); });

// Records stand in the order of each animal's first pass, so the second bear pass raises the first
// record instead of adding a third.
TEST_F(AchievementTest, CountsOfSeveralAnimalsKeepTheirOwnRecords) {
  achievements_.passBear();
  achievements_.passLion();
  achievements_.passBear();
  EXPECT_EQ(onDisk(ACHIEVEMENT_DAT)["achivement_times"],
            json::parse(R"([{"id":113,"times":2},{"id":114,"times":1}])"));
}

TEST_F(AchievementTest, TheLastRecordOfAnAnimalCounts) {
  GameStateMgr::setValue(
      ACHIEVEMENT_DAT, "achivement_times",
      json::parse(R"([{"id":113,"times":9},{"id":110,"times":1},{"id":113,"times":1}])"));
  // Counting goes on from the last record of 113: 1 becomes 2, below the bear's threshold of 3.
  // Using the first record, 9, would have unlocked it. The earlier duplicate is left as it was.
  EXPECT_EQ(achievements_.passBear(), false);
  EXPECT_EQ(onDisk(ACHIEVEMENT_DAT)["achivement_times"],
            json::parse(R"([{"id":113,"times":9},{"id":110,"times":1},{"id":113,"times":2}])"));
}

TEST_F(AchievementTest, ACountStopsAtItsLimit) {
  GameStateMgr::setValue(ACHIEVEMENT_DAT, "achivement_times",
                         json::parse(R"([{"id":111,"times":99999}])"));
  // 99999 + 1 reaches the limit of 100000, and this pass still counts and returns the index.
  EXPECT_EQ(achievements_.passCow(), COW_INDEX);
  const json atLimit = onDisk(ACHIEVEMENT_DAT);
  EXPECT_EQ(atLimit["achivement_times"][0]["times"], 100000);
  // At the limit the result is null, distinct from the false of a pass below the threshold.
  EXPECT_TRUE(achievements_.passCow().is_null());
  EXPECT_EQ(onDisk(ACHIEVEMENT_DAT), atLimit) << "nothing written at the limit";
}

TEST_F(AchievementTest, AnAnimalAlreadyUnlockedElsewhereShowsNoIcon) {
  // The animal is owned before any pass. Reaching the threshold still adds it to show_animals and
  // new_achives; only the icon is left out.
  GameStateMgr::setValue(MINANIMALS_DAT, "exist_animals", json::array({113}));
  achievements_.passBear();
  achievements_.passBear();
  EXPECT_EQ(achievements_.passBear(), BEAR_INDEX);
  EXPECT_TRUE(icons().empty());
  EXPECT_EQ(onDisk(MINANIMALS_DAT)["show_animals"], json::array({113}));
  EXPECT_EQ(onDisk(ACHIEVEMENT_DAT)["new_achives"], json::array({113}));
}

TEST_F(AchievementTest, ClearingNewUnlocksEmptiesTheList) {
  // Three passes are exactly the bear's threshold.
  for (int i = 0; i < 3; ++i) achievements_.passBear();
  EXPECT_EQ(achievements_.getNewAchives(), json::array({113}));
  achievements_.clearNewArchives();
  EXPECT_EQ(achievements_.getNewAchives(), json::array());
  EXPECT_EQ(onDisk(ACHIEVEMENT_DAT)["new_achives"], json::array());
  // onDisk() has just bound the store again, so this call cannot be answered from the earlier
  // table.
  EXPECT_EQ(achievements_.getNewAchives(), json::array()) << "read back from the file";
}

TEST_F(AchievementTest, AnIndexOutsideTheTableIsAProgrammingError) {
  EXPECT_THROW(achievements_.pass(42), GameAssertError);
  // The check comes before any write, so the file's table stays empty.
  EXPECT_TRUE(onDisk(ACHIEVEMENT_DAT).empty());
}

// Times from the call add up as 0.4, 0.6, 1.1, 2.9 and 4.1 s: no sparkle yet, the first sparkle,
// the second with the icon fully visible, still visible, faded out.
TEST_F(AchievementTest, TheUnlockIconFadesInSparklesTwiceAndFadesOut) {
  achievements_.showNewAchive();
  ASSERT_EQ(icons().size(), 1u);
  const engine::NodePtr icon = icons().front();
  EXPECT_NEAR(icon->position().x, 0.8f * CONFIG_SCREEN_WIDTH, 1e-3);
  EXPECT_NEAR(icon->position().y, 0.7f * 640, 1e-3);
  EXPECT_EQ(icon->opacity(), 0);
  // Searches the children anew on each call, so the result follows the emitters as they are added.
  auto emitters = [&] {
    std::vector<engine::NodePtr> found;
    for (const engine::NodePtr& child : icon->children())
      if (std::dynamic_pointer_cast<engine::ParticleSystem>(child)) found.push_back(child);
    return found;
  };
  driver_.advance(0.4f);
  EXPECT_TRUE(emitters().empty());
  driver_.advance(0.2f);
  ASSERT_EQ(emitters().size(), 1u);
  const engine::Size size = icon->contentSize();
  // The first sparkle sits 20 units left of the icon's centre and the second 20 units right of it.
  EXPECT_EQ(emitters()[0]->position(), engine::Vec2(size.width / 2 - 20, size.height / 2));
  driver_.advance(0.5f);
  EXPECT_EQ(icon->opacity(), 255);
  ASSERT_EQ(emitters().size(), 2u);
  EXPECT_EQ(emitters()[1]->position(), engine::Vec2(size.width / 2 + 20, size.height / 2));
  driver_.advance(1.8f);
  EXPECT_EQ(icon->opacity(), 255);
  driver_.advance(1.2f);
  EXPECT_EQ(icon->opacity(), 0);
  EXPECT_EQ(icon->parent(), scene_.get()) << "stays in the scene, invisible";
}

}  // namespace
