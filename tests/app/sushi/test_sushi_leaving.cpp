// The sushi dish's pending delays once its scene is being left: a change away asked for
// with a transition keeps the kitchen on stage for a second, during which the mat's 2-s
// stage change and the plate's 1-s finish come due; they do nothing.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/director/Director.h"
#include "engine/director/Transitions.h"
#include "tests/app/sushi/sushi_support.h"

namespace sushitest {
namespace {

class SushiLeaving : public SushiGame {
 protected:
  // Asks for a plain scene over the kitchen with a 1-s transition, and waits long enough
  // for any other change to have come and ended.
  void leaveWithTransition() {
    away = engine::Scene::create();
    away->setName("away");
    game->director().replaceScene(away, engine::makeTransition("SLIDEINR", 1));
    game->advance(3);
  }
  engine::ScenePtr away;
};

TEST_F(SushiLeaving, TheMatsStageChangeDoesNothingOnceTheSceneIsBeingLeft) {
  boot();
  steps->toFillings();
  steps->roll();
  game->tap(steps->at("handleArea"));
  ASSERT_EQ(mat().num.num(), 7) << "opened";
  game->advance(1.5f);
  leaveWithTransition();
  EXPECT_EQ(game->scene(), away) << "the second stage did not replace the scene going away";
}

TEST_F(SushiLeaving, ThePlatesFinishDoesNothingOnceTheSceneIsBeingLeft) {
  boot("SushiScene2");
  steps->cutAll();
  for (int piece = 1; piece <= 6; ++piece) steps->dragPiece(piece, steps->platePoint());
  const std::size_t commands = game->hostCommands().size();
  game->advance(0.5f);
  leaveWithTransition();
  game->advance(4);
  EXPECT_EQ(game->scene(), away) << "no street";
  const auto sent = game->hostCommands();
  EXPECT_EQ(std::count(sent.begin() + long(commands), sent.end(), "showf"), 0);
  EXPECT_FALSE(CUSTOMER.contains("1") && CUSTOMER["1"].contains("foodname")) << "no dish served";
}

}  // namespace
}  // namespace sushitest
