// The title scene as the player meets it: the game boots headless on the placeholder art,
// and the test plays the title through real touches and the back key, reading the host
// commands and the audio that the game produced.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "engine/app/App.h"
#include "engine/assets/FileUtils.h"
#include "engine/audio/Audio.h"
#include "engine/platform/HostBridge.h"
#include "src/app/common/CommonSound.h"
#include "src/app/elements/SceneMgr.h"
#include "src/app/scenes/StartScene.h"
#include "tests/support/GameDriver.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestPaths.h"
#include "tests/support/WindowEvents.h"

namespace {

using engine::AudioRecord;
// Length of one driver step; the timed tests check a few steps before and after a moment, so they
// don't depend on the exact frame in which a change lands.
constexpr float kFrame = testsupport::Driver::kFrame;

// Shared start of the title tests: the game is booted and the title already running when a test
// body begins, and times are counted from that entry, not from the boot.
class TitleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    driver_.boot();
    // The first scene enters with no loading scene once its armature files are loaded.
    ASSERT_TRUE(driver_.waitForScene("StartScene", 10));
    // The cast gives null when the running scene is of another type; the assertion after it then
    // ends the setup, and GoogleTest skips the test body, so the tests may use title_ unchecked.
    title_ = std::dynamic_pointer_cast<StartScene>(driver_.scene());
    ASSERT_TRUE(title_);
    // Loading has already used some of the director's time, so until() adds its seconds to this
    // moment instead of counting from zero.
    entered_ = driver_.director().totalTime();
  }

  // Steps until `seconds` after the title was entered.
  void until(float seconds) {
    while (driver_.director().totalTime() < entered_ + seconds - 1e-4) driver_.step();
  }
  // Counts the host commands that begin with the given text, so a command followed by arguments
  // counts too.
  int commandCount(const std::string& command) {
    int n = 0;
    for (const std::string& c : driver_.hostCommands()) n += c.rfind(command, 0) == 0;
    return n;
  }

  // Declared before title_, so it is destroyed after it: the test's hold on the scene is gone
  // before the driver ends.
  testsupport::GameDriver driver_;
  std::shared_ptr<StartScene> title_;
  // In the director's total time. A test that moves on to another title scene must set this again
  // together with title_, or until() would return at once.
  double entered_ = 0;
};

TEST_F(TitleTest, FourCharactersStandIdle) {
  // Fatal, because the loop and the look at bgBone[2] below index into the list.
  ASSERT_EQ(title_->bgBone.size(), 4u);
  // In the order of bgBone: entry i is the idle movement of character i.
  const std::vector<std::string> idle = {"cook_zjm_wk01", "cook_zjm_mm01", "cook_zjm_gz01",
                                         "cook_zjm_xst_01"};
  for (size_t i = 0; i < 4; ++i) {
    const auto& c = title_->bgBone[i];
    EXPECT_EQ(c->curState(), BoneStandTouch::kStanding);
    EXPECT_EQ(c->getCurrentMovementID(), idle[i]);
    // Depths run from 1 to 4 in list order; the first one's 1 is below the desk's 2 checked
    // further down.
    EXPECT_EQ(c->localZOrder(), int(i) + 1);
  }
  EXPECT_EQ(title_->desk->localZOrder(), 2) << "the first character stands behind the desk";
  // Two touch areas on the third character, which is why the tap cases further down list index 2
  // twice.
  EXPECT_EQ(title_->bgBone[2]->boneTouchNodes().size(), 2u);
}

TEST_F(TitleTest, TheKitchenIsLaidOutAroundTheScreenCentre) {
  const engine::Size win = driver_.director().winSize();
  // Expected places are worked out from the current design size, so the test holds for other
  // widths than 1136.
  const float cx = win.width / 2, cy = win.height / 2;
  ASSERT_EQ(title_->bg->parent(), title_.get());
  EXPECT_EQ(title_->bg->position(), engine::Vec2(cx, cy));
  EXPECT_EQ(title_->bg->localZOrder(), 0);
  // The hood, the button and the title text live in the background's own space.
  const float bx = title_->bg->contentSize().width / 2;
  // One expected placement: `at` is in the space of `parent`, and `what` names the row when a
  // check fails. The parent is a bare pointer because it is only compared.
  struct Placed {
    const char* what;
    engine::NodePtr node;
    engine::Node* parent;
    engine::Vec2 at;
  };
  // The desk hangs on the scene and is measured from the screen centre; the other three hang on
  // the background and are measured in its space, where bx is the middle.
  const std::vector<Placed> placed = {
      {"range hood", title_->rangeHood, title_->bg.get(), {130, 570}},
      {"desk", title_->desk, title_.get(), {cx, cy - 205}},
      {"start button", title_->btn, title_->bg.get(), {bx + 240, 370}},
      {"title text", title_->cookText, title_->bg.get(), {bx + 240, 538}},
  };
  for (const Placed& p : placed) {
    EXPECT_EQ(p.node->parent(), p.parent) << p.what;
    EXPECT_NEAR(p.node->position().x, p.at.x, 1e-3) << p.what;
    EXPECT_NEAR(p.node->position().y, p.at.y, 1e-3) << p.what;
  }
  EXPECT_EQ(title_->cookSign->parent(), title_->bg.get());
  // bx + 240 in the background's space is 240 units right of the screen centre.
  EXPECT_NEAR(title_->bg->convertToWorldSpace(title_->btn->position()).x, cx + 240, 0.5f);

  // A character's expected place in scene space. With a design size of 1136 x 640 the first one,
  // {cx - 120, cy}, stands at (448, 320).
  struct Stand {
    const char* name;
    engine::Vec2 at;
    float scale;
  };
  const std::vector<Stand> stands = {{"Game_cook_zjm_wk", {cx - 120, cy}, 1},
                                     {"Game_cook_zjm_mm", {cx - 300, cy - 110}, 0.9f},
                                     {"Game_cook_zjm_gz", {cx + 100, cy - 130}, 0.9f},
                                     {"Game_cook_zjm_xst", {cx + 370, cy - 170}, 0.9f}};
  // The loop indexes both lists with the same i, so their lengths must agree first.
  ASSERT_EQ(title_->bgBone.size(), stands.size());
  for (size_t i = 0; i < stands.size(); ++i) {
    const auto& c = title_->bgBone[i];
    EXPECT_EQ(c->config().name, stands[i].name);
    EXPECT_NEAR(c->position().x, stands[i].at.x, 1e-3) << stands[i].name;
    EXPECT_NEAR(c->position().y, stands[i].at.y, 1e-3) << stands[i].name;
    EXPECT_NEAR(c->getScale(), stands[i].scale, 1e-4) << stands[i].name;
  }
}

// One tap to try: `index` picks the character in bgBone and `area` one of its touch nodes;
// `reaction` is the movement it must start, and `sound` the end of the effect's path.
struct CharacterCase {
  size_t index;
  size_t area;
  const char* reaction;
  const char* sound;
};

// WithParamInterface adds the parameter to the existing fixture, so each case boots its own game
// through TitleTest's setup.
class CharacterTap : public TitleTest, public ::testing::WithParamInterface<CharacterCase> {};

TEST_P(CharacterTap, ReactsOnceThroughItsBoneAreaAndAgainWhenIdle) {
  const CharacterCase& c = GetParam();
  until(2);  // the start button and the sign are in place
  const auto& character = title_->bgBone[c.index];
  // Stops the test before the index below could run past the character's areas.
  ASSERT_GT(character->boneTouchNodes().size(), c.area);
  const engine::Vec2 p = testsupport::Driver::centreOf(character->boneTouchNodes()[c.area]);
  // Checks compare with this count instead of with 1, since an effect such as click1 is shared by
  // several characters and the log reaches back to the boot.
  const int before = driver_.effectsPlayed(c.sound);
  driver_.tap(p);
  EXPECT_EQ(character->curState(), BoneStandTouch::kTouching);
  EXPECT_EQ(character->getCurrentMovementID(), c.reaction);
  driver_.step();
  EXPECT_EQ(driver_.effectsPlayed(c.sound), before + 1);
  // Taps during the reaction are ignored.
  driver_.tap(p);
  driver_.tap(p);
  driver_.step();
  EXPECT_EQ(driver_.effectsPlayed(c.sound), before + 1);
  // Back to idle when the reaction completes; the next tap reacts again.
  for (int i = 0; i < 60 * 10 && character->curState() != BoneStandTouch::kStanding; ++i)
    driver_.step();
  // The loop above also ends after 600 steps, so this tells a finished reaction from one that
  // never came back to idle.
  ASSERT_EQ(character->curState(), BoneStandTouch::kStanding);
  // The centre is worked out again instead of reusing p, so the tap doesn't depend on the area
  // lying where it did before the reaction.
  driver_.tap(testsupport::Driver::centreOf(character->boneTouchNodes()[c.area]));
  driver_.step();
  EXPECT_EQ(character->curState(), BoneStandTouch::kTouching);
  EXPECT_EQ(driver_.effectsPlayed(c.sound), before + 2);
}

// Five cases for four characters: both areas of the third must start the same movement and the
// same sound.
INSTANTIATE_TEST_SUITE_P(
    Title, CharacterTap,
    ::testing::Values(CharacterCase{0, 0, "cook_zjm_wk02", "cook_sy/sy_2.ogg"},
                      CharacterCase{1, 0, "cook_zjm_mm02", "common/button3.ogg"},
                      CharacterCase{2, 0, "cook_zjm_gz02", "common/click1.ogg"},
                      CharacterCase{2, 1, "cook_zjm_gz02", "common/click1.ogg"},
                      CharacterCase{3, 0, "cook_zjm_xst_02", "common/click1.ogg"}));

TEST_F(TitleTest, ACharacterIgnoresTapsOutsideItsNamedAreas) {
  until(2);
  for (const auto& character : title_->bgBone) {
    // A point inside the character's box that none of its areas covers.
    const engine::Rect box = character->cascadeBoundingBoxWorld();
    // The areas' boxes in world space are gathered once, before the search tests its grid of
    // points against them.
    std::vector<engine::Rect> areas;
    for (const auto& a : character->boneTouchNodes()) areas.push_back(a->cascadeBoundingBoxWorld());
    // The search tries points at steps of 5 % of the box in both directions. Both loops stop as
    // soon as `found` is set, which leaves p at the point that passed.
    bool found = false;
    engine::Vec2 p;
    for (float fy = 0.05f; fy < 1 && !found; fy += 0.05f)
      for (float fx = 0.05f; fx < 1 && !found; fx += 0.05f) {
        p = {box.minX() + fx * box.size.width, box.minY() + fy * box.size.height};
        bool inArea = false;
        for (const auto& a : areas) inArea = inArea || a.containsPoint(p);
        bool inOther = false;
        for (const auto& other : title_->bgBone)
          if (other != character)
            for (const auto& a : other->boneTouchNodes())
              inOther = inOther || a->cascadeBoundingBoxWorld().containsPoint(p);
        // A point over a neighbour's area won't do either: the tap would set that neighbour
        // reacting, and it would then fail the standing check on its own turn in the loop.
        found = !inArea && !inOther;
      }
    // Without a free point p would merely be the last one tried, and the tap would prove nothing.
    ASSERT_TRUE(found) << character->config().name;
    driver_.tap(p);
    EXPECT_EQ(character->curState(), BoneStandTouch::kStanding) << character->config().name;
  }
}

TEST_F(TitleTest, TheSignDropsInAndTheTextAndButtonPopIn) {
  // Same offset as the start button: 240 to the right of the background's middle.
  const float signX = title_->bg->contentSize().width / 2 + 240;
  // The sign falls 150 units, from 700 to 550, in the first half second. The tolerance of 20
  // leaves room for a fall that has already begun when the setup returns.
  EXPECT_NEAR(title_->cookSign->position().y, 700, 20);
  EXPECT_LT(title_->cookSign->scaleX(), 0.1f);
  EXPECT_FALSE(title_->cookText->isVisible());
  EXPECT_FALSE(title_->btn->isVisible());
  // Looks two steps before and three steps after 0.5 s, so the text must appear within that short
  // span; the button gets the same treatment around 0.9 s.
  until(0.5f - 2 * kFrame);
  EXPECT_FALSE(title_->cookText->isVisible());
  until(0.5f + 3 * kFrame);
  EXPECT_NEAR(title_->cookSign->position().x, signX, 1e-3);
  EXPECT_NEAR(title_->cookSign->position().y, 550, 1e-3);
  EXPECT_NEAR(title_->cookSign->scaleX(), 1, 1e-3);
  EXPECT_TRUE(title_->cookText->isVisible());
  // Already visible but less than half its width: the pop-in has started and is not over.
  EXPECT_LT(title_->cookText->scaleX(), 0.5f);
  EXPECT_FALSE(title_->btn->isVisible());
  until(0.9f - 2 * kFrame);
  EXPECT_FALSE(title_->btn->isVisible());
  until(0.9f + 3 * kFrame);
  EXPECT_TRUE(title_->btn->isVisible());
  // The button shows at full opacity from the start; only its scale still grows.
  EXPECT_EQ(title_->btn->opacity(), 255);
  // By 1.55 s both have reached full size, which is why tests that tap the button or the
  // characters first wait until 2 s.
  until(0.9f + 0.65f + 3 * kFrame);
  EXPECT_NEAR(title_->cookText->scaleX(), 1, 1e-3);
  EXPECT_NEAR(title_->btn->scaleX(), 1, 1e-3);
}

TEST_F(TitleTest, MusicAtOnceAndTheEffectAtOneSecond) {
  driver_.step();
  const auto& records = driver_.audio().records();
  bool music = false, musicVolume = false, effectsVolume = false;
  // Searches the whole log since the boot, so the music and the two volume settings may come in
  // whatever order.
  for (const AudioRecord& r : records) {
    if (r.what == AudioRecord::What::PlayMusic &&
        r.path.find("music_en/cook_yx/xzyx_bg.ogg") != std::string::npos) {
      music = true;
      EXPECT_TRUE(r.loop);
    }
    musicVolume = musicVolume ||
                  (r.what == AudioRecord::What::MusicVolume && std::abs(r.volume - 0.75f) < 1e-6);
    effectsVolume = effectsVolume || (r.what == AudioRecord::What::EffectsVolume &&
                                      std::abs(r.volume - 0.75f) < 1e-6);
  }
  EXPECT_TRUE(music);
  EXPECT_TRUE(musicVolume);
  EXPECT_TRUE(effectsVolume);
  until(1 - 2 * kFrame);
  EXPECT_EQ(driver_.effectsPlayed("music_en/cook_sy/sy_1.ogg"), 0);
  until(1 + 3 * kFrame);
  EXPECT_EQ(driver_.effectsPlayed("music_en/cook_sy/sy_1.ogg"), 1);
  // Two more seconds would reveal an effect that repeats.
  until(3);
  EXPECT_EQ(driver_.effectsPlayed("music_en/cook_sy/sy_1.ogg"), 1) << "once";
  EXPECT_EQ(commandCount("hideb"), 1);
}

TEST_F(TitleTest, TheStartButtonTakesNoTapBeforeItHasPoppedIn) {
  until(0.5f);
  // At 0.5 s the button is in its place but stays hidden until 0.9 s, so this tap lands on an
  // invisible button.
  driver_.tap(testsupport::Driver::centreOf(title_->btn));
  // Waits long enough for a click sound or a scene change set off by the early tap to show itself.
  until(3);
  EXPECT_EQ(driver_.effectsPlayed("common/box_click.ogg"), 0);
  EXPECT_EQ(driver_.sceneName(), "StartScene");
}

TEST_F(TitleTest, TwoQuickTapsOnStartMakeOneChangeToTheStreetThroughLoading) {
  until(2);
  // Taken once, before the first tap sets the button shaking, so both taps hit the same screen
  // point.
  const engine::Vec2 p = testsupport::Driver::centreOf(title_->btn);
  driver_.tap(p);
  driver_.tap(p);
  driver_.step();
  EXPECT_EQ(driver_.effectsPlayed("common/box_click.ogg"), 1);
  // The shake, then the loading scene, its wait, and the street.
  std::vector<std::string> seen = {driver_.sceneName()};
  for (int i = 0; i < 60 * 12; ++i) {
    driver_.step();
    // Notes a name only when it differs from the last, so 720 steps shrink to the list of scenes
    // passed through. The loop goes on after the street is reached, so that a second change would
    // add a fourth name.
    if (driver_.sceneName() != seen.back()) seen.push_back(driver_.sceneName());
  }
  // Fatal because seen[1] and seen[2] are read next.
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen[0], "StartScene");
  EXPECT_EQ(seen[1].rfind("LoadingScene", 0), 0u) << seen[1];
  EXPECT_EQ(seen[2].rfind("SelScene", 0), 0u) << seen[2];
  EXPECT_EQ(seen.size(), 3u) << "one change only";
}

TEST_F(TitleTest, ComingBackFromTheStreetRestartsTheMusicAndTheIntro) {
  until(2);
  driver_.tap(testsupport::Driver::centreOf(title_->btn));
  ASSERT_TRUE(driver_.waitForScene("SelScene", 12));
  const auto musicPlays = [&] {
    int n = 0;
    for (const AudioRecord& r : driver_.audio().records())
      n += r.what == AudioRecord::What::PlayMusic &&
           r.path.find("cook_yx/xzyx_bg.ogg") != std::string::npos;
    return n;
  };
  // Both counts include the first visit to the title, so the checks after the return are made
  // against them.
  const int before = musicPlays();
  const int introBefore = driver_.effectsPlayed("music_en/cook_sy/sy_1.ogg");
  ::SceneMgr->enterHome();
  // The title enters when its transition starts.
  std::shared_ptr<StartScene> again;
  for (int i = 0; i < 60 * 12 && !again; ++i) {
    driver_.step();
    // During the transition the title is the incoming scene, and afterwards the running one;
    // looking at both catches its first frame either way.
    again = std::dynamic_pointer_cast<StartScene>(driver_.director().incomingScene());
    if (!again) again = std::dynamic_pointer_cast<StartScene>(driver_.scene());
  }
  ASSERT_TRUE(again);
  // title_ still keeps the first scene alive, so the new one can't have been given the same
  // address and the comparison is sound.
  EXPECT_NE(again, title_) << "a fresh title scene";
  EXPECT_FALSE(again->btn->isVisible()) << "a fresh start button, popping in again";
  // From here until() counts from the second title's entry, so 1.5 s lies past the button's pop-in
  // at 0.9 s and the effect at 1 s.
  title_ = again;
  entered_ = driver_.director().totalTime();
  driver_.step();
  EXPECT_GT(musicPlays(), before);
  until(1.5f);
  EXPECT_EQ(driver_.effectsPlayed("music_en/cook_sy/sy_1.ogg"), introBefore + 1);
  EXPECT_TRUE(again->btn->isVisible());
  EXPECT_NEAR(again->cookSign->position().y, 550, 1e-3);
}

TEST_F(TitleTest, LeavingEarlyCancelsThePendingIntroSteps) {
  // Before the first of the timed steps: the text comes at 0.5 s, the button at 0.9 s and the
  // effect at 1 s.
  until(0.3f);
  ::SceneMgr->enterScene("SelScene", nlohmann::json::array(), "FADEDOWN", 1);
  ASSERT_TRUE(driver_.waitForScene("SelScene", 12));
  EXPECT_EQ(driver_.effectsPlayed("music_en/cook_sy/sy_1.ogg"), 0)
      << "the 1-s effect was still pending";
  // title_ keeps the scene that was left alive, so its button can still be read.
  EXPECT_FALSE(title_->btn->isVisible()) << "the button's pop-in was still pending";
}

TEST_F(TitleTest, TheBackKeySendsQuitAndStays) {
  until(1);
  driver_.director().keyPressed("back");
  driver_.step();
  EXPECT_EQ(commandCount("quit"), 1);
  // Three more seconds show that the command alone doesn't change the scene.
  until(4);
  EXPECT_EQ(driver_.sceneName(), "StartScene");
}

// The files in the folder (the saves, and any temporary or set-aside copy) with their bytes.
std::map<std::string, std::string> filesIn(const std::filesystem::path& folder) {
  // Keyed by file name, so comparing two of these maps checks the set of names and the contents at
  // once.
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    // Binary mode, so the bytes are compared as they lie on disk.
    std::ifstream in(entry.path(), std::ios::binary);
    files[entry.path().filename().string()] = {std::istreambuf_iterator<char>(in), {}};
  }
  return files;
}

// The back key on the title, with the desktop host: the headless run ends after that frame
// with exit status 0 (not at its 10 s), and the save files are whole: no temporary or
// set-aside copy, and the next start reads every one of them.
TEST(TitleQuit, TheBackKeyWithTheDesktopHostEndsTheGameAndItsSavesStayWhole) {
  const std::filesystem::path folder =
      std::filesystem::path(::testing::TempDir()) / ("title_quit_" + std::to_string(getpid()));
  // Clears what an earlier process with the same number may have left behind.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  testsupport::GameDriver::Options options;
  options.writableFolder = folder;
  // Lives outside the block, because the files are compared only after the first game has ended
  // and can write no more.
  std::map<std::string, std::string> saves;
  {
    testsupport::GameDriver game(options);
    game.boot();
    ASSERT_TRUE(game.waitForScene("StartScene", 10));
    saves = filesIn(folder);
    // With no saves at all the comparisons below would hold without proving anything.
    ASSERT_FALSE(saves.empty());
    engine::AppOptions run;
    run.headless = true;
    // The run's own limit. An end near 1 s can therefore only come from the key.
    run.seconds = 10;
    run.resourceRoot = engine::FileUtils::instance().resourceRoot();
    engine::App app(run);
    ASSERT_TRUE(app.init());
    // The bridge refers to the local app, so it must be reset before the block ends. The checks up
    // to that reset are non-fatal, so a failed one still reaches it.
    engine::setHostBridge(std::make_shared<engine::DesktopHostBridge>([&app] { app.quit(); }));
    game.scene()->scheduleOnce([&app] { testsupport::pressKey(app, SDLK_ESCAPE); }, 1);
    // The clock already holds the time of the boot, so the run is measured as a difference: one
    // second to the key and one more step.
    const double start = game.director().totalTime();
    EXPECT_EQ(app.run(), 0);
    EXPECT_NEAR(game.director().totalTime() - start, 1 + kFrame, 0.05) << "ended at the key";
    EXPECT_EQ(game.sceneName(), "StartScene");
    engine::setHostBridge(nullptr);  // no end that names the application once it is gone
  }
  EXPECT_EQ(filesIn(folder), saves);
  {
    // A second start on the same folder has to load what the first one left; the unchanged file
    // list and the log together show that it could.
    testsupport::GameDriver again(options);
    again.boot();
    ASSERT_TRUE(again.waitForScene("StartScene", 10));
    EXPECT_EQ(filesIn(folder), saves) << "nothing was set aside as unreadable";
    EXPECT_FALSE(again.logContains("ERROR, load")) << "the saves read";
  }
  std::filesystem::remove_all(folder);
}

TEST_F(TitleTest, ScreenshotAtTwoSeconds) {
  until(2);
  const std::filesystem::path out = std::filesystem::path(testsupport::outDir()) / "title-2s.png";
  testsupport::Screenshot shot = testsupport::takeScreenshot(1136, 640, out.string());
  ASSERT_FALSE(shot.empty());
  EXPECT_TRUE(std::filesystem::exists(out));
  // The start button's picture covers its centre; the background shows at the far right.
  const engine::Vec2 button = testsupport::Driver::centreOf(title_->btn);
  // The second point lies 16 units from the right edge and 40 below the top of the 1136 x 640
  // picture. Differing colours also rule out a picture of one flat colour.
  EXPECT_FALSE(testsupport::nearColor(shot.at(button), shot.at({1120, 600}), 8));
}

}  // namespace
