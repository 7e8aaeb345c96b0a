// Save files: first-start contents, the envelope, typed getters, the cache, and what
// happens to files that do not read (other key, truncated, garbage, a crash mid-write).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/Xxtea.h"
#include "src/app/MyApp.h"
#include "src/app/elements/DatDefine.h"
#include "src/app/elements/GameStateMgr.h"
#include "src/app/elements/GoldMgr.h"
#include "tests/support/KilledSave.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Writes saves through GameStateMgr and checks the files on disk with a decoder of its own, so
// that a mistake made alike in the store's writing and reading still shows. Each test works in a
// fresh folder and collects the log lines in memory. Calling bind again on the same folder plays
// the part of a restart: the next read comes from the file instead of the cache. The damage and
// crash tests change or interrupt a file between two such starts, then check what is read and what
// is kept aside.
const std::string kKey = "Test_key_0123456789";  // any key: the game never sees this one
const std::string kOtherKey = "Other_key_98765432";

std::string readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Lowest byte first: the bytes 05 01 00 00 give 0x0105, or 261. The cast keeps a byte above 0x7f
// from being sign-extended into the higher bits. The caller must make sure that four bytes exist
// at the offset.
uint32_t le32(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
  return v;
}

// Reads a save file the way this test understands the store's framing: a 20-byte header
// ("STF1", payload length, CRC, key check) and then the record's `data`; `data` is the JSON
// text, enciphered under the key when there is one.
json decodeSaveFile(const fs::path& path, const std::string& key) {
  std::string bytes = readBytes(path);
  // Failures come back as JSON strings, so a comparison with the expected object fails and prints
  // the reason. The CRC and the key check are not verified here.
  if (bytes.size() < 20 || bytes.compare(0, 4, "STF1") != 0) return "not a save file";
  const uint32_t length = le32(bytes, 4);
  // The length must match exactly: 30 bytes of data mean a file of 50, so both missing and
  // trailing bytes are noticed.
  if (bytes.size() != 20 + length) return "wrong length";
  std::string data = bytes.substr(20);
  if (!key.empty()) {
    auto plain = engine::xxteaDecrypt(data, key);
    if (!plain) return "does not decipher";
    data = *plain;
  }
  // With exceptions off, bad text gives a discarded value, which equals no expected content.
  return json::parse(data, nullptr, false);
}

class GameStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("snack_gamestate_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    // The name of a parameterized test contains a slash, which makes the folder a nested one, so
    // the parent directories must be created as well.
    fs::create_directories(folder_);
    // The sink captures this fixture, so TearDown has to put the previous one back before the
    // fixture is destroyed.
    previousSink_ = engine::setLogSink(
        [this](engine::LogLevel, std::string_view line) { log_.emplace_back(line); });
    // The hook is static and outlives a test, so it is cleared on both sides of each one.
    GameStateMgr::setSaveStepHook(nullptr);
    GameStateMgr::bind(folder_, kKey);
  }
  void TearDown() override {
    engine::setLogSink(previousSink_);
    GameStateMgr::setSaveStepHook(nullptr);
    fs::remove_all(folder_);
  }
  bool logged(const std::string& text) const {
    for (const auto& line : log_)
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
  std::vector<fs::path> keptAside(const std::string& file) const {
    std::vector<fs::path> out;
    // Searching backwards from position 0 can only match at the start, so this is a prefix test:
    // for "s.dat" it takes names that begin with "s.dat.bad-".
    for (const auto& e : fs::directory_iterator(folder_))
      if (e.path().filename().string().rfind(file + ".bad-", 0) == 0) out.push_back(e.path());
    return out;
  }

  fs::path folder_;
  std::vector<std::string> log_;
  engine::LogSink previousSink_;
};

TEST_F(GameStateTest, FirstStartWritesInitialFilesAndLaterStartsLeaveThem) {
  GameStateMgr::initFile();
  EXPECT_EQ(decodeSaveFile(folder_ / "version.dat", kKey), json(1));
  EXPECT_EQ(decodeSaveFile(folder_ / "levels.dat", kKey),
            json({{"cur_fnbtn", 4}, {"star_num", 100}, {"clothes_data", {0, 0, 0, 0, 0}}}));

  const std::string version = readBytes(folder_ / "version.dat");
  const std::string levels = readBytes(folder_ / "levels.dat");
  // Equal bytes alone would not reveal a rewrite of the same content; the modification time does.
  const auto levelsTime = fs::last_write_time(folder_ / "levels.dat");
  GameStateMgr::bind(folder_, kKey);
  GameStateMgr::initFile();
  EXPECT_EQ(readBytes(folder_ / "version.dat"), version);
  EXPECT_EQ(readBytes(folder_ / "levels.dat"), levels);
  EXPECT_EQ(fs::last_write_time(folder_ / "levels.dat"), levelsTime);
}

// The first coin award of a fresh save folder reads gold.dat before it exists: that is no
// fault, so it gives no line; the file is then written as usual.
TEST_F(GameStateTest, FileNotWrittenYetReadsEmptyWithoutALine) {
  EXPECT_EQ(GameStateMgr::getInteger(GOLD_DAT, "win_gold"), 0);
  GameStateMgr::setValue(GOLD_DAT, "win_gold", 5);
  EXPECT_TRUE(log_.empty()) << log_.front();
  EXPECT_EQ(decodeSaveFile(folder_ / GOLD_DAT, kKey), json({{"win_gold", 5}}));
}

TEST_F(GameStateTest, EnvelopeIsEncipheredUnderTheKeyOrPlainWithoutOne) {
  GameStateMgr::setValue("a.dat", "k", "value");
  // Skips the 20-byte header, so only the enciphered data is searched for the readable text.
  const std::string cipher = readBytes(folder_ / "a.dat").substr(20);
  EXPECT_EQ(cipher.find("value"), std::string::npos);
  EXPECT_EQ(decodeSaveFile(folder_ / "a.dat", kKey), json({{"k", "value"}}));

  GameStateMgr::bind(folder_, "");
  GameStateMgr::setValue("b.dat", "k", "value");
  EXPECT_EQ(readBytes(folder_ / "b.dat").substr(20), R"({"k":"value"})");
  GameStateMgr::bind(folder_, "");
  EXPECT_EQ(GameStateMgr::getValue("b.dat", "k"), "value");
}

TEST_F(GameStateTest, TypedGettersGiveDefaultsOnlyForAbsentOrFalseValues) {
  GameStateMgr::setData("t.dat",
                        json{{"zero", 0}, {"text", "abc"}, {"no", false}, {"list", {1, 2}}});
  GameStateMgr::bind(folder_, kKey);  // read back from the file, not the cache
  struct Case {
    const char* what;
    // The getters share one signature and return JSON, so one table can hold them all, including
    // cases where the stored type is not the one the getter is named for.
    json (*get)(const std::string&, const std::string&);
    const char* key;
    json expected;
  };
  // A getter's default stands in for an absent or false value and nothing else: getInteger turns
  // "no" into 0 but returns "abc" as it is, and getString returns the number 0 unchanged.
  const Case cases[] = {
      {"getInteger absent", GameStateMgr::getInteger, "missing", 0},
      {"getInteger false", GameStateMgr::getInteger, "no", 0},
      {"getInteger text", GameStateMgr::getInteger, "text", "abc"},
      {"getInt absent", GameStateMgr::getInt, "missing", 0},
      {"getString absent", GameStateMgr::getString, "missing", ""},
      {"getString false", GameStateMgr::getString, "no", ""},
      {"getString zero", GameStateMgr::getString, "zero", 0},
      {"getBool absent", GameStateMgr::getBool, "missing", false},
      {"getBool zero", GameStateMgr::getBool, "zero", 0},
      {"getBool false", GameStateMgr::getBool, "no", false},
      {"getValue list", GameStateMgr::getValue, "list", json({1, 2})},
      {"getValue absent", GameStateMgr::getValue, "missing", nullptr},
  };
  // JSON equality keeps 0 and false apart, so the getBool cases prove that a stored zero is not
  // turned into a boolean.
  for (const Case& c : cases) EXPECT_EQ(c.get("t.dat", c.key), c.expected) << c.what;
  EXPECT_EQ(*GameStateMgr::getTable("t.dat", "missing"), json::object());
  EXPECT_EQ(*GameStateMgr::getTable("t.dat", "no"), json::object());
}

TEST_F(GameStateTest, GetTableIsTheCachedTableAndTheNextWriteSavesItsChanges) {
  GameStateMgr::setValue("c.dat", "list", json::array({1}));
  // This changes the cache alone; nothing reaches the disk until the write of "n" further down,
  // which saves the whole table.
  GameStateMgr::getTable("c.dat", "list")->push_back(2);
  EXPECT_EQ(GameStateMgr::getValue("c.dat", "list"), json({1, 2}));
  // An absent table is a new one each time: changing it changes nothing, and a second call
  // does not touch what the first caller holds.
  GameStateMgr::Table first = GameStateMgr::getTable("c.dat", "other");
  (*first)["x"] = 9;
  GameStateMgr::Table second = GameStateMgr::getTable("c.dat", "other");
  EXPECT_EQ(*first, json({{"x", 9}}));
  EXPECT_EQ(*second, json::object());
  // Neither getTable call entered "other" into the cache, which is also why it does not appear in
  // the file written next.
  EXPECT_EQ(GameStateMgr::getValue("c.dat", "other"), nullptr);

  GameStateMgr::setValue("c.dat", "n", 5);
  EXPECT_EQ(decodeSaveFile(folder_ / "c.dat", kKey), json({{"list", {1, 2}}, {"n", 5}}));
}

TEST_F(GameStateTest, ChangingOneKeyRewritesTheWholeFile) {
  GameStateMgr::setData("d.dat", json{{"a", 1}, {"b", 2}});
  GameStateMgr::setValue("d.dat", "a", 3);
  EXPECT_EQ(decodeSaveFile(folder_ / "d.dat", kKey), json({{"a", 3}, {"b", 2}}));
  // getData gives access to the cached table, so "c" waits in memory and is saved along with the
  // change to "b".
  GameStateMgr::getData("d.dat")["c"] = 4;
  GameStateMgr::setValue("d.dat", "b", 5);
  EXPECT_EQ(decodeSaveFile(folder_ / "d.dat", kKey), json({{"a", 3}, {"b", 5}, {"c", 4}}));
}

TEST_F(GameStateTest, AlternatingFilesWritesEachToItsOwnFile) {
  // Three rounds must leave i at 2 and j at 12, each alone in its file. A store that kept writing
  // to the file it was last set up for would mix the keys or lose a value.
  for (int i = 0; i < 3; ++i) {
    GameStateMgr::setValue("one.dat", "i", i);
    GameStateMgr::setValue("two.dat", "j", 10 + i);
  }
  EXPECT_EQ(decodeSaveFile(folder_ / "one.dat", kKey), json({{"i", 2}}));
  EXPECT_EQ(decodeSaveFile(folder_ / "two.dat", kKey), json({{"j", 12}}));
  // initFile in between sets the store up for other files; the next write still lands right.
  GameStateMgr::setValue("one.dat", "i", 7);
  GameStateMgr::initFile();
  GameStateMgr::setValue("one.dat", "i", 8);
  EXPECT_EQ(decodeSaveFile(folder_ / "one.dat", kKey), json({{"i", 8}}));
  EXPECT_EQ(decodeSaveFile(folder_ / "levels.dat", kKey)["star_num"], 100);
}

TEST_F(GameStateTest, AValueThatCannotBeEncodedIsRefusedAndTheFileStaysWritable) {
  GameStateMgr::setValue("u.dat", "kept", 1);
  // The bytes ff and fe never occur in UTF-8, so the JSON text cannot be produced.
  const std::string notUtf8 = "\xff\xfe";
  GameStateMgr::setValue("u.dat", "bad", notUtf8);
  EXPECT_TRUE(logged("ERROR, encode fail"));
  // The refused value must leave the cache too; if it stayed, every later write of this file would
  // fail on it again.
  EXPECT_EQ(GameStateMgr::getValue("u.dat", "bad"), nullptr);
  // Emptied so that the next check needs a line logged by setData itself and cannot pass on the
  // one from setValue.
  log_.clear();
  GameStateMgr::setData("u.dat", json{{"kept", 2}, {"bad", notUtf8}});
  EXPECT_TRUE(logged("ERROR, encode fail"));
  // A refused setData is dropped as a whole: "kept" is still 1, not 2, although that part could
  // have been encoded.
  EXPECT_EQ(GameStateMgr::getValue("u.dat", "kept"), 1);

  GameStateMgr::setValue("u.dat", "after", 3);
  GameStateMgr::bind(folder_, kKey);  // a restart
  EXPECT_EQ(GameStateMgr::getData("u.dat"), json({{"kept", 1}, {"after", 3}}));
}

TEST_F(GameStateTest, MissingNamesKeysAndTablesAreProgrammingErrors) {
  EXPECT_THROW(GameStateMgr::getValue("", "k"), GameAssertError);
  EXPECT_TRUE(logged("fileName is nil"));
  EXPECT_THROW(GameStateMgr::setValue("e.dat", "", 1), GameAssertError);
  EXPECT_TRUE(logged("key is nil"));
  EXPECT_THROW(GameStateMgr::setData("e.dat", nullptr), GameAssertError);
  EXPECT_TRUE(logged("data is nil"));
  // Both refused writes stop before they touch the disk.
  EXPECT_FALSE(fs::exists(folder_ / "e.dat"));
}

// A file that does not read gives an empty table, and its bytes are kept aside before the
// next write replaces it.
struct Damage {
  const char* what;
  // Gets the bytes of a good save and returns the ones to put in its place.
  std::string (*damage)(const std::string& good);
  // Text that must be in the log once the next write is done, whether it was logged by the load or
  // by that write.
  const char* errorLine;
};

// The parameter comes from WithParamInterface because GameStateTest already derives from Test, and
// a second Test base would clash.
class UnreadableFileTest : public GameStateTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(UnreadableFileTest, ReadsEmptyAndIsKeptAsideBeforeTheNextWrite) {
  const json original = {{"star_num", 42}, {"name", "kept"}};
  GameStateMgr::setData("s.dat", original);
  const std::string good = readBytes(folder_ / "s.dat");
  const std::string damaged = GetParam().damage(good);
  writeBytes(folder_ / "s.dat", damaged);

  GameStateMgr::bind(folder_, kKey);
  EXPECT_EQ(GameStateMgr::getData("s.dat"), json::object());
  EXPECT_EQ(GameStateMgr::getInteger("s.dat", "star_num"), 0);
  EXPECT_EQ(readBytes(folder_ / "s.dat"), damaged) << "reading must not touch the file";

  GameStateMgr::setValue("s.dat", "star_num", 1);
  EXPECT_TRUE(logged(GetParam().errorLine)) << GetParam().what;
  // A load's error line names the file and what is wrong with it.
  for (const std::string& line : log_) {
    if (line.starts_with("ERROR, load")) {
      EXPECT_NE(line.find("s.dat cannot be read, or is damaged or cut short"), std::string::npos)
          << line;
    }
  }
  auto aside = keptAside("s.dat");
  ASSERT_EQ(aside.size(), 1u) << GetParam().what;
  EXPECT_EQ(readBytes(aside[0]), damaged);
  EXPECT_EQ(decodeSaveFile(folder_ / "s.dat", kKey), json({{"star_num", 1}}));
}

INSTANTIATE_TEST_SUITE_P(
    Damages, UnreadableFileTest,
    ::testing::Values(
        Damage{"truncated", [](const std::string& g) { return g.substr(0, g.size() - 5); },
               "ERROR, load: 2"},
        Damage{"garbage bytes", [](const std::string& g) { return std::string(g.size(), '\x5a'); },
               "ERROR, load: 2"},
        Damage{"one flipped byte",
               [](const std::string& g) {
                 std::string b = g;
                 // The length still matches the header after this flip, so the damage has to be
                 // found from the content.
                 b[b.size() - 1] ^= 0x01;
                 return b;
               },
               "ERROR, load: 2"},
        Damage{
            "envelope fine, content not the game's",
            [](const std::string&) { return engine::encodeStateFile("not a cipher text", kKey); },
            "did not read when it was loaded"}),
    [](const auto& info) {
      // Test names may hold only letters, digits and underscores, so "garbage bytes" becomes
      // "garbage_bytes". The cast is needed because isalnum is undefined for negative values.
      std::string n = info.param.what;
      for (char& c : n)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
      return n;
    });

// A file that is there but cannot be read at its first load (permissions, too many open
// files, an I/O error) is kept aside before the next write, even when it reads again by
// then. Permission bits do not stop root, so the file is made unreadable by putting a
// directory in its place (it opens, but reading fails) and readable again by moving it back.
TEST_F(GameStateTest, FileThatFailedToReadAtItsLoadIsKeptAsideBeforeTheNextWrite) {
  const json original = {{"star_num", 42}, {"name", "kept"}};
  GameStateMgr::setData("o.dat", original);
  fs::rename(folder_ / "o.dat", folder_ / "o.away");
  fs::create_directory(folder_ / "o.dat");

  GameStateMgr::bind(folder_, kKey);
  EXPECT_EQ(GameStateMgr::getData("o.dat"), json::object());
  EXPECT_TRUE(logged("ERROR, load: 2"));

  // From here on the file reads normally, so only the memory of the failed load can make the store
  // keep it aside.
  fs::remove(folder_ / "o.dat");
  fs::rename(folder_ / "o.away", folder_ / "o.dat");
  GameStateMgr::setValue("o.dat", "star_num", 1);
  auto aside = keptAside("o.dat");
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(decodeSaveFile(aside[0], kKey), original);
  EXPECT_EQ(decodeSaveFile(folder_ / "o.dat", kKey), json({{"star_num", 1}}));
}

TEST_F(GameStateTest, FileOfAnotherKeyReadsEmptyAndSurvivesUnderItsOwnKey) {
  const json original = {{"star_num", 77}};
  GameStateMgr::setData("k.dat", original);

  GameStateMgr::bind(folder_, kOtherKey);
  EXPECT_EQ(GameStateMgr::getData("k.dat"), json::object());
  EXPECT_TRUE(logged("ERROR, load: 3 (k.dat was written under another key)"));
  GameStateMgr::setValue("k.dat", "star_num", 1);
  auto aside = keptAside("k.dat");
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(decodeSaveFile(aside[0], kKey), original);
  EXPECT_EQ(decodeSaveFile(folder_ / "k.dat", kOtherKey), json({{"star_num", 1}}));
}

// A crash at any point of a save leaves the previous content whole (or, once the rename is
// done, the new one).
TEST_F(GameStateTest, CrashMidWriteLosesNothing) {
  const json before = {{"star_num", 100}, {"clothes_data", {1, 2, 3}}};
  struct Case {
    engine::SaveStep step;
    const char* what;
    bool newContent;
  };
  const Case cases[] = {
      {engine::SaveStep::Written, "after writing", false},
      {engine::SaveStep::Flushed, "after flushing", false},
      {engine::SaveStep::BeforeRename, "before renaming", false},
      {engine::SaveStep::Renamed, "after renaming", true},
  };
  for (const Case& c : cases) {
    // Each case starts from a clean store and a complete save, so what the previous case left
    // behind cannot affect it.
    GameStateMgr::setSaveStepHook(nullptr);
    GameStateMgr::bind(folder_, kKey);
    GameStateMgr::setData("crash.dat", before);
    ASSERT_TRUE(testsupport::runKilledAtSaveStep(c.step, [] {
      GameStateMgr::setValue("crash.dat", "star_num", 5);
    })) << c.what;
    // The rename turns the temporary file into the save, so whether it exists shows on which side
    // of the rename the process was stopped.
    EXPECT_EQ(fs::exists(folder_ / "crash.dat.tmp"), !c.newContent) << c.what;

    GameStateMgr::bind(folder_, kKey);  // the next start
    json expected = before;
    // After the rename star_num reads 5 instead of 100; clothes_data is the same either way, since
    // the whole table is saved.
    if (c.newContent) expected["star_num"] = 5;
    EXPECT_EQ(GameStateMgr::getData("crash.dat"), expected) << c.what;
    // An interrupted save must not be mistaken for a damaged one, as the file under the real name
    // was whole at every step.
    EXPECT_TRUE(keptAside("crash.dat").empty()) << c.what;
    EXPECT_FALSE(fs::exists(folder_ / "crash.dat.tmp")) << c.what << ": stale temporary file";
  }
}

TEST_F(GameStateTest, AStartRemovesOnlyTheTemporaryFilesOfSaves) {
  writeBytes(folder_ / "gold.dat.tmp", "half a save");
  writeBytes(folder_ / "notes.txt", "not a save");
  writeBytes(folder_ / ".tmp", "no save name");
  fs::create_directory(folder_ / "dir.dat.tmp");
  // Binding alone does the cleaning, before any file is loaded or written.
  GameStateMgr::bind(folder_, kKey);
  EXPECT_FALSE(fs::exists(folder_ / "gold.dat.tmp"));
  EXPECT_TRUE(fs::exists(folder_ / "notes.txt"));
  // The suffix by itself is not enough: a file needs a name in front of ".tmp" to count as the
  // remains of a save.
  EXPECT_TRUE(fs::exists(folder_ / ".tmp"));
  // A directory stays even though its name fits the pattern.
  EXPECT_TRUE(fs::is_directory(folder_ / "dir.dat.tmp"));
}

}  // namespace
