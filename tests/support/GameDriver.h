// The game-level headless driver: boots the application (MyApp, AppMgr, the managers) on
// the headless director with the placeholder art tree, a fresh writable folder, the
// recording host bridge and recording audio, and gives their logs to the test.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/RecordingAudioBackend.h"
#include "engine/platform/HostBridge.h"
#include "src/app/MyApp.h"
#include "tests/support/Driver.h"

namespace testsupport {

// Copies the fixture armature (its file, sheet and image) into
// <root>/phone_en_pic/<folder>/ for each folder and returns the armature file paths relative
// to the picture folder ("<folder>/duck.ExportJson"), for test scenes to list.
std::vector<std::string> addFixtureArmatures(const std::filesystem::path& root,
                                             const std::vector<std::string>& folders);

class GameDriver : public Driver {
 public:
  struct Options {
    // The device language.
    std::string lang = "en";
    // The scene MyApp enters first.
    std::string firstScene = "StartScene";
    // The folder holding the art tree (res/); empty: the placeholder tree of the build.
    std::filesystem::path artRoot;
    // Folders searched before the art tree (tests' own resources).
    std::vector<std::string> extraSearchPaths;
    // The writable folder; empty: a fresh folder of this driver, removed at the end.
    std::filesystem::path writableFolder;
    // The clock second at the start; it runs on with the virtual clock (random seed, scene names).
    int64_t clockSeconds = 1000;
    // The platform the application believes it runs on.
    engine::Platform platform = engine::Platform::Linux;
    // The frame (window) size in pixels; the design width follows its aspect.
    engine::Size frameSize{1136, 640};
  };

  GameDriver();
  explicit GameDriver(Options options);
  ~GameDriver() override;

  // Starts the application (MyApp::run) and steps one frame.
  void boot();

  MyApp& app() { return *app_; }
  engine::RecordingHostBridge& host() { return *host_; }
  // The host commands sent so far, in order.
  std::vector<std::string> hostCommands() const { return host_->commands(); }
  engine::RecordingAudioBackend& audio() { return *audio_; }
  const std::filesystem::path& writableFolder() const { return folder_; }
  // The running scene's short name for scenes made by name, else its node name ("" when none).
  std::string sceneName() const override;

  // A mark in the audio log: effects played after it are those that effectsSince lists.
  size_t audioMark() const { return audio_->records().size(); }
  // The files of the effects started since the mark, in order.
  std::vector<std::string> effectsSince(size_t mark) const;
  // How many effects whose file ends with `tail` started since the mark (by default: ever).
  int effectsPlayed(const std::string& tail, size_t mark = 0) const;

 private:
  Options options_;
  std::filesystem::path folder_;
  bool ownFolder_ = false;
  std::shared_ptr<engine::RecordingHostBridge> host_;
  std::shared_ptr<engine::RecordingAudioBackend> audio_;
  std::unique_ptr<MyApp> app_;
};

}  // namespace testsupport
