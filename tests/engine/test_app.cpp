// The application shell: command line, fixed-height design size, window input mapping,
// background/foreground, and the headless run with its screenshots.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/App.h"
#include "engine/app/AppOptions.h"
#include "engine/assets/FileUtils.h"
#include "engine/audio/Audio.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Tasks.h"
#include "engine/director/Director.h"
#include "engine/director/Transitions.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/Device.h"
#include "engine/platform/HostBridge.h"
#include "engine/render/SdlBackend.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Sprite.h"
#include "tests/support/Driver.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestPaths.h"
#include "tests/support/WindowEvents.h"

namespace {

using engine::AppOptions;
using engine::parseCommandLine;

// Runs the parser on a list of arguments behind a fixed program name. The pointers in argv point
// into `args`, which is this function's own copy and lives until the parser has returned.
AppOptions parse(std::vector<std::string> args) {
  std::vector<const char*> argv{"snackstreet"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  return parseCommandLine(int(argv.size()), argv.data());
}

TEST(CommandLine, ReadsEveryOption) {
  const AppOptions none = parse({});
  EXPECT_TRUE(none.error.empty());
  EXPECT_FALSE(none.headless);
  EXPECT_FALSE(none.help);
  // An option that wasn't given stays unset, which differs from a given zero: "--seconds=0" below
  // yields 0.0.
  EXPECT_FALSE(none.seconds.has_value());
  EXPECT_FALSE(none.seed.has_value());
  EXPECT_TRUE(none.resourceRoot.empty());
  EXPECT_EQ(none.program, "snackstreet");
  // Only the last part of the path becomes the program's name.
  EXPECT_EQ(parseCommandLine(1, std::vector<const char*>{"/opt/game/bin/play"}.data()).program,
            "play");

  // Each option here takes its value from the next argument. A tap reads time:x:y and commas
  // separate the taps, so "4:20.5:0" is a tap at 4 s on (20.5, 0).
  const AppOptions all =
      parse({"--res", "/tmp/tree", "--lang", "fr", "--headless", "--seconds", "2.5", "--screenshot",
             "out/a.png", "--screenshot-at", "0.5,1,2", "--scene", "SelScene", "--seed", "42",
             "--tap", "1.5:808:370,4:20.5:0"});
  EXPECT_EQ(all.error, "");
  EXPECT_EQ(all.resourceRoot, "/tmp/tree");
  EXPECT_EQ(all.language, "fr");
  EXPECT_TRUE(all.headless);
  EXPECT_EQ(all.seconds, 2.5);
  EXPECT_EQ(all.screenshot, "out/a.png");
  EXPECT_EQ(all.screenshotTimes, (std::vector<double>{0.5, 1, 2}));
  EXPECT_EQ(all.scene, "SelScene");
  EXPECT_EQ(all.seed, 42u);
  EXPECT_EQ(all.taps, (std::vector<engine::ScriptedTap>{{1.5, {808, 370}}, {4, {20.5f, 0}}}));

  // The same options with the value joined by an equals sign. The seed is the largest number 64
  // bits hold, so the whole range has to survive the parsing.
  const AppOptions joined =
      parse({"--seconds=0", "--seed=18446744073709551615", "--lang=zh_CN.UTF-8"});
  EXPECT_EQ(joined.error, "");
  EXPECT_EQ(joined.seconds, 0.0);
  EXPECT_EQ(joined.seed, 18446744073709551615ull);
  EXPECT_EQ(joined.language, "zh_CN.UTF-8");

  EXPECT_TRUE(parse({"--help"}).help);
  EXPECT_TRUE(parse({"-h"}).help);
}

TEST(CommandLine, RefusesBadInputWithALineNamingIt) {
  // `mentions` is the text the error must contain: the option's name or the refused value.
  struct Case {
    std::vector<std::string> args;
    const char* mentions;
  };
  // Numbers must be plain decimals: a sign, an exponent, a unit, "nan" and "inf" are all refused.
  // A seed of twenty nines doesn't fit 64 bits, and 1000000000001 seconds is one more than the
  // longest run allowed.
  const Case cases[] = {
      {{"--bogus"}, "--bogus"},
      {{"stray"}, "stray"},
      {{"--res"}, "--res"},
      {{"--res="}, "--res"},
      {{"--seconds"}, "--seconds"},
      {{"--seconds", "-1"}, "-1"},
      {{"--seconds", "abc"}, "abc"},
      {{"--seconds", "nan"}, "nan"},
      {{"--seconds", "inf"}, "inf"},
      {{"--seconds", "1e3"}, "1e3"},
      {{"--seconds", "2s"}, "2s"},
      {{"--seed", "-3"}, "-3"},
      {{"--seed", "12x"}, "12x"},
      {{"--seed", "99999999999999999999"}, "99999999999999999999"},
      {{"--lang", "en us"}, "en us"},
      {{"--lang", "../x"}, "../x"},
      {{"--headless=yes"}, "--headless"},
      {{"--screenshot-at", "1,,2", "--screenshot", "a.png"}, "--screenshot-at"},
      {{"--screenshot-at", "1"}, "--screenshot"},
      {{"--scene"}, "--scene"},
      {{"--tap", "1:2"}, "1:2"},
      {{"--tap", "1:2:x"}, "1:2:x"},
      {{"--tap", "1:2:3,"}, "--tap"},
      {{"--tap", "-1:2:3"}, "-1:2:3"},
      {{"--tap", "1:" + std::string(40, '9') + ":3"}, "--tap"},  // beyond a float
      {{"--tap", "1:2:" + std::string(40, '9')}, "--tap"},
      {{"--tap", "1:2:3:4"}, "1:2:3:4"},
      {{"--tap", "1;2;3"}, "1;2;3"},
      {{"--seconds", "150000000000000000"}, "150000000000000000"},
      {{"--seconds", "1000000000001"}, "too long"},
  };
  for (const Case& c : cases) {
    // Names the case by its first argument when a check in the loop fails.
    SCOPED_TRACE(c.args.front());
    const AppOptions o = parse(c.args);
    EXPECT_NE(o.error.find(c.mentions), std::string::npos) << o.error;
    // The message has to stay on one line, even though it quotes the user's input.
    EXPECT_EQ(o.error.find('\n'), std::string::npos);
  }
}

TEST(CommandLine, HelpAndRefusalsEndTheRunBeforeAnyDevice) {
  testsupport::Driver driver;
  // No value means that the program should go on; a number is the exit status to end with: 0 after
  // the help, 2 after a bad command line.
  EXPECT_EQ(engine::handleHelpOrError(parse({"--headless"})), std::nullopt);
  EXPECT_EQ(engine::handleHelpOrError(parse({"--help"})), 0);
  // Empties the log, so the match below can only come from this refusal.
  driver.clearLog();
  EXPECT_EQ(engine::handleHelpOrError(parse({"--seconds", "x"})), 2);
  EXPECT_TRUE(driver.logContains("--seconds"));
  // The limit itself is still accepted; one second more is among the refusals above.
  EXPECT_EQ(parse({"--seconds", "1000000000000"}).seconds, engine::kMaxRunSeconds);
}

TEST(CommandLine, TheValueOfAnOptionMayLookLikeAnOption) {
  // "--res --headless" takes "--headless" as the folder rather than guessing.
  const AppOptions o = parse({"--res", "--headless"});
  EXPECT_EQ(o.error, "");
  EXPECT_EQ(o.resourceRoot, "--headless");
  EXPECT_FALSE(o.headless);
}

TEST(DesignSize, HeightStaysAndWidthFollowsTheAspect) {
  // The expected width is 640 times the frame's width over its height: 1920 x 1080 gives 640 *
  // 1920 / 1080 = 1137.78, and an upright 800 x 1280 gives 400.
  struct Case {
    engine::Size frame;
    float width;
  };
  const Case cases[] = {
      {{1136, 640}, 1136},        {{2272, 1280}, 1136}, {{1920, 1080}, 1137.7778f},
      {{1024, 768}, 853.3333f},   {{2560, 1600}, 1024}, {{640, 640}, 640},
      {{2436, 1125}, 1385.8133f}, {{800, 1280}, 400},
  };
  for (const Case& c : cases) {
    const engine::Size s = engine::fixedHeightDesignSize(c.frame);
    EXPECT_NEAR(s.width, c.width, 1e-3f) << c.frame.width << "x" << c.frame.height;
    EXPECT_EQ(s.height, 640);
  }
  // A frame with a side that is zero or negative, or with a width that is no finite number, has no
  // usable aspect and falls back to 1136 x 640.
  for (engine::Size bad : {engine::Size{0, 640}, engine::Size{1136, 0}, engine::Size{-5, 640},
                           engine::Size{NAN, 640}, engine::Size{INFINITY, 640}}) {
    EXPECT_EQ(engine::fixedHeightDesignSize(bad), engine::Size(1136, 640));
  }
}

TEST(WindowPoints, MapOntoTheDesignAreaWithYUp) {
  // The window is half the design size, so points double and y turns over: (284, 80) becomes x =
  // 568 and y = 640 - 160 = 480.
  const engine::Size window{568, 320}, design{1136, 640};
  EXPECT_EQ(engine::windowToDesign({0, 0}, window, design), engine::Vec2(0, 640));
  EXPECT_EQ(engine::windowToDesign({568, 320}, window, design), engine::Vec2(1136, 0));
  EXPECT_EQ(engine::windowToDesign({284, 80}, window, design), engine::Vec2(568, 480));
  // A window without a size has no scale to divide by; the point becomes the origin.
  EXPECT_EQ(engine::windowToDesign({10, 10}, {0, 0}, design), engine::Vec2(0, 0));

  // A window of another aspect shows the design area whole, centred, with bars beside it.
  struct Case {
    engine::Size window;
    engine::Vec2 point, expected;
  };
  // Points in a bar map beyond the design area instead of being clamped to its edge: 95.55 pixels
  // of bar at scale 0.9014 are 106 units, so the window's top is y = 640 + 106 = 746.
  const Case cases[] = {
      // 1136 x 640 fitted into 1024 x 768: scale 0.9014, bars of 95.55 pixels above and below.
      {{1024, 768}, {0, 95.549f}, {0, 640}},
      {{1024, 768}, {1024, 672.451f}, {1136, 0}},
      {{1024, 768}, {512, 384}, {568, 320}},
      {{1024, 768}, {512, 0}, {568, 746}},  // in the top bar: above the design area
      // 1136 x 640 fitted into 1600 x 640: bars of 232 pixels left and right.
      {{1600, 640}, {232, 0}, {0, 640}},
      {{1600, 640}, {1368, 640}, {1136, 0}},
  };
  for (const Case& c : cases) {
    const engine::Vec2 p = engine::windowToDesign(c.point, c.window, design);
    EXPECT_NEAR(p.x, c.expected.x, 0.05f) << c.window.width << "x" << c.window.height;
    EXPECT_NEAR(p.y, c.expected.y, 0.05f) << c.window.width << "x" << c.window.height;
  }
  // `visible` is the whole window in design units, bars included: it starts 106 below zero and is
  // 640 + 2 * 106 = 852 high.
  const engine::ViewFit fit = engine::fitView(design, {1024, 768});
  EXPECT_NEAR(fit.scale, 1024.0f / 1136, 1e-5f);
  EXPECT_NEAR(fit.visible.minX(), 0, 1e-3f);
  EXPECT_NEAR(fit.visible.minY(), -106, 1e-3f);
  EXPECT_NEAR(fit.visible.size.width, 1136, 1e-3f);
  EXPECT_NEAR(fit.visible.size.height, 852, 1e-3f);
  // The two mappings must undo each other, since drawing uses one and input the other.
  const engine::Vec2 back = fit.toOutput(fit.toDesign({700, 300}));
  EXPECT_NEAR(back.x, 700, 1e-3f);
  EXPECT_NEAR(back.y, 300, 1e-3f);
}

TEST(ScreenshotNames, PutTheTimeBeforeTheExtension) {
  // The time is written without trailing zeros, so 2 gives "-2s". A path with no extension gets it
  // at the end.
  EXPECT_EQ(engine::timedScreenshotPath("out/a.png", 1.5), "out/a-1.5s.png");
  EXPECT_EQ(engine::timedScreenshotPath("shot.png", 2), "shot-2s.png");
  EXPECT_EQ(engine::timedScreenshotPath("/tmp/x/demo", 0.25), "/tmp/x/demo-0.25s");
}

// A headless application in a temporary folder; restores the global state it touches.
class AppTest : public ::testing::Test {
 protected:
  // The resource root is read here, before a test's app replaces it, so that the destructor can
  // put it back.
  AppTest() : savedRoot_(engine::FileUtils::instance().resourceRoot()) {
    // One folder per test and process: ctest runs the tests of this file side by side.
    dir = std::filesystem::path(::testing::TempDir()) /
          ("app_test_" + std::to_string(getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  ~AppTest() override {
    // With an error code the removal reports a failure instead of throwing, which a destructor
    // must not do.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    engine::FileUtils::instance().setResourceRoot(savedRoot_);
    engine::setLanguageOverride("");
  }
  // Options for a run with no window that reads the test fixtures. The length is in seconds of the
  // virtual clock, so a long run doesn't need that much real time.
  AppOptions headless(double seconds) {
    AppOptions o;
    o.headless = true;
    o.seconds = seconds;
    o.resourceRoot = testsupport::fixturesDir();
    return o;
  }
  // A start callback that fills the screen with one colour. The screenshot checks look for exactly
  // this 10, 200, 30, so change them together.
  static void runFlat(engine::App&) {
    auto scene = engine::Scene::create();
    scene->addChild(engine::ColorLayer::create({10, 200, 30, 255}));
    engine::Director::instance().runWithScene(scene);
  }
  // The colour at the centre of a PNG file.
  static SDL_Color centreOf(const std::filesystem::path& png) {
    // A file that can't be read gives transparent black, which fails the callers' colour checks
    // without a crash.
    SDL_Surface* loaded = IMG_Load(png.string().c_str());
    if (!loaded) return {0, 0, 0, 0};
    // After the conversion the bytes lie in memory as red, green, blue, alpha, whatever format the
    // file was loaded in.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return {0, 0, 0, 0};
    const auto* p =
        static_cast<const uint8_t*>(rgba->pixels) + (rgba->h / 2) * rgba->pitch + (rgba->w / 2) * 4;
    // Copied before the surface is freed, because p points into its pixels.
    SDL_Color c{p[0], p[1], p[2], p[3]};
    SDL_FreeSurface(rgba);
    return c;
  }

  // Declared first, so it is ready before the constructor reads the resource root and still alive
  // while the destructor's body restores the global state.
  testsupport::Driver driver;
  std::filesystem::path dir;

 private:
  std::string savedRoot_;
};

TEST_F(AppTest, HeadlessRunStepsTheVirtualClockAndWritesItsScreenshots) {
  AppOptions o = headless(0.5);
  // The "shots" folder doesn't exist yet; writing the picture has to create it.
  o.screenshot = (dir / "shots" / "end.png").string();
  // Given out of order and with a zero: the times need no sorting, and a picture of the start
  // frame is allowed.
  o.screenshotTimes = {0.25, 0};
  o.language = "pt-BR";
  o.seed = 7;
  engine::App app(o);
  app.setStartCallback(runFlat);
  ASSERT_EQ(app.run(), 0);
  EXPECT_NEAR(driver.director().totalTime(), 0.5, 1e-6);
  EXPECT_EQ(driver.director().frameCount(), 31u);  // the start frame and 30 steps
  EXPECT_EQ(engine::Director::instance().winSize(), engine::Size(1136, 640));
  EXPECT_EQ(engine::frameSize(), engine::Size(1136, 640));
  // The region is dropped: "pt-BR" becomes "pt".
  EXPECT_EQ(engine::currentLanguage(), "pt");
  EXPECT_EQ(engine::FileUtils::instance().resourceRoot(), testsupport::fixturesDir());
  // A fresh generator with the same seed must give the same next number, which holds only if the
  // run seeded the global one and drew nothing from it.
  engine::Random expected(7);
  EXPECT_EQ(engine::globalRandom().nextU32(), expected.nextU32());
  for (const char* name : {"end.png", "end-0.25s.png", "end-0s.png"}) {
    SCOPED_TRACE(name);
    const SDL_Color c = centreOf(dir / "shots" / name);
    EXPECT_EQ(c.r, 10);
    EXPECT_EQ(c.g, 200);
    EXPECT_EQ(c.b, 30);
  }
}

// The app's back-end frees the pixels of what it uploads: a picture still cached when the app
// ends is not handed to the next app without them. Two apps in turn show the same picture
// alike; a third without it shows something else.
TEST_F(AppTest, AnAppAfterAnotherDrawsThePicturesTheFirstUploaded) {
  // Runs one whole app and returns the bytes of its screenshot. The app is local, so it has ended
  // by the time the next call starts its own; only what is kept outside the app passes from one to
  // the next.
  const auto shot = [this](const std::string& name, bool picture) {
    AppOptions o = headless(0.1);
    o.screenshot = (dir / name).string();
    engine::App app(o);
    app.setStartCallback([picture](engine::App&) {
      auto scene = engine::Scene::create();
      scene->addChild(engine::ColorLayer::create({10, 200, 30, 255}));
      if (picture) {
        auto sprite = engine::Sprite::create("armature/duck0.png");
        sprite->setPosition(568, 320);
        // Enlarged eight times at the centre, so that the picture covers enough pixels to change
        // the screenshot.
        sprite->setScale(8);
        scene->addChild(sprite);
      }
      engine::Director::instance().runWithScene(scene);
    });
    EXPECT_EQ(app.run(), 0);
    std::ifstream file(dir / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
  };
  const std::string first = shot("first.png", true);
  const std::string second = shot("second.png", true);
  const std::string without = shot("without.png", false);
  // Two unreadable files would give equal empty strings, so that is ruled out first.
  ASSERT_FALSE(first.empty());
  // Compared inside EXPECT_TRUE, which keeps the raw bytes of two PNG files out of the failure
  // message.
  EXPECT_TRUE(second == first) << "the second app drew the picture otherwise";
  EXPECT_TRUE(without != first);
  EXPECT_FALSE(driver.logContains("held by another renderer"));
}

// Status 1 stands for a run that failed, 2 for a bad command line and 0 for the help; in the last
// two cases the start callback must not be called.
TEST_F(AppTest, ReportsFailuresThroughItsExitStatus) {
  {
    AppOptions o = headless(0);
    // /dev/null is not a folder, so nothing can be created below it and writing the screenshot
    // must fail, even for a user with full rights.
    o.screenshot = "/dev/null/cannot/end.png";
    engine::App app(o);
    app.setStartCallback(runFlat);
    EXPECT_EQ(app.run(), 1);
  }
  {
    AppOptions o = headless(0);
    // A folder that was never created; the log has to name it.
    o.resourceRoot = (dir / "missing").string();
    engine::App app(o);
    driver.clearLog();
    EXPECT_EQ(app.run(), 1);
    EXPECT_TRUE(driver.logContains("missing"));
  }
  {
    // The parser's error travels inside the options, and run() turns it into the exit status.
    engine::App app(parse({"--seconds", "x"}));
    bool started = false;
    app.setStartCallback([&started](engine::App&) { started = true; });
    EXPECT_EQ(app.run(), 2);
    EXPECT_FALSE(started);
  }
  {
    engine::App app(parse({"--help"}));
    bool started = false;
    app.setStartCallback([&started](engine::App&) { started = true; });
    EXPECT_EQ(app.run(), 0);
    EXPECT_FALSE(started);
  }
}

TEST_F(AppTest, ItsEndJoinsTheWorkersAfterTheWorkTheyHold) {
  // Declared outside the block because the worker still uses them while the app is being
  // destroyed.
  std::atomic<bool> go{false}, done{false};
  {
    engine::App app(headless(0));
    // The worker spins until `go` is set, so the work can't be over before the app is about to
    // end.
    engine::runAsync(
        [&] {
          while (!go) std::this_thread::yield();
          done = true;
        },
        nullptr);
    // Set as the last act of the block: the app's destructor then waits for work still under way.
    // Without it the join would never return.
    go = true;
  }
  EXPECT_TRUE(done) << "the work was still running when the application ended";
  engine::finishAllTasks();
  // Work started after the join gets new workers.
  std::atomic<bool> later{false};
  // The shared workers were joined with the app, so this also shows that a new start is possible
  // within the same process.
  engine::runAsync([&] { later = true; }, nullptr);
  engine::finishAllTasks();
  EXPECT_TRUE(later);
}

TEST_F(AppTest, ScriptedTapsPressAtTheirTimeAndReleaseOnTheNextFrame) {
  AppOptions o = headless(1);
  // The later tap is listed first on purpose.
  o.taps = {{0.5, {300, 200}}, {0.25, {100, 50}}};
  engine::App app(o);
  std::vector<std::string> touches;
  app.setStartCallback([&touches](engine::App&) {
    auto scene = engine::Scene::create();
    auto layer = engine::ColorLayer::create({0, 0, 0, 255});
    layer->setTouchHandler([&touches](const engine::TouchEvent& e) {
      // Each entry carries the frame count, so the expected list checks the order, the place and
      // the frame together.
      touches.push_back(e.name + " " + std::to_string(int(e.x)) + "," + std::to_string(int(e.y)) +
                        " @" + std::to_string(engine::Director::instance().frameCount()));
      return true;
    });
    layer->setTouchEnabled(true);
    scene->addChild(layer);
    engine::Director::instance().runWithScene(scene);
  });
  ASSERT_EQ(app.run(), 0);
  // In time order whatever the order given: frame 15 is 0.25 s, frame 30 is 0.5 s.
  EXPECT_EQ(touches, (std::vector<std::string>{"began 100,50 @15", "ended 100,50 @16",
                                               "began 300,200 @30", "ended 300,200 @31"}));
}

TEST_F(AppTest, MouseIsTheFingerAndEscapeOrBackspaceIsBack) {
  // This app is never run: it is only initialised, then given events by hand, while the driver
  // makes the frames.
  engine::App app(headless(0));
  ASSERT_TRUE(app.init());
  auto scene = engine::Scene::create();
  auto layer = engine::ColorLayer::create({0, 0, 0, 255});
  std::vector<std::string> touches, keys;
  layer->setTouchHandler([&touches](const engine::TouchEvent& e) {
    touches.push_back(e.name + " " + std::to_string(int(e.x)) + "," + std::to_string(int(e.y)));
    return true;
  });
  layer->setTouchEnabled(true);
  layer->setKeyHandler([&keys](const std::string& key, const std::string& type) {
    keys.push_back(key + " " + type);
  });
  scene->addChild(layer);
  driver.run(scene);

  // Builds a zeroed SDL event, fills in just the fields a mouse button needs and hands it straight
  // to the app, past SDL's own queue.
  auto button = [&app](Uint32 type, Uint8 which, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = which;
    e.button.x = x;
    e.button.y = y;
    app.handleEvent(e);
  };
  auto motion = [&app](int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    app.handleEvent(e);
  };
  // SDL marks a key press repeated by holding the key with a non-zero `repeat`.
  auto key = [&app](SDL_Keycode sym, Uint8 repeat) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    app.handleEvent(e);
  };

  motion(5, 5);  // no button held: not a touch
  // Only the left button is the finger; this press must leave no trace in the list.
  button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 10, 10);
  button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 40);
  motion(200, 140);
  button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 300, 240);
  // The button is up again, so this motion belongs to no touch.
  motion(310, 250);
  key(SDLK_ESCAPE, 0);
  key(SDLK_BACKSPACE, 0);
  key(SDLK_ESCAPE, 1);  // auto-repeat of a held key
  key(SDLK_a, 0);
  EXPECT_TRUE(touches.empty());  // input waits for the next frame
  driver.step();
  // Window and design size are equal here, so only y turns over: 640 - 40 = 600, 640 - 140 = 500,
  // 640 - 240 = 400. The other events add nothing.
  EXPECT_EQ(touches, (std::vector<std::string>{"began 100,600", "moved 200,500", "ended 300,400"}));
  EXPECT_EQ(keys, (std::vector<std::string>{"back Pressed", "back Pressed"}));
}

// The window resized while a scene runs, as SDL reports it: the running scene keeps the size
// it was laid out in and is drawn whole, fitted and centred, touches land on what is drawn
// where they are drawn, and the scenes built afterwards are laid out in the new size.
TEST_F(AppTest, AResizedWindowShowsTheRunningSceneWholeAndTouchesLandOnWhatIsDrawn) {
  engine::App app(headless(0));
  ASSERT_TRUE(app.init());
  auto scene = engine::Scene::create();
  scene->addChild(engine::ColorLayer::create({10, 200, 30, 255}));
  // A red strip along the right end of the design area.
  auto strip = engine::ColorLayer::create({220, 20, 20, 255}, {36, 640});
  // The strip covers x from 1100 to 1136, so onStrip below, at 1118, is its middle.
  strip->setPosition(1100, 0);
  scene->addChild(strip);
  std::vector<engine::Vec2> touches;
  // Fully transparent and added last: it receives the touches without changing the colours that
  // are checked.
  auto layer = engine::ColorLayer::create({0, 0, 0, 0});
  layer->setTouchHandler([&touches](const engine::TouchEvent& e) {
    // Only the beginnings are kept, so each click leaves one entry.
    if (e.phase == engine::TouchPhase::Began) touches.push_back({e.x, e.y});
    return true;
  });
  layer->setTouchEnabled(true);
  scene->addChild(layer);
  driver.run(scene);
  // The size the scene was built in. It is the expected layout throughout the loop, whatever the
  // window does.
  const engine::Size layout{1136, 640};
  const engine::Vec2 onStrip{1118, 320}, nearLeft{20, 320};

  struct Step {
    int width, height;
  };
  // 1024 x 768 brings bars above and below, 1600 x 640 bars left and right. The exact size follows
  // each of them, to show that nothing of the former fit is left over.
  for (const Step& size : {Step{1024, 768}, Step{1136, 640}, Step{1600, 640}, Step{1136, 640}}) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    testsupport::resizeWindow(app, size.width, size.height);
    ASSERT_TRUE(app.frame(1.0f / 60));
    EXPECT_EQ(app.windowSize(), engine::Size(float(size.width), float(size.height)));
    EXPECT_EQ(driver.director().winSize(), layout) << "the running scene's own reads stay";
    EXPECT_EQ(driver.director().shownDesignSize(), layout);

    const engine::ViewFit fit = engine::fitView(layout, app.windowSize());
    // The cast to a reference throws if the back-end is of another type, so a wrong set-up can't
    // pass unnoticed.
    auto& picture = dynamic_cast<engine::OffscreenBackend&>(app.backend());
    // Takes a design point to its pixel in the window. At 1024 x 768 the strip's middle (1118,
    // 320) lands near (1007, 384).
    auto colourAt = [&](engine::Vec2 design) {
      const engine::Vec2 p = fit.toOutput(design);
      return picture.pixel(int(p.x), int(p.y));
    };
    EXPECT_EQ(colourAt(onStrip), (engine::Color4B{220, 20, 20, 255})) << "the right end shows";
    // The same point read through a screenshot, which is addressed in design units and so must
    // undo the fit itself.
    EXPECT_EQ(testsupport::takeScreenshot(app.renderer()).at(onStrip),
              (engine::Color4B{220, 20, 20, 255}));
    EXPECT_EQ(colourAt(nearLeft), (engine::Color4B{10, 200, 30, 255}));
    // The bars (when there are any) show nothing of the scene.
    if (fit.visible.minY() < -1) {
      // Height 700 is above the design area's 640 but below the 746 that the 1024 x 768 window
      // reaches, so it lies in the top bar.
      EXPECT_EQ(colourAt({568, 700}), (engine::Color4B{0, 0, 0, 255}));
    }
    if (fit.visible.minX() < -1) {
      // With 1600 x 640 the visible part starts at x = -232, so -50 is inside the left bar.
      EXPECT_EQ(colourAt({-50, 320}), (engine::Color4B{0, 0, 0, 255}));
    }

    touches.clear();
    for (engine::Vec2 target : {onStrip, nearLeft})
      testsupport::clickWindow(app, fit.toOutput(target));
    // Fatal, since the loop below reads both entries.
    ASSERT_EQ(touches.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
      const engine::Vec2 target = i == 0 ? onStrip : nearLeft;
      // One window pixel is about 1.11 design units at 1024 x 768, so a click rounded to a whole
      // pixel stays within 1.5.
      EXPECT_NEAR(touches[i].x, target.x, 1.5f);
      EXPECT_NEAR(touches[i].y, target.y, 1.5f);
    }
  }

  // Back at 1136 x 640 a new scene is laid out as before; at 1024 x 768 it is 853.3 wide and
  // fills the window.
  EXPECT_EQ(engine::Scene::create()->designSize(), layout);
  testsupport::resizeWindow(app, 1024, 768);
  auto next = engine::Scene::create();
  EXPECT_NEAR(next->designSize().width, 1024.0f * 640 / 768, 1e-3f);
  EXPECT_EQ(next->designSize().height, 640);
  // winSize() already follows the newly created scene, although the old one is still running;
  // shownDesignSize() changes only once the new scene is shown, as checked after the next frame.
  EXPECT_EQ(driver.director().winSize(), next->designSize());
  driver.director().replaceScene(next);
  ASSERT_TRUE(app.frame(1.0f / 60));
  EXPECT_EQ(driver.director().shownDesignSize(), next->designSize());
  EXPECT_EQ(app.renderer().viewOrigin(), engine::Vec2(0, 0)) << "no bars";
}

// Escape reaches a scene whose back key sends the host's "quit", as the title's does: the
// desktop host ends the headless run after that frame, with exit status 0 and its end picture.
TEST_F(AppTest, TheDesktopHostsQuitEndsTheRunCleanly) {
  // Five seconds are only the upper limit; the quit has to end the run well before.
  AppOptions o = headless(5);
  o.screenshot = (dir / "end.png").string();
  engine::App app(o);
  // Kept so that the host bridge, which is global, can be put back afterwards.
  std::shared_ptr<engine::HostBridge> before = engine::hostBridge();
  engine::setHostBridge(std::make_shared<engine::DesktopHostBridge>([&app] { app.quit(); }));
  app.setStartCallback([&app](engine::App&) {
    auto scene = engine::Scene::create();
    auto layer = engine::ColorLayer::create({10, 200, 30, 255});
    layer->setKeyHandler([](const std::string& key, const std::string&) {
      if (key == "back") engine::hostBridge()->commonCall("quit", "", nullptr);
    });
    scene->addChild(layer);
    // Escape pressed one second in.
    scene->scheduleOnce([&app] { testsupport::pressKey(app, SDLK_ESCAPE); }, 1);
    engine::Director::instance().runWithScene(scene);
  });
  // Stored first, so that the bridge holding a reference to the app is replaced before the checks
  // and before the app goes.
  const int status = app.run();
  engine::setHostBridge(before);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(driver.director().totalTime(), 1 + 1.0 / 60, 0.02) << "ended after the key's frame";
  // Ending through quit must still write the picture due at the end of the run, just as reaching
  // the time limit does.
  const SDL_Color c = centreOf(dir / "end.png");
  EXPECT_EQ(c.g, 200) << "the end picture is written";
}

TEST_F(AppTest, MinimisingSendsTheAppToTheBackgroundAndPausesAudio) {
  engine::App app(headless(0));
  ASSERT_TRUE(app.init());
  // The recording back-end stands in for a sound device, and the test keeps its own pointer to ask
  // whether audio is paused.
  auto audio = std::make_shared<engine::Audio>(std::make_shared<engine::RecordingAudioBackend>());
  app.setAudio(audio);
  std::vector<std::string> calls;
  app.setBackgroundCallback([&calls] { calls.push_back("background"); });
  app.setForegroundCallback([&calls] { calls.push_back("foreground"); });
  auto window = [&app](Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    app.handleEvent(e);
  };
  window(SDL_WINDOWEVENT_RESTORED);  // not in the background: nothing to do
  EXPECT_TRUE(calls.empty());
  window(SDL_WINDOWEVENT_MINIMIZED);
  EXPECT_TRUE(app.inBackground());
  EXPECT_TRUE(audio->paused());
  // A second minimise while already in the background must not call back again; the list at the
  // end holds just one pair.
  window(SDL_WINDOWEVENT_MINIMIZED);
  window(SDL_WINDOWEVENT_RESTORED);
  EXPECT_FALSE(app.inBackground());
  EXPECT_FALSE(audio->paused());
  EXPECT_EQ(calls, (std::vector<std::string>{"background", "foreground"}));
}

TEST_F(AppTest, ATouchHeldWhenTheAppLeavesIsCancelled) {
  engine::App app(headless(0));
  ASSERT_TRUE(app.init());
  auto scene = engine::Scene::create();
  auto layer = engine::ColorLayer::create({0, 0, 0, 255});
  std::vector<std::string> phases;
  layer->setTouchHandler([&phases](const engine::TouchEvent& e) {
    phases.push_back(e.name);
    return true;
  });
  layer->setTouchEnabled(true);
  scene->addChild(layer);
  driver.run(scene);
  SDL_Event down{};
  down.type = SDL_MOUSEBUTTONDOWN;
  down.button.button = SDL_BUTTON_LEFT;
  down.button.x = 50;
  down.button.y = 50;
  app.handleEvent(down);
  // The finger is still down at this point; going to the background has to end the touch, since
  // its release may never arrive.
  app.enterBackground();
  SDL_Event up = down;
  up.type = SDL_MOUSEBUTTONUP;
  app.handleEvent(up);  // the release after coming back belongs to no touch
  driver.step();
  // Exactly two phases: the late release adds no "ended" after the cancel.
  EXPECT_EQ(phases, (std::vector<std::string>{"began", "cancelled"}));
}

}  // namespace

TEST_F(AppTest, HeadlessFramesNobodyReadsStillKeepTheTransitionsPictures) {
  // The cross-fade's picture of the red scene is taken in the first frame after the start,
  // which no screenshot reads; half-way through, the screenshot still shows it over blue.
  AppOptions o = headless(0.6);
  o.screenshot = (dir / "fade.png").string();
  o.screenshotTimes = {0.5};
  engine::App app(o);
  app.setStartCallback([](engine::App&) {
    auto red = engine::Scene::create(), blue = engine::Scene::create();
    red->addChild(engine::ColorLayer::create({250, 0, 0, 255}));
    blue->addChild(engine::ColorLayer::create({0, 0, 250, 255}));
    engine::Director::instance().runWithScene(red);
    // Called straight after the red scene is set running, before a frame of it has been drawn, so
    // the transition itself must obtain the picture it fades from.
    engine::replaceSceneWithTransition(blue, "CROSSFADE", 1);
  });
  ASSERT_EQ(app.run(), 0);
  const SDL_Color mid = centreOf(dir / "fade-0.5s.png");
  // Half of 250 from each scene. The tolerance of 12 covers nearly three frames of a one-second
  // fade, which moves about 4 levels per frame.
  EXPECT_NEAR(mid.r, 125, 12);
  EXPECT_NEAR(mid.b, 125, 12);
  const SDL_Color end = centreOf(dir / "fade.png");
  // At 0.6 s red has fallen to 250 * 0.4 = 100 and blue has risen to 250 * 0.6 = 150.
  EXPECT_NEAR(end.r, 100, 12);
  EXPECT_NEAR(end.b, 150, 12);
  // Frames drawn after the run are filled again.
  EXPECT_EQ(static_cast<engine::OffscreenBackend&>(app.backend()).pixelFill(),
            engine::PixelFill::Everything);
}
