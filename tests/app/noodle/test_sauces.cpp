// Sauces and toppings: the bottles' drop, the pour's chain, the pages and the pieces.
#include <string>

#include "engine/assets/TextureCache.h"
#include "src/app/common/CommonPath.h"
#include "tests/app/noodle/noodle_support.h"

namespace {

using noodletest::NoodleGame;

// Starts each test with the bottles standing in their slots, reached by playing the earlier
// stages.
class Sauces : public NoodleGame {
 public:
  void SetUp() override {
    NoodleGame::SetUp();
    toSauces();
  }
  // The bottles stand in one column: a shared x, and a y for each index from 0.
  engine::Vec2 slot(size_t index) { return {eat().slotX(), eat().bottleY(index)}; }
  // The picture the noodles' bone shows now.
  engine::TexturePtr boneTexture(const std::string& bone) {
    return eat().noodle->getBone(bone)->displaySprite().texture();
  }
};

// Follows a miss with a pour from a different bottle, so nothing of the first try may linger in
// the second.
TEST_F(Sauces, ABottleDroppedOutsideGoesBackAndAnyBottleCanBeTriedAgain) {
  // The drag helper counts bottles from 1 while the sauce list counts from 0, so bottle 1 is
  // sauce[0].
  kitchen->dragBottle(1, kitchen->centre() + engine::Vec2{0, 250});
  EXPECT_EQ(eat().sauce[0]->position(), slot(0)) << "back at once";
  // Time for the other bottles and their panel, which a drag sends aside, to return.
  game->advance(0.5f);
  for (size_t index = 0; index < eat().sauce.size(); ++index) {
    SCOPED_TRACE(index);
    EXPECT_EQ(eat().sauce[index]->position(), slot(index));
  }
  EXPECT_FLOAT_EQ(eat().rectBg2->position().x, eat().slotX());
  EXPECT_FALSE(eat().rectBg->isVisible()) << "nothing poured";

  // Another bottle onto the noodles pours with its own pictures.
  kitchen->dragBottle(3, kitchen->noodles());
  ASSERT_TRUE(kitchen->waitForToppings());
  // Row 2 belongs to bottle 3, in the same count from 0.
  const EatNoodle::SauceRow& row = EatNoodle::sauceConfig[2];
  // Each bone must show the cached texture whose key is the row's skin, the bone's name and
  // ".png". Textures are compared by pointer, so a picture of another sauce cannot pass.
  for (const std::string& bone : EatNoodle::noodle_skin) {
    SCOPED_TRACE(bone);
    EXPECT_EQ(boneTexture(bone),
              engine::TextureCache::instance().textureForKey(zq::pic(row.skin + bone + ".png")));
  }
  EXPECT_EQ(eat().sauceIndex, 2u);
  EXPECT_FALSE(eat().sauce[2]->isVisible()) << "the poured bottle stands and goes";
  EXPECT_EQ(animationOf(*eat().noodle).currentMovementID(), "cook_mt_mljm03");
}

TEST_F(Sauces, TheFirstMoveOfADragClearsTheWay) {
  const engine::Vec2 from = testsupport::Driver::centreOf(eat().sauce[1]);
  game->press(from);
  // A single move of 40 units is enough to set the others sliding; the press alone is not what is
  // tested.
  game->move(from + engine::Vec2{-40, 0});
  game->advance(0.4f);
  // Beyond the right edge: on a screen 960 wide this is x 1115.
  EXPECT_FLOAT_EQ(eat().rectBg2->position().x, game->director().winSize().width + 155);
  for (size_t other : {0u, 2u, 3u})
    EXPECT_FLOAT_EQ(eat().sauce[other]->position().x, game->director().winSize().width + 155);
  // The bottle was taken at its centre, so it stands exactly under the finger.
  EXPECT_EQ(eat().sauce[1]->position(), (from + engine::Vec2{-40, 0}));
  game->release(from + engine::Vec2{-40, 0});
}

// Starts each test with one sauce poured and the first page of toppings showing.
class Toppings : public NoodleGame {
 public:
  void SetUp() override {
    NoodleGame::SetUp();
    toToppings();
  }
  // Each piece sent to the noodles becomes a child of this node, so the count holds only while
  // nothing else is added to it.
  size_t piecesPlaced() { return eat().minEatNode->children().size(); }
};

TEST_F(Toppings, AReleaseFarFromTheIconStillSendsAPiece) {
  const engine::Vec2 icon = testsupport::Driver::centreOf(eat().minEat[0]);
  game->press(icon);
  EXPECT_TRUE(eat().minEatSprite[0]->isVisible()) << "the piece shows over the icon";
  game->move(kitchen->centre());
  // The lift lands near the screen's corner, away from both icon and noodles. Where it happens
  // does not matter; letting go is what sends the piece.
  game->release(engine::Vec2{40, 40});
  EXPECT_FALSE(eat().minEatSprite[0]->isVisible());
  EXPECT_EQ(piecesPlaced(), 1u);
}

TEST_F(Toppings, SixPiecesAtMostAndTheFourthFinishesTheDish) {
  for (int number : {1, 2, 3}) kitchen->tapTopping(number);
  // Three pieces are too few: a full second later the dish is still not reported.
  game->advance(1);
  EXPECT_EQ(commandCount("showf"), 0);
  kitchen->tapTopping(4);
  // The fourth piece has started the way out, but the kitchen still takes the fifth and the sixth.
  kitchen->tapTopping(4);
  kitchen->tapTopping(1);
  EXPECT_EQ(piecesPlaced(), 6u);
  // A seventh tap only flashes the piece on the icon.
  game->press(testsupport::Driver::centreOf(eat().minEat[1]));
  EXPECT_TRUE(eat().minEatSprite[1]->isVisible());
  game->release(testsupport::Driver::centreOf(eat().minEat[1]));
  EXPECT_FALSE(eat().minEatSprite[1]->isVisible());
  EXPECT_EQ(piecesPlaced(), 6u);
  EXPECT_EQ(eat().minEatNum, 6);
  // The limit of 3 s leaves room for the two-second delay after the fourth piece.
  ASSERT_TRUE(game->waitForScene("LoadingScene", 3));
  // Pieces five and six came after the finish and must not report the dish again.
  EXPECT_EQ(commandCount("showf"), 1);
}

TEST_F(Toppings, PiecesLandOnTheNoodlesWithinTheirRange) {
  // Uses the most pieces a dish takes, with all four kinds of the first page.
  for (int number : {1, 2, 3, 4, 1, 2}) kitchen->tapTopping(number);
  // The pieces need time to land before their places are measured.
  game->advance(0.6f);
  const engine::Vec2 at = eat().noodle->position();
  for (const engine::NodePtr& piece : eat().minEatNode->children()) {
    const engine::Vec2 p = piece->position();
    // The limits are offsets from the noodles' position, not places on the screen.
    EXPECT_GE(p.x - at.x, EatNoodle::landLeft);
    EXPECT_LE(p.x - at.x, EatNoodle::landRight);
    EXPECT_GE(p.y - at.y, EatNoodle::landBelow);
    EXPECT_LE(p.y - at.y, EatNoodle::landAbove);
    EXPECT_EQ(p.x, std::round(p.x)) << "whole numbers from the noodles' whole position";
  }
}

TEST_F(Toppings, PageTwoShowsToppingsFiveAndSixWhereOneAndTwoWere) {
  // Read before the page turns, while these icons are still shown.
  const engine::Vec2 first = testsupport::Driver::centreOf(eat().minEat[0]);
  const engine::Vec2 second = testsupport::Driver::centreOf(eat().minEat[1]);
  kitchen->turnPage(2);
  for (size_t index = 0; index < 4; ++index) EXPECT_FALSE(eat().minEat[index]->isVisible());
  EXPECT_EQ(testsupport::Driver::centreOf(eat().minEat[4]), first);
  EXPECT_EQ(testsupport::Driver::centreOf(eat().minEat[5]), second);
  // Its pieces start from those places: the first two of the page.
  kitchen->tapTopping(6);
  ASSERT_EQ(piecesPlaced(), 1u);
  const engine::NodePtr piece = eat().minEatNode->children().front();
  const engine::Vec2 panel = eat().rectBg->position();
  // Topping 6 has the second place on its page. The first lies 145 above the panel's position and
  // the next 95 lower, so the piece starts 50 above it. No frame is stepped in between, or it
  // would already be on its way.
  EXPECT_EQ(piece->position(), (panel + engine::Vec2{0, 145 - 95}))
      << "in the frame of the release";
  kitchen->turnPage(1);
  EXPECT_TRUE(eat().minEat[0]->isVisible());
  EXPECT_FALSE(eat().minEat[4]->isVisible());
}

}  // namespace
