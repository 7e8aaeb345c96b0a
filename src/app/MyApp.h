// The application object, the error hook and the game's assertions.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/base/ErrorHook.h"
#include "engine/platform/Device.h"
#include "engine/platform/HostBridge.h"

namespace snack {
class AppMgr;
}

// Prints an uncaught error: a line of dashes, the error label with the message, the stack
// of the failing call, and a line of dashes again.
void __G__TRACKBACK__(const std::string& message);

// A failed assertion of the game: a programming error that ends the current handler. It
// is reported when it fails; the engine's guard ends the handler without a second report.
class GameAssertError : public engine::ReportedError {
 public:
  using engine::ReportedError::ReportedError;
};

// When `condition` is false: reports `message` through the error hook's format and throws
// GameAssertError, which ends the handler at the nearest engine::runGuarded.
void gameAssert(bool condition, const std::string& message);
// Sends errors that end a handler (touch, action, update, load completion) to the hook
// above; MyApp::run installs it.
void installErrorHook();

// The entry's search path: "pre_src/" on Windows and macOS builds, none elsewhere.
void addEntrySearchPaths(engine::Platform platform);

// A host bridge that prints every command as a debug line (secret arguments masked) and
// hands it on to the bridge it wraps.
class DebugHostBridge : public engine::HostBridge {
 public:
  explicit DebugHostBridge(std::shared_ptr<engine::HostBridge> inner);
  void commonCall(const std::string& command, const std::string& argument,
                  engine::HostCallback callback) override;

 private:
  std::shared_ptr<engine::HostBridge> inner_;
};

class MyApp {
 public:
  struct Options {
    // The platform the search paths are chosen for.
    engine::Platform platform = engine::currentPlatform();
    // The clock in whole seconds that seeds the random source and names scenes.
    std::function<int64_t()> clockSeconds;
    // The first scene entered.
    std::string firstScene = "StartScene";
  };

  MyApp();
  explicit MyApp(Options options);
  ~MyApp();
  MyApp(const MyApp&) = delete;
  MyApp& operator=(const MyApp&) = delete;

  // Seeds the random source, adds the asset search paths, creates the application manager
  // (managers, save files, host commands) and enters the first scene.
  void run();
  // The host application went to the background: all audio pauses.
  void applicationDidEnterBackground();
  // The host application came back: all audio resumes.
  void applicationWillEnterForeground();

 private:
  Options options_;
  std::unique_ptr<snack::AppMgr> appMgr_;
};
