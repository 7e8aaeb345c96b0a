// Test helpers for the helper-namespace tests: a throw-away resource root with the
// language folders, a picture loader that gives each picture file a known size, and the
// game's audio on the recording back-end.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/FileUtils.h"
#include "engine/audio/Audio.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Tasks.h"
#include "engine/platform/Device.h"
#include "engine/render/Texture.h"
#include "engine/scene/Sprite.h"
#include "src/app/common/CommonSound.h"
#include "tests/support/TestPaths.h"

namespace zqtest {

namespace fs = std::filesystem;

// A resource root of its own for one test: files are written under it, the engine's file
// lookup searches only it, and the language is set per test.
class TempResources {
 public:
  TempResources() {
    std::string templ = (fs::temp_directory_path() / "zq-res-XXXXXX").string();
    if (!mkdtemp(templ.data())) ADD_FAILURE() << "mkdtemp failed";
    root_ = templ;
    auto& files = engine::FileUtils::instance();
    oldRoot_ = files.resourceRoot();
    oldPaths_ = files.searchPaths();
    files.setResourceRoot(root_.string());
    files.setSearchPaths({});
  }
  ~TempResources() {
    auto& files = engine::FileUtils::instance();
    files.setResourceRoot(oldRoot_);
    files.setSearchPaths(oldPaths_);
    engine::setLanguageOverride("");
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  TempResources(const TempResources&) = delete;
  TempResources& operator=(const TempResources&) = delete;

  // Writes a file at a path relative to the root (folders made as needed).
  void write(const std::string& rel, const std::string& bytes = "x") {
    const fs::path p = root_ / rel;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }
  // Copies a fixture file (tests/fixtures/<fixture>) to a path relative to the root.
  void copyFixture(const std::string& fixture, const std::string& rel) {
    const fs::path p = root_ / rel;
    fs::create_directories(p.parent_path());
    fs::copy_file(fs::path(testsupport::fixturesDir()) / fixture, p,
                  fs::copy_options::overwrite_existing);
  }
  fs::path full(const std::string& rel) const { return root_ / rel; }
  const fs::path& root() const { return root_; }

 private:
  fs::path root_;
  std::string oldRoot_;
  std::vector<std::string> oldPaths_;
};

// Picture files of known sizes: `add` writes the file and records its size; the sprite
// loader gives a texture of that size for it (an empty one for a file not found) and
// remembers every path it was asked for.
class PictureFiles {
 public:
  explicit PictureFiles(TempResources& res) : res_(res) {
    old_ = engine::setSpriteTextureLoader([this](const std::string& path) -> engine::TexturePtr {
      requested.push_back(path);
      const std::string full = engine::FileUtils::instance().fullPathForFilename(path);
      auto it = sizes_.find(path);
      if (full.empty() || it == sizes_.end()) return engine::Texture::empty(path);
      const auto [w, h] = it->second;
      return engine::Texture::fromPixels(w, h, std::vector<uint8_t>(size_t(w) * size_t(h) * 4, 255),
                                         path);
    });
  }
  ~PictureFiles() { engine::setSpriteTextureLoader(old_); }
  PictureFiles(const PictureFiles&) = delete;
  PictureFiles& operator=(const PictureFiles&) = delete;

  void add(const std::string& rel, int width, int height) {
    res_.write(rel);
    sizes_[rel] = {width, height};
  }
  std::vector<std::string> requested;

 private:
  TempResources& res_;
  std::map<std::string, std::pair<int, int>> sizes_;
  engine::SpriteTextureLoader old_;
};

// The game's audio on a recording back-end for one test.
class RecordedAudio {
 public:
  RecordedAudio() : backend(std::make_shared<engine::RecordingAudioBackend>()) {
    audio = std::make_shared<engine::Audio>(backend);
    zq::setAudio(audio);
  }
  ~RecordedAudio() {
    zq::setAudio(nullptr);
    audio.reset();
    engine::finishAllTasks();
  }
  RecordedAudio(const RecordedAudio&) = delete;
  RecordedAudio& operator=(const RecordedAudio&) = delete;

  // One frame of the audio: finished loads arrive, then waiting plays start.
  void frame() {
    engine::drainCompletions();
    audio->update();
  }

  std::shared_ptr<engine::RecordingAudioBackend> backend;
  std::shared_ptr<engine::Audio> audio;
};

}  // namespace zqtest
