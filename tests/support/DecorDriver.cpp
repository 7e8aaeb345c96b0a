/*
 * Boots the game on a gallery page, puts a stage for the test's own nodes in its place, and keeps
 * a timed log of the effects heard and the movements played. The constructor installs a per-frame
 * hook, so frames stepped afterwards, by place, runUntil or runTo alike, feed afterFrame. That
 * fills the lists which played, playedAt and startedAt search, all stamped with the director's
 * clock.
 */
#include "tests/support/DecorDriver.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/assets/FileUtils.h"
#include "src/app/common/CommonPath.h"
#include "src/app/common/CommonSound.h"
#include "src/app/elements/CreateArmature.h"
#include "src/app/elements/CreateArmatureEx.h"
#include "src/app/utils/decor/DecorCommon.h"
#include "src/app/utils/decor/TapReactCritter.h"
#include "src/gallery/GalleryPage.h"
#include "tests/support/TestPaths.h"

namespace testsupport {

namespace {

// Runs while the base constructor's argument is evaluated, so the gallery scenes are registered
// before boot needs the first one.
GameDriver::Options onPage(const std::string& page, GameDriver::Options options) {
  registerGalleryScenes();
  options.firstScene = page;
  return options;
}

// The part of a sound's full path after its language's sound folder.
std::string soundFile(const std::string& path) {
  // A path ending in music_en/a/b.mp3 gives a/b.mp3; one without the folder comes back whole.
  const std::string folder = "music_en/";
  const size_t at = path.find(folder);
  return at == std::string::npos ? path : path.substr(at + folder.size());
}

}  // namespace

DecorDriver::DecorDriver(const std::string& page, bool ownStage)
    : DecorDriver(page,
                  ownStage ? std::function<engine::ScenePtr()>(&engine::Scene::create) : nullptr) {}

DecorDriver::DecorDriver(const std::string& page, std::function<engine::ScenePtr()> makeStage,
                         Options options)
    : GameDriver(onPage(page, std::move(options))) {
  boot();
  if (!waitForScene(page)) throw std::runtime_error("the gallery page " + page + " did not start");
  setAfterFrame([this] {
    // The audio updates first, so an effect started there is already in the records that
    // afterFrame reads for this frame.
    zq::audio().update();
    afterFrame();
  });
  if (makeStage) {
    stage_ = makeStage();
    run(stage_);
  } else {
    stage_ = scene();
  }
  // With a stage, the frame stepped by run has already read the boot's records; they are dropped
  // here while audioSeen_ keeps its place, so a test counts from zero.
  sounds_.clear();
}

void DecorDriver::place(const engine::NodePtr& node, std::optional<int> z) {
  stage_->addChild(node, z.value_or(node->localZOrder()));
  step();
}

bool DecorDriver::runUntil(const std::function<bool()>& done, double maxSeconds) {
  const double end = now() + maxSeconds;
  // The condition is tested before the clock, so one that already holds costs no frame and one met
  // by the last frame still counts.
  while (!done()) {
    if (now() >= end) return false;
    step();
  }
  return true;
}

void DecorDriver::runTo(double time) {
  while (now() < time - 1e-6) step();
}

void DecorDriver::afterFrame() {
  const auto& records = audio().records();
  // The index outlives the call, so no record is read twice; an effect gets the clock at the time
  // of reading, not its exact start.
  for (; audioSeen_ < records.size(); ++audioSeen_) {
    if (records[audioSeen_].what == engine::AudioRecord::What::PlayEffect)
      sounds_.push_back({soundFile(records[audioSeen_].path), now()});
  }
  for (auto& [key, current] : watched_) {
    std::vector<Change>& log = changes_[key];
    const std::string movement = current();
    // Only changes are logged: idle, idle, walk over three frames gives two entries, and a restart
    // under the same name adds none.
    if (log.empty() || log.back().movement != movement) log.push_back({movement, now()});
  }
}

int DecorDriver::played(const std::string& file) const {
  int n = 0;
  for (const Sound& s : sounds_) n += s.file == file;
  return n;
}

double DecorDriver::playedAt(const std::string& file, double from) const {
  for (const Sound& s : sounds_)
    if (s.file == file && s.at >= from - 1e-6) return s.at;
  return -1;
}

bool DecorDriver::effectPlaying(const std::string& file) {
  for (const auto& [id, path] : audio().effectsPlaying())
    if (path.ends_with("/" + file)) return true;
  return false;
}

void DecorDriver::watch(const std::string& key, std::function<std::string()> current) {
  changes_[key].clear();
  watched_[key] = std::move(current);
  // Runs at once, so the log opens with the movement playing now, not the next frame's.
  afterFrame();
}

void DecorDriver::watch(const std::string& key, const std::shared_ptr<CreateArmatureEx>& armature) {
  // Held weakly, so watching does not keep the armature alive; once it is gone, the movement reads
  // as empty.
  std::weak_ptr<CreateArmatureEx> weak = armature;
  watch(key, [weak] {
    auto a = weak.lock();
    return a ? a->getCurrentMovementID() : std::string();
  });
}

double DecorDriver::startedAt(const std::string& key, const std::string& movement, double from) {
  for (const Change& c : changes_[key])
    if (c.movement == movement && c.at >= from - 1e-6) return c.at;
  return -1;
}

bool DecorDriver::replaceArmatureFile(const std::string& picturePath,
                                      const std::function<void(nlohmann::json&)>& edit) {
  namespace fs = std::filesystem;
  const fs::path original =
      engine::FileUtils::instance().fullPathForFilename(zq::getPicPath(picturePath));
  std::ifstream in(original);
  if (!in) return false;
  nlohmann::json data = nlohmann::json::parse(in, nullptr, false);
  if (data.is_discarded()) return false;
  edit(data);
  const fs::path folder = writableFolder() / "edited" / original.parent_path().filename();
  fs::create_directories(folder);
  for (const auto& entry : fs::directory_iterator(original.parent_path()))
    fs::copy_file(entry.path(), folder / entry.path().filename(),
                  fs::copy_options::overwrite_existing);
  // Written after the folder is copied, or the copy would overwrite the edit. The temporary stream
  // closes with the statement, so the file is complete before it is registered.
  std::ofstream(folder / original.filename()) << data.dump();
  decor::unregisterArmatureFile(picturePath);
  return decor::boneRegistry().addArmatureFileInfo((folder / original.filename()).string());
}

engine::Vec2 DecorDriver::touchPoint(const engine::NodePtr& exhibit) {
  if (auto member = std::dynamic_pointer_cast<TapReactCritter>(exhibit);
      member && !member->touchAreas().empty())
    return centreOf(member->touchAreas().front());
  if (auto armature = std::dynamic_pointer_cast<CreateArmatureEx>(exhibit);
      armature && armature->getTouchNode())
    return centreOf(armature->getTouchNode());
  if (auto wrapped = std::dynamic_pointer_cast<CreateArmature>(exhibit);
      wrapped && wrapped->getTouchNode())
    return centreOf(wrapped->getTouchNode());
  return centreOf(exhibit);
}

std::string DecorDriver::galleryShot(const std::string& name) {
  const auto folder = std::filesystem::path(outDir()) / "gallery";
  std::filesystem::create_directories(folder);
  return (folder / name).string();
}

double DecorDriver::movementSeconds(const engine::Armature& armature, const std::string& movement) {
  const auto& data = armature.animation().animationData();
  const int index = data ? data->movementIndex(movement) : -1;
  if (index < 0) return 0;
  const engine::MovementData& m = data->movements[size_t(index)];
  // With durationTo 6, 54 ticks a pass and scale 0.5, this gives 60 / 30 = 2 seconds.
  return double(m.durationTo + m.ticksPerPass()) / (60.0 * m.scale);
}

}  // namespace testsupport
