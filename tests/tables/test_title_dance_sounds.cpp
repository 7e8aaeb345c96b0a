// The title-screen, song-dance and quiz-sound tables against the values they are meant to
// hold, and the screen-dependent tables read at first use.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "src/app/config/tables/MusicConfig.h"
#include "src/app/config/tables/ShopConfig.h"
#include "src/app/config/tables/SoundConfig.h"
#include "src/app/config/tables/StartConfig.h"
#include "src/config.h"
#include "tests/tables/ExpectRows.h"

using tablestest::expectRows;

namespace {

TEST(TitleScreen, Clouds) {
  // posx, posy, scale
  using Cloud = std::tuple<float, float, float>;
  const Cloud expected[] = {{100, 240, 0.6f}, {290, 340, 1}, {1020, 295, 1}};
  // The tuples compare floats with ==, without a tolerance, so the table must hold the very same
  // float as the literal, such as 0.6f.
  expectRows(
      StartConfig::cloudsConfig(),
      [](const StartConfig::Cloud& c) { return Cloud(c.posx, c.posy, c.scale); }, expected);
}

// armaName, stand, flip, ratote, scale, posx, posy
using Animal = std::tuple<std::string, std::string, int, float, float, float, float>;
// Lists the fields in the order of the Animal tuple. Several neighbours are floats, so a swapped
// pair would compile and appear only as a failed row.
Animal animalFields(const StartConfig::Animal& a) {
  return {a.armaName, a.stand, a.flip, a.ratote, a.scale, a.posx, a.posy};
}

// Passes the size in and so leaves the tables that are built at first use alone. The first four
// rows are offsets from the centre: 868 is 568 + 300 and 260 is 320 - 60. The last row is measured
// from the right edge: 956 is 1136 - 180.
TEST(TitleScreen, AnimalsOnTheDesignScreen) {
  // On 1136 x 640: centre (568, 320).
  const Animal expected[] = {
      {"Game_animal_ZJM_dcjl", "animal_zjm_dcjl", 1, 35, 0.45f, 868, 260},
      {"game_animal_dwfl1_dalion", "game_animal_dwfl1_dalion_smile", 2, 0, 0.8f, 368, 200},
      {"Game_animal_ZJM_xm", "animal_zjm_xm", 2, -35, 0.5f, 268, 200},
      {"game_animal_wydw1_sheep", "game_animal_zjm_sheep", 1, 0, 0.8f, 768, 200},
      {"game_animal1_zjm_dafox", "game_animal1_zjm_dafox", 2, 0, 0.8f, 180, 60},
      {"Game_animal_ZJM_xx", "animal_ZJM_xx", 1, 0, 0.8f, 956, 100},
  };
  expectRows(StartConfig::animalConfigOn({1136, 640}), animalFields, expected);
}

// The first and last animals both land on x 780 here, by different rules: 480 + 300 from the
// centre and 960 - 180 from the right edge. At width 1136 the same rules give 868 and 956.
TEST(TitleScreen, AnimalsFollowTheScreenSize) {
  // On 960 x 640: centre (480, 320); the fox keeps its corner, the last animal its margin.
  const std::vector<StartConfig::Animal> animals = StartConfig::animalConfigOn({960, 640});
  // Fatal, since the loop reads expected, which has six rows, with the same index.
  ASSERT_EQ(animals.size(), 6u);
  const float expected[6][2] = {{780, 260}, {280, 200}, {180, 200},
                                {680, 200}, {180, 60},  {780, 100}};
  for (size_t i = 0; i < animals.size(); ++i) {
    EXPECT_FLOAT_EQ(animals[i].posx, expected[i][0]) << animals[i].armaName;
    EXPECT_FLOAT_EQ(animals[i].posy, expected[i][1]) << animals[i].armaName;
  }
}

TEST(TitleScreen, BirdsAreOneArmatureInThreeColours) {
  // skin, scale, posx, posy
  using Bird = std::tuple<std::string, float, float, float>;
  const Bird expected[] = {
      {"zjm/bones/Game_animal_ZJM_xn/Game_animal_ZJM_xn0_pink", 0.65f, 140, 300},
      {"zjm/bones/Game_animal_ZJM_xn/Game_animal_ZJM_xn_red", 0.8f, 950, 400},
      {"zjm/bones/Game_animal_ZJM_xn/Game_animal_ZJM_xn0_yollew", 0.55f, 995, 350},
  };
  const std::vector<StartConfig::Bird>& birds = StartConfig::birdConfig();
  expectRows(
      birds, [](const StartConfig::Bird& b) { return Bird(b.skin, b.scale, b.posx, b.posy); },
      expected);
  // These four fields are the same for each bird, so they are checked here instead of being
  // repeated in the rows above.
  for (const StartConfig::Bird& bird : birds) {
    EXPECT_EQ(bird.armaName, "Game_animal_ZJM_xn");
    EXPECT_EQ(bird.stand, "animal_ZJM_xn");
    EXPECT_EQ(bird.flip, 1);
    EXPECT_EQ(bird.ratote, 0);
  }
}

// The only test that reads the screen-dependent tables themselves: it stands for the
// start-up, which sets the design width from the display before anything reads them.
TEST(ScreenTables, AreLaidOutOnTheScreenAsItIsAtFirstUse) {
  // Kept so that the width can be put back; other tests in the same program share this variable.
  const float loadWidth = CONFIG_SCREEN_WIDTH;
  CONFIG_SCREEN_WIDTH = 1280;
  // This call and the next must come while the width is 1280, because the tables take their layout
  // from it when first asked for. An earlier call to either one in the same process would fix
  // another layout and make this test fail.
  const std::vector<StartConfig::Animal>& animals = StartConfig::animalConfig();
  const std::vector<ShopConfig::JmAnimal>& shop = ShopConfig::jmAnimalConfig();
  // Put back before the first ASSERT, which could otherwise leave the test with the width still at
  // 1280.
  CONFIG_SCREEN_WIDTH = loadWidth;
  ASSERT_EQ(animals.size(), 6u);
  // Half of 1280 plus 300.
  EXPECT_FLOAT_EQ(animals.front().posx, 940);
  EXPECT_FLOAT_EQ(animals.front().posy, 260);
  // The right edge less 180: 1280 - 180.
  EXPECT_FLOAT_EQ(animals.back().posx, 1100);
  EXPECT_FLOAT_EQ(animals.back().posy, 100);
  ASSERT_EQ(shop.size(), 3u);
  // Half of 1280 plus 400.
  EXPECT_FLOAT_EQ(shop.front().posx, 1040);
  // Built once: a later change of the width does not move them.
  EXPECT_FLOAT_EQ(StartConfig::animalConfig().front().posx, 940);
  // The width is back at its earlier value by now, so a table built anew from a width other than
  // 1280 would give another x here.
  EXPECT_FLOAT_EQ(ShopConfig::jmAnimalConfig().front().posx, 1040);
}

// The dance's steps as "start movement*count", the movement being the number after
// "pqt_tovu_kas".
const char* const kDanceSteps =
    "0 10*5; 4.8 01*3; 8.7 02*1; 10.1 01*3; 14 02*1; 15.3 03*1; 16.6 04*2; 19.2 05*1; "
    "20.6 03*1; 21.8 04*2; 24.4 05*1; 25.8 01*3; 29.7 02*1; 31 01*3; 34.8 02*1; 36.2 03*1; "
    "37.4 04*2; 40 05*1; 41.4 03*1; 42.7 04*2; 45.3 05*1; 46.6 06*1; 49.2 07*1; 51.8 08*1; "
    "54.4 09*1; 57 06*1; 59.6 07*1; 62.2 08*1; 64.9 09*1; 67.5 01*3; 71.4 02*1; 72.7 01*3; "
    "76.6 02*1; 77.9 03*1; 79.2 04*2; 81.8 05*1; 83.18 05_v2*1; 84.4 03*1; 85.7 04*2; "
    "88.3 05*1; 89.6 01*4; 94.8 01*4; 100.05 01*4; 105.25 01*4; 110.5 06*1; 113.1 07*1; "
    "115.7 08*1; 118.3 09*1; 120.9 06*1; 123.5 07*1; 126.1 08*1; 128.8 09*1; 131.4 01*3; "
    "135.3 02*1; 136.6 01*3; 140.5 02*1; 141.8 03*1; 143.1 04*2; 145.7 05*1; 147.08 05_v2*1; "
    "148.3 03*1; 149.6 04*2; 152.2 05*1; 153.6 03*1; 154.8 04*2; 157.4 05*1; 158.7 10*1";

// Each movement's loop length and how many steps use it.
struct MovementCase {
  // Seconds that one loop of the movement lasts.
  float loop;
  // Counts the steps that name the movement, not its loops: a step "01*3" adds one.
  int steps;
};
// The step counts add up to 67, the length of the dance, so a movement put in place of another
// upsets two of them.
const std::map<std::string, MovementCase> kMovements = {
    {"pqt_tovu_kas01", {1.29f, 12}}, {"pqt_tovu_kas02", {1.38f, 8}},
    {"pqt_tovu_kas03", {1.29f, 9}},  {"pqt_tovu_kas04", {1.29f, 9}},
    {"pqt_tovu_kas05", {1.38f, 9}},  {"pqt_tovu_kas05_v2", {1.2f, 2}},
    {"pqt_tovu_kas06", {2.58f, 4}},  {"pqt_tovu_kas07", {2.58f, 4}},
    {"pqt_tovu_kas08", {2.58f, 4}},  {"pqt_tovu_kas09", {2.58f, 4}},
    {"pqt_tovu_kas10", {0.96f, 2}},
};

// Walks the table and the text list side by side, one ';' chunk per step, and counts the steps of
// each movement on the way. The counts are compared with kMovements at the end.
TEST(SongDance, OneDanceOfSixtySevenSteps) {
  ASSERT_EQ(MusicConfig::danceConfig().size(), 1u);
  const MusicConfig::Dance& dance = MusicConfig::danceConfig().front();
  EXPECT_EQ(dance.bone_name, "Game_tovu_pqt_kas");
  EXPECT_EQ(dance.music, "childrenmusic/kas.ogg");
  EXPECT_FLOAT_EQ(dance.totalTime, 162.5f);
  ASSERT_EQ(dance.steps.size(), 67u);

  std::istringstream all(kDanceSteps);
  std::string row;
  std::map<std::string, int> stepsOf;
  for (const MusicConfig::Step& step : dance.steps) {
    // Fails when the table has more steps than the text list.
    ASSERT_TRUE(std::getline(all, row, ';'));
    std::istringstream in(row);
    float start = 0;
    std::string movement;
    in >> start >> movement;
    // Splits the movement from its loop count: "05_v2*1" has its star at 5, giving the name
    // "pqt_tovu_kas05_v2" and the count 1.
    const size_t star = movement.find('*');
    const int count = std::stoi(movement.substr(star + 1));
    const std::string name = "pqt_tovu_kas" + movement.substr(0, star);
    SCOPED_TRACE(row);
    EXPECT_FLOAT_EQ(step.d_time, start);
    EXPECT_EQ(step.name, name);
    EXPECT_EQ(step.count, count);
    // Makes an unknown movement an ordinary test failure; without it at() below would throw.
    ASSERT_TRUE(kMovements.count(step.name));
    EXPECT_FLOAT_EQ(step.time, kMovements.at(step.name).loop);
    ++stepsOf[step.name];
  }
  // The text must be used up as well, or the list holds steps that the table lacks.
  EXPECT_FALSE(std::getline(all, row, ';'));
  // A movement that no step used is read as 0 from the map and fails against its expected count.
  for (const auto& [name, movement] : kMovements) EXPECT_EQ(stepsOf[name], movement.steps) << name;
}

TEST(SongDance, EachStepStartsAboutWhenThePreviousEnds) {
  // The listed starts lie between 0.09 s before and 0.12 s after the end of the previous
  // step's loops (the 0.12 s: the last "09" step of each round of 06-09).
  const MusicConfig::Dance& dance = MusicConfig::danceConfig().front();
  ASSERT_EQ(dance.steps.size(), 67u);
  EXPECT_FLOAT_EQ(dance.steps.front().d_time, 0);
  // Start plus loops times loop length: the first step ends at 0 + 5 * 0.96 = 4.8, just where the
  // second starts.
  auto end = [](const MusicConfig::Step& step) { return step.d_time + step.count * step.time; };
  for (size_t i = 1; i < dance.steps.size(); ++i) {
    // Negative when a step starts before the previous one is done: the step at 20.6 lasts 1.29 and
    // ends at 21.89, but the next starts at 21.8, a gap of -0.09.
    const float gap = dance.steps[i].d_time - end(dance.steps[i - 1]);
    // Both limits lie 0.005 beyond the real extremes, so that float rounding cannot fail a gap of
    // exactly -0.09 or 0.12.
    EXPECT_GE(gap, -0.095f) << "step " << i + 1;
    EXPECT_LE(gap, 0.125f) << "step " << i + 1;
  }
  // The last step starts at 158.7 and runs one loop of 0.96, which leaves 2.84 seconds before the
  // dance's total time.
  EXPECT_NEAR(end(dance.steps.back()), 159.66f, 0.005f);
  EXPECT_LT(end(dance.steps.back()), dance.totalTime);
}

using Timed = std::tuple<std::string, float>;

TEST(QuizSounds, AnswerAndMusicLists) {
  // One reader serves the three lists below, which are compared by file name alone.
  auto name = [](const SoundConfig::Sound& sound) { return sound.name; };
  const std::string right[] = {"yx/game_yx_right1.ogg", "yx/game_yx_right2.ogg",
                               "yx/game_yx_right3.ogg"};
  const std::string wrong[] = {"yx/game_yx_wrong1.ogg", "yx/game_yx_wrong2.ogg"};
  const std::string music[] = {"quib_yx/bg2.ogg", "quib_yx/bg3.ogg"};
  expectRows(SoundConfig::answerRightSound(), name, right);
  expectRows(SoundConfig::answerErrorSound(), name, wrong);
  expectRows(SoundConfig::gameMusic(), name, music);
}

TEST(QuizSounds, TheMascotsVoiceLinesWithTheirLengths) {
  const Timed expected[] = {{"quib_yx/quib2_sel_1.ogg", 2.5f}, {"quib_yx/quib2_sel_2.ogg", 2.5f},
                            {"quib_yx/quib2_sel_3.ogg", 3.5f}, {"quib_yx/quib2_sel_4.ogg", 3.5f},
                            {"quib_yx/quib2_sel_5.ogg", 4.1f}, {"quib_yx/quib2_sel_6.ogg", 3.5f},
                            {"quib_yx/quib2_sel_7.ogg", 3.1f}};
  // Compares name and length together, so a right length on the wrong file still fails.
  expectRows(
      SoundConfig::weskoSound(),
      [](const SoundConfig::TimedSound& s) { return Timed(s.name, s.time); }, expected);
}

// The sound file of a tip is held in pic_name; the other sound rows keep theirs in name.
Timed tipFields(const SoundConfig::TipSound& tip) { return {tip.pic_name, tip.time}; }

// The keyed tips are separate members, not a list, so they are copied into a vector that
// expectRows() can take. The selection scene's tips are a list already and are compared directly.
TEST(QuizSounds, TipVoiceLinesByKeyAndForTheSelectionScene) {
  const SoundConfig::GameStartTipSound& tips = SoundConfig::gameStartTipSound();
  // toy, connectLine, countNum, equalNum, imageFull, imageFull2, imageFull3, regularOrder
  const std::vector<SoundConfig::TipSound> keyed = {
      tips.toy,       tips.connectLine, tips.countNum,   tips.equalNum,
      tips.imageFull, tips.imageFull2,  tips.imageFull3, tips.regularOrder};
  const Timed expectedKeyed[] = {
      {"quib_yx/quib2_play_6.ogg", 4.6f}, {"quib_yx/quib2_play_7.ogg", 4},
      {"quib_yx/quib2_play_1.ogg", 4},    {"quib_yx/quib2_play_5.ogg", 3.5f},
      {"quib_yx/quib2_play_2.ogg", 3.7f}, {"quib_yx/quib2_play_3.ogg", 1.5f},
      {"quib_yx/quib2_play_4.ogg", 4},    {"quib_yx/quib2_play_8.ogg", 3.3f}};
  // A failure names the row by its place in keyed, counted from 1: "row 3" is countNum.
  expectRows(keyed, tipFields, expectedKeyed);
  const Timed expectedSelScene[] = {{"quib_yx/quib2_sel_3.ogg", 3.5f},
                                    {"quib_yx/quib2_sel_4.ogg", 3.5f},
                                    {"quib_yx/quib2_sel_5.ogg", 4.1f},
                                    {"quib_yx/quib2_sel_6.ogg", 3.5f},
                                    {"quib_yx/quib2_sel_7.ogg", 2.7f}};
  expectRows(tips.selScene, tipFields, expectedSelScene);
}

// Pins down that the two tables disagree on purpose of the data: 3.1 in one and 2.7 in the other
// for one file. Making them equal would fail here.
TEST(QuizSounds, TheSameVoiceLineHasTwoLengths) {
  const SoundConfig::TimedSound& mascot = SoundConfig::weskoSound().back();
  const SoundConfig::TipSound& selection = SoundConfig::gameStartTipSound().selScene.back();
  // The lengths are worth comparing only if both last rows name this file, so a row added at
  // either end stops the test here.
  ASSERT_EQ(mascot.name, "quib_yx/quib2_sel_7.ogg");
  ASSERT_EQ(selection.pic_name, "quib_yx/quib2_sel_7.ogg");
  EXPECT_FLOAT_EQ(mascot.time, 3.1f);
  EXPECT_FLOAT_EQ(selection.time, 2.7f);
}

}  // namespace
