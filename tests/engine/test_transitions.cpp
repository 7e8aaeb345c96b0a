// The named scene transitions: their look at the midpoint and the end, name matching, the
// fall-back to an immediate replacement, touch during a change, and enter/exit order.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/director/Transitions.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/SdlBackend.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Sprite.h"
#include "tests/support/Driver.h"
#include "tests/support/Screenshot.h"

namespace {

using engine::Color4B;
using engine::Vec2;
using testsupport::nearColor;

// The two colours differ clearly in red and blue, so a tolerance of 3 cannot mistake one for the
// other, and their average is a third colour that neither scene shows.
constexpr Color4B kOld{220, 40, 40, 255};
constexpr Color4B kNew{40, 60, 220, 255};

engine::ScenePtr flatScene(Color4B color) {
  auto scene = engine::Scene::create();
  scene->addChild(engine::ColorLayer::create(color));
  return scene;
}

// Checks every pixel. A picture without pixels counts as flat, because the loops do not run, so a
// test that expects "not flat" or relies on the content should rule out an empty shot first.
bool isFlat(const testsupport::Screenshot& shot, Color4B c) {
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x)
      if (!nearColor(shot.pixel(x, y), c, 3)) return false;
  return true;
}

// Holds one driver and one off-screen renderer for each test. `renderer` is built from `backend`,
// so `backend` must stay declared before it.
class TransitionTest : public ::testing::Test {
 protected:
  // The picture is a quarter of the 1136 x 640 design size in each direction. Tests give design
  // points to at(), while pixel() works in picture pixels.
  TransitionTest() : backend(284, 160), renderer(backend, {1136, 640}) {}

  // Runs the old scene, then asks for the new one through the named one-second transition.
  void startChange(const std::string& name, const nlohmann::json& extra = nullptr) {
    driver.run(oldScene);
    driver.director().replaceScene(newScene, engine::makeTransition(name, 1.0f, extra));
  }
  testsupport::Screenshot shot() { return testsupport::takeScreenshot(renderer); }

  testsupport::Driver driver;
  engine::OffscreenBackend backend;
  engine::Renderer renderer;
  engine::ScenePtr oldScene = flatScene(kOld);
  engine::ScenePtr newScene = flatScene(kNew);
};

// All the names, in the mixed spelling used for them elsewhere in these tests; matching ignores
// case.
const char* const kAllNames[] = {"FADE",    "CROSSFADE", "MOVEINL",  "MOVEINR",  "MOVEINT",
                                 "MOVEINB", "SLIDEINL",  "SLIDEINR", "SLIDEINT", "SLIDEINB",
                                 "FADETR",  "fadeBL",    "FADEUP",   "FADEDOWN"};

TEST_F(TransitionTest, EveryTransitionMixesAtItsMidpointAndEndsOnTheNewSceneAlone) {
  for (const char* name : kAllNames) {
    SCOPED_TRACE(name);
    startChange(name);
    // Frames are a sixtieth of a second: 1 + 29 = 30 frames is the midpoint, 27 more make 57 (0.95
    // s), and 5 more make 62, past the 60 that one second takes.
    driver.step(1);
    // The first frame: the new scene is entered and drawn where the look says so; the old
    // scene is still the running one.
    ASSERT_TRUE(driver.director().isInTransition());
    EXPECT_EQ(driver.director().runningScene(), oldScene);
    driver.step(29);  // half a second in
    const testsupport::Screenshot mid = shot();
    ASSERT_FALSE(mid.empty());
    // Only "neither scene alone" is asked for, since the looks differ: FADE is one flat colour at
    // this moment, while the others show parts or a blend of both scenes.
    EXPECT_FALSE(isFlat(mid, kOld));
    EXPECT_FALSE(isFlat(mid, kNew));
    driver.step(27);  // 0.95 s: still changing
    EXPECT_TRUE(driver.director().isInTransition());
    driver.step(5);  // past one second
    EXPECT_FALSE(driver.director().isInTransition());
    EXPECT_EQ(driver.director().runningScene(), newScene);
    EXPECT_TRUE(isFlat(shot(), kNew));
    // Resetting the director and making new scenes lets each name start from the same state, with
    // no scene that has already been entered or left.
    driver.director().reset();
    oldScene = flatScene(kOld);
    newScene = flatScene(kNew);
  }
}

// Two probe points that tell the direction of a change. y grows upwards in design points, so y 600
// is near the top of the screen and y 50 near the bottom.
struct WaveCase {
  const char* name;
  Vec2 showsNew;  // a design point that already shows the new scene at the midpoint
  Vec2 showsOld;  // one that still shows the old scene
};

TEST_F(TransitionTest, EachTransitionMovesInItsOwnDirection) {
  // The points lie well to either side of the centre (568, 320), because half of the screen has
  // changed at the midpoint. MOVEIN and SLIDEIN share their points: with flat scenes, only the
  // side the new one comes from can be seen.
  const WaveCase cases[] = {
      {"MOVEINL", {100, 320}, {1000, 320}},
      {"MOVEINR", {1000, 320}, {100, 320}},
      {"MOVEINT", {568, 600}, {568, 50}},
      {"MOVEINB", {568, 50}, {568, 600}},
      {"SLIDEINL", {100, 320}, {1000, 320}},
      {"SLIDEINR", {1000, 320}, {100, 320}},
      {"SLIDEINT", {568, 600}, {568, 50}},
      {"SLIDEINB", {568, 50}, {568, 600}},
      // Tile waves: bottom-left goes first for FADETR, top-right first for fadeBL.
      {"FADETR", {20, 20}, {1110, 620}},
      {"fadeBL", {1090, 595}, {60, 60}},
      // Row waves: the bottom row goes first for FADEUP, the top row for FADEDOWN.
      {"FADEUP", {568, 20}, {568, 620}},
      {"FADEDOWN", {568, 636}, {568, 20}},
  };
  for (const WaveCase& c : cases) {
    SCOPED_TRACE(c.name);
    startChange(c.name);
    driver.step(30);
    const testsupport::Screenshot mid = shot();
    EXPECT_TRUE(nearColor(mid.at(c.showsNew), kNew, 3));
    EXPECT_TRUE(nearColor(mid.at(c.showsOld), kOld, 3));
    driver.director().reset();
    oldScene = flatScene(kOld);
    newScene = flatScene(kNew);
  }
}

TEST_F(TransitionTest, FadeCoversWithItsColourAtTheMidpointAndCrossFadeBlends) {
  // Without an extra value the covering colour is black. At half time it hides both scenes
  // completely, so the whole picture is flat.
  startChange("FADE");
  driver.step(30);
  EXPECT_TRUE(isFlat(shot(), {0, 0, 0, 255}));
  driver.director().reset();

  oldScene = flatScene(kOld);
  newScene = flatScene(kNew);
  // The extra value is a JSON array of red, green and blue; this one asks for white.
  startChange("FADE", nlohmann::json::array({255, 255, 255}));
  driver.step(30);
  EXPECT_TRUE(isFlat(shot(), {255, 255, 255, 255}));
  driver.director().reset();

  oldScene = flatScene(kOld);
  newScene = flatScene(kNew);
  startChange("CROSSFADE");
  driver.step(30);
  // The average of kOld and kNew for each channel: (220 + 40) / 2 = 130, (40 + 60) / 2 = 50, (40 +
  // 220) / 2 = 130.
  const Color4B halfway{130, 50, 130, 255};
  EXPECT_TRUE(isFlat(shot(), halfway));
}

TEST_F(TransitionTest, AFadeColourThatIsNotRgbFallsBackToBlackWithOneLine) {
  // Cleared first so that the count below covers just the refused colour. The bad value costs the
  // colour, not the transition, which still runs.
  driver.clearLog();
  startChange("FADE", "white");
  EXPECT_EQ(driver.logLines().size(), 1u);
  driver.step(30);
  EXPECT_TRUE(isFlat(shot(), {0, 0, 0, 255}));
}

TEST(TransitionNames, MatchWithoutRegardToCase) {
  for (const char* name : {"FADEDOWN", "fadedown", "FadeDown", "SLIDEINR", "slideinr", "fadeBL",
                           "FADEBL", "fadebl", "MOVEINB", "MoveInB", "crossFade", "Fade"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(engine::isTransitionName(name));
    EXPECT_NE(engine::makeTransition(name, 0.5f), nullptr);
  }
  auto t = engine::makeTransition("movEinb", 0.5f);
  ASSERT_NE(t, nullptr);
  EXPECT_FLOAT_EQ(t->duration(), 0.5f);
}

TEST(TransitionNames, UnknownNamesAndEmptyDurationsGiveNone) {
  testsupport::Driver driver;
  // Matching is exact apart from case: "FADE " is not trimmed and "MOVEIN" is not completed to one
  // of its four directions. The two calls together may write one line.
  for (const char* name : {"SPIN", "", "FADE ", "MOVEIN", "PAGETURN"}) {
    SCOPED_TRACE(name);
    driver.clearLog();
    EXPECT_FALSE(engine::isTransitionName(name));
    EXPECT_EQ(engine::makeTransition(name, 1.0f), nullptr);
    ASSERT_EQ(driver.logLines().size(), 1u);
  }
  // A duration of zero or less also gives no transition, but silently, because it is a valid way
  // to ask for an immediate change.
  for (float seconds : {0.0f, -1.0f}) {
    driver.clearLog();
    EXPECT_EQ(engine::makeTransition("FADE", seconds), nullptr);
    EXPECT_TRUE(driver.logLines().empty());
  }
}

TEST_F(TransitionTest, AnUnknownNameOrNoDurationReplacesAtOnce) {
  struct Case {
    const char* name;
    float seconds;
    size_t logLines;
  };
  // An empty name writes no line here, although makeTransition("") does:
  // replaceSceneWithTransition() treats it as "no transition wanted". Only the unknown name is
  // reported.
  for (const Case& c : {Case{"NOSUCH", 1.0f, 1}, Case{"FADEDOWN", 0.0f, 0}, Case{"", 1.0f, 0}}) {
    SCOPED_TRACE(c.name);
    driver.run(oldScene);
    driver.clearLog();
    engine::replaceSceneWithTransition(newScene, c.name, c.seconds);
    driver.step(1);
    EXPECT_FALSE(driver.director().isInTransition());
    EXPECT_EQ(driver.director().runningScene(), newScene);
    EXPECT_TRUE(isFlat(shot(), kNew));
    EXPECT_EQ(driver.logLines().size(), c.logLines);
    driver.director().reset();
    oldScene = flatScene(kOld);
    newScene = flatScene(kNew);
  }
}

TEST_F(TransitionTest, ANamedReplacementRunsItsTransition) {
  driver.run(oldScene);
  engine::replaceSceneWithTransition(newScene, "MOVEINB", 0.5f);
  driver.step(1);
  EXPECT_TRUE(driver.director().isInTransition());
  // Half a second is 30 frames, and with the one above this makes 31, just past the end.
  driver.step(30);
  EXPECT_FALSE(driver.director().isInTransition());
  EXPECT_EQ(driver.director().runningScene(), newScene);
}

TEST_F(TransitionTest, TheFirstSceneStartsWithoutTransition) {
  // Name and duration are both valid, but no scene is running yet, so there is nothing to change
  // from and the new scene starts directly.
  engine::replaceSceneWithTransition(newScene, "FADEDOWN", 1.0f);
  driver.step(1);
  EXPECT_FALSE(driver.director().isInTransition());
  EXPECT_EQ(driver.director().runningScene(), newScene);
}

TEST_F(TransitionTest, TouchesAreIgnoredWhileTheChangeRuns) {
  int oldTouches = 0, newTouches = 0;
  // Puts a see-through layer on top of the scene that claims each touch and counts it. `count` is
  // a reference, so the handler keeps writing to the caller's integer after this helper has
  // returned.
  auto counting = [](engine::ScenePtr scene, int& count) {
    auto layer = engine::ColorLayer::create({0, 0, 0, 0});
    layer->setTouchHandler([&count](const engine::TouchEvent& e) {
      if (e.name == "began") ++count;
      return true;
    });
    layer->setTouchEnabled(true);
    scene->addChild(layer, 5);
  };
  counting(oldScene, oldTouches);
  counting(newScene, newTouches);
  startChange("SLIDEINR");
  driver.step(10);
  driver.tap(Vec2{568, 320});
  driver.step(20);
  driver.tap(Vec2{100, 100});
  EXPECT_EQ(oldTouches, 0);
  EXPECT_EQ(newTouches, 0);
  // Carries the change past its one second. The tap after it shows that the new scene's layer, set
  // up before the change, works as soon as the transition is over.
  driver.advance(1.0f);
  ASSERT_FALSE(driver.director().isInTransition());
  driver.tap(Vec2{568, 320});
  EXPECT_EQ(oldTouches, 0);
  EXPECT_EQ(newTouches, 1);
}

// Writes "enter" after the base class has entered and "exit" before it leaves, so both entries are
// made while the scene is still active.
class RecordingScene : public engine::Scene {
 public:
  using Log = std::vector<std::string>;
  RecordingScene(std::string name, std::shared_ptr<Log> log)
      : name_(std::move(name)), log_(std::move(log)) {}
  void onEnter() override {
    engine::Scene::onEnter();
    log_->push_back(name_ + " enter");
  }
  void onExit() override {
    log_->push_back(name_ + " exit");
    engine::Scene::onExit();
  }

 private:
  std::string name_;
  std::shared_ptr<Log> log_;  // shared: the director may outlive the test's locals
};

TEST_F(TransitionTest, TheNewSceneEntersAtTheStartAndTheOldOneExitsAtTheEnd) {
  auto recorded = std::make_shared<RecordingScene::Log>();
  const RecordingScene::Log& log = *recorded;
  auto a = std::make_shared<RecordingScene>("A", recorded);
  auto b = std::make_shared<RecordingScene>("B", recorded);
  driver.run(a);
  driver.director().replaceScene(b, engine::makeTransition("fadeBL", 1.0f));
  driver.step(1);
  EXPECT_EQ(log, (std::vector<std::string>{"A enter", "B enter"}));
  // 1 + 55 = 56 frames is about 0.93 s, so the old scene must not have left yet. Six more make 62,
  // which is past the end.
  driver.step(55);
  EXPECT_EQ(log.size(), 2u);
  driver.step(6);
  EXPECT_EQ(log, (std::vector<std::string>{"A enter", "B enter", "A exit"}));
}

TEST_F(TransitionTest, TheOldSceneIsShownFromItsFirstFramePicture) {
  // A tile fade keeps showing the old scene as it looked when the change began.
  auto layer = engine::ColorLayer::create(kOld);
  oldScene = engine::Scene::create();
  oldScene->addChild(layer);
  startChange("FADEDOWN");
  driver.step(1);
  (void)shot();
  // The shot just above drew the first frame of the change, and with it the picture of the old
  // scene was taken. Green must therefore not appear later.
  layer->setColor({0, 200, 0});
  driver.step(29);
  // FADEDOWN clears the top rows first, so at half time y 20 still shows the old scene, in its
  // colour from before the change.
  EXPECT_TRUE(nearColor(shot().at({568, 20}), kOld, 3));
}

}  // namespace

TEST_F(TransitionTest, ThePictureIsDrawnByTheFramesBackEndAndShowsTheOldSceneAsItWas) {
  // A picture of four coloured quarters over the whole screen, in the old scene.
  const Color4B topLeft{250, 30, 30, 255}, topRight{30, 250, 30, 255};
  const Color4B bottomLeft{30, 30, 250, 255}, bottomRight{250, 250, 250, 255};
  std::vector<uint8_t> rgba;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      // Row 0 is the top of the image, so y below 8 is the upper half. Four different quarters
      // would reveal a picture that is flipped or mirrored, which a flat scene cannot.
      const Color4B& c = y < 8 ? (x < 8 ? topLeft : topRight) : (x < 8 ? bottomLeft : bottomRight);
      rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
    }
  }
  const engine::TexturePtr quarters =
      engine::Texture::fromPixels(16, 16, std::move(rgba), "quarters");
  auto sprite = engine::Sprite::create(quarters);
  sprite->setPosition(568, 320);
  // 16 x 71 = 1136 and 16 x 40 = 640, so the small texture, centred on the screen, fills it
  // exactly.
  sprite->setScale(71, 40);
  oldScene = engine::Scene::create();
  oldScene->addChild(sprite);
  driver.run(oldScene);
  (void)shot();
  // The shot above drew the sprite once, which tied the texture to this back-end. That must hold
  // first, or the comparison after the change would prove nothing.
  ASSERT_EQ(quarters->backendOwner, &backend);
  const void* uploaded = quarters->backendHandle;

  driver.director().replaceScene(newScene, engine::makeTransition("FADEDOWN", 1.0f));
  driver.step(1);
  (void)shot();
  // Taking the picture neither moved the old scene's texture to another back-end nor sent it
  // again.
  EXPECT_EQ(quarters->backendOwner, &backend);
  EXPECT_EQ(quarters->backendHandle, uploaded);

  driver.step(29);  // half a second in: the top rows are gone, the bottom rows still whole
  const testsupport::Screenshot mid = shot();
  EXPECT_TRUE(nearColor(mid.at({200, 620}), kNew, 3));
  // (200, 60) and (936, 60) are in the lower half, left and right of the centre at x 568. An
  // upside-down picture would show the two top colours here instead.
  EXPECT_TRUE(nearColor(mid.at({200, 60}), bottomLeft, 3));
  EXPECT_TRUE(nearColor(mid.at({936, 60}), bottomRight, 3));
}

namespace {

// A scene that counts how often it is drawn.
class CountingScene : public engine::Scene {
 public:
  void visit(engine::Renderer& r, const engine::Affine& parentWorld) override {
    ++visits;
    engine::Scene::visit(r, parentWorld);
  }
  int visits = 0;
};

TEST(TileFades, LeaveOutOnlyTheNewScenesPixelsThatTheirWholeTilesOverwrite) {
  // Each frame of each tile fade, at the game's output size and a small one, against the same
  // frame with the whole new scene drawn beneath: byte for byte the same. The new scene is not
  // drawn at all while every tile is whole (the first frames of FADEDOWN and fadeBL).
  struct Case {
    const char* name;
    bool hiddenAtFirst;
  };
  const Case cases[] = {{"FADETR", false}, {"fadeBL", true}, {"FADEUP", false}, {"FADEDOWN", true}};
  const int sizes[][2] = {{1136, 640}, {284, 160}};
  for (const auto& size : sizes) {
    engine::OffscreenBackend backend(size[0], size[1]);
    engine::Renderer renderer(backend, {1136, 640});
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(size[0]));
      testsupport::Driver driver;
      driver.run(flatScene(kOld));
      auto counting = std::make_shared<CountingScene>();
      counting->addChild(engine::ColorLayer::create(kNew));
      driver.director().replaceScene(counting, engine::makeTransition(c.name, 1.0f));
      for (int frame = 1; frame < 60; ++frame) {
        SCOPED_TRACE(frame);
        driver.step(1);
        ASSERT_TRUE(driver.director().isInTransition());
        counting->visits = 0;
        const testsupport::Screenshot shown = testsupport::takeScreenshot(renderer);
        if (frame == 1) {
          EXPECT_EQ(counting->visits, c.hiddenAtFirst ? 0 : 1);
        }
        renderer.beginFrame({0, 0, 0, 255});
        counting->visit(renderer, engine::Affine::identity());
        driver.director().drawScene(renderer);
        renderer.endFrame();
        const std::vector<uint8_t> beneath = backend.readPixels();
        ASSERT_FALSE(shown.empty());
        ASSERT_TRUE(shown.rgba == beneath);
      }
    }
  }
}

}  // namespace
