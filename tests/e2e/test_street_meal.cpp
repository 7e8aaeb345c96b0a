// The meal a dish ends in: each dish cooked in its kitchen as a child cooks it and handed back
// to the street, where a customer sits down at a table and eats it in twenty bites. Every frame
// of that meal, from sitting down to the last bite, the customer and its seat must be on the
// screen the street comes to rest on, at each screen size, and the bites slow enough to follow.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "src/app/AppMgr.h"
#include "src/app/scenes/SelScene.h"
#include "tests/support/GameDriver.h"
#include "tests/support/ScreenCheck.h"
#include "tests/support/StreetPlay.h"

namespace {

using testsupport::GameDriver;
using testsupport::ScreenSize;

// A bite a child can follow lasts at least this long.
constexpr float kShortestBite = 1.0f;

struct MealCase {
  std::string kitchen;
  ScreenSize size;
};

void PrintTo(const MealCase& c, std::ostream* os) { *os << c.kitchen << " at " << c.size.name; }

class StreetMeal : public ::testing::TestWithParam<MealCase> {
 protected:
  void SetUp() override { CUSTOMER = nlohmann::json::object(); }
  void TearDown() override { CUSTOMER = nlohmann::json::object(); }
};

// The share of the node's box that lies on the screen (0 for none).
float onScreen(engine::Node* node) {
  if (!node) return 0;
  const engine::Rect box = node->cascadeBoundingBoxWorld();
  const engine::Size s = engine::Director::instance().winSize();
  const float w = std::min(box.maxX(), s.width) - std::max(box.minX(), 0.0f);
  const float h = std::min(box.maxY(), s.height) - std::max(box.minY(), 0.0f);
  const float area = box.size.width * box.size.height;
  return w > 0 && h > 0 && area > 0 ? w * h / area : 0;
}

TEST_P(StreetMeal, TheCustomerEatsTheDishOnScreenFromSittingDownToTheLastBite) {
  const MealCase& c = GetParam();
  GameDriver::Options options;
  options.firstScene = "SelScene";
  options.frameSize = c.size.frame;
  GameDriver game(options);
  game.boot();
  ASSERT_TRUE(game.waitForScene("SelScene"));
  ASSERT_TRUE(testsupport::serveDish(game, c.kitchen, game.random())) << c.kitchen;

  auto& street = dynamic_cast<SelScene&>(*game.scene());
  customer& crowd = *street.customer;
  customer::Animal* eater = testsupport::servedCustomer(crowd);
  ASSERT_NE(eater, nullptr) << "a customer is served the dish";
  EXPECT_FALSE(street.foodname.empty());
  EXPECT_EQ(eater->foodname, street.foodname);
  const int seat = eater->desknum;
  RecordProperty("seat", seat);
  engine::NodePtr chair = testsupport::seatNode(crowd, seat);
  engine::NodePtr table = testsupport::tableNode(crowd, seat);
  ASSERT_TRUE(chair && table) << "seat " << seat;
  const CookConfig::ActionMap& acts = *eater->actionList;
  EXPECT_EQ(eater->body->getCurrentMovementID(), acts.siting)
      << "the customer is still sitting down when the street has faded in";

  // Every frame until the customer gets up: the customer, its front half at the table, its
  // seat, table and plate must lie wholly on the screen; a bite runs from one drop of the bite
  // count (the start of an eating movement) to the next, the last one to the movement after it.
  struct Piece {
    const char* what;
    engine::Node* node;
  };
  std::vector<float> bites;
  int bitesLeft = eater->eatNum;
  float t = 0, biteStart = 0;
  bool inBite = false;
  int faults = 0;
  while (!eater->outTableFlag && t < 120) {
    const bool sitEat = eater->body->getCurrentMovementID() == acts.sitEat;
    if (eater->eatNum != bitesLeft) {
      if (inBite) bites.push_back(t - biteStart);
      biteStart = t;
      inBite = true;
      bitesLeft = eater->eatNum;
    } else if (inBite && !sitEat) {
      bites.push_back(t - biteStart);
      inBite = false;
    }
    deskfoodPtr plate = eater->deskfood.lock();
    const Piece pieces[] = {{"customer", eater->body.get()},
                            {"customer at the table", eater->front.get()},
                            {"seat", chair.get()},
                            {"table", table.get()},
                            {"plate", plate.get()}};
    for (const Piece& p : pieces) {
      const float share = onScreen(p.node);
      if (share < 1 && faults++ < 5)
        ADD_FAILURE() << p.what << " at seat " << seat << " " << int(share * 100)
                      << "% on the screen at " << t << " s into the meal at " << c.size.name;
    }
    game.step();
    t += GameDriver::kFrame;
  }
  EXPECT_TRUE(eater->outTableFlag) << "the customer gets up after the meal";
  EXPECT_EQ(eater->eatNum, 0) << "every bite was taken";
  EXPECT_EQ(bites.size(), 20u) << ::testing::PrintToString(bites);
  for (size_t i = 0; i < bites.size(); ++i)
    EXPECT_GE(bites[i], kShortestBite - GameDriver::kFrame)
        << "bite " << i + 1 << ": " << ::testing::PrintToString(bites);
}

std::vector<MealCase> mealCases() {
  std::vector<MealCase> cases;
  for (const char* kitchen : {"fry", "sushi", "noodle", "dumpling"})
    for (const ScreenSize& size : testsupport::screenSizes()) cases.push_back({kitchen, size});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Dishes, StreetMeal, ::testing::ValuesIn(mealCases()),
                         [](const auto& info) {
                           return info.param.kitchen + "_" + info.param.size.name;
                         });

}  // namespace
