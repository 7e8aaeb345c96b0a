// The noodle kitchen scene: the cup's pour, the road to each phase, and Home from every stage.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "src/app/scenes/SelScene.h"
#include "tests/app/noodle/noodle_support.h"

namespace {

using noodletest::NoodleGame;

// Adds nothing to the fixture; it only gives these tests a suite name of their own.
class NoodleScenePour : public NoodleGame {};

TEST_F(NoodleScenePour, TheReleasePointDecidesWhetherTheCupPours) {
  struct Case {
    const char* what;
    engine::Vec2 offsetFromBowl;
    bool pours;
  };
  // The bowl's box reaches about 120 units either side of its centre: a release just inside
  // its edge pours although most of the cup then hangs outside the bowl.
  const Case cases[] = {
      {"release outside the bowl", {0, 200}, false},
      {"release on the bowl's edge", {115, 0}, true},
  };
  // A poured cup cannot be used again, so each case begins in a fresh kitchen.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    restart();
    const engine::Rect bowlBox = scene().flourTouchNode->cascadeBoundingBoxWorld();
    const engine::Vec2 to = kitchen->bowl() + c.offsetFromBowl;
    // Tests the table against the real box. With about 120 units to each side, 115 across is
    // inside and 200 up is outside. If the bowl's size changes, the case fails here instead of
    // checking the wrong thing.
    ASSERT_EQ(bowlBox.containsPoint(to), c.pours) << "the case's point lies where it says";
    kitchen->dragCup(to);
    if (!c.pours) {
      EXPECT_EQ(scene().water->position(), kitchen->cupWaiting()) << "back at once";
      // After a miss the same cup is dragged again, so both cases end with a pour, and the checks
      // below hold for both.
      kitchen->dragCup(kitchen->bowl());
    }
    EXPECT_FALSE(scene().waterTouchNode->isTouchEnabled());
    EXPECT_TRUE(kitchen->waitForSpoon());
  }
}

TEST_F(NoodleScenePour, AfterTheDropTheCupAnswersNoTouch) {
  kitchen->dragCup(kitchen->bowl());
  // The drop has been accepted and the pour is under way, but the spoon has not been waited for.
  game->advance(0.4f);
  const engine::Vec2 cupAt = scene().water->position();
  game->drag(cupAt, cupAt + engine::Vec2{-200, -100});
  // Exact equality also needs the cup to be at rest by now, not still on its way.
  EXPECT_EQ(scene().water->position(), cupAt);
}

TEST_F(NoodleScenePour, TheSpoonTakesNoTouchBeforeThePourHasEnded) {
  // Sounds are counted from this mark on, so those of the boot do not matter.
  const size_t mark = game->audioMark();
  const engine::Vec2 spoonAt = spoon().rockerBtn->position();
  // Stirs with the cup still waiting. The spoon is hidden and must neither move nor make its
  // sound.
  kitchen->stir(1);
  EXPECT_FALSE(spoon().rockerBtn->isVisible());
  EXPECT_EQ(spoon().rockerBtn->position(), spoonAt);
  EXPECT_EQ(game->effectsPlayed("cook_yx/cc_8.ogg", mark), 0);
  EXPECT_TRUE(spoon().timeFlag) << "no counter was made";
}

TEST_F(NoodleScenePour, ThePourPlaysOnTheCupAndTheBowlThenSparkles) {
  const size_t mark = game->audioMark();
  kitchen->dragCup(kitchen->bowl());
  // By now the cup has settled 170 to the right of the bowl and 200 above it, and both pour
  // movements are running.
  game->advance(0.65f);
  EXPECT_EQ(animationOf(*scene().water).currentMovementID(), "cook_mt_bz02");
  EXPECT_EQ(animationOf(*scene().flourBowl).currentMovementID(), "cook_mt_wan02");
  EXPECT_EQ(scene().water->position(), (scene().flourBowl->position() + engine::Vec2{170, 200}));
  game->advance(0.7f);
  EXPECT_EQ(game->effectsPlayed("cook_yx/jz_1.ogg", mark), 1);
  EXPECT_EQ(game->effectsPlayed("cook_yx/cc_6.ogg", mark), 1) << "the sparkle's sound";
}

// ---- Home ---------------------------------------------------------------------------------

class NoodleHome : public NoodleGame {
 public:
  // The names of the scenes shown from now until the street has run for a while.
  std::vector<std::string> scenesToTheStreet() {
    // Starts with the scene on stage now, so the list shows where the walk began.
    std::vector<std::string> names{game->sceneName()};
    // Counts only frames in which the street is up and no transition runs. Four such seconds give
    // an unwanted further scene change time to show itself.
    float streetSeconds = 0;
    // Gives up after 1500 frames. A street that never comes then shows as a wrong list instead of
    // an endless loop.
    for (int frame = 0; frame < 60 * 25 && streetSeconds < 4; ++frame) {
      game->step();
      // A name is added only when it changes, so a scene replaced by another of the same name
      // would not appear twice.
      if (game->sceneName() != names.back()) names.push_back(game->sceneName());
      if (game->sceneName() == "SelScene" && !game->director().isInTransition())
        streetSeconds += testsupport::Driver::kFrame;
    }
    return names;
  }
};

TEST_F(NoodleHome, FromEveryStageTheStreetComesFreshThroughOneLoadingScene) {
  struct Case {
    const char* what;
    // Takes a freshly restarted kitchen to the stage, working on the fixture it is given.
    std::function<void(NoodleHome&)> reach;
    // The back key instead of a tap on the home button.
    bool backKey;
  };
  const Case cases[] = {
      {"the cup waiting", [](NoodleHome&) {}, false},
      {"stirring",
       [](NoodleHome& t) {
         t.toStirring();
         // Stirred only in part; the full stir used elsewhere is 6.
         t.kitchen->stir(2);
       },
       false},
      {"between stirring and the mixer",
       [](NoodleHome& t) {
         t.toStirring();
         // The stir is complete but the crank is not waited for, which leaves the kitchen between
         // two stages.
         t.kitchen->stir(6);
       },
       true},
      {"kneading",
       [](NoodleHome& t) {
         t.toKneading();
         t.kitchen->turnCrank(1);
       },
       false},
      {"between the mixer and the sauces",
       [](NoodleHome& t) {
         t.toKneading();
         t.kitchen->turnCrank(7);
         // Waits for the sound of the finish instead of the bottles, so Home comes while the mixer
         // is handing over.
         ASSERT_TRUE(
             t.game->stepUntil([&] { return t.game->effectsPlayed("cook_sy/sy_24.ogg") > 0; }, 5));
       },
       true},
      {"choosing a sauce", [](NoodleHome& t) { t.toSauces(); }, false},
      {"the toppings",
       [](NoodleHome& t) {
         t.toToppings();
         t.kitchen->tapTopping(2);
       },
       false},
      {"between the last topping and the street",
       [](NoodleHome& t) {
         t.toToppings();
         // Four toppings finish the dish, so the kitchen is already on its way to the street when
         // the back key asks for the same.
         for (int number : {1, 2, 3, 4}) t.kitchen->tapTopping(number);
         // The back key comes in the frame before the 2-s delay to the street ends, while
         // the kitchen is still on stage.
         t.game->step(int(std::lround(2 / testsupport::Driver::kFrame)) - 1);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    restart();
    c.reach(*this);
    // The stage must not have run on by itself. The scene() lookup below casts to a reference and
    // would throw in another scene.
    ASSERT_EQ(game->sceneName(), "NoodleScene");
    if (c.backKey)
      game->pressBack();
    else
      game->tap(scene().back_btn);
    // The full path is compared, so a second loading scene, a return to the kitchen or a second
    // street after another scene would fail.
    EXPECT_EQ(scenesToTheStreet(),
              (std::vector<std::string>{"NoodleScene", "LoadingScene", "SelScene"}));
    // Even a dish finished just before leaving counts for nothing: no command goes out and the
    // customer record stays as restart() left it, empty.
    EXPECT_EQ(commandCount("showf"), 0);
    EXPECT_TRUE(CUSTOMER.empty()) << "no dish served";
    auto* street = dynamic_cast<SelScene*>(game->scene().get());
    ASSERT_TRUE(street);
    EXPECT_EQ(street->foodname, "");
    EXPECT_TRUE(game->audio().musicPlaying().ends_with("music_en/cook_yx/xzyx_bg.ogg"));
    EXPECT_TRUE(game->audio().musicLooping());
  }
}

TEST_F(NoodleHome, LeavingStopsEverySoundAndStartsTheStreetMusic) {
  toStirring();
  // The false leaves the finger down, so the stirring sound is still running at the next check;
  // the lift comes separately.
  kitchen->stir(1, false);
  // Without a running sound, the search below would pass with nothing to prove.
  ASSERT_FALSE(game->audio().effectsPlaying().empty());
  game->release(kitchen->stirCentre());
  game->tap(scene().back_btn);
  ASSERT_TRUE(game->waitForScene("LoadingScene"));
  game->advance(0.2f);
  for (const auto& [id, file] : game->audio().effectsPlaying())
    EXPECT_FALSE(file.find("cook_yx/cc_8") != std::string::npos) << "kitchen sound still playing";
  // The street's music is already playing while the loading scene is on stage.
  EXPECT_TRUE(game->audio().musicPlaying().ends_with("music_en/cook_yx/xzyx_bg.ogg"));
}

}  // namespace
