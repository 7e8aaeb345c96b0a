// The saved-state file store: events, envelope, keys, damaged files, atomic saves.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/platform/StateStore.h"

namespace fs = std::filesystem;
using engine::StateError;
using engine::StateEvent;
using engine::StateStore;
using nlohmann::json;

namespace {

// Binary mode keeps every byte as stored, which the comparisons of damaged files rely on. A file
// that cannot be opened reads as an empty string.
std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Replaces the whole content. The stream closes when the function returns, so a store may read the
// file right afterwards.
void writeFile(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// A listener shaped like the game's: JSON then XXTEA under the key, in the field `data`.
struct GameListener {
  std::string key;
  std::vector<StateEvent> events;

  // The callback keeps a pointer to this listener, so the listener must neither move nor go away
  // while a store may still call it.
  engine::StateListener fn() {
    return [this](const StateEvent& e) -> std::optional<json> {
      // Recorded before any decision, so failed operations show up in `events` as well.
      events.push_back(e);
      if (e.errorCode != 0) return std::nullopt;
      if (e.name == "load") return engine::stateValueFromRecord(e.values, key);
      if (e.name == "save") return engine::stateRecordFromValue(e.values, key);
      // Reached for "init", which needs no answer.
      return std::nullopt;
    };
  }
  // -1 means that no event has arrived, which keeps a silent store apart from a success, reported
  // as 0.
  int lastError() const { return events.empty() ? -1 : events.back().errorCode; }
};

class StateStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the unique name over the X characters, so it needs a buffer it can change.
    // Each test gets a folder of its own.
    std::string templ = (fs::temp_directory_path() / "statestore-XXXXXX").string();
    ASSERT_NE(mkdtemp(templ.data()), nullptr);
    dir = templ;
    // The sink writes into this fixture, so it has to be taken out again before the fixture is
    // destroyed; the earlier one is kept for that.
    previousSink = engine::setLogSink(
        [this](engine::LogLevel, std::string_view t) { logLines.emplace_back(t); });
  }
  void TearDown() override {
    engine::setLogSink(previousSink);
    // With an error code, a failed clean-up does not throw and so cannot fail the test.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  // Saves `value` under `key` with a fresh store and listener.
  StateError saveWith(const std::string& name, const std::string& key, const json& value) {
    // A new store for each call means that nothing can be served from memory: what a later load
    // returns has to come from the file.
    StateStore store(dir);
    GameListener listener{key, {}};
    store.init(listener.fn(), name, key);
    return store.save(value);
  }
  // Loads under `key`; returns the value and the error code the listener saw.
  std::pair<std::optional<json>, int> loadWith(const std::string& name, const std::string& key) {
    StateStore store(dir);
    GameListener listener{key, {}};
    store.init(listener.fn(), name, key);
    // Loading must come before lastError(), which reads the event that this call raises.
    std::optional<json> value = store.load();
    return {value, listener.lastError()};
  }

  fs::path dir;
  std::vector<std::string> logLines;
  engine::LogSink previousSink;
};

// Mixes numbers with a nested array, so a round trip covers more than flat fields.
const json kLevels = {{"cur_fnbtn", 4}, {"star_num", 100}, {"clothes_data", {0, 0, 0, 0, 0}}};

TEST_F(StateStoreTest, RoundTripsWithAndWithoutKey) {
  for (const std::string key : {"", "s3cret-key"}) {
    SCOPED_TRACE(key);
    ASSERT_EQ(saveWith("levels.dat", key, kLevels), StateError::None);
    // A bare number has to survive as well as an object does.
    ASSERT_EQ(saveWith("version.dat", key, 1), StateError::None);
    auto [levels, e1] = loadWith("levels.dat", key);
    auto [version, e2] = loadWith("version.dat", key);
    EXPECT_EQ(e1, 0);
    EXPECT_EQ(e2, 0);
    EXPECT_EQ(levels, kLevels);
    EXPECT_EQ(version, json(1));
  }
}

TEST_F(StateStoreTest, KeyedFilesHoldNoPlainTextAndUnkeyedFilesHoldTheJson) {
  ASSERT_EQ(saveWith("plain.dat", "", kLevels), StateError::None);
  ASSERT_EQ(saveWith("hidden.dat", "the-key", kLevels), StateError::None);
  // Searches for the JSON instead of comparing the whole file, because the file holds more than
  // the payload.
  EXPECT_NE(readFile(dir / "plain.dat").find(kLevels.dump()), std::string::npos);
  const std::string hidden = readFile(dir / "hidden.dat");
  EXPECT_EQ(hidden.find("star_num"), std::string::npos);
  EXPECT_EQ(hidden.find("the-key"), std::string::npos);
}

TEST_F(StateStoreTest, EventsCarryNameFileAndEnvelope) {
  StateStore store(dir);
  GameListener listener{"k", {}};
  ASSERT_TRUE(store.init(listener.fn(), "levels.dat", "k"));
  ASSERT_EQ(store.save(kLevels), StateError::None);
  ASSERT_TRUE(store.load());
  // Each successful call raises exactly one event: init, save, load.
  ASSERT_EQ(listener.events.size(), 3u);
  EXPECT_EQ(listener.events[0].name, "init");
  EXPECT_EQ(listener.events[1].name, "save");
  // On "save" the listener gets the plain value; turning it into the enciphered record is the
  // listener's own job.
  EXPECT_EQ(listener.events[1].values, kLevels);
  EXPECT_EQ(listener.events[2].name, "load");
  for (const StateEvent& e : listener.events) {
    EXPECT_EQ(e.fileName, "levels.dat");
    EXPECT_EQ(e.errorCode, 0);
  }
  // "load" hands over the record with its one field `data`, still enciphered.
  const json& record = listener.events[2].values;
  ASSERT_TRUE(record.is_object());
  EXPECT_EQ(record.size(), 1u);
  ASSERT_TRUE(record["data"].is_string());
  EXPECT_EQ(engine::stateValueFromRecord(record, "k"), kLevels);
  // An empty key must not open a record written under "k": the result is empty, not garbage.
  EXPECT_FALSE(engine::stateValueFromRecord(record, ""));
}

TEST_F(StateStoreTest, MissingFileIsReportedAndThenCreated) {
  StateStore store(dir);
  GameListener listener{"", {}};
  store.init(listener.fn(), "version.dat");
  // Having no file yet is no obstacle to init. Only load() reports it, as FileMissing through the
  // listener.
  EXPECT_FALSE(store.exists());
  EXPECT_FALSE(store.load());
  EXPECT_EQ(listener.lastError(), int(StateError::FileMissing));
  ASSERT_EQ(store.save(1), StateError::None);
  EXPECT_TRUE(store.exists());
  EXPECT_EQ(store.path(), dir / "version.dat");
  EXPECT_EQ(store.load(), json(1));
}

TEST_F(StateStoreTest, OtherKeyReadsAsWrongKey) {
  // Three ways to mismatch: a different key, no key for a keyed file, and a key for an unkeyed
  // one.
  const std::pair<const char*, const char*> cases[] = {{"one", "two"}, {"one", ""}, {"", "two"}};
  for (const auto& [writeKey, readKey] : cases) {
    SCOPED_TRACE(std::string(writeKey) + " -> " + readKey);
    ASSERT_EQ(saveWith("levels.dat", writeKey, kLevels), StateError::None);
    auto [value, error] = loadWith("levels.dat", readKey);
    EXPECT_FALSE(value);
    // A whole file under another key must be told apart from a damaged one, which reads as
    // Unreadable.
    EXPECT_EQ(error, int(StateError::WrongKey));
    // Without this, the next round would save over a file with another key, and the store would
    // first set it aside.
    fs::remove(dir / "levels.dat");
  }
}

TEST_F(StateStoreTest, DamagedFileReadsAsErrorAndIsKeptAsideBeforeTheNextSave) {
  ASSERT_EQ(saveWith("levels.dat", "k", kLevels), StateError::None);
  const std::string good = readFile(dir / "levels.dat");
  // The fixed seed makes the garbage the same on every run, so a failure can be repeated.
  engine::Random rng(5);
  std::string garbage;
  for (int i = 0; i < 64; ++i) garbage.push_back(char(rng.range(0, 255)));
  std::string flipped = good;
  // XOR flips a single bit near the end. The byte is sure to differ from before while the length
  // stays the same, so a length check alone would not catch it.
  flipped[flipped.size() - 3] ^= 0x40;
  const std::pair<const char*, std::string> damages[] = {
      {"empty", ""},
      {"cut to 10 bytes", good.substr(0, 10)},
      {"cut by one byte", good.substr(0, good.size() - 1)},
      {"one byte flipped", flipped},
      {"random bytes", garbage},
      {"plain json", kLevels.dump()},
  };
  // Does two jobs: it gives the expected suffix, since earlier copies stay and the rounds end up
  // as .bad-1 to .bad-6, and it makes each saved value different, so stale content would show.
  int n = 0;
  for (const auto& [what, bytes] : damages) {
    SCOPED_TRACE(what);
    ++n;
    writeFile(dir / "levels.dat", bytes);
    auto [value, error] = loadWith("levels.dat", "k");
    EXPECT_FALSE(value);
    EXPECT_EQ(error, int(StateError::Unreadable));
    // Loading alone does not move the file.
    EXPECT_EQ(readFile(dir / "levels.dat"), bytes);

    // Drops whatever the load logged, so the count below covers only the save.
    logLines.clear();
    ASSERT_EQ(saveWith("levels.dat", "k", json{{"star_num", n}}), StateError::None);
    const fs::path aside = dir / ("levels.dat.bad-" + std::to_string(n));
    ASSERT_TRUE(fs::exists(aside));
    EXPECT_EQ(readFile(aside), bytes);
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("levels.dat.bad-" + std::to_string(n)), std::string::npos);
    EXPECT_EQ(loadWith("levels.dat", "k").first, json({{"star_num", n}}));
  }
}

TEST_F(StateStoreTest, WrongKeyFileIsKeptAsideToo) {
  ASSERT_EQ(saveWith("levels.dat", "old", kLevels), StateError::None);
  const std::string before = readFile(dir / "levels.dat");
  ASSERT_EQ(saveWith("levels.dat", "new", json{{"star_num", 1}}), StateError::None);
  EXPECT_EQ(readFile(dir / "levels.dat.bad-1"), before);
  // The copy still opens under its old key, so a player's data is not lost when the key changes.
  EXPECT_EQ(loadWith("levels.dat.bad-1", "old").first, kLevels);
}

TEST_F(StateStoreTest, GoodFileIsReplacedWithoutKeepingCopies) {
  ASSERT_EQ(saveWith("levels.dat", "k", kLevels), StateError::None);
  ASSERT_EQ(saveWith("levels.dat", "k", json{{"star_num", 7}}), StateError::None);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  // Comparing the full listing catches a leftover temporary file as well as a needless copy.
  EXPECT_EQ(names, std::vector<std::string>{"levels.dat"});
  EXPECT_TRUE(logLines.empty());
}

TEST_F(StateStoreTest, RefusedNamesNeverTouchTheDisk) {
  // The store works one level down, so "../escape.dat" would land in `dir`, where the last check
  // can look for it.
  fs::create_directories(dir / "inner");
  StateStore store(dir / "inner");
  // Covers empty and dot names, separators of both kinds, an absolute path, and "x..y", which is
  // refused for its two dots although it names no other folder.
  for (const char* name :
       {"", ".", "..", "../escape.dat", "a/b.dat", "/tmp/abs.dat", "a\\b.dat", "x..y"}) {
    SCOPED_TRACE(name);
    GameListener listener{"", {}};
    EXPECT_FALSE(store.init(listener.fn(), name));
    ASSERT_EQ(listener.events.size(), 1u);
    EXPECT_EQ(listener.events[0].name, "init");
    EXPECT_EQ(listener.events[0].errorCode, int(StateError::BadName));
    // A refused init leaves the store without a usable name, so later calls must keep answering
    // BadName and not fall back to some other file.
    EXPECT_EQ(store.save(kLevels), StateError::BadName);
    EXPECT_FALSE(store.load());
    EXPECT_EQ(listener.lastError(), int(StateError::BadName));
    EXPECT_FALSE(store.exists());
  }
  EXPECT_TRUE(fs::is_empty(dir / "inner"));
  EXPECT_FALSE(fs::exists(dir / "escape.dat"));
}

TEST_F(StateStoreTest, NothingToWriteKeepsThePreviousContent) {
  ASSERT_EQ(saveWith("levels.dat", "", kLevels), StateError::None);
  const std::string before = readFile(dir / "levels.dat");
  // In order: no answer, a value that is not an object, an object without `data`, and `data` that
  // is not a string. None of them is a record that can be written.
  const std::optional<json> answers[] = {std::nullopt, json(5), json{{"other", "x"}},
                                         json{{"data", 3}}};
  for (const auto& answer : answers) {
    StateStore store(dir);
    // Gives the same answer to every event. The answer is held by reference, which works because
    // it outlives the store.
    store.init([&](const StateEvent&) { return answer; }, "levels.dat");
    EXPECT_EQ(store.save(kLevels), StateError::NothingToWrite);
    EXPECT_EQ(readFile(dir / "levels.dat"), before);
  }
}

TEST_F(StateStoreTest, FailedWriteKeepsThePreviousContent) {
  ASSERT_EQ(saveWith("levels.dat", "k", kLevels), StateError::None);
  fs::create_directories(dir / "levels.dat.tmp");  // the temporary file cannot be made
  logLines.clear();
  EXPECT_EQ(saveWith("levels.dat", "k", json{{"star_num", 0}}), StateError::WriteFailed);
  // The temporary file is written first and the real one replaced only at the end, so a failure
  // this early leaves the old content readable.
  EXPECT_EQ(loadWith("levels.dat", "k").first, kLevels);
  ASSERT_EQ(logLines.size(), 1u);
  EXPECT_NE(logLines[0].find("levels.dat"), std::string::npos);

  // A folder that cannot be made at all.
  writeFile(dir / "plainfile", "x");
  // A regular file stands where the parent folder should be, so no folder can be created beneath
  // it.
  StateStore store(dir / "plainfile" / "sub");
  GameListener listener{"", {}};
  store.init(listener.fn(), "version.dat");
  EXPECT_EQ(store.save(1), StateError::WriteFailed);
}

// A save folder that cannot be made or written says so, rather than blaming the file.
TEST_F(StateStoreTest, AFolderThatCannotBeMadeOrWrittenSaysSo) {
  writeFile(dir / "plainfile", "x");
  std::vector<std::pair<fs::path, std::string>> cases = {
      {dir / "plainfile", "cannot create the save folder"},
      {dir / "plainfile" / "sub", "cannot create the save folder"}};
  // Permission bits do not stop root: the unwritable folder is tried only without it.
  if (geteuid() != 0) {
    fs::create_directories(dir / "readonly");
    // Read and execute without write: the folder exists and can be entered, but no file can be
    // created in it. This gives the second message, not the one about creating the folder.
    fs::permissions(dir / "readonly", fs::perms::owner_read | fs::perms::owner_exec);
    cases.emplace_back(dir / "readonly", "cannot write in the save folder");
  }
  for (const auto& [folder, line] : cases) {
    SCOPED_TRACE(folder.string());
    logLines.clear();
    StateStore store(folder);
    GameListener listener{"", {}};
    store.init(listener.fn(), "version.dat");
    EXPECT_EQ(store.save(1), StateError::WriteFailed);
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find(line), std::string::npos) << logLines[0];
    EXPECT_NE(logLines[0].find(folder.string()), std::string::npos) << logLines[0];
  }
  std::error_code ec;  // lets TearDown remove the folder; it is not there under root
  fs::permissions(dir / "readonly", fs::perms::owner_all, ec);
}

// Writes that keep failing log one line per file, and again once a write has worked.
TEST_F(StateStoreTest, AFileWhoseWritesKeepFailingLogsOnceUntilAWriteWorks) {
  StateStore store(dir);
  GameListener listener{"k", {}};
  // Calls init again for each name on the one shared store, so what it remembers about failures
  // has to be kept per file and survive a change of name.
  auto saveTimes = [&](const std::string& name, int times, StateError expected) {
    store.init(listener.fn(), name, "k");
    for (int i = 0; i < times; ++i) EXPECT_EQ(store.save(kLevels), expected) << name;
  };
  fs::create_directories(dir / "levels.dat.tmp");  // the temporary file cannot be made
  fs::create_directories(dir / "version.dat.tmp");
  saveTimes("levels.dat", 5, StateError::WriteFailed);
  EXPECT_EQ(logLines.size(), 1u);
  saveTimes("version.dat", 3, StateError::WriteFailed);
  saveTimes("levels.dat", 2, StateError::WriteFailed);
  // Ten failed saves so far give two lines, one per file. Going back to levels.dat after
  // version.dat does not log it again.
  EXPECT_EQ(logLines.size(), 2u);

  fs::remove(dir / "levels.dat.tmp");
  // One success clears the memory for this file, so the next run of three failures adds one line
  // and brings the total to three.
  saveTimes("levels.dat", 1, StateError::None);
  fs::create_directories(dir / "levels.dat.tmp");
  saveTimes("levels.dat", 3, StateError::WriteFailed);
  EXPECT_EQ(logLines.size(), 3u);
}

TEST_F(StateStoreTest, KeyIsNeverLogged) {
  const std::string key = "do-not-print-me";
  ASSERT_EQ(saveWith("levels.dat", "other", kLevels), StateError::None);
  saveWith("levels.dat", key, kLevels);  // keeps the other-key file aside: logs a line
  fs::create_directories(dir / "levels.dat.tmp");
  saveWith("levels.dat", key, kLevels);  // fails: logs a line
  StateStore store(dir);
  store.init([](const StateEvent&) { return std::nullopt; }, "levels.dat", key);
  store.save(kLevels);  // nothing to write: logs a line
  // Makes sure that there are lines to search; with an empty log the loop below would pass without
  // checking anything.
  ASSERT_GE(logLines.size(), 3u);
  for (const std::string& line : logLines) EXPECT_EQ(line.find(key), std::string::npos) << line;
}

// A save killed at each step leaves either the old or the new content, whole.
TEST_F(StateStoreTest, SaveKilledAtAnyStepLeavesACompleteFile) {
  using engine::SaveStep;
  // The flag tells whether the new content is expected. The rename is the turning point: up to it
  // the old file is untouched, and after it the new one is in place.
  const std::pair<SaveStep, bool> steps[] = {{SaveStep::Written, false},
                                             {SaveStep::Flushed, false},
                                             {SaveStep::BeforeRename, false},
                                             {SaveStep::Renamed, true}};
  const json oldValue = kLevels;
  const json newValue = {{"cur_fnbtn", 1}, {"star_num", 250}, {"clothes_data", {1, 1, 0, 0, 1}}};
  for (const auto& [stopAt, expectNew] : steps) {
    SCOPED_TRACE(int(stopAt));
    ASSERT_EQ(saveWith("levels.dat", "k", oldValue), StateError::None);
    // The save runs in a child process because SIGKILL cannot be caught: no destructor or flush
    // runs, as in a real crash, and the test itself lives on.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      StateStore store(dir);
      GameListener listener{"k", {}};
      store.init(listener.fn(), "levels.dat", "k");
      // A plain copy, because C++17 does not let a lambda capture a structured binding such as
      // stopAt.
      SaveStep target = stopAt;
      store.setSaveStepHook([target](SaveStep s) {
        if (s == target) ::kill(::getpid(), SIGKILL);
      });
      store.save(newValue);
      // _exit leaves at once, so the child does not go on to run the rest of the tests. A normal
      // exit also makes the WIFSIGNALED check fail, which exposes a step that was never reached.
      _exit(3);  // the hook did not stop the save
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    auto [value, error] = loadWith("levels.dat", "k");
    EXPECT_EQ(error, 0);
    EXPECT_EQ(value, expectNew ? newValue : oldValue);
    // The next save works over whatever the crash left behind.
    ASSERT_EQ(saveWith("levels.dat", "k", json{{"after", true}}), StateError::None);
    EXPECT_EQ(loadWith("levels.dat", "k").first, json({{"after", true}}));
    // A save cut short must not make the store treat levels.dat as damaged, so nothing is set
    // aside.
    EXPECT_FALSE(fs::exists(dir / "levels.dat.bad-1"));
  }
}

TEST(StateFile, DecodeRejectsEveryCutOfAGoodFile) {
  const std::string good = engine::encodeStateFile("payload bytes", "key");
  StateError error = StateError::None;
  ASSERT_EQ(engine::decodeStateFile(good, "key", error), std::string("payload bytes"));
  EXPECT_EQ(error, StateError::None);
  // Tries every shorter length, from the empty string to one byte missing, so a cut inside any
  // part of the file is covered.
  for (std::size_t n = 0; n < good.size(); ++n) {
    EXPECT_FALSE(engine::decodeStateFile(good.substr(0, n), "key", error)) << n;
    EXPECT_EQ(error, StateError::Unreadable) << n;
  }
}

}  // namespace
