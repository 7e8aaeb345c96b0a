// The armature-file registry: synchronous and asynchronous registration, sprite sheets
// loaded and unloaded with their files, and data that outlives its registration.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/armature/ArmatureAnimation.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/assets/FileUtils.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "engine/base/Log.h"
#include "engine/base/Tasks.h"
#include "tests/support/TestPaths.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// The file is read in binary, so the text comes back byte for byte. A file that cannot be opened
// gives an empty string, not an error.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Gives each test its own resource tree on disk, an engine asset stack reading from it, and a
// record of the error lines logged meanwhile. Tasks run in deterministic mode, so asynchronous
// work moves on when a test calls drainCompletions or finishAllTasks.
class ArmatureRegistry : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name make the folder unique, so test processes running side by
    // side do not disturb each other.
    root = fs::temp_directory_path() /
           ("snack-armature-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that ended early may have left a folder under the same name; its files must not be
    // found by this test.
    fs::remove_all(root);
    fs::create_directories(root / "duck");
    fs::path fixtures = fs::path(testsupport::fixturesDir()) / "armature";
    // The fixtures are copied because tests add files beside them and delete some; the originals
    // must stay as they are.
    for (const char* f : {"duck.ExportJson", "duck0.plist", "duck0.png"})
      fs::copy_file(fixtures / f, root / "duck" / f);
    files.setResourceRoot(root.string());
    wasDeterministic = deterministicTasks();
    setDeterministicTasks(true);
    // The sink keeps error lines only and drops the other levels. It captures this, so it must be
    // taken out again before the fixture goes.
    previousSink = setLogSink([this](LogLevel level, std::string_view text) {
      std::lock_guard l(errorsMutex);
      if (level == LogLevel::Error) errors.emplace_back(text);
    });
  }
  // Pending tasks are finished first, while the sink, the folder and the objects their callbacks
  // use are still there. Only then are the previous sink and task mode put back, so nothing
  // carries over into the next test.
  void TearDown() override {
    finishAllTasks();
    setLogSink(previousSink);
    setDeterministicTasks(wasDeterministic);
    // With an error code, a folder that cannot be removed does not throw out of the teardown.
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  // The path is relative to root and missing parent folders are made. The stream is a temporary,
  // so the file is flushed and closed by the end of its statement and can be read at once.
  void write(const std::string& rel, const std::string& content) {
    fs::create_directories((root / rel).parent_path());
    std::ofstream(root / rel, std::ios::binary) << content;
  }
  // A copy of the example under another armature name, naming the same sheet.
  void writeDuckCopy(const std::string& rel, const std::string& name) {
    std::string text = slurp(root / "duck/duck.ExportJson");
    // The match includes both quotes, hence the length of 6, so longer names such as "duck_head"
    // and "duck0.plist" stay unchanged. Each search starts again from the front, so the new name
    // must not itself be duck, or the loop would not end.
    for (size_t at; (at = text.find("\"duck\"")) != std::string::npos;)
      text.replace(at, 6, "\"" + name + "\"");
    write(rel, text);
  }
  size_t errorCount() {
    std::lock_guard l(errorsMutex);
    return errors.size();
  }
  // Returns a copy made under the lock, and an empty string when nothing was logged, so it can be
  // streamed into any failed check.
  std::string lastError() {
    std::lock_guard l(errorsMutex);
    return errors.empty() ? "" : errors.back();
  }

  fs::path root;
  // The order of these four matters: members are built from top to bottom, and each one is
  // constructed from those above it.
  FileUtils files;
  TextureCache textures{files};
  SpriteFrameCache frames{textures, files};
  ArmatureDataManager registry{frames, files};
  bool wasDeterministic = false;
  LogSink previousSink;
  std::mutex errorsMutex;
  std::vector<std::string> errors;
};

const std::string kDuck = "duck/duck.ExportJson";

}  // namespace

TEST_F(ArmatureRegistry, SyncRegistrationLoadsDataAndSheets) {
  ASSERT_TRUE(registry.addArmatureFileInfo(kDuck)) << lastError();
  EXPECT_TRUE(registry.isRegistered(kDuck));
  ASSERT_TRUE(registry.armatureData("duck"));
  EXPECT_EQ(registry.animationData("duck")->movementCount(), 2);
  ASSERT_TRUE(registry.textureData("duck_head"));
  EXPECT_FLOAT_EQ(registry.textureData("duck_head")->pivotY, 0.1f);
  // The armature file names its sheet as plain duck0.plist; it is loaded as duck/duck0.plist, that
  // is, from the armature file's own folder.
  EXPECT_TRUE(frames.isSheetLoaded("duck/duck0.plist"));
  ASSERT_TRUE(frames.spriteFrameByName("duck_head.png"));
  EXPECT_EQ(errorCount(), 0u);
}

TEST_F(ArmatureRegistry, RegisteringTwiceIsHarmlessAndUnregisteringDropsEverything) {
  ASSERT_TRUE(registry.addArmatureFileInfo(kDuck));
  // Kept to compare with the pointer after the second call: parsing the file again would give a
  // different object.
  auto first = registry.armatureData("duck");
  EXPECT_TRUE(registry.addArmatureFileInfo(kDuck));
  EXPECT_EQ(registry.armatureData("duck"), first);  // not read again
  registry.removeArmatureFileInfo(kDuck);
  EXPECT_FALSE(registry.isRegistered(kDuck));
  EXPECT_FALSE(registry.armatureData("duck"));
  EXPECT_FALSE(registry.animationData("duck"));
  EXPECT_FALSE(registry.textureData("duck_head"));
  EXPECT_FALSE(frames.spriteFrameByName("duck_head.png"));
  registry.removeArmatureFileInfo(kDuck);  // unknown now: nothing happens
  registry.removeArmatureFileInfo("never/registered.ExportJson");
  EXPECT_EQ(errorCount(), 0u);
}

TEST_F(ArmatureRegistry, ASheetSharedByTwoFilesStaysUntilTheLastIsUnregistered) {
  // The copy sits in the same folder and names the same sheet, so both registrations depend on
  // duck/duck0.plist.
  writeDuckCopy("duck/goose.ExportJson", "goose");
  ASSERT_TRUE(registry.addArmatureFileInfo(kDuck));
  ASSERT_TRUE(registry.addArmatureFileInfo("duck/goose.ExportJson"));
  registry.removeArmatureFileInfo(kDuck);
  // The goose still needs the sheet, so unregistering the duck must leave its frames in the cache.
  EXPECT_TRUE(frames.spriteFrameByName("duck_head.png"));
  EXPECT_TRUE(registry.armatureData("goose"));
  EXPECT_TRUE(registry.textureData("duck_head"));  // goose's texture data has the same name
  registry.removeArmatureFileInfo("duck/goose.ExportJson");
  EXPECT_FALSE(frames.spriteFrameByName("duck_head.png"));
}

TEST_F(ArmatureRegistry, ParticleFilesAreSkippedAndMissingSheetFilesNamed) {
  std::string text = slurp(root / "duck/duck.ExportJson");
  // The searched text must match the fixture exactly, spaces included; if it is not found, replace
  // throws and the test fails. The three odd sheets come before duck0.plist, which shows that a
  // sheet that fails does not stop those after it.
  text.replace(text.find("\"config_file_path\": [ \"duck0.plist\" ]"),
               std::string("\"config_file_path\": [ \"duck0.plist\" ]").size(),
               "\"config_file_path\": [ \"fx.plist\", \"lonely.plist\", \"ghost.plist\", "
               "\"duck0.plist\" ]");
  // It has a particle key and no frames. It must be passed over without an error line, so it is
  // absent from the expected lines below.
  write("duck/fx.plist", "<plist><dict><key>particleLifespan</key><real>1</real></dict></plist>");
  write("duck/lonely.plist", slurp(root / "duck/duck0.plist"));  // no lonely.png
  // The same lines whether the file is registered at once or on a worker.
  for (bool async : {false, true}) {
    // Each way gets its own file name; otherwise the second pass would find the file already
    // registered and load nothing.
    const std::string file = async ? "duck/mixed_async.ExportJson" : "duck/mixed.ExportJson";
    write(file, text);
    errors.clear();
    // Each missing file is reported once a run: start afresh for the second way.
    files.forgetFaults();
    if (async) {
      int calls = 0;
      // Adding ok counts successful completions only: a callback with false would leave calls at
      // 0.
      registry.addArmatureFileInfoAsync(file, [&](bool ok) { calls += ok; });
      finishAllTasks();
      EXPECT_EQ(calls, 1);
    } else {
      EXPECT_TRUE(registry.addArmatureFileInfo(file));
    }
    // The whole list is compared, so an additional line, a missing one or a different order fails.
    // The order is that of the sheets in the file, and for lonely.plist the line names the
    // picture, because the plist itself exists.
    EXPECT_EQ(errors, (std::vector<std::string>{"picture duck/lonely.png: not found",
                                                "sprite sheet duck/ghost.plist: not found"}))
        << file;
    EXPECT_FALSE(frames.isSheetLoaded("duck/fx.plist"));
    EXPECT_FALSE(frames.isSheetLoaded("duck/lonely.plist"));
    // The good sheet is loaded and the registration succeeds although two of its neighbours
    // failed.
    EXPECT_TRUE(frames.isSheetLoaded("duck/duck0.plist"));
  }
}

TEST_F(ArmatureRegistry, MissingAndBrokenFilesFailWithAnErrorLine) {
  // This is valid JSON with a value of the wrong type: the name is a number. It gets past the
  // parser and fails when the data is read.
  write("bad/broken.ExportJson", "{\"armature_data\": [ {\"name\": 3} ]}");
  EXPECT_FALSE(registry.addArmatureFileInfo("bad/missing.ExportJson"));
  EXPECT_NE(lastError().find("bad/missing.ExportJson"), std::string::npos) << lastError();
  EXPECT_FALSE(registry.addArmatureFileInfo("bad/broken.ExportJson"));
  EXPECT_NE(lastError().find("bad/broken.ExportJson"), std::string::npos);
  EXPECT_NE(lastError().find("expected a string"), std::string::npos) << lastError();
  EXPECT_FALSE(registry.isRegistered("bad/broken.ExportJson"));
}

TEST_F(ArmatureRegistry, DataOutlivesItsRegistration) {
  ASSERT_TRUE(registry.addArmatureFileInfo(kDuck));
  // The animation is built from the registry's pointers before the file is unregistered, and
  // played only afterwards.
  ArmatureAnimation anim(registry.armatureData("duck"), registry.animationData("duck"));
  registry.removeArmatureFileInfo(kDuck);
  std::vector<std::string> events;
  anim.setMovementEventCallback([&](MovementEventType t, const std::string& m) {
    events.push_back((t == MovementEventType::Complete ? "complete:" : "other:") + m);
  });
  anim.play("quack", 0);
  // Thirty steps of 1/60 make half a second, enough for the movement to end. As the last event is
  // checked, anything reported after the completion would fail the test.
  for (int i = 0; i < 30; ++i) anim.update(1.0f / 60);
  EXPECT_EQ(events.back(), "complete:quack");
}

TEST_F(ArmatureRegistry, AsyncRegistrationCompletesOnceOnTheFrameThread) {
  int calls = 0;
  bool result = false;
  registry.addArmatureFileInfoAsync(kDuck, [&](bool ok) {
    ++calls;
    result = ok;
  });
  EXPECT_EQ(calls, 0);  // never inside the call
  EXPECT_FALSE(registry.isRegistered(kDuck));
  // More frames than the load needs, so a second completion would have time to show up in calls.
  for (int frame = 0; frame < 10; ++frame) drainCompletions();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(result);
  EXPECT_TRUE(registry.isRegistered(kDuck));
  EXPECT_TRUE(frames.spriteFrameByName("duck_body.png"));
  finishAllTasks();
  EXPECT_EQ(calls, 1);
}

TEST_F(ArmatureRegistry, AsyncFailuresStillCompleteOnce) {
  write("bad/broken.ExportJson", "not json at all");
  int missing = 0, broken = 0;
  // The sum holds both count and result: one failure gives 1, two give 2, and a success would add
  // 100.
  registry.addArmatureFileInfoAsync("bad/missing.ExportJson",
                                    [&](bool ok) { missing += ok ? 100 : 1; });
  registry.addArmatureFileInfoAsync("bad/broken.ExportJson",
                                    [&](bool ok) { broken += ok ? 100 : 1; });
  finishAllTasks();
  EXPECT_EQ(missing, 1);
  EXPECT_EQ(broken, 1);
  // One line for each failed request, none doubled.
  EXPECT_EQ(errorCount(), 2u);
}

TEST_F(ArmatureRegistry, OverlappingAsyncRequestsEachCompleteOnce) {
  int a = 0, b = 0, c = 0;
  registry.addArmatureFileInfoAsync(kDuck, [&](bool ok) { a += ok; });
  // Asked for while the first request is still under way; it must get its own completion and not
  // be swallowed by the first.
  registry.addArmatureFileInfoAsync(kDuck, [&](bool ok) { b += ok; });
  finishAllTasks();
  registry.addArmatureFileInfoAsync(kDuck, [&](bool ok) { c += ok; });  // already registered
  // Even with nothing left to load, the callback waits for a later drain, so callers see the same
  // order in both cases.
  EXPECT_EQ(c, 0);
  finishAllTasks();
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(c, 1);
}

TEST_F(ArmatureRegistry, UnregisteringDuringAnAsyncLoadCancelsIt) {
  int calls = 0;
  // Starts as true, so the false expected below can only come from the callback.
  bool result = true;
  registry.addArmatureFileInfoAsync(kDuck, [&](bool ok) {
    ++calls;
    result = ok;
  });
  // Nothing has been drained yet, so the load is still pending. Cancelling does not drop the
  // callback: it comes once, with false.
  registry.removeArmatureFileInfo(kDuck);
  finishAllTasks();
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(result);
  EXPECT_FALSE(registry.isRegistered(kDuck));
  EXPECT_FALSE(frames.spriteFrameByName("duck_head.png"));
}

TEST_F(ArmatureRegistry, RemoveAllDropsEveryFileAndCancelsThePendingOnes) {
  writeDuckCopy("duck/goose.ExportJson", "goose");
  ASSERT_TRUE(registry.addArmatureFileInfo(kDuck));
  int calls = 0;
  bool result = true;
  registry.addArmatureFileInfoAsync("duck/goose.ExportJson", [&](bool ok) {
    ++calls;
    result = ok;
  });
  // At this point the duck is registered and the goose is pending, so both kinds are covered, and
  // the sheet they share has to go as well.
  registry.removeAll();
  finishAllTasks();
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(result);
  for (const char* file : {"duck/duck.ExportJson", "duck/goose.ExportJson"})
    EXPECT_FALSE(registry.isRegistered(file)) << file;
  EXPECT_FALSE(registry.armatureData("duck"));
  EXPECT_FALSE(registry.armatureData("goose"));
  EXPECT_FALSE(registry.textureData("duck_head"));
  EXPECT_FALSE(frames.isSheetLoaded("duck/duck0.plist"));
  // Registering again after it reads the file and loads the sheet anew.
  ASSERT_TRUE(registry.addArmatureFileInfo(kDuck));
  EXPECT_TRUE(frames.spriteFrameByName("duck_head.png"));
}

// Read ahead, a registration that has to happen at once finds the file parsed and its
// sheet's picture decoded: both files can be gone from the disk by then.
TEST_F(ArmatureRegistry, AFileReadAheadRegistersFromWhatWasReadAndIsDroppedWhenNoLongerWanted) {
  writeDuckCopy("duck/goose.ExportJson", "goose");
  registry.readAhead({kDuck, "duck/goose.ExportJson"});
  EXPECT_FALSE(registry.isRegistered(kDuck)) << "read, not registered";
  finishAllTasks();
  EXPECT_EQ(registry.readAheadCount(), 2u);
  // The sheet's plist stays on disk; only the parsed file and the decoded picture have to come
  // from memory.
  fs::remove(root / "duck/duck.ExportJson");
  fs::remove(root / "duck/duck0.png");
  ASSERT_TRUE(registry.addArmatureFileInfo(kDuck)) << lastError();
  EXPECT_TRUE(registry.armatureData("duck"));
  EXPECT_TRUE(frames.spriteFrameByName("duck_head.png"));
  EXPECT_EQ(errorCount(), 0u);
  // The goose's reading is still held, as only the duck was registered.
  EXPECT_EQ(registry.readAheadCount(), 1u) << "the registration used it up";

  // A list without the goose drops its reading; registering it then reads the disk.
  registry.readAhead({kDuck});
  EXPECT_EQ(registry.readAheadCount(), 0u) << "the duck is registered: nothing to read";
  // With the file gone, registration can only succeed from a reading that was kept. The failure
  // therefore proves that the reading was dropped.
  fs::remove(root / "duck/goose.ExportJson");
  EXPECT_FALSE(registry.addArmatureFileInfo("duck/goose.ExportJson"));
  EXPECT_NE(lastError().find("not found"), std::string::npos) << lastError();
}
