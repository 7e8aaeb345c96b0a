// The table plate: its three pictures, the bite steps of a customer's own meal, half and
// all of a served meal, and the fade and removal once it is empty.
#include <gtest/gtest.h>

#include "src/app/gameobject/deskfood.h"
#include "tests/app/test_street_support.h"

namespace {

using streettest::StreetGame;

// Drives single table plates through their bites without any customer, on a scene of the booted
// kitchen. The fixture's onStage adds a plate to the scene and hands back a shared pointer, so a
// test can still look at the plate after it has left its parent. Bites are checked by which
// pictures show and by the sounds played; the end of a plate is checked by advancing the game's
// time past its fade and removal.
class Plate : public StreetGame {
 protected:
  void SetUp() override {
    StreetGame::SetUp();
    bootKitchen();
  }
  deskfoodPtr onStage(const std::string& dish) {
    deskfoodPtr plate = deskfood::create(dish);
    game->scene()->addChild(plate);
    return plate;
  }
  // One character per picture in foodState order, so "110" means the full portion is hidden while
  // the remains and the empty plate still show.
  static std::string shows(const deskfoodPtr& plate) {
    std::string shown;
    for (const auto& p : plate->foodState) shown += p->isVisible() ? '1' : '0';
    return shown;
  }
};

TEST_F(Plate, StacksTheDishPicturesWithTheFullPortionOnTop) {
  struct Case {
    const char* id;
    const char* dish;
  };
  for (const Case& c : {Case{"noodle", "noodle"}, Case{"carrot", "carrot"}, Case{"", "dumpling"},
                        Case{"pancake", "dumpling"}}) {
    deskfoodPtr plate = onStage(c.id);
    // Only an empty id is replaced in config. "pancake" stays there as given, although its
    // pictures are the dumpling's.
    EXPECT_EQ(plate->config, c.id[0] ? c.id : "dumpling");
    ASSERT_EQ(plate->foodState.size(), 3u);
    const auto& rows = CookConfig::foodPictures(c.dish);
    EXPECT_EQ(rows[0], "cook_xzyx/2cook_xzyz_25.png");
    EXPECT_EQ(rows[1], std::string("cook_xzyx/food_") + c.dish + "_2.png");
    EXPECT_EQ(rows[2], std::string("cook_xzyx/food_") + c.dish + "_1.png");
    const auto& kids = plate->children();
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(kids[i], plate->foodState[i]) << "drawing order " << i;
    // The art sizes tell the pictures apart: plate 130 x 60, remains 120 x 60, full 120 x 80.
    EXPECT_EQ(plate->foodState[0]->contentSize(), (engine::Size{97.5f, 45})) << c.dish;
    // Expected sizes are 0.75 of the art: 120 x 60 gives 90 x 45.
    EXPECT_EQ(plate->foodState[1]->contentSize(), (engine::Size{90, 45})) << c.dish;
    EXPECT_EQ(plate->foodState[2]->contentSize(), (engine::Size{90, 60})) << c.dish;
    EXPECT_EQ(shows(plate), "111");
  }
}

TEST_F(Plate, TwoBitesEmptyItAndItGoesElevenSecondsAfterTheSecond) {
  deskfoodPtr plate = onStage("sushi");
  plate->nextState();
  game->step(1);
  EXPECT_EQ(shows(plate), "110");
  EXPECT_EQ(game->effectsPlayed("music_en/cook_yx/c_1.ogg"), 1);
  plate->nextState();
  game->step(1);
  EXPECT_EQ(shows(plate), "100");
  EXPECT_EQ(game->effectsPlayed("music_en/cook_yx/c_1.ogg"), 2);
  plate->nextState();
  game->step(1);
  EXPECT_EQ(game->effectsPlayed("music_en/cook_yx/c_1.ogg"), 3) << "later bites only sound";
  EXPECT_EQ(shows(plate), "100");

  // Two frames have passed since the second bite, so this stops just short of 10 s, the next check
  // falls near 10.6 s and the last near 11.1 s.
  game->advance(9.9f);
  EXPECT_EQ(plate->foodState[0]->opacity(), 255);
  game->advance(0.7f);
  EXPECT_EQ(plate->foodState[0]->opacity(), 0) << "faded out from 10 s over 0.5 s";
  EXPECT_NE(plate->parent(), nullptr);
  game->advance(0.5f);
  EXPECT_EQ(plate->parent(), nullptr) << "removed at 11 s";
}

TEST_F(Plate, HalfTwiceChangesNothingAndTheFirstOfTwoRemovalsEndsIt) {
  deskfoodPtr plate = onStage("fry");
  plate->half();
  plate->half();
  EXPECT_EQ(shows(plate), "110");
  plate->all();
  EXPECT_EQ(shows(plate), "100");
  game->advance(5);
  plate->all();
  // This reaches 11.2 s after the first all(), but only 6.2 s after the second, whose own removal
  // would be due at 16 s. The 6 s that follow pass that moment too.
  game->advance(6.2f);
  EXPECT_EQ(plate->parent(), nullptr);
  game->advance(6);
  EXPECT_EQ(plate->parent(), nullptr);
  EXPECT_EQ(plate->numberOfRunningActions(), 0);
}

}  // namespace
