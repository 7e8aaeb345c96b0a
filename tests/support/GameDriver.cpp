// Boots the game headless for tests.
#include "tests/support/GameDriver.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>

#include "engine/app/App.h"
#include "engine/assets/FileUtils.h"
#include "engine/audio/Audio.h"
#include "engine/base/Tasks.h"
#include "engine/director/Director.h"
#include "engine/platform/Device.h"
#include "src/app/common/Common.h"
#include "src/app/common/CommonSound.h"
#include "src/app/config/SceneRegistry.h"
#include "tests/support/TestPaths.h"

namespace testsupport {

namespace {

// Makes an empty folder that no other live driver uses: the process id keeps parallel test runs
// apart and the counter keeps drivers within one process apart. The test name only helps a reader
// to tell folders apart.
std::filesystem::path freshFolder() {
  static std::atomic<int> counter{0};
  std::string test = "driver";
  if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info())
    test = info->name();
  // Parameterised tests have a slash in their names, which would add a folder level: Saves/1
  // becomes Saves_1.
  for (char& c : test)
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  auto folder =
      std::filesystem::temp_directory_path() /
      ("snack_game_" + std::to_string(getpid()) + "_" + std::to_string(counter++) + "_" + test);
  // Process ids are reused, so a folder of the same name may be left from an earlier run, and its
  // saves would leak into this test.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

}  // namespace

// Each folder gets its own copy of the same three files. Files already there are overwritten, so a
// repeated call does no harm, while a missing fixture throws from copy_file.
std::vector<std::string> addFixtureArmatures(const std::filesystem::path& root,
                                             const std::vector<std::string>& folders) {
  const std::filesystem::path fixture = std::filesystem::path(fixturesDir()) / "armature";
  std::vector<std::string> files;
  for (const std::string& folder : folders) {
    const auto target = root / "phone_en_pic" / folder;
    std::filesystem::create_directories(target);
    for (const char* name : {"duck.ExportJson", "duck0.plist", "duck0.png"})
      std::filesystem::copy_file(fixture / name, target / name,
                                 std::filesystem::copy_options::overwrite_existing);
    files.push_back(folder + "/duck.ExportJson");
  }
  return files;
}

GameDriver::GameDriver() : GameDriver(Options{}) {}

GameDriver::GameDriver(Options options) : options_(std::move(options)) {
  folder_ = options_.writableFolder;
  if (folder_.empty()) {
    folder_ = freshFolder();
    ownFolder_ = true;
  }
  engine::FileUtils& files = engine::FileUtils::instance();
  files.setResourceRoot(options_.artRoot.empty() ? std::string(artRoot())
                                                 : options_.artRoot.string());
  files.setSearchPaths(options_.extraSearchPaths);
  files.setWritableFolder(folder_.string());
  engine::setLanguageOverride(options_.lang);
  engine::installAssetHooks();

  host_ = std::make_shared<engine::RecordingHostBridge>();
  engine::setHostBridge(std::make_shared<DebugHostBridge>(host_));
  audio_ = std::make_shared<engine::RecordingAudioBackend>();
  // As in the headless game: effects end at their length on the virtual clock.
  audio_->followClock([] {
    const engine::Director& d = engine::Director::instance();
    return engine::RecordingAudioBackend::ClockReading{int(d.frameCount()), d.totalTime()};
  });
  zq::setAudio(std::make_shared<engine::Audio>(audio_));
  // As in the app's frame: plays waiting for their load start after the frame step.
  setAfterFrame([] { zq::audio().update(); });

  setFrameSize(options_.frameSize);

  MyApp::Options appOptions;
  appOptions.platform = options_.platform;
  appOptions.firstScene = options_.firstScene;
  const int64_t seconds = options_.clockSeconds;
  // The clock starts at the given second and runs with the virtual clock.
  appOptions.clockSeconds = [seconds] {
    return seconds + static_cast<int64_t>(engine::Director::instance().totalTime());
  };
  app_ = std::make_unique<MyApp>(std::move(appOptions));
}

GameDriver::~GameDriver() {
  // Finish the loads still under way while the managers they call back into exist, then
  // drop the scenes before the managers that hold them.
  engine::finishAllTasks();
  director().reset();
  app_.reset();
  // These settings are global to the process, so they are cleared here; a later test would
  // otherwise start with this driver's bridge, audio, clock and folders.
  engine::setHostBridge(nullptr);
  zq::setAudio(nullptr);
  zq::setClockSeconds(nullptr);
  engine::setLanguageOverride("");
  engine::FileUtils::instance().setWritableFolder("");
  engine::FileUtils::instance().setSearchPaths({});
  // A folder given by the caller is left in place, so a second driver can be started on the same
  // saves. The error code keeps a failed removal from throwing out of the destructor.
  if (ownFolder_) {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
}

void GameDriver::boot() {
  app_->run();
  step();
}

std::string GameDriver::sceneName() const {
  const engine::ScenePtr& running = engine::Director::instance().runningScene();
  if (!running) return std::string();
  // Scenes made by name carry the clock in their node name; their short name is the one
  // tests ask for.
  if (auto* game = dynamic_cast<GameScene*>(running.get()); game && !game->fullname.empty())
    return game->fullname;
  return running->name();
}

// The mark is an index into the whole audio log, which holds other kinds of records too, hence the
// filter. A mark at or past the end gives an empty list.
std::vector<std::string> GameDriver::effectsSince(size_t mark) const {
  std::vector<std::string> files;
  const auto& records = audio_->records();
  for (size_t i = mark; i < records.size(); ++i)
    if (records[i].what == engine::AudioRecord::What::PlayEffect) files.push_back(records[i].path);
  return files;
}

int GameDriver::effectsPlayed(const std::string& tail, size_t mark) const {
  int n = 0;
  // Each comparison adds 1 or 0, so a file played three times counts three times.
  for (const std::string& file : effectsSince(mark)) n += file.ends_with(tail);
  return n;
}

}  // namespace testsupport
