/*
 * Turns sound names into full paths and hands them to one shared audio object. The
 * language-resolved players and the preloader go through soundFilePath, then through audio(),
 * which builds a recording back-end on demand while none is set.
 */
#include "src/app/common/CommonSound.h"

#include "engine/assets/FileUtils.h"
#include "engine/audio/Audio.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Random.h"
#include "src/app/common/CommonPath.h"

namespace zq {

namespace {

std::shared_ptr<engine::Audio>& current() {
  static std::shared_ptr<engine::Audio> a;
  return a;
}

}  // namespace

engine::Audio& audio() {
  // Also runs after setAudio(null), so a new silent object is built then. Don't keep the returned
  // reference across setAudio, which can destroy the object behind it.
  std::shared_ptr<engine::Audio>& a = current();
  if (!a) a = std::make_shared<engine::Audio>(std::make_shared<engine::RecordingAudioBackend>());
  return *a;
}

void setAudio(std::shared_ptr<engine::Audio> audio) { current() = std::move(audio); }

std::string soundFilePath(const std::string& file) {
  // The language folder is chosen first, then the search paths are applied to that result.
  const std::string resolved = getMusicPath(file);
  std::string full = engine::FileUtils::instance().fullPathForFilename(resolved);
  return full.empty() ? resolved : full;
}

void playMusic(const std::string& file, bool loop) { audio().playMusic(soundFilePath(file), loop); }

void playSound(const std::string& file, bool loop) {
  audio().playEffect(soundFilePath(file), loop);
}

void playBtnSound() { playSound("common/box_click.ogg"); }

void playRandBgMusic(const std::vector<std::string>& files) {
  if (files.empty()) return;
  const int pick = engine::globalRandom().range(1, int(files.size()));
  // The pick counts from 1, so a pick of 3 reads index 2.
  playMusic(files[size_t(pick - 1)]);
}

void preloadMusic(const std::string& file) { audio().preloadMusic(soundFilePath(file)); }

void openMusic(const std::shared_ptr<engine::Node>&, const std::function<void()>&) {}

void closeMusic(const std::function<void()>&) {}

}  // namespace zq
