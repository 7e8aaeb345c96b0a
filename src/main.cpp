// The entry of the game: installs the search paths of the entry, the game's audio and host
// bridge, then creates the application object and runs it inside the engine's loop.
// `--scene NodeKinds` shows the engine's test scene instead of the game; `--scene Gallery...`
// shows a gallery page of the decoration library or the kit.
#include <memory>
#include <optional>

#include "engine/app/App.h"
#include "engine/app/TestScene.h"
#include "engine/audio/Audio.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/audio/SdlAudioBackend.h"
#include "engine/director/Director.h"
#include "engine/platform/Device.h"
#include "engine/platform/HostBridge.h"
#include "src/app/MyApp.h"
#include "src/app/StartupChecks.h"
#include "src/app/common/CommonSound.h"
#include "src/gallery/GalleryPage.h"

int main(int argc, char** argv) {
  // The gallery's development scenes join the game's scenes (registration adds).
  registerGalleryScenes();
  const engine::AppOptions options = engine::parseCommandLine(argc, argv);
  // Help, a refused command line and refused settings end the run before any device opens.
  if (const std::optional<int> status = engine::handleHelpOrError(options)) return *status;
  if (const std::optional<int> status = refusedStart(options)) return *status;
  engine::App app(options);
  app.setWindowTitle("Snack Street");

  std::shared_ptr<engine::AudioBackend> backend;
  if (options.headless) {
    // Effects end at their length on the game's clock; nothing reads the records here.
    auto recording = std::make_shared<engine::RecordingAudioBackend>();
    recording->followClock([] {
      const engine::Director& d = engine::Director::instance();
      return engine::RecordingAudioBackend::ClockReading{int(d.frameCount()), d.totalTime()};
    });
    recording->setKeepRecords(false);
    backend = std::move(recording);
  } else {
    backend = std::make_shared<engine::SdlAudioBackend>();
  }
  auto audio = std::make_shared<engine::Audio>(backend);
  app.setAudio(audio);
  zq::setAudio(audio);
  // The host's "quit" ends the loop after the frame; the saves are already written.
  engine::setHostBridge(std::make_shared<DebugHostBridge>(
      std::make_shared<engine::DesktopHostBridge>([&app] { app.quit(); })));

  std::unique_ptr<MyApp> myApp;
  app.setStartCallback([&](engine::App&) {
    if (options.scene == "NodeKinds") {
      engine::Director::instance().runWithScene(engine::createTestScene());
      return;
    }
    addEntrySearchPaths(engine::currentPlatform());
    MyApp::Options appOptions;
    if (!options.scene.empty()) appOptions.firstScene = options.scene;
    if (options.seed) {
      const auto seed = static_cast<int64_t>(*options.seed);
      appOptions.clockSeconds = [seed] { return seed; };
    }
    myApp = std::make_unique<MyApp>(std::move(appOptions));
    myApp->run();
  });
  app.setBackgroundCallback([&] {
    if (myApp) myApp->applicationDidEnterBackground();
  });
  app.setForegroundCallback([&] {
    if (myApp) myApp->applicationWillEnterForeground();
  });
  const int status = app.run();
  // The bridge outlives the application object it ends.
  engine::setHostBridge(nullptr);
  return status;
}
