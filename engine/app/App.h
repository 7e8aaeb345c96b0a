// The application loop: a window on the real clock, or an offscreen picture on the virtual clock.
//
// Window: a resizable window (1136 x 640 pixels at first) with the design height kept at 640
// and the width following the window's aspect (after a resize, for the scenes built from then
// on: the running scene keeps its size and is shown fitted whole, with bars); the frame is
// stepped with the measured time (at most 0.1 s a frame) and shown with vsync. The left mouse
// button is the finger, Escape or Backspace is the back key ("back"), minimising and restoring
// the window send the application to the background and back (audio paused and resumed,
// callbacks called, no frames stepped meanwhile).
//
// Headless: a 1136 x 640 offscreen picture, fixed steps of 1/60 s and deterministic tasks, run
// for the given seconds (or until quit()), with PNG screenshots at the end and at the given
// times.
//
// Use: construct with the parsed options, set the start callback (it builds and runs the
// first scene), then run().
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/app/AppOptions.h"
#include "engine/base/Math.h"

union SDL_Event;
struct SDL_Window;

namespace engine {

class Audio;
class Renderer;
class SdlBackend;

// Installs the sprite texture loader (the shared texture cache) and the sheet-frame lookup
// (the shared sprite-frame cache) that Sprite and AtlasLabel load through.
void installAssetHooks();

// A point of the window (points, origin top-left, y down) in design units (origin bottom-left,
// y up), the design area fitted whole into the window and centred (fitView), as it is drawn.
Vec2 windowToDesign(Vec2 windowPoint, Size windowSize, Size designSize);

class App {
 public:
  using StartCallback = std::function<void(App& app)>;

  explicit App(AppOptions options);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  const AppOptions& options() const { return options_; }
  // Called once by run(), after init, to build and run the first scene.
  void setStartCallback(StartCallback start) { start_ = std::move(start); }
  // Called when the application goes to the background / comes back.
  void setBackgroundCallback(std::function<void()> fn) { onBackground_ = std::move(fn); }
  void setForegroundCallback(std::function<void()> fn) { onForeground_ = std::move(fn); }
  // The audio paused in the background and updated every frame (none by default).
  void setAudio(std::shared_ptr<Audio> audio) { audio_ = std::move(audio); }
  const std::shared_ptr<Audio>& audio() const { return audio_; }
  // The window's title (before init).
  void setWindowTitle(std::string title) { title_ = std::move(title); }

  // Opens the window or the offscreen picture and applies the options (resource root,
  // language, seed, clock); false with an error line when that fails. run() calls it.
  bool init();
  // Prints help or the command-line error, or inits, starts and loops until the window is
  // closed or the seconds have passed. Returns the exit status: 0 done, 1 failure, 2 bad usage.
  int run();
  // One frame: the director's step of dt, the audio update, the drawing; with a path the
  // picture is also written as a PNG (false when that fails).
  bool frame(float dt, const std::string& screenshotPath = {});
  // Handles one SDL event: mouse, keys, window size, minimise/restore, quit. Headless, a
  // window size change resizes the offscreen picture.
  void handleEvent(const SDL_Event& event);
  // Ends the loop after the current frame.
  void quit() { quit_ = true; }

  // Background and foreground as the host would signal them.
  void enterBackground();
  void enterForeground();
  bool inBackground() const { return background_; }

  bool isHeadless() const { return options_.headless; }
  // The renderer and its back-end (after init).
  Renderer& renderer() { return *renderer_; }
  SdlBackend& backend() { return *backend_; }
  // The window's size in points (the offscreen picture's size when headless).
  Size windowSize() const;

 private:
  // Recomputes the design size from the output size (after a resize).
  void updateDesignSize();
  // Headless: a new offscreen picture of the size, drawn by a new renderer.
  void resizeOffscreen(int width, int height);
  int runHeadless();
  int runWindow();

  AppOptions options_;
  StartCallback start_;
  std::function<void()> onBackground_, onForeground_;
  std::shared_ptr<Audio> audio_;
  std::string title_ = "App";
  SDL_Window* window_ = nullptr;
  std::unique_ptr<SdlBackend> backend_;
  std::unique_ptr<Renderer> renderer_;
  bool sdlVideo_ = false;
  bool initialized_ = false;
  bool quit_ = false;
  bool background_ = false;
  bool mouseDown_ = false;
};

}  // namespace engine
