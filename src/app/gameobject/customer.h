// The customer crowd of the street: a plain node holding the four animal customers, the four
// tables with their eight seats and the plates. Each customer strolls, stands for a while, or
// takes a free seat and eats there, then leaves and chooses again. When the street is entered
// with a finished dish, the first customer without a served meal sits down at once and eats
// it in 20 bites; served meals in progress are kept in the global CUSTOMER (keyed by the
// customer's number as text: {"desknum", "foodname", "num" = bites left}) and resume at the
// next visit with a dish.
//
// Coordinates are in the crowd node's space. Depths inside the crowd: walkers share the
// depths that the per-frame depth sort hands out (20 at first, 30 on part of the way to the
// lower tables); a seated customer sits at its chair's depth + 1 behind the desk while its
// front copy (a second armature showing only the head and the eating hands) stands at the
// desk's depth + 1, in front of the desk and the plate.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Math.h"
#include "engine/scene/Node.h"
#include "src/app/config/CookConfig.h"
#include "src/app/elements/CreateArmatureEx.h"
#include "src/app/gameobject/deskfood.h"

class customer;
using customerPtr = std::shared_ptr<customer>;

class customer : public engine::Node {
 public:
  // A point of a customer's route, with the depth it takes on reaching it (when it has one).
  struct RoutePoint {
    engine::Vec2 pos;
    std::optional<int> depth;
  };

  // One animal customer and its state.
  struct Animal {
    // 1 to 4, the place in the crowd's order.
    int CUSTOMERNUM = 0;
    std::string filename;
    const CookConfig::ActionMap* actionList = nullptr;
    const std::vector<std::string>* LowerBone = nullptr;
    std::string foodBone;
    // A console label.
    std::string label;
    // "walk", "eat" or "idle"; "" before the first choice.
    std::string actState;
    // True while it walks or stands (then it takes part in the depth sort).
    bool outTableFlag = false;
    // The seat it last reserved (1 to 8; 0: none yet).
    int desknum = 0;
    std::string foodname;
    // Bites left of its served meal.
    int eatNum = 0;
    // Its current plate; the plate removes itself when it has gone, so the handle is weak.
    deskfoodWeak deskfood;
    // The route of its current random meal.
    std::vector<RoutePoint> Path;
    // The animal's armature.
    CreateArmatureExPtr body;
    // The front copy while it sits at a table, else null.
    CreateArmatureExPtr front;
  };

  // A table: the desk's position and the base depth of its pieces.
  struct Table {
    engine::Vec2 pos;
    int depth;
  };

  // Depths in the crowd.
  static constexpr int normalLayer = 20, downLayer = 30, upLayer = 10;
  // Bites of a served meal.
  static constexpr int setActionNumber = 20;
  // Stroll targets: x in [walkMinX, walkMaxX], y = walkY + [0, walkYRange].
  static constexpr int walkMinX = -1500, walkMaxX = 200, walkY = 200, walkYRange = 50;
  static constexpr float minStrollDistance = 100;
  // Speeds in units per second (whole numbers drawn uniformly).
  static constexpr int strollSpeedMin = 50, strollSpeedMax = 60;
  static constexpr int legSpeedMin = 80, legSpeedMax = 100;
  static constexpr int leaveSpeedMin = 50, leaveSpeedMax = 100;
  static constexpr float idleTime = 3;
  static constexpr float voiceDelay = 1;

  // The four tables in seat order (seats 2t - 1 and 2t belong to table t).
  static const std::vector<Table> tableConfig;
  // Route points: entrance, lower aisle, upper aisle.
  static const engine::Vec2 routeEntrance, routeLowerAisle, routeUpperAisle;
  // Dish id -> the picture on the customer's food bone.
  static const std::map<std::string, std::string> foodSkin;
  // The dishes drawn for a fresh visit.
  static const std::vector<std::string> foodNameTable;

  // A crowd for a dish id handed back by a kitchen, or for none ("": a fresh visit).
  static customerPtr create(const std::string& foodname = "");

  // 1 when the customer newly served in this visit sits at seat 1, 2, 5 or 6, else 0.
  int getPosInWorld() const;

  // ---- the customers' life ----------------------------------------------------------------
  // Draws 1..100 and acts on it (see actionFor).
  void randomAction(Animal& a);
  // The choice for a draw r of 1..100: "eat" (a random meal) for 1-10, "idle" (stand) for
  // 11-19, "walk" (stroll) for 20-100.
  static std::string actionFor(int r);
  // A stroll's target for a drawn point: the drawn point, or when it lies closer than
  // minStrollDistance to the customer, the point that distance to its right.
  static engine::Vec2 strollTarget(engine::Vec2 here, engine::Vec2 drawn);
  // Reserves a free seat for the customer (never the one it holds) and frees its old one.
  void getDeskNum(Animal& a);
  // Seats at once every customer that has a served-meal record.
  void outCallEat();
  // Serves the dish to the first customer without a record.
  void globaleInit();
  // Seats the customer at its seat at once and plays its served meal.
  void eatInDesk(Animal& a);
  // A random meal: a seat, the route to it, the walk and the meal.
  void eatInSpecifyDesk(Animal& a);
  // The route to the customer's seat: entrance, aisle, just before the seat, the seat.
  void planPath(Animal& a);
  // Walks the customer in a straight line to `target` at `speed` (drawn from 80..100 when
  // not given), then calls `next`.
  void goToTarget(Animal& a, engine::Vec2 target, std::optional<int> speed,
                  std::function<void()> next);
  // Takes the seat at the end of a random meal and eats a full plate in two bites.
  void eatAllAnimal(Animal& a);
  // Leaves the seat along the aisle, then chooses again.
  void goback(Animal& a);
  void stroll(Animal& a);
  void idle(Animal& a);
  // The plate of the customer's dish at its seat's plate position.
  deskfoodPtr tableFood(Animal& a);
  // Shows the dish's picture as display 0 of the armature's food bone.
  void changeFoodPic(CreateArmatureEx& armature, const Animal& a);
  // Hides the lower bones of the customer's front copy.
  void Invisible(Animal& a);
  // Removes the customer's front copy.
  void delethalfBody(Animal& a);
  // The desks and chairs of the four tables.
  void createTable();
  // Where a customer stands at the seat.
  static engine::Vec2 getstandPosition(int desknum);
  // True when the customer at the seat faces left (even seats: the right side).
  static bool getTurnFlag(int desknum);
  // The desk's and the chairs' depths of the seat's table.
  static std::pair<int, int> getDeskAndChairLayer(int desknum);
  // Where the plate stands for the seat.
  static engine::Vec2 getPlatePosition(int desknum);
  // The per-frame depth sort of the customers that walk or stand.
  void CollisionZset();
  // One of the two voices of a served customer.
  void beforEatSound();
  static float pDistance(engine::Vec2 a, engine::Vec2 b);

  // ---- operations no part of the game calls -----------------------------------------------
  // Marks the first customer not eating as eating and returns it; null when all eat.
  Animal* getAnimalObj();
  // Lets a finger drag `node` (or `target` in its place) by each move, and enables touch.
  void mouseMoveObj(const engine::NodePtr& node, const engine::NodePtr& target = nullptr);
  // Marks the route points and eight points near the seats with dots and named labels.
  void drawRoute();
  // Prints the eight stand positions.
  void getChairPos();
  // Walks the customer back along its random-meal route to the entrance, then chooses again.
  void gotoStartPoint(Animal& a);

  // The customers in order.
  std::vector<std::shared_ptr<Animal>> animals;
  // Seat -> the customer number that reserved it.
  std::map<int, int> deskNumList;
  // The seat of the customer newly served in this visit (0: nobody).
  int eatDeskNum = 0;
  int eatallnum = setActionNumber;
  // The dish of this visit ("" on a fresh visit until one is drawn).
  std::string foodname;

 private:
  customer() = default;
  void init(const std::string& foodname);
  // A call that reaches this crowd and the numbered customer only while both still exist and
  // the street is not being left.
  std::function<void()> later(int num, std::function<void(customer&, Animal&)> fn);
  // Walks the legs of the customer's route from `leg` on, then takes the seat.
  void walkPath(Animal& a, size_t leg);
  // Seats the customer with a front copy at its stand position, its plate and dish picture.
  void seat(Animal& a);
  // Ends a meal: removes the copy, clears the handlers and leaves.
  void endMeal(Animal& a);
  // Plays a meal's movement list; `onBite` runs at the start of every bite.
  void playMeal(Animal& a, const std::vector<int>& list,
                std::function<void(customer&, Animal&)> onBite);
  void printSeats() const;
};
