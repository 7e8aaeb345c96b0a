// Start-up: settings, search paths, the random seed, the save files, the host commands and
// the first scene.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>

#include "engine/armature/ArmatureDataManager.h"
#include "engine/assets/FileUtils.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "src/app/MyApp.h"
#include "src/app/StartupChecks.h"
#include "src/app/common/CommonPath.h"
#include "src/app/elements/SceneMgr.h"
#include "src/app/scenes/SushiScene.h"
#include "src/config.h"
#include "tests/support/GameDriver.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestPaths.h"

using nlohmann::json;
using testsupport::GameDriver;

namespace {

// Binary mode and the unformatted iterators keep every byte, white space included. A file that
// cannot be opened gives an empty string, which readSave then refuses by its size.
std::string readBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Reads four bytes, lowest first: 10 00 00 00 in hex gives 16. The cast to uint8_t comes before
// the widening, since a negative char would otherwise fill the upper bits with ones. The caller
// makes sure that at + 3 is inside the string.
uint32_t le32(const std::string& b, size_t at) {
  return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 |
         uint32_t(uint8_t(b[at + 2])) << 16 | uint32_t(uint8_t(b[at + 3])) << 24;
}

// XXTEA decryption with the usual byte framing (key zero-padded to 16 bytes, little-endian
// words, a trailing length word), written from the algorithm's description so that the
// check does not lean on the engine's own cipher.
std::optional<std::string> decipher(const std::string& cipher, const std::string& keyText) {
  // The cipher works on whole 32-bit words and needs at least two of them, as each word is mixed
  // with its neighbours.
  if (cipher.size() < 8 || cipher.size() % 4 != 0) return std::nullopt;
  uint32_t k[4] = {0, 0, 0, 0};
  // Packs the key four characters to a word, lowest byte first: character 5 goes to bits 8 to 15
  // of k[1]. Characters past the sixteenth are not used, and a shorter key leaves zeros.
  for (size_t i = 0; i < 16 && i < keyText.size(); ++i)
    k[i / 4] |= uint32_t(uint8_t(keyText[i])) << (8 * (i % 4));
  const size_t n = cipher.size() / 4;
  std::vector<uint32_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = le32(cipher, 4 * i);
  const uint32_t delta = 0x9E3779B9;
  // Fewer words mean more rounds: n = 2 gives 6 + 26 = 32, n = 13 gives 10. Decryption starts from
  // the sum that encryption ended with and takes one delta off per round, so it reaches 0 exactly
  // after the last one; the wrap at 32 bits does no harm.
  uint32_t sum = uint32_t(6 + 52 / n) * delta;
  uint32_t y = v[0], z;
  // The mixing term for word p: yy is the word after it, zz the word before it, both taken in a
  // ring, and e shifts which key word is used from round to round.
  auto mx = [&](uint32_t s, uint32_t yy, uint32_t zz, size_t p, uint32_t e) {
    return (((zz >> 5) ^ (yy << 2)) + ((yy >> 3) ^ (zz << 4))) ^ ((s ^ yy) + (k[(p & 3) ^ e] ^ zz));
  };
  while (sum != 0) {
    const uint32_t e = (sum >> 2) & 3;
    // Goes from the last word down, the reverse of encryption. The word after p has already been
    // restored in this step order, while the one before p still holds its enciphered value, which
    // is just the pair encryption had when it changed word p.
    for (size_t p = n - 1; p > 0; --p) {
      z = v[p - 1];
      y = v[p] -= mx(sum, y, z, p, e);
    }
    // Word 0 closes the ring: the word before it is the last one, already restored in this round.
    // The new y carries over as the neighbour after the last word in the next round.
    z = v[n - 1];
    y = v[0] -= mx(sum, y, z, 0, e);
    sum -= delta;
  }
  const uint32_t m = v[n - 1];
  const size_t bytes = 4 * n;
  // The text fills all words but the last, with 0 to 3 bytes of padding, so for n = 3 the length
  // must be 5 to 8. A wrong key mostly gives a length outside that range. A length near 2^32 is
  // refused too, because m + 7 wraps to a small number.
  if (m + 7 < bytes || m > bytes - 4) return std::nullopt;
  std::string out(m, '\0');
  for (size_t i = 0; i < m; ++i) out[i] = char((v[i / 4] >> (8 * (i % 4))) & 0xFF);
  return out;
}

// A save file: a 20-byte header ("STF1", payload length, CRC, key check), then `data`.
json readSave(const std::filesystem::path& path) {
  // Failures come back as a JSON string that names the step, so a comparison with the expected
  // value fails and prints the reason.
  const std::string bytes = readBytes(path);
  // The size test must stay first: it guarantees the header is there before le32 reads bytes 4 to
  // 7. The stored length must match the rest of the file exactly, so a cut or extended file is
  // refused.
  if (bytes.size() < 20 || bytes.compare(0, 4, "STF1") != 0 || le32(bytes, 4) != bytes.size() - 20)
    return "bad envelope";
  auto plain = decipher(bytes.substr(20), GAME_STATE_KEY);
  if (!plain) return "does not decipher";
  // With exceptions off, text that is not JSON gives a discarded value instead of a throw.
  return json::parse(*plain, nullptr, false);
}

// Records whether a scene existed when each host command went out.
class ProbeBridge : public engine::HostBridge {
 public:
  // Drops the argument and does not call the callback, so a command that waits for an answer gets
  // none from this bridge.
  void commonCall(const std::string& command, const std::string&, engine::HostCallback) override {
    calls.push_back({command, engine::Director::instance().runningScene() != nullptr});
  }
  std::vector<std::pair<std::string, bool>> calls;
};

TEST(Startup, SecretSettingsAreWellFormedAndTheEnvironmentOverridesThem) {
  EXPECT_EQ(GAME_STATE_KEY.size(), 18u);
  EXPECT_EQ(GAME_STATE_KEY.find_first_not_of(
                "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_"),
            std::string::npos);
  EXPECT_EQ(BD_KEY1.size(), 8u);
  EXPECT_EQ(BD_KEY1.find_first_not_of("0123456789abcdefABCDEF"), std::string::npos);
  EXPECT_EQ(BD_KEY1, BD_KEY2);

  struct Case {
    const char* env;  // null: unset
    const char* expected;
  };
  // Null and "" both fall back to the built value, and so does "0123abcx", because x is no hex
  // digit. Only a value that passes the given check replaces it.
  const Case cases[] = {
      {nullptr, "built"}, {"", "built"}, {"0123abcd", "0123abcd"}, {"0123abcx", "built"}};
  for (const Case& c : cases) {
    if (c.env)
      setenv("SNACK_TEST_SECRET", c.env, 1);
    else
      unsetenv("SNACK_TEST_SECRET");
    EXPECT_EQ(secretSetting("SNACK_TEST_SECRET", "built", isHostKeyText), c.expected)
        << (c.env ? c.env : "unset");
  }
  // The environment belongs to the whole process, so the variable must not stay set for later
  // tests.
  unsetenv("SNACK_TEST_SECRET");
}

TEST(Startup, SecretOverridesAreHeldToTheBuildRulesAndRefusedWithoutTheirValue) {
  struct Rule {
    std::string text;
    bool stateKey, hostKey;
  };
  // The refused rows each miss their form by one step: one character too few, one too many, or one
  // outside the allowed set. No text passes both checks, as the lengths differ.
  const Rule rules[] = {
      {"", true, false},
      {"Ab3_Ab3_Ab3_Ab3_Ab", true, false},
      {"Ab3_Ab3_Ab3_Ab3_A", false, false},    // 17
      {"Ab3_Ab3_Ab3_Ab3_Abc", false, false},  // 19
      {"Ab3_Ab3_Ab3_Ab3-Ab", false, false},   // '-'
      {"Ab3 Ab3_Ab3_Ab3_Ab", false, false},   // space
      {"5e3a9C17", false, true},
      {"5e3a9c1", false, false},
      {"5e3a9c17f", false, false},
      {"5e3a9g17", false, false},
  };
  for (const Rule& r : rules) {
    EXPECT_EQ(isGameStateKeyText(r.text), r.stateKey) << r.text;
    EXPECT_EQ(isHostKeyText(r.text), r.hostKey) << r.text;
  }

  testsupport::ScopedEnv stateKey("SNACK_GAME_STATE_KEY", nullptr);
  testsupport::ScopedEnv hostKey1("SNACK_BD_KEY1", "5e3a9c17");
  testsupport::ScopedEnv hostKey2("SNACK_BD_KEY2", nullptr);
  // The starting point: one valid override and two unset variables give no complaint, so the lines
  // below come from the bad value.
  EXPECT_EQ(secretSettingsProblem(), "");
  for (const char* name : {"SNACK_GAME_STATE_KEY", "SNACK_BD_KEY1", "SNACK_BD_KEY2"}) {
    SCOPED_TRACE(name);
    // 16 characters with hyphens fit neither the 18-character nor the 8-digit form, so one value
    // serves for all three variables.
    const char* secret = "secret-value-XYZ";
    testsupport::ScopedEnv bad(name, secret);
    const std::string line = secretSettingsProblem();
    // The line has to name the variable without giving its value, since it may end up in a log.
    EXPECT_NE(line.find(name), std::string::npos) << line;
    EXPECT_EQ(line.find(secret), std::string::npos) << line;
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
  }
}

TEST(Startup, ABadSettingOrNoResourceTreeIsRefusedWithOneLineBeforeAnyDevice) {
  struct Case {
    std::string scene, root;
    std::optional<int> status;
    const char* mentions;
  };
  const std::string tree = testsupport::buildDir();  // holds the generated res/
  const std::string noTree = testsupport::fixturesDir();
  // No status means the start may go on. A scene that cannot be entered gives 2, a missing
  // resource tree gives 1, and NodeKinds is let through without a tree.
  const Case cases[] = {
      {"", tree, std::nullopt, ""},
      {"SelScene", tree, std::nullopt, ""},
      {"NodeKinds", noTree, std::nullopt, ""},
      {"NoSuchScene", tree, 2, "NoSuchScene"},
      {"LoadingScene", tree, 2, "cannot be entered directly"},
      {"", noTree, 1, noTree.c_str()},
      {"", tree + "/nowhere", 1, "no resource tree"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene + " " + c.root);
    std::vector<std::string> lines;
    engine::LogSink previous = engine::setLogSink(
        [&](engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
    engine::AppOptions options;
    options.scene = c.scene;
    options.resourceRoot = c.root;
    EXPECT_EQ(refusedStart(options), c.status);
    // Put back before the checks: the sink refers to the local lines, and a failing ASSERT leaves
    // the test at once, which would leave the sink pointing at a vector that is gone.
    engine::setLogSink(previous);
    if (c.status) {
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_NE(lines[0].find(c.mentions), std::string::npos) << lines[0];
    } else {
      EXPECT_TRUE(lines.empty());
    }
  }
}

TEST(Startup, ErrorHookPrintsTheMessageAndTraceBetweenLinesOfDashes) {
  std::vector<std::string> lines;
  engine::LogSink previous = engine::setLogSink(
      [&](engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
  __G__TRACKBACK__("something broke");
  engine::setLogSink(previous);

  const std::string dashes(40, '-');
  // Must be an ASSERT, since the checks below read lines[1] and the last line.
  ASSERT_GE(lines.size(), 4u) << "dashes, message, at least one trace line, dashes";
  EXPECT_EQ(lines.front(), dashes);
  // rfind with position 0 tests for a prefix, so more text may follow the message on its line.
  EXPECT_EQ(lines[1].rfind("C++ ERROR: something broke", 0), 0u) << lines[1];
  EXPECT_EQ(lines.back(), dashes);
  // Covers the trace lines only, from index 2 to the one before the last, so the dashes frame the
  // output and do not split it.
  for (size_t i = 2; i + 1 < lines.size(); ++i) EXPECT_NE(lines[i], dashes) << i;
}

TEST(Startup, SearchPathsDependOnThePlatform) {
  struct Case {
    engine::Platform platform;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {engine::Platform::Linux, {"res/"}},
      {engine::Platform::Android, {"res/"}},
      {engine::Platform::IOS, {"res/"}},
      {engine::Platform::Windows, {"pre_src/", "pre_res/", "res/"}},
      {engine::Platform::MacOS, {"pre_src/", "pre_res/", "res/"}},
  };
  for (const Case& c : cases) {
    GameDriver::Options options;
    options.platform = c.platform;
    GameDriver game(options);
    addEntrySearchPaths(c.platform);
    game.boot();
    // Compares the whole list in order. It would also fail if paths from an earlier pass were
    // still there, as each platform gets its own driver.
    EXPECT_EQ(engine::FileUtils::instance().searchPaths(), c.expected)
        << engine::platformName(c.platform);
  }
}

TEST(Startup, StartsInTheSameClockSecondGiveTheSameRandomSequence) {
  auto sequenceFor = [](int64_t second) {
    GameDriver::Options options;
    options.clockSeconds = second;
    GameDriver game(options);
    game.boot();
    std::vector<uint32_t> out;
    // Drawn after boot, so whatever start-up itself takes from the generator has to repeat as
    // well. Five 32-bit numbers make a chance match between two seeds very unlikely.
    for (int i = 0; i < 5; ++i) out.push_back(engine::globalRandom().nextU32());
    return out;
  };
  EXPECT_EQ(sequenceFor(1700000000), sequenceFor(1700000000));
  EXPECT_NE(sequenceFor(1700000000), sequenceFor(1700000001));
}

TEST(Startup, FirstStartWritesTheSaveFilesAndASecondStartLeavesThem) {
  const auto folder =
      std::filesystem::temp_directory_path() / ("snack_startup_" + std::to_string(getpid()));
  // A folder left by a broken-off run with the same process id would turn the first start into a
  // second one.
  std::filesystem::remove_all(folder);
  GameDriver::Options options;
  options.writableFolder = folder;
  std::string version, levels;
  {
    GameDriver game(options);
    game.boot();
    EXPECT_EQ(readSave(folder / "version.dat"), json(1));
    EXPECT_EQ(readSave(folder / "levels.dat"),
              json({{"cur_fnbtn", 4}, {"star_num", 100}, {"clothes_data", {0, 0, 0, 0, 0}}}));
    // Kept as raw bytes, header included, so the second start is checked for leaving the files as
    // they are and not just for the same values.
    version = readBytes(folder / "version.dat");
    levels = readBytes(folder / "levels.dat");
  }
  {
    GameDriver game(options);
    game.boot();
    EXPECT_EQ(readBytes(folder / "version.dat"), version);
    EXPECT_EQ(readBytes(folder / "levels.dat"), levels);
  }
  std::filesystem::remove_all(folder);
}

// A game that ends inside a kitchen takes the kitchen's armature files with it: a game
// started again in the same process registers them anew and loads their sheets again, also
// when their frames were dropped in between.
TEST(Startup, AGameEndedInAKitchenLeavesNoArmatureFileAndTheNextStartLoadsItsSheets) {
  const engine::ArmatureDataManager& registry = engine::ArmatureDataManager::instance();
  // The list comes from the scene class itself, so the test follows any change to the kitchen's
  // files.
  const std::vector<std::string> files = SushiScene::boneList(json::array());
  const std::string sheet =
      zq::getPicPath("cook_rbll_sushi/Bone/Game_cook_rbll_nmj/Game_cook_rbll_nmj0.plist");
  GameDriver::Options options;
  options.firstScene = "SushiScene";
  for (int start = 1; start <= 2; ++start) {
    {
      GameDriver game(options);
      game.boot();
      ASSERT_TRUE(game.waitForScene("SushiScene", 15)) << "start " << start;
      for (const std::string& file : files)
        EXPECT_TRUE(registry.isRegistered(zq::getPicPath(file))) << file << ", start " << start;
      EXPECT_TRUE(engine::SpriteFrameCache::instance().isSheetLoaded(sheet)) << "start " << start;
    }
    // The driver was destroyed with the block above, so this looks at what an ended game leaves in
    // the registry, which lives on.
    for (const std::string& file : files)
      EXPECT_FALSE(registry.isRegistered(zq::getPicPath(file))) << file << " after start " << start;
    // Drops the frames between the two starts. The second start then passes the sheet check only
    // if it really loads the sheet again.
    engine::SpriteFrameCache::instance().removeAll();
  }
}

// Without a folder given, the saves go to a folder named after the game in the user's data
// folder, not to the engine's default one that any program on the engine would share.
TEST(Startup, SavesGoToTheGamesOwnFolderInTheUserDataFolder) {
  const auto dataHome =
      std::filesystem::temp_directory_path() / ("snack_datahome_" + std::to_string(getpid()));
  std::filesystem::remove_all(dataHome);
  {
    // Both variables are set for this test, so the result does not depend on the environment it
    // runs in, and the saves stay out of the user's real data folder.
    testsupport::ScopedEnv dir("SNACK_WRITABLE_DIR", nullptr);
    testsupport::ScopedEnv xdg("XDG_DATA_HOME", dataHome.c_str());
    GameDriver game;
    engine::FileUtils::instance().setWritableFolder("");  // no test folder: the game's choice
    game.boot();
    EXPECT_EQ(readSave(dataHome / "snackstreet" / "version.dat"), json(1));
    EXPECT_FALSE(std::filesystem::exists(dataHome / "app"));
  }
  std::filesystem::remove_all(dataHome);
}

TEST(Startup, HostCommandsGoOutBeforeAnySceneAndTheTitleIsEnteredWithoutLoading) {
  GameDriver game;
  auto probe = std::make_shared<ProbeBridge>();
  // Must be in place before boot, which sends the commands. The debug bridge writes each command
  // to the log and hands it on to the probe.
  engine::setHostBridge(std::make_shared<DebugHostBridge>(probe));
  game.boot();

  ASSERT_GE(probe->calls.size(), 3u);
  // The false in each pair says that no scene was running yet when the command went out.
  const std::pair<std::string, bool> expected[] = {
      {"initbdkey1", false}, {"initbdkey2", false}, {"initload", false}};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(probe->calls[i], expected[i]) << i;

  // The debug output names the commands with the keys masked, and no key appears anywhere.
  EXPECT_TRUE(game.logContains("host command: initbdkey1(\"****\")"));
  EXPECT_TRUE(game.logContains("host command: initbdkey2(\"****\")"));
  EXPECT_TRUE(game.logContains("host command: initload(\"\")"));
  for (const std::string& line : game.logLines()) {
    // One search covers both host keys, since the settings test holds BD_KEY1 and BD_KEY2 equal.
    EXPECT_EQ(line.find(BD_KEY1), std::string::npos) << line;
    EXPECT_EQ(line.find(GAME_STATE_KEY), std::string::npos) << line;
  }

  // The title's armature files load first; no other scene runs meanwhile.
  for (int i = 0; i < 60 && game.sceneName().empty(); ++i) game.step();
  EXPECT_EQ(game.sceneName(), "StartScene");
  ASSERT_EQ(SceneMgr->existScenes.size(), 1u);
  EXPECT_EQ(SceneMgr->existScenes[0].entry.name, "StartScene");
  // Long enough for a loading scene to have given way to another scene, so a change still under
  // way would show here.
  game.advance(4);
  EXPECT_EQ(game.sceneName(), "StartScene") << "no loading scene leads to the first scene";
}

TEST(Startup, TheRecordedHostCommandsCarryTheKeysAndTheMusicVolumeIsSet) {
  GameDriver game;
  game.boot();
  const auto& calls = game.host().calls();
  // Guards the indexing below; later commands are allowed, but these three must come first and in
  // this order.
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls[0].command, "initbdkey1");
  EXPECT_EQ(calls[0].argument, BD_KEY1);
  EXPECT_EQ(calls[1].command, "initbdkey2");
  EXPECT_EQ(calls[1].argument, BD_KEY2);
  EXPECT_EQ(calls[2].command, "initload");
  EXPECT_EQ(calls[2].argument, "");
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(calls[i].hasCallback);
  // The title sets its own volumes when it is entered: the start-up volume is the first one.
  const engine::AudioRecord* firstVolume = nullptr;
  // Takes the earliest volume record only: once firstVolume is set, later matches are passed over.
  for (const auto& record : game.audio().records())
    if (record.what == engine::AudioRecord::What::MusicVolume && !firstVolume)
      firstVolume = &record;
  ASSERT_NE(firstVolume, nullptr);
  EXPECT_FLOAT_EQ(firstVolume->volume, 0.4f);
}

TEST(Startup, BackgroundPausesAndForegroundResumesAllAudio) {
  GameDriver game;
  game.boot();
  // No frame is run between the call and the check, so pausing and resuming must take effect
  // within the calls themselves.
  game.app().applicationDidEnterBackground();
  EXPECT_TRUE(game.audio().paused());
  game.app().applicationWillEnterForeground();
  EXPECT_FALSE(game.audio().paused());
}

}  // namespace
