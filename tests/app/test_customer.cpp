// The customer crowd on the street: random choices, seats, served meals with their bites and
// records in CUSTOMER, resumed meals, random meals and the per-frame depth sort.
#include <gtest/gtest.h>

#include <set>

#include "engine/assets/TextureCache.h"
#include "engine/director/Director.h"
#include "src/app/elements/SceneMgr.h"
#include "tests/app/test_street_support.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestPaths.h"

namespace {

using engine::Vec2;
using streettest::StreetGame;

class Customers : public StreetGame {
 protected:
  customer& crowd() { return *street().customer; }
  customer::Animal& animal(int num) { return *crowd().animals[size_t(num - 1)]; }
  bool hasRecord(int num) { return CUSTOMER.contains(std::to_string(num)); }
  int bitesLeft(int num) { return CUSTOMER[std::to_string(num)].value("num", -1); }
  // Steps until `done` holds or `limit` seconds pass; false on timeout.
  template <class Pred>
  bool until(Pred done, float limit = 60) {
    for (int i = 0; i < int(limit * 60); ++i) {
      if (done()) return true;
      game->step(1);
    }
    return done();
  }
  // Which of the plate's pictures show: empty plate, remains, full portion.
  static std::string plateShows(const deskfoodPtr& plate) {
    std::string shown;
    for (const auto& p : plate->foodState) shown += p->isVisible() ? '1' : '0';
    return shown;
  }
};

TEST(CustomerChoice, DrawsMapToMealStandOrStroll) {
  const std::pair<int, const char*> cases[] = {{1, "eat"},   {10, "eat"},  {11, "idle"},
                                               {19, "idle"}, {20, "walk"}, {100, "walk"}};
  for (const auto& [r, expected] : cases) EXPECT_EQ(customer::actionFor(r), expected) << r;
}

TEST(CustomerChoice, AStrollTargetTooCloseBecomesTheRightNeighbour) {
  const Vec2 here{-300, 220};
  EXPECT_EQ(customer::strollTarget(here, {-250, 230}), (Vec2{-200, 220}));
  EXPECT_EQ(customer::strollTarget(here, {-300, 220}), (Vec2{-200, 220}));
  EXPECT_EQ(customer::strollTarget(here, {-400, 220}), (Vec2{-400, 220}));
  EXPECT_EQ(customer::strollTarget(here, {-900, 250}), (Vec2{-900, 250}));
}

TEST(CustomerSeats, PlacesFollowTheTables) {
  EXPECT_EQ(customer::getstandPosition(1), (Vec2{220, 0.42f * 640 + 15}));
  EXPECT_EQ(customer::getstandPosition(4), (Vec2{930, 0.42f * 640 + 15}));
  EXPECT_EQ(customer::getstandPosition(7), (Vec2{670, 0.16f * 640 + 15}));
  EXPECT_EQ(customer::getPlatePosition(7), (customer::getstandPosition(7) + Vec2{80, 27}));
  EXPECT_EQ(customer::getPlatePosition(8), (customer::getstandPosition(8) + Vec2{-80, 27}));
  EXPECT_FALSE(customer::getTurnFlag(3));
  EXPECT_TRUE(customer::getTurnFlag(6));
  EXPECT_EQ(customer::getDeskAndChairLayer(2), (std::pair<int, int>{9, 7}));
  EXPECT_EQ(customer::getDeskAndChairLayer(5), (std::pair<int, int>{27, 25}));
}

TEST_F(Customers, ACustomerNeverTakesTheSeatItHeldAndFourHoldersLeaveFourSeatsFree) {
  bootStreet();
  customer& c = crowd();
  for (auto& a : c.animals) c.getDeskNum(*a);
  EXPECT_EQ(c.deskNumList.size(), 4u);
  customer::Animal& a = animal(2);
  for (int i = 0; i < 200; ++i) {
    const int before = a.desknum;
    c.getDeskNum(a);
    ASSERT_NE(a.desknum, before);
    ASSERT_EQ(c.deskNumList.size(), 4u);
    ASSERT_EQ(c.deskNumList.at(a.desknum), 2);
  }
}

TEST_F(Customers, AServedMealRunsTwentyBitesThenTheCustomerLeaves) {
  bootKitchen();
  ASSERT_TRUE(enterStreet("noodle"));
  customer::Animal& a = animal(1);
  const int seat = a.desknum;
  EXPECT_EQ(crowd().eatDeskNum, seat);
  EXPECT_FALSE(a.outTableFlag);
  EXPECT_EQ(a.body->position(), customer::getstandPosition(seat));
  ASSERT_NE(a.front, nullptr);
  EXPECT_EQ(a.front->localZOrder(), customer::getDeskAndChairLayer(seat).first + 1);
  EXPECT_EQ(a.body->localZOrder(), customer::getDeskAndChairLayer(seat).second + 1);
  deskfoodPtr plate = a.deskfood.lock();
  ASSERT_NE(plate, nullptr);
  EXPECT_EQ(plate->config, "noodle");
  EXPECT_EQ(plate->position(), customer::getPlatePosition(seat));
  EXPECT_EQ(plateShows(plate), "111");
  // The front copy hides the lower bones and shows the rest.
  EXPECT_FALSE(a.front->getBone("cook_xzyx_gk_wk_body")->isDisplayVisible());
  EXPECT_TRUE(a.front->getBone("cook_xzyx_gk_wk_head")->isDisplayVisible());
  EXPECT_TRUE(a.body->getBone("cook_xzyx_gk_wk_body")->isDisplayVisible());

  game->advance(1.1f);
  EXPECT_EQ(game->effectsPlayed("music_en/cook_sy/sy_8.ogg") +
                game->effectsPlayed("music_en/cook_sy/sy_9.ogg"),
            1);

  // Full portion for bites 1 to 10, the remains from bite 11, empty from bite 20.
  int seen = 20;
  while (hasRecord(1)) {
    ASSERT_TRUE(until([&] { return !hasRecord(1) || bitesLeft(1) != seen; }, 10))
        << "bite after " << seen;
    if (!hasRecord(1)) break;
    seen = bitesLeft(1);
    const int bite = 20 - seen;
    EXPECT_EQ(plateShows(plate), bite <= 10 ? "111" : "110") << "after bite " << bite;
  }
  EXPECT_EQ(a.eatNum, 0);
  EXPECT_EQ(plateShows(plate), "100");
  EXPECT_FALSE(a.outTableFlag) << "still at the table until setout completes";

  ASSERT_TRUE(until([&] { return a.outTableFlag; }, 10));
  EXPECT_EQ(a.front, nullptr);
  EXPECT_EQ(crowd().deskNumList.at(seat), 1) << "the seat stays reserved";
  const Vec2 atSeat = a.body->position();
  game->advance(1);
  EXPECT_NE(a.body->position(), atSeat) << "it walks away";
  // The plate fades 10 s after it showed empty and is gone 1 s later.
  ASSERT_TRUE(until([&] { return plate->parent() == nullptr; }, 12));
  plate.reset();
  EXPECT_TRUE(a.deskfood.expired()) << "the crowd holds its plate weakly";
}

TEST_F(Customers, LeavingMidMealAndComingBackResumesTheMealWhereItStopped) {
  bootKitchen();
  ASSERT_TRUE(enterStreet("sushi"));
  const int seat = animal(1).desknum;
  ASSERT_TRUE(until([&] { return bitesLeft(1) == 7; }));

  SceneMgr->enterScene("FryScene");
  ASSERT_TRUE(game->waitForScene("FryScene", 15));
  EXPECT_EQ(bitesLeft(1), 7) << "the record outlives the street";
  ASSERT_TRUE(enterStreet("carrot"));

  customer::Animal& a = animal(1);
  EXPECT_EQ(a.desknum, seat);
  EXPECT_EQ(a.foodname, "sushi");
  // Its first sitEat starts with the meal, so one bite may already be taken.
  EXPECT_GE(a.eatNum, 6);
  EXPECT_LE(a.eatNum, 7);
  EXPECT_EQ(a.eatNum, bitesLeft(1));
  deskfoodPtr plate = a.deskfood.lock();
  ASSERT_NE(plate, nullptr);
  EXPECT_EQ(plate->config, "sushi");
  EXPECT_EQ(plateShows(plate), "110") << "starts at the remains";
  // Customer 2 is served the new dish.
  EXPECT_EQ(CUSTOMER["2"]["foodname"], "carrot");
  EXPECT_EQ(animal(2).foodname, "carrot");
  EXPECT_FALSE(animal(2).outTableFlag);

  // Eight sitEat movements: the record goes at the seventh, the customer leaves after the
  // eighth.
  ASSERT_TRUE(until([&] { return !hasRecord(1); }));
  EXPECT_EQ(a.eatNum, 0);
  EXPECT_EQ(plateShows(plate), "100");
  ASSERT_TRUE(until([&] { return a.outTableFlag; }, 10));
  EXPECT_EQ(a.eatNum, -1);
}

TEST_F(Customers, WithRecordsForTheFirstAndThirdTheSecondIsServed) {
  CUSTOMER["1"] = {{"desknum", 3}, {"foodname", "fry"}, {"num", 5}};
  CUSTOMER["3"] = {{"desknum", 8}, {"foodname", "eggplant"}, {"num", 15}};
  bootKitchen();
  ASSERT_TRUE(enterStreet("dumpling"));
  EXPECT_EQ(animal(1).desknum, 3);
  EXPECT_EQ(animal(1).foodname, "fry");
  EXPECT_EQ(animal(3).desknum, 8);
  EXPECT_EQ(animal(3).foodname, "eggplant");
  EXPECT_EQ(animal(3).eatNum, bitesLeft(3));
  EXPECT_GE(animal(3).eatNum, 14);
  for (int n : {1, 3}) EXPECT_FALSE(animal(n).outTableFlag) << n;
  ASSERT_TRUE(hasRecord(2));
  EXPECT_EQ(CUSTOMER["2"]["foodname"], "dumpling");
  EXPECT_NE(animal(2).desknum, 3);
  EXPECT_NE(animal(2).desknum, 8);
  EXPECT_EQ(crowd().eatDeskNum, animal(2).desknum);
  EXPECT_FALSE(hasRecord(4));
  EXPECT_TRUE(animal(4).outTableFlag);
  EXPECT_FALSE(animal(4).actState.empty());
}

TEST_F(Customers, WithAllFourEatingANewDishIsNotEaten) {
  const char* dishes[] = {"fry", "sushi", "carrot", "noodle"};
  for (int n = 1; n <= 4; ++n)
    CUSTOMER[std::to_string(n)] = {{"desknum", 2 * n}, {"foodname", dishes[n - 1]}, {"num", 3 + n}};
  bootKitchen();
  ASSERT_TRUE(enterStreet("eggplant"));
  EXPECT_EQ(crowd().eatDeskNum, 0);
  EXPECT_EQ(crowd().getPosInWorld(), 0);
  for (int n = 1; n <= 4; ++n) {
    EXPECT_EQ(animal(n).desknum, 2 * n);
    EXPECT_EQ(animal(n).foodname, dishes[n - 1]);
    EXPECT_EQ(animal(n).eatNum, bitesLeft(n));
    EXPECT_GE(animal(n).eatNum, 2 + n);
    EXPECT_FALSE(animal(n).outTableFlag);
  }
  EXPECT_EQ(CUSTOMER.size(), 4u);
  for (const auto& [key, record] : CUSTOMER.items())
    EXPECT_NE(record["foodname"], "eggplant") << key;

  // The meals resume and end; the records go one by one.
  ASSERT_TRUE(until([&] { return CUSTOMER.empty(); }));
}

TEST_F(Customers, AFreshVisitLeavesTheRecordsAlone) {
  CUSTOMER["2"] = {{"desknum", 1}, {"foodname", "sushi"}, {"num", 9}};
  bootStreet();
  game->advance(5);
  EXPECT_EQ(CUSTOMER.size(), 1u);
  EXPECT_EQ(CUSTOMER["2"]["num"], 9);
  EXPECT_EQ(crowd().eatDeskNum, 0);
  const std::set<std::string> dishes(customer::foodNameTable.begin(),
                                     customer::foodNameTable.end());
  EXPECT_TRUE(dishes.count(crowd().foodname));
  for (const auto& a : crowd().animals) EXPECT_EQ(a->foodname, crowd().foodname);
}

TEST_F(Customers, ARandomMealAfterAServedOneStartsWithAFullPlate) {
  CUSTOMER["1"] = {{"desknum", 6}, {"foodname", "fry"}, {"num", 1}};
  bootKitchen();
  ASSERT_TRUE(enterStreet("noodle"));
  customer::Animal& a = animal(1);
  ASSERT_TRUE(until([&] { return a.outTableFlag; }));

  // It has just left the table; its next random meal: a new seat, the walk there, then a full plate
  // in two bites.
  a.body->stopAllActions();
  crowd().eatInSpecifyDesk(a);
  EXPECT_NE(a.desknum, 6);
  ASSERT_EQ(a.Path.size(), 4u);
  EXPECT_EQ(a.Path.front().pos, customer::routeEntrance);
  EXPECT_EQ(a.Path.back().pos, customer::getstandPosition(a.desknum));
  ASSERT_TRUE(until([&] { return !a.outTableFlag; }, 60));
  deskfoodPtr plate = a.deskfood.lock();
  ASSERT_NE(plate, nullptr);
  EXPECT_EQ(plate->config, "fry");
  EXPECT_EQ(plateShows(plate), "111");
  const int bites = game->effectsPlayed("music_en/cook_yx/c_1.ogg");
  ASSERT_TRUE(until([&] { return plateShows(plate) == "110"; }, 10));
  ASSERT_TRUE(until([&] { return plateShows(plate) == "100"; }, 10));
  game->step(1);
  EXPECT_EQ(game->effectsPlayed("music_en/cook_yx/c_1.ogg"), bites + 2);
  ASSERT_TRUE(until([&] { return a.outTableFlag; }, 10));
}

// A shop is asked for while a customer walks to a table: the street's files are unloaded at
// once, yet the street still shows for the frames in which the loading scene gets ready. A
// customer reaching the end of a leg in those frames walks no further and does not sit down
// (its armatures are gone); before, it sat down with an error line for its missing front copy.
TEST_F(Customers, ACustomerReachingItsSeatWhileTheStreetIsLeftDoesNotSitDown) {
  bootStreet();
  customer::Animal& a = animal(1);
  a.body->stopAllActions();
  crowd().eatInSpecifyDesk(a);
  const size_t seatedChildren = crowd().children().size();
  SceneMgr->enterScene("FryScene");
  // The street's own actions go on as in those frames, the change not yet applied.
  for (int i = 0; i < 60 * 30; ++i) engine::Director::instance().actionManager().update(1.0f / 60);
  EXPECT_FALSE(game->logContains("no registered file holds it"));
  EXPECT_EQ(crowd().children().size(), seatedChildren) << "no front copy made";
}

TEST_F(Customers, TheDishPictureGoesToDisplayZeroOfTheFoodBone) {
  bootStreet();
  // A bone with two displays: "turned" shows display 1, "idle" display 0.
  const std::string file =
      std::string(testsupport::fixturesDir()) + "/armature/duckface.ExportJson";
  ASSERT_TRUE(BoneMgr->addArmatureFileInfo(file));
  CreateArmatureExPtr diner = zq::armature("duckface");
  ASSERT_TRUE(diner->hasArmature());
  street().addChild(diner);
  engine::ArmatureBone& head = *diner->getBone("head");
  diner->play("turned", 0);
  game->step(2);
  const engine::Size turned = head.displaySprite().contentSize();
  customer::Animal a;
  a.foodBone = "head";
  a.foodname = "sushi";
  crowd().changeFoodPic(*diner, a);
  EXPECT_EQ(head.displaySprite().contentSize(), turned) << "display 1 keeps its picture";
  diner->play("idle", 0);
  game->step(2);
  EXPECT_EQ(head.displaySprite().texture(),
            engine::TextureCache::instance().textureForKey(zq::pic("cook_xzyx/sushi.png")));
  diner->removeFromParent();
  BoneMgr->removeArmatureFileInfo(file);
}

TEST_F(Customers, WalkersAtTheSameHeightKeepCrowdOrderInTheDepthSort) {
  bootStreet();
  customer& c = crowd();
  for (auto& a : c.animals) {
    a->body->stopAllActions();
    a->body->play(a->actionList->stand);
    a->body->gotoAndPause(0);
    a->body->setFlippedX(false);
  }
  c.unscheduleUpdate();
  animal(3).outTableFlag = false;
  animal(4).outTableFlag = false;
  for (int n : {1, 2}) {
    animal(n).outTableFlag = true;
    animal(n).body->setPosition(-300.0f * float(n), 220);
    animal(n).body->setLocalZOrder(20);
  }
  game->step(1);
  c.CollisionZset();
  EXPECT_EQ(animal(1).body->localZOrder(), 20);
  EXPECT_EQ(animal(2).body->localZOrder(), 21);

  // The one lower on the screen is drawn in front.
  animal(1).body->setPositionY(260);
  game->step(1);
  c.CollisionZset();
  EXPECT_EQ(animal(1).body->localZOrder(), 20);
  EXPECT_EQ(animal(2).body->localZOrder(), 21);
  animal(1).body->setPositionY(180);
  game->step(1);
  c.CollisionZset();
  EXPECT_GT(animal(1).body->localZOrder(), animal(2).body->localZOrder());
}

TEST_F(Customers, HelpersThatTheGameDoesNotCall) {
  bootStreet();
  customer& c = crowd();
  animal(1).actState = "eat";
  EXPECT_EQ(c.getAnimalObj(), &animal(2));
  EXPECT_EQ(animal(2).actState, "eat");
  for (auto& a : c.animals) a->actState = "eat";
  EXPECT_EQ(c.getAnimalObj(), nullptr);

  c.drawRoute();
  EXPECT_NE(c.findByName("route entrance"), nullptr);
  EXPECT_EQ(c.findByName("near seat 8")->position(),
            (customer::getstandPosition(8) - Vec2{20, 20}));

  // A dragged handle moves the node given in its place by the finger's moves.
  auto handle = engine::Node::create();
  handle->setContentSize({100, 100});
  handle->setPosition(500, 500);
  auto moved = engine::Node::create();
  moved->setPosition(10, 10);
  game->scene()->addChild(handle, 50);
  game->scene()->addChild(moved, 50);
  c.mouseMoveObj(handle, moved);
  game->drag({550, 550}, {500, 530});
  EXPECT_EQ(moved->position(), (Vec2{-40, -10}));
  EXPECT_EQ(handle->position(), (Vec2{500, 500}));

  // Back along the random-meal route to the entrance.
  customer::Animal& a = animal(3);
  a.body->stopAllActions();
  c.getDeskNum(a);
  c.planPath(a);
  a.body->setPosition(customer::getstandPosition(a.desknum));
  c.gotoStartPoint(a);
  EXPECT_TRUE(until(
      [&] { return customer::pDistance(a.body->position(), customer::routeEntrance) < 0.5f; }, 30));

  street().playEnterSound("SushiScene");
  game->step(1);
  EXPECT_EQ(game->effectsPlayed("music_en/cook_sy/sy_16.ogg"), 1);
  EXPECT_FALSE(street().nothing());
}

TEST_F(Customers, EatingScreenshot) {
  // This clock seeds a seat at the right tables, so the street stops at its right end with
  // the eating customer in full view.
  GameDriver::Options options;
  options.firstScene = "FryScene";
  options.clockSeconds = 1005;
  bootWith(options);
  ASSERT_TRUE(game->waitForScene("FryScene"));
  ASSERT_TRUE(enterStreet("dumpling"));
  game->advance(4);
  EXPECT_FALSE(animal(1).outTableFlag);
  EXPECT_EQ(animal(1).desknum, 7);
  const std::string shot = std::string(testsupport::outDir()) + "/street-eating.png";
  EXPECT_FALSE(testsupport::takeScreenshot(1136, 640, shot).empty());
}

}  // namespace
