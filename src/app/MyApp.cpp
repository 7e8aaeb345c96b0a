// The application object and the error hook.
#include "src/app/MyApp.h"

#include <execinfo.h>

#include <cstdlib>
#include <ctime>

#include "engine/assets/FileUtils.h"
#include "engine/audio/Audio.h"
#include "engine/base/ErrorHook.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "src/app/AppMgr.h"
#include "src/app/common/Common.h"
#include "src/app/common/CommonDebug.h"
#include "src/app/common/CommonSound.h"
#include "src/app/config/SceneRegistry.h"
#include "src/app/elements/SceneMgr.h"

// Writes the message and the call stack to the error log between two dashed lines. It only
// reports; stopping the failed work is left to the caller.
void __G__TRACKBACK__(const std::string& message) {
  const std::string dashes(40, '-');
  engine::logError(dashes);
  engine::logError("C++ ERROR: " + message + "\n");
  void* frames[64];
  const int count = backtrace(frames, 64);
  // backtrace_symbols returns a single malloc'd block holding the array and its strings, so one
  // free releases it all. It can return null, in which case the loop prints no frames.
  std::unique_ptr<char*, decltype(&std::free)> symbols(backtrace_symbols(frames, count),
                                                       &std::free);
  // Frame 0 is this function; the trace starts at its caller.
  for (int i = 1; symbols && i < count; ++i) engine::logError(std::string("  ") + symbols.get()[i]);
  engine::logError(dashes);
}

// The report is made before the throw, while the stack still shows where the condition failed;
// unwinding would lose it.
void gameAssert(bool condition, const std::string& message) {
  if (condition) return;
  __G__TRACKBACK__(message);
  throw GameAssertError(message);
}

void installErrorHook() { engine::setErrorHook(__G__TRACKBACK__); }

namespace {

bool isDesktopWithPreFolders(engine::Platform platform) {
  return platform == engine::Platform::Windows || platform == engine::Platform::MacOS;
}

}  // namespace

void addEntrySearchPaths(engine::Platform platform) {
  if (isDesktopWithPreFolders(platform)) engine::FileUtils::instance().addSearchPath("pre_src/");
}

DebugHostBridge::DebugHostBridge(std::shared_ptr<engine::HostBridge> inner)
    : inner_(std::move(inner)) {}

// Logs the command, then passes it on unchanged to the wrapped bridge, which receives the callback
// and so must not be null.
void DebugHostBridge::commonCall(const std::string& command, const std::string& argument,
                                 engine::HostCallback callback) {
  cclog("host command: %s", engine::describeHostCall(command, argument));
  inner_->commonCall(command, argument, std::move(callback));
}

MyApp::MyApp() : MyApp(Options{}) {}

// Fills in the system clock when none is given, because run() calls clockSeconds without checking
// it. A caller's own clock makes the random seed repeatable.
MyApp::MyApp(Options options) : options_(std::move(options)) {
  if (!options_.clockSeconds) options_.clockSeconds = [] { return int64_t(std::time(nullptr)); };
}

// The global is cleared before appMgr_ is destroyed, since members go after this body, so nothing
// run by that destruction finds a dying manager through it.
MyApp::~MyApp() {
  if (::AppMgr == appMgr_.get()) ::AppMgr = nullptr;
}

// Brings the game up in a fixed order: error hook, random seed and clock, search paths, screen
// width, scenes, managers, first scene. The director must already have its window size.
void MyApp::run() {
  installErrorHook();
  engine::Random& random = engine::globalRandom();
  random.reseed(static_cast<uint64_t>(options_.clockSeconds()));
  zq::setClockSeconds(options_.clockSeconds);
  // The result is discarded, and with both bounds at 1 it could only be 1.
  random.range(1, 1);

  engine::FileUtils& files = engine::FileUtils::instance();
  // On desktop platforms pre_res/ is added ahead of res/; elsewhere res/ is the only path added
  // here.
  if (isDesktopWithPreFolders(options_.platform)) files.addSearchPath("pre_res/");
  files.addSearchPath("res/");

  // The display fixed the design width from the frame's aspect.
  CONFIG_SCREEN_WIDTH = engine::Director::instance().winSize().width;

  registerAllScenes();
  // Building the manager also binds the global SceneMgr used below, so it must precede
  // enterScenes. The global AppMgr is set only after the constructor returns, so code run inside
  // it cannot use that pointer yet.
  appMgr_ = std::make_unique<snack::AppMgr>();
  ::AppMgr = appMgr_.get();

  ::SceneMgr->enterScenes({SceneEntry{options_.firstScene}});
}

// Only the audio is paused here; applicationWillEnterForeground is the matching half that resumes
// it.
void MyApp::applicationDidEnterBackground() { zq::audio().pauseAll(); }

void MyApp::applicationWillEnterForeground() { zq::audio().resumeAll(); }
