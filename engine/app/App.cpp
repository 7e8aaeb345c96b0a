#include "engine/app/App.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <vector>

#include "engine/assets/FileUtils.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Tasks.h"
#include "engine/director/Director.h"
#include "engine/platform/Device.h"
#include "engine/render/SdlBackend.h"
#include "engine/scene/Sprite.h"

namespace engine {

namespace {

constexpr double kFixedStep = 1.0 / 60.0;
// Longest time one window frame may advance: after a two-second stall the scene moves on by 0.1 s,
// not 2 s.
constexpr double kMaxStep = 0.1;
constexpr double kDefaultHeadlessSeconds = 5;

// Makes the folder a screenshot goes into; false (with an error line) when it cannot.
bool makeParentFolder(const std::string& path) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  // A bare file name has no parent, so there is no folder to make.
  if (parent.empty()) return true;
  std::error_code ec;
  std::filesystem::create_directories(parent, ec);
  // Only the error code tells failure; create_directories also returns false when the folder
  // already exists.
  if (ec) {
    logError("App: cannot make the folder of '" + path + "': " + ec.message());
    return false;
  }
  return true;
}

}  // namespace

// The lambdas fetch the caches when they are called, not when they are installed.
void installAssetHooks() {
  setSpriteTextureLoader(
      [](const std::string& path) { return TextureCache::instance().addImage(path); });
  setSpriteFrameLookup(
      [](const std::string& name) { return SpriteFrameCache::instance().spriteFrameByName(name); });
}

Vec2 windowToDesign(Vec2 p, Size window, Size design) {
  if (!(window.width > 0 && window.height > 0)) return {};
  return fitView(design, window).toDesign(p);
}

App::App(AppOptions options) : options_(std::move(options)) {}

App::~App() {
  joinWorkers();
  renderer_.reset();
  backend_.reset();
  // The back-end held the only copy of the pictures it drew: what is still cached cannot be
  // drawn by another one, so a later app decodes its pictures afresh.
  SpriteFrameCache::instance().removeAll();
  TextureCache::instance().removeAll();
  if (window_) SDL_DestroyWindow(window_);
  if (sdlVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool App::init() {
  if (initialized_) return true;
  namespace fs = std::filesystem;
  const std::string root =
      options_.resourceRoot.empty() ? defaultResourceRoot() : options_.resourceRoot;
  std::error_code ec;
  if (!fs::is_directory(root, ec)) {
    logError("App: the resource root '" + root + "' is not a folder");
    return false;
  }
  FileUtils::instance().setResourceRoot(root);
  installAssetHooks();
  if (!options_.language.empty()) setLanguageOverride(options_.language);
  if (options_.seed) globalRandom().reseed(*options_.seed);

  if (options_.headless) {
    setDeterministicTasks(true);
    backend_ = std::make_unique<OffscreenBackend>(kDefaultWindowWidth, kDefaultWindowHeight);
  } else {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      logError(std::string("App: cannot start the video system: ") + SDL_GetError());
      return false;
    }
    sdlVideo_ = true;
    window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               kDefaultWindowWidth, kDefaultWindowHeight,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
      logError(std::string("App: cannot open the window: ") + SDL_GetError());
      return false;
    }
    backend_ = std::make_unique<SdlWindowBackend>(window_, true);
  }
  if (!backend_->isValid()) {
    logError("App: no renderer could be made");
    return false;
  }
  // The game draws with this back-end only: what it has uploaded is not kept twice.
  backend_->setFreeUploadedPixels(true);
  renderer_ = std::make_unique<Renderer>(*backend_, Director::instance().winSize());
  updateDesignSize();
  initialized_ = true;
  return true;
}

void App::updateDesignSize() {
  const Size frame(float(backend_->pixelWidth()), float(backend_->pixelHeight()));
  const Size design = fixedHeightDesignSize(frame);
  setFrameSize(frame);
  // The running scene stays in the size it was laid out in, fitted into the new window; the
  // scenes built from now on are laid out in the new size.
  Director::instance().resizeDesign(design);
}

void App::resizeOffscreen(int width, int height) {
  if (width == backend_->pixelWidth() && height == backend_->pixelHeight()) return;
  auto resized = std::make_unique<OffscreenBackend>(width, height);
  if (!resized->isValid()) return;  // the back-end logged why; the old picture stays
  renderer_ = std::make_unique<Renderer>(*resized, renderer_->designSize());
  backend_ = std::move(resized);
}

// Uses SDL window units because mouse events come in them. On a high-DPI display the pixel size
// can be double, which would halve every touch position.
Size App::windowSize() const {
  if (window_) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {float(w), float(h)};
  }
  if (backend_) return {float(backend_->pixelWidth()), float(backend_->pixelHeight())};
  return {};
}

// Advances the scene by dt before drawing it; a dt of 0 draws it without passing time. The result
// is false if ending the frame or making the screenshot folder fails.
bool App::frame(float dt, const std::string& screenshotPath) {
  if (!renderer_) {
    logError("App: frame() before init()");
    return false;
  }
  Director& d = Director::instance();
  d.step(dt);
  if (audio_) audio_->update();
  renderer_->beginFrame({0, 0, 0, 255});
  d.drawScene(*renderer_);
  if (screenshotPath.empty()) return renderer_->endFrame();
  if (!makeParentFolder(screenshotPath)) {
    // The frame has already begun, so it is ended even though no picture can be saved.
    renderer_->endFrame();
    return false;
  }
  return renderer_->endFrame(screenshotPath);
}

// The guard makes one pause out of several events, such as a minimize followed by an app
// background event. A held touch is cancelled because its release may never arrive.
void App::enterBackground() {
  if (background_) return;
  background_ = true;
  if (mouseDown_) {
    mouseDown_ = false;
    Director::instance().touchCancelled({});
  }
  if (audio_) audio_->pauseAll();
  if (onBackground_) onBackground_();
}

// Does nothing unless in the background, so the event for the window first being shown is
// harmless.
void App::enterForeground() {
  if (!background_) return;
  background_ = false;
  if (audio_) audio_->resumeAll();
  if (onForeground_) onForeground_();
}

void App::handleEvent(const SDL_Event& e) {
  Director& d = Director::instance();
  auto designPoint = [&](int x, int y) {
    return windowToDesign({float(x), float(y)}, windowSize(), d.shownDesignSize());
  };
  switch (e.type) {
    case SDL_QUIT:
      quit_ = true;
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button == SDL_BUTTON_LEFT && !mouseDown_) {
        mouseDown_ = true;
        d.touchBegan(designPoint(e.button.x, e.button.y));
      }
      break;
    case SDL_MOUSEMOTION:
      if (mouseDown_) d.touchMoved(designPoint(e.motion.x, e.motion.y));
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT && mouseDown_) {
        mouseDown_ = false;
        d.touchEnded(designPoint(e.button.x, e.button.y));
      }
      break;
    case SDL_KEYDOWN:
      if (e.key.repeat == 0 &&
          (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_BACKSPACE ||
           e.key.keysym.sym == SDLK_AC_BACK)) {
        d.keyPressed("back");
      }
      break;
    case SDL_APP_DIDENTERBACKGROUND:
      enterBackground();
      break;
    case SDL_APP_WILLENTERFOREGROUND:
      enterForeground();
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
          enterBackground();
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
          enterForeground();
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          if (!renderer_) break;
          // Headless, the event (a test's) gives the offscreen picture its new size.
          if (options_.headless) resizeOffscreen(e.window.data1, e.window.data2);
          updateDesignSize();
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
}

// Returns the process exit status. The start callback comes after init(), so it can rely on the
// renderer and resources, and before the first frame.
int App::run() {
  if (const std::optional<int> status = handleHelpOrError(options_)) return *status;
  if (!init()) return 1;
  if (start_) start_(*this);
  return options_.headless ? runHeadless() : runWindow();
}

int App::runHeadless() {
  const double seconds = options_.seconds.value_or(kDefaultHeadlessSeconds);
  const long frames = std::lround(seconds / kFixedStep);
  std::vector<double> times = options_.screenshotTimes;
  std::sort(times.begin(), times.end());
  size_t nextShot = 0;
  std::vector<ScriptedTap> taps = options_.taps;
  std::stable_sort(taps.begin(), taps.end(), [](const ScriptedTap& a, const ScriptedTap& b) {
    return a.seconds < b.seconds;
  });
  size_t nextTap = 0;
  std::optional<Vec2> held;
  bool ok = true;
  // Only the frames that are read are filled with pixels: those with a screenshot and the last
  // one (read after the run). The others are built and submitted as usual, and the pictures a
  // transition keeps of the old scene are still filled.
  auto* offscreen = dynamic_cast<OffscreenBackend*>(backend_.get());
  // Frame 0 draws the start at time 0 without advancing; every later frame is one fixed step.
  for (long f = 0; f <= frames && !quit_; ++f) {
    const double now = double(f) * kFixedStep;
    // A scripted tap presses in the frame its time comes and releases in the next one.
    if (held) {
      Director::instance().touchEnded(*held);
      held.reset();
    } else if (nextTap < taps.size() && now + 1e-9 >= taps[nextTap].seconds) {
      held = taps[nextTap++].point;
      Director::instance().touchBegan(*held);
    }
    std::string path;
    if (nextShot < times.size() && now + 1e-9 >= times[nextShot]) {
      path = timedScreenshotPath(options_.screenshot, times[nextShot]);
      while (nextShot < times.size() && now + 1e-9 >= times[nextShot]) ++nextShot;
    }
    if (offscreen) {
      const bool read = !path.empty() || f == frames;
      offscreen->setPixelFill(read ? PixelFill::Everything : PixelFill::PicturesOnly);
    }
    ok = frame(f == 0 ? 0 : float(kFixedStep), path) && ok;
  }
  if (offscreen) offscreen->setPixelFill(PixelFill::Everything);
  // The end picture: of the last frame, also when quit() ended the run early. A run ended
  // early stopped on a frame nobody was to read, so that frame is drawn again, filled, without
  // advancing the clock.
  if (!options_.screenshot.empty()) {
    if (quit_ && offscreen) ok = frame(0, {}) && ok;
    ok = makeParentFolder(options_.screenshot) && backend_->savePNG(options_.screenshot) && ok;
  }
  return ok ? 0 : 1;
}

// Time here is the sum of the capped steps, so the limit and the screenshot times leave out stalls
// and time spent in the background.
int App::runWindow() {
  const std::optional<double> limit = options_.seconds;
  std::vector<double> times = options_.screenshotTimes;
  std::sort(times.begin(), times.end());
  size_t nextShot = 0;
  bool ok = true;
  double elapsed = 0;
  Uint64 last = SDL_GetPerformanceCounter();
  const double tick = 1.0 / double(SDL_GetPerformanceFrequency());
  while (!quit_) {
    SDL_Event e;
    if (background_) {
      // Nothing is stepped in the background; wait for the window to come back.
      if (SDL_WaitEventTimeout(&e, 100)) handleEvent(e);
      while (SDL_PollEvent(&e)) handleEvent(e);
      // Restarts the clock, so the time away is not counted in the first frame after coming back.
      last = SDL_GetPerformanceCounter();
      continue;
    }
    while (SDL_PollEvent(&e)) handleEvent(e);
    // The events just handled may have changed either flag; looping back ends the run or enters
    // the waiting branch without drawing.
    if (quit_ || background_) continue;
    const Uint64 now = SDL_GetPerformanceCounter();
    const double dt = std::min(double(now - last) * tick, kMaxStep);
    last = now;
    elapsed += dt;
    const bool lastFrame = limit && elapsed >= *limit;
    std::string path;
    if (nextShot < times.size() && elapsed >= times[nextShot]) {
      path = timedScreenshotPath(options_.screenshot, times[nextShot]);
      while (nextShot < times.size() && elapsed >= times[nextShot]) ++nextShot;
    }
    if (lastFrame && !options_.screenshot.empty()) path = options_.screenshot;
    ok = frame(float(dt), path) && ok;
    if (lastFrame) break;
    // Keeps to about 60 frames a second where vsync does not hold the loop back.
    const double spent = double(SDL_GetPerformanceCounter() - now) * tick;
    // SDL_Delay takes whole milliseconds and the cast rounds down: after 4 ms of work the
    // remaining 12.67 ms become 12.
    if (spent < kFixedStep) SDL_Delay(Uint32((kFixedStep - spent) * 1000));
  }
  return ok ? 0 : 1;
}

}  // namespace engine
