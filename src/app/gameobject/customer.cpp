/*
 * Runs four customers who share a street with four tables and eight seats. randomAction() picks a
 * stroll, a pause or a meal, and the callback ending each of these leads back to it, so the cycle
 * keeps going. Meals at random pass from planPath() and walkPath() to eatAllAnimal(); a served
 * dish seats its customer at once through eatInDesk(), with the bites left kept in CUSTOMER. Both
 * meet in seat() and playMeal(), then endMeal() and goback(). deskNumList maps seats to customer
 * numbers, and outTableFlag tells CollisionZset(), run on every update, whose depth it may change.
 */
#include "src/app/gameobject/customer.h"

#include <algorithm>
#include <cmath>

#include "engine/action/Actions.h"
#include "engine/base/Random.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/DrawNode.h"
#include "src/app/AppMgr.h"
#include "src/app/common/Common.h"
#include "src/app/elements/RunningScene.h"
#include "src/config.h"

namespace {

// The fixed data of one customer, in crowd order.
struct AnimalRow {
  const char* label;
  const char* filename;
  const CookConfig::ActionMap& actions;
  // The bones that Invisible() hides on the front copy of a seated customer.
  const std::vector<std::string>& lowerBones;
  // The bone whose skin changeFoodPic() swaps for the picture of the dish.
  const char* foodBone;
};

// The index must be 0 to 3, as nothing checks it. The rows are built once, and callers may keep
// pointers into them, as init() does.
const AnimalRow& animalRow(int index) {
  static const AnimalRow rows[4] = {
      {"mascot", "Game_cook_xzyx_gk_wk", CookConfig::WeskoAct, CookConfig::WeskoBone,
       "cook_xzyx_gk_wk_sw"},
      {"giraffe", "Game_cook_xzyx_gk_cjl", CookConfig::GiraffeAct, CookConfig::GiraffeBone,
       "cook_xzyx_gk_cjl_sw"},
      {"fox", "Game_cook_xzyx_gk_hl", CookConfig::FoxAct, CookConfig::FoxBone,
       "cook_xzyx_gk_hl_sw"},
      {"monkey", "Game_cook_xzyx_gk_hz", CookConfig::MonkeyAct, CookConfig::MonkeyBone,
       "cook_xzyx_gk_hz_sw"},
  };
  return rows[index];
}

const char* const kDeskPicture = "cook_xzyx/2cook_xzyz_21.png";
const char* const kLeftChairPicture = "cook_xzyx/2cook_xzyz_22.png";
const char* const kRightChairPicture = "cook_xzyx/2cook_xzyz_23.png";
const char* const kDefaultSkin = "cook_xzyx/dumpling.png";

// Callers count on both ends being possible: randomInt(1, size) - 1 has to span every index of a
// list.
int randomInt(int lo, int hi) { return engine::globalRandom().range(lo, hi); }

std::string recordKey(const customer::Animal& a) { return std::to_string(a.CUSTOMERNUM); }

// The served-meal record of the customer, or null.
nlohmann::json* servedRecord(const customer::Animal& a) {
  // CUSTOMER need not be an object until globaleInit() makes it one, so this test comes before the
  // lookup. The pointer returned leads into CUSTOMER itself and is void once that record is
  // erased.
  if (!CUSTOMER.is_object()) return nullptr;
  auto it = CUSTOMER.find(recordKey(a));
  return it == CUSTOMER.end() ? nullptr : &*it;
}

}  // namespace

// Table t, counted from 0, holds seats 2t + 1 on its left and 2t + 2 on its right, so the two
// lower tables have seats 5 to 8. The depth is a base from which desk, chairs, plate and seated
// customer take theirs.
const std::vector<customer::Table> customer::tableConfig = {
    {{350, 0.42f * CONFIG_SCREEN_HEIGHT}, 10},
    {{800, 0.42f * CONFIG_SCREEN_HEIGHT}, 10},
    {{350, 0.16f * CONFIG_SCREEN_HEIGHT}, 28},
    {{800, 0.16f * CONFIG_SCREEN_HEIGHT}, 28},
};
const engine::Vec2 customer::routeEntrance{70, 240};
const engine::Vec2 customer::routeLowerAisle{120, 80};
const engine::Vec2 customer::routeUpperAisle{140, 240};
const std::map<std::string, std::string> customer::foodSkin = {
    {"carrot", "cook_xzyx/carrot.png"},     {"dumpling", "cook_xzyx/dumpling.png"},
    {"eggplant", "cook_xzyx/eggplant.png"}, {"fry", "cook_xzyx/fry.png"},
    {"noodle", "cook_xzyx/noodle.png"},     {"sushi", "cook_xzyx/sushi.png"},
};
const std::vector<std::string> customer::foodNameTable = {"dumpling", "sushi", "fry", "noodle"};

customerPtr customer::create(const std::string& foodname) {
  customerPtr crowd(new customer());
  crowd->init(foodname);
  return crowd;
}

// A dish given means the player has served one, so saved meals resume and one customer is seated
// with it. An empty name starts a fresh visit, with one dish drawn for the whole crowd and
// everybody choosing at random.
void customer::init(const std::string& dish) {
  for (int i = 0; i < 4; ++i) {
    const AnimalRow& row = animalRow(i);
    auto a = std::make_shared<Animal>();
    a->CUSTOMERNUM = i + 1;
    a->label = row.label;
    a->filename = row.filename;
    a->actionList = &row.actions;
    a->LowerBone = &row.lowerBones;
    a->foodBone = row.foodBone;
    a->body = zq::armature(a->filename);
    a->body->setPosition(float(randomInt(-1000, 1000)), 200);
    addChild(a->body, normalLayer);
    animals.push_back(std::move(a));
  }
  createTable();

  if (!dish.empty()) {
    foodname = dish;
    for (auto& a : animals) {
      a->foodname = dish;
      a->outTableFlag = true;
    }
    // Saved meals come first: outCallEat() books their seats, so getDeskNum() in globaleInit()
    // cannot give one away, and the record that globaleInit() adds is not resumed a second time.
    // Customers whose actState is still empty after both then start to wander.
    outCallEat();
    globaleInit();
    for (auto& a : animals)
      if (a->actState.empty()) randomAction(*a);
  } else {
    foodname = foodNameTable[size_t(randomInt(1, int(foodNameTable.size())) - 1)];
    cclog("customer: fresh visit, dish %s", foodname);
    for (auto& a : animals) {
      a->foodname = foodname;
      a->outTableFlag = true;
      randomAction(*a);
    }
  }
  scheduleUpdate([this](float) { CollisionZset(); });
}

// Wraps fn so that the customer is looked up again when the call fires. The crowd is held weakly
// and num is the 1-based CUSTOMERNUM, so 3 reaches animals[2]. If the crowd is gone or the number
// is out of range the call does nothing, so a pending action or timer never touches a dead
// customer.
std::function<void()> customer::later(int num, std::function<void(customer&, Animal&)> fn) {
  auto weak = weakSelf<customer>();
  // Nothing once the street is being left: its armature files are unloaded at the request,
  // while the street still shows until the next scene is ready.
  return snack::whileOnStage(this, [weak, num, fn = std::move(fn)] {
    customerPtr crowd = weak.lock();
    if (!crowd || num < 1 || num > int(crowd->animals.size())) return;
    fn(*crowd, *crowd->animals[size_t(num - 1)]);
  });
}

int customer::getPosInWorld() const {
  // Seats 1, 2, 5 and 6 belong to the two tables at x = 350 and give 1; the tables at x = 800, and
  // a value that is no seat, give 0.
  switch (eatDeskNum) {
    case 1:
    case 2:
    case 5:
    case 6:
      return 1;
    default:
      return 0;
  }
}

// ---- choices ------------------------------------------------------------------------------

void customer::randomAction(Animal& a) {
  const int r = randomInt(1, 100);
  const std::string choice = actionFor(r);
  cclog("customer %s: random choice %d (%s)", a.label, r, choice);
  if (choice == "walk") {
    stroll(a);
  } else if (choice == "eat") {
    eatInSpecifyDesk(a);
  } else {
    idle(a);
  }
}

std::string customer::actionFor(int r) {
  // With r drawn from 1 to 100, the values 1 to 10 mean eat, 11 to 19 idle and 20 to 100 walk,
  // which is 10, 9 and 81 chances in a hundred.
  if (r >= 20) return "walk";
  if (r <= 10) return "eat";
  return "idle";
}

engine::Vec2 customer::strollTarget(engine::Vec2 here, engine::Vec2 drawn) {
  // A drawn point too close to the customer is dropped for one exactly minStrollDistance to the
  // right, so a stroll is never a mere twitch.
  return pDistance(drawn, here) < minStrollDistance ? here + engine::Vec2{minStrollDistance, 0}
                                                    : drawn;
}

void customer::stroll(Animal& a) {
  a.actState = "walk";
  const engine::Vec2 here = a.body->position();
  const engine::Vec2 drawn{float(randomInt(walkMinX, walkMaxX)),
                           float(walkY + randomInt(0, walkYRange))};
  const engine::Vec2 target = strollTarget(here, drawn);
  goToTarget(a, target, randomInt(strollSpeedMin, strollSpeedMax),
             later(a.CUSTOMERNUM, [](customer& c, Animal& me) { c.randomAction(me); }));
}

void customer::idle(Animal& a) {
  a.actState = "idle";
  a.body->play(a.actionList->stand);
  scheduleOnce(later(a.CUSTOMERNUM, [](customer& c, Animal& me) { c.randomAction(me); }), idleTime);
}

void customer::goToTarget(Animal& a, engine::Vec2 target, std::optional<int> speed,
                          std::function<void()> next) {
  const engine::Vec2 here = a.body->position();
  const engine::Vec2 delta = target - here;
  a.body->setFlippedX(delta.x < 0);
  // A route is several calls in a row; starting the walk only when it is not already playing keeps
  // the steps from jerking back to the first frame at each corner.
  if (a.body->getCurrentMovementID() != a.actionList->walk) a.body->play(a.actionList->walk);
  const int unitsPerSecond = speed.value_or(randomInt(legSpeedMin, legSpeedMax));
  // Time is distance over speed, so 300 units at 100 per second take 3 s. A speed of 0 or less
  // gives 0 seconds instead of a division by zero.
  const float seconds = unitsPerSecond > 0 ? pDistance(here, target) / float(unitsPerSecond) : 0;
  a.body->runAction(engine::Sequence::create(
      {engine::MoveBy::create(seconds, delta), engine::CallFunc::create(std::move(next))}));
}

void customer::getDeskNum(Animal& a) {
  // The free seats are listed while the customer's former seat is still booked, so a new draw
  // never gives the same seat twice running. Four customers hold at most one seat each, which
  // leaves at least four of the eight free and the list never empty.
  std::vector<int> freeSeats;
  for (int seat = 1; seat <= 8; ++seat)
    if (!deskNumList.count(seat)) freeSeats.push_back(seat);
  const int pick = freeSeats[size_t(randomInt(1, int(freeSeats.size())) - 1)];
  // Gives up the former seat. goback() does not do so, which means a seat stays booked after its
  // customer has left, until that customer draws another. erase() returns the next iterator, so
  // the loop must not advance again in that case.
  for (auto it = deskNumList.begin(); it != deskNumList.end();) {
    it = it->second == a.CUSTOMERNUM ? deskNumList.erase(it) : std::next(it);
  }
  deskNumList[pick] = a.CUSTOMERNUM;
  a.desknum = pick;
  printSeats();
}

void customer::printSeats() const {
  std::string line;
  for (const auto& [seat, num] : deskNumList)
    line += " " + std::to_string(seat) + ":" + std::to_string(num);
  cclog("customer seats:%s", line);
}

// ---- random meal --------------------------------------------------------------------------

void customer::eatInSpecifyDesk(Animal& a) {
  getDeskNum(a);
  a.actState = "eat";
  planPath(a);
  walkPath(a, 0);
}

void customer::planPath(Animal& a) {
  // Seats 5 to 8 are at the lower tables and need the lower aisle and its depth.
  const bool lower = a.desknum >= 5;
  const engine::Vec2 stand = getstandPosition(a.desknum);
  // The entrance leg ends by taking the aisle's depth.
  a.Path = {{routeEntrance, lower ? downLayer : normalLayer},
            {lower ? routeLowerAisle : routeUpperAisle, std::nullopt},
            {stand - engine::Vec2{20, 20}, std::nullopt},
            {stand, std::nullopt}};
}

void customer::walkPath(Animal& a, size_t leg) {
  // Each arrival calls this again with the next leg; running past the last one means the customer
  // stands at the seat and the meal can begin.
  if (leg >= a.Path.size()) {
    eatAllAnimal(a);
    return;
  }
  const RoutePoint point = a.Path[leg];
  goToTarget(a, point.pos, std::nullopt,
             later(a.CUSTOMERNUM, [point, leg](customer& c, Animal& me) {
               if (point.depth) me.body->setLocalZOrder(*point.depth);
               c.walkPath(me, leg + 1);
             }));
}

// Plays a meal's movement list on the customer and its front copy: `onBite` at the start of
// every bite, and the end of the meal when the customer gets up.
void customer::playMeal(Animal& a, const std::vector<int>& list,
                        std::function<void(customer&, Animal&)> onBite) {
  const int num = a.CUSTOMERNUM;
  CreateArmatureEx::MovementEventList events;
  events.startList = CreateArmatureEx::HandlerMap{
      {a.actionList->sitEat,
       [bite = later(num, std::move(onBite))](const std::string&) { bite(); }}};
  events.completeList = CreateArmatureEx::HandlerMap{
      {a.actionList->setout, [done = later(num, [](customer& c, Animal& me) { c.endMeal(me); })](
                                 const std::string&) { done(); }}};
  // The handlers go in before playback starts, so the first movement is not missed. Only the body
  // gets them; the front copy plays the same list silently, and each bite therefore counts once.
  a.body->setMovementEventList(std::move(events));
  a.body->playWithIndexes(list, 0, false);
  a.front->playWithIndexes(list, 0, false);
}

void customer::eatAllAnimal(Animal& a) {
  // Cleared so that the depth sort leaves the customer alone; otherwise the depths set by seat()
  // would be dealt out among the walkers.
  a.outTableFlag = false;
  seat(a);
  // sitEat stands in the list twice, so the plate is moved on by two states in one meal.
  const std::vector<int> list = {CookConfig::ActIndex::siting,   CookConfig::ActIndex::eatHappy,
                                 CookConfig::ActIndex::sitEat,   CookConfig::ActIndex::sitEat,
                                 CookConfig::ActIndex::eatHappy, CookConfig::ActIndex::sit,
                                 CookConfig::ActIndex::setout};
  playMeal(a, list, [](customer&, Animal& me) {
    if (deskfoodPtr plate = me.deskfood.lock()) plate->nextState();
  });
}

// ---- served meal --------------------------------------------------------------------------

void customer::outCallEat() {
  for (auto& a : animals) {
    const nlohmann::json* record = servedRecord(*a);
    if (!record) continue;
    a->actState = "eat";
    a->desknum = record->value("desknum", 1);
    a->foodname = record->value("foodname", a->foodname);
    // The seat is booked straight from the record, without getDeskNum(), so the customer returns
    // to the very same place.
    deskNumList[a->desknum] = a->CUSTOMERNUM;
    cclog("customer %s: resumes %s at seat %d", a->label, a->foodname, a->desknum);
    eatInDesk(*a);
  }
}

void customer::globaleInit() {
  if (!CUSTOMER.is_object()) CUSTOMER = nlohmann::json::object();
  for (auto& a : animals) {
    // The first customer in crowd order without a record gets the dish, and the return below ends
    // the search. With all four records present the dish goes to nobody and only a line is logged.
    if (servedRecord(*a)) continue;
    a->actState = "eat";
    getDeskNum(*a);
    a->foodname = foodname;
    // No "num" is stored yet, and its absence is what tells eatInDesk() that this meal is new.
    CUSTOMER[recordKey(*a)] = {{"desknum", a->desknum}, {"foodname", foodname}};
    eatDeskNum = a->desknum;
    cclog("customer %s: served %s at seat %d", a->label, foodname, a->desknum);
    eatInDesk(*a);
    return;
  }
  cclog("customer: every customer has a meal; %s is not eaten", foodname);
}

void customer::eatInDesk(Animal& a) {
  a.outTableFlag = false;
  a.body->stopAllActions();
  a.body->setPosition(getstandPosition(a.desknum));
  nlohmann::json& record = CUSTOMER[recordKey(a)];
  std::vector<int> list;
  // A new meal opens with sitting down, a happy movement, eatallnum bites and a voice line. A
  // resumed one goes straight to eating, without the opening or the voice.
  if (!record.contains("num")) {
    record["num"] = eatallnum;
    a.eatNum = eatallnum;
    list = {CookConfig::ActIndex::siting, CookConfig::ActIndex::eatHappy};
    list.insert(list.end(), size_t(eatallnum), CookConfig::ActIndex::sitEat);
    a.body->scheduleOnce(later(a.CUSTOMERNUM, [](customer& c, Animal&) { c.beforEatSound(); }),
                         voiceDelay);
  } else {
    a.eatNum = record.value("num", 1);
    // A saved count of 5 gives six sitEat movements. The max keeps a negative saved count from
    // turning into a huge size_t.
    list.assign(size_t(std::max(a.eatNum, 0) + 1), CookConfig::ActIndex::sitEat);
  }
  list.insert(list.end(), {CookConfig::ActIndex::eatHappy, CookConfig::ActIndex::sit,
                           CookConfig::ActIndex::setout});
  cclog("customer %s: %d bites left", a.label, a.eatNum);

  seat(a);
  // seat() has just made a fresh plate, so a meal resumed with 10 or fewer bites must be brought
  // to its stage here; a count of 1 goes on to all() as well.
  if (deskfoodPtr plate = a.deskfood.lock()) {
    if (a.eatNum <= 10) plate->half();
    if (a.eatNum == 1) plate->all();
  }

  playMeal(a, list, [](customer&, Animal& me) {
    // The count in CUSTOMER is lowered at each bite, so leaving the street in mid-meal loses
    // nothing. At num 1 the rest is 0 and the record is erased, which lets globaleInit() serve
    // this customer again. rec is dangling after the erase and must not be used beyond it.
    if (nlohmann::json* rec = servedRecord(me)) {
      const int left = rec->value("num", 0) - 1;
      if (left <= 0) {
        CUSTOMER.erase(recordKey(me));
      } else {
        (*rec)["num"] = left;
      }
    }
    if (me.eatNum <= 10) {
      if (deskfoodPtr plate = me.deskfood.lock()) {
        if (me.eatNum == 1) plate->all();
        plate->half();
      }
    }
    --me.eatNum;
  });
}

void customer::beforEatSound() {
  CookConfig::playFixedSound(randomInt(1, 2) == 1 ? "music_en/cook_sy/sy_8.ogg"
                                                  : "music_en/cook_sy/sy_9.ogg");
}

// ---- at the table -------------------------------------------------------------------------

void customer::seat(Animal& a) {
  // A seated customer is drawn twice, around the desk. For a table of depth 10 the chairs are at
  // 7, the full body at 8, desk and plate at 9 and the front copy at 10, so the legs vanish behind
  // the desk while the upper part shows before it.
  const auto [deskDepth, chairDepth] = getDeskAndChairLayer(a.desknum);
  // A front copy left from before has to go first, since the next line overwrites the only pointer
  // to it held here.
  delethalfBody(a);
  a.front = zq::armature(a.filename);
  a.front->setPosition(a.body->position());
  addChild(a.front, deskDepth + 1);
  const bool mirrored = getTurnFlag(a.desknum);
  a.body->setFlippedX(mirrored);
  a.front->setFlippedX(mirrored);
  tableFood(a);
  changeFoodPic(*a.body, a);
  changeFoodPic(*a.front, a);
  a.body->setLocalZOrder(chairDepth + 1);
  Invisible(a);
}

void customer::endMeal(Animal& a) {
  // The front copy goes before the walk starts; it is a separate node and would stay behind at the
  // table.
  delethalfBody(a);
  a.body->setMovementEventList({});
  goback(a);
}

deskfoodPtr customer::tableFood(Animal& a) {
  deskfoodPtr plate = deskfood::create(a.foodname);
  plate->setPosition(getPlatePosition(a.desknum));
  addChild(plate, getDeskAndChairLayer(a.desknum).first);
  // The crowd owns the plate as a child node, and the customer's link to it is locked before each
  // use, so a plate that has gone is simply skipped.
  a.deskfood = plate;
  return plate;
}

void customer::changeFoodPic(CreateArmatureEx& armature, const Animal& a) {
  if (!armature.armature()) return;
  auto it = foodSkin.find(a.foodname);
  // A dish without an entry in foodSkin is shown with the dumpling picture.
  zq::skinReplace(*armature.armature(), it != foodSkin.end() ? it->second : kDefaultSkin,
                  a.foodBone, 0);
}

void customer::Invisible(Animal& a) {
  if (!a.front) return;
  for (const std::string& name : *a.LowerBone)
    if (engine::ArmatureBone* bone = a.front->getBone(name)) bone->setDisplayVisible(false);
}

void customer::delethalfBody(Animal& a) {
  if (!a.front) return;
  a.front->removeFromParent(true);
  a.front = nullptr;
}

void customer::goback(Animal& a) {
  const int seatNum = a.desknum;
  const int speed = randomInt(leaveSpeedMin, leaveSpeedMax);
  // Hands the customer back to the depth sort, now that the seat's fixed depths no longer apply.
  a.outTableFlag = true;
  const engine::Vec2 step = a.body->position() + engine::Vec2{-5, -20};
  const int num = a.CUSTOMERNUM;
  auto chooseAgain = later(num, [](customer& c, Animal& me) { c.randomAction(me); });
  // From seats 5 to 8 the way leads down off the seat, through the lower aisle and up to the
  // entrance, with the depth returning to normalLayer at the aisle. Seats 1 to 4 need only the
  // step and the upper aisle. One speed, drawn once, serves the whole way.
  if (seatNum >= 5) {
    a.body->setLocalZOrder(downLayer);
    goToTarget(a, step, speed, later(num, [speed, chooseAgain](customer& c, Animal& me) {
                 c.goToTarget(
                     me, routeLowerAisle, speed,
                     c.later(me.CUSTOMERNUM, [speed, chooseAgain](customer& c2, Animal& me2) {
                       me2.body->setLocalZOrder(normalLayer);
                       c2.goToTarget(me2, routeEntrance, speed, chooseAgain);
                     }));
               }));
  } else {
    a.body->setLocalZOrder(normalLayer);
    goToTarget(a, step, speed, later(num, [speed, chooseAgain](customer& c, Animal& me) {
                 c.goToTarget(me, routeUpperAisle, speed, chooseAgain);
               }));
  }
}

void customer::createTable() {
  for (const Table& table : tableConfig) {
    // Desk at depth - 1 and chairs at depth - 3 are the same figures that getDeskAndChairLayer()
    // returns; change one and the other must follow, or seated customers slip out of order.
    addChild(zq::sprite(kDeskPicture, table.pos.x, table.pos.y), table.depth - 1);
    addChild(zq::sprite(kLeftChairPicture, table.pos.x - 140, table.pos.y + 10), table.depth - 3);
    addChild(zq::sprite(kRightChairPicture, table.pos.x + 140, table.pos.y + 10), table.depth - 3);
  }
}

engine::Vec2 customer::getstandPosition(int desknum) {
  const int seat = std::clamp(desknum, 1, 8);
  // Integer division finds the table: seat 6 gives 7 / 2 - 1 = 2, the third table at x = 350, and
  // being even it stands on the right, at x = 480. Numbers outside 1 to 8 are clamped to the
  // nearest seat.
  const Table& table = tableConfig[size_t((seat + 1) / 2 - 1)];
  const float side = seat % 2 == 1 ? -130.0f : 130.0f;
  return {table.pos.x + side, table.pos.y + 15};
}

bool customer::getTurnFlag(int desknum) { return desknum % 2 == 0; }

std::pair<int, int> customer::getDeskAndChairLayer(int desknum) {
  const int seat = std::clamp(desknum, 1, 8);
  const int base = tableConfig[size_t((seat + 1) / 2 - 1)].depth;
  return {base - 1, base - 3};
}

engine::Vec2 customer::getPlatePosition(int desknum) {
  // The plate is shifted from the seat towards the desk's middle: at the table at x = 350, seat 1
  // stands at 220 with its plate at 300, and seat 2 at 480 with its plate at 400.
  return getstandPosition(desknum) +
         (getTurnFlag(desknum) ? engine::Vec2{-80, 27} : engine::Vec2{80, 27});
}

// ---- depth sort ---------------------------------------------------------------------------

void customer::CollisionZset() {
  struct Walker {
    Animal* animal;
    float key;
  };
  std::vector<Walker> walkers;
  for (auto& a : animals) {
    if (!a->outTableFlag) continue;
    const engine::Rect box = a->body->cascadeBoundingBoxWorld();
    // The key grows with height on the screen, so a customer further up counts as further away and
    // is to be drawn first.
    walkers.push_back({a.get(), box.minY() - box.size.height * a->body->anchorPoint().y});
  }
  // Highest key first; neighbours swap only on a strictly smaller first key, so equal keys
  // keep crowd order.
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (size_t i = 0; i + 1 < walkers.size(); ++i) {
      // The strict comparison also ends the loop: if equal keys were swapped, swapped would be set
      // on every pass and the outer loop would never stop.
      if (walkers[i].key < walkers[i + 1].key) {
        std::swap(walkers[i], walkers[i + 1]);
        swapped = true;
      }
    }
  }
  // The walkers trade the depths they already hold. If the upper of two has 28 and the lower has
  // 10, sorting hands 10 to the upper one and 28 to the lower, so the nearer customer covers the
  // other.
  std::vector<int> depths;
  for (const Walker& w : walkers) depths.push_back(w.animal->body->localZOrder());
  std::sort(depths.begin(), depths.end());
  for (size_t i = 0; i + 1 < depths.size(); ++i)
    if (depths[i] == depths[i + 1]) depths[i + 1] += 1;
  for (size_t i = 0; i < walkers.size(); ++i) {
    CreateArmatureEx& body = *walkers[i].animal->body;
    if (body.localZOrder() != depths[i]) body.setLocalZOrder(depths[i]);
  }
}

float customer::pDistance(engine::Vec2 a, engine::Vec2 b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

// ---- operations no part of the game calls -------------------------------------------------

customer::Animal* customer::getAnimalObj() {
  for (auto& a : animals) {
    if (a->actState == "eat") continue;
    // Marking the customer here makes the next call pass on to another one; null comes back once
    // all are eating.
    a->actState = "eat";
    return a.get();
  }
  return nullptr;
}

void customer::mouseMoveObj(const engine::NodePtr& node, const engine::NodePtr& target) {
  if (!node) return;
  // Dragging node moves target, or node itself when no target is given. The weak pointer keeps the
  // handler from holding its own node alive.
  engine::NodeWeak moved = target ? target : node;
  zq::touchEvent2(node, [moved](const engine::TouchEvent& e) {
    if (e.phase == engine::TouchPhase::Moved) {
      if (engine::NodePtr n = moved.lock())
        n->setPosition(n->position() + engine::Vec2{e.x - e.prevX, e.y - e.prevY});
    }
    return true;
  });
}

void customer::drawRoute() {
  auto mark = [this](engine::Vec2 at, const std::string& label, engine::Color4B colour) {
    engine::DrawNodePtr dot = engine::DrawNode::create();
    dot->drawPolygon({{-4, -4}, {4, -4}, {4, 4}, {-4, 4}}, colour, 1, {0, 0, 0, 255});
    dot->setPosition(at);
    dot->setName(label);
    addChild(dot, 100);
  };
  // Red squares mark the shared route points and blue ones the last turn before each seat, the
  // same 20 by 20 offset that planPath() uses.
  mark(routeEntrance, "route entrance", {255, 0, 0, 255});
  mark(routeLowerAisle, "route lower aisle", {255, 0, 0, 255});
  mark(routeUpperAisle, "route upper aisle", {255, 0, 0, 255});
  for (int seat = 1; seat <= 8; ++seat)
    mark(getstandPosition(seat) - engine::Vec2{20, 20}, "near seat " + std::to_string(seat),
         {0, 0, 255, 255});
}

void customer::getChairPos() {
  for (int seat = 1; seat <= 8; ++seat) {
    const engine::Vec2 p = getstandPosition(seat);
    cclog("customer seat %d stands at (%g, %g)", seat, p.x, p.y);
  }
}

void customer::gotoStartPoint(Animal& a) {
  // Needs a route from planPath() and a seat, as the way back is read from them; without either
  // the customer stays put.
  if (a.Path.size() < 2 || a.desknum < 1) return;
  a.body->setLocalZOrder(getDeskAndChairLayer(a.desknum).first);
  // Copied now, because the callback runs later, when a new plan may have replaced Path. The walk
  // then goes by the point near the seat, this aisle and the entrance, and ends in a new random
  // choice.
  const engine::Vec2 aisle = a.Path[1].pos;
  const int num = a.CUSTOMERNUM;
  goToTarget(a, getstandPosition(a.desknum) - engine::Vec2{20, 20}, std::nullopt,
             later(num, [aisle](customer& c, Animal& me) {
               c.goToTarget(
                   me, aisle, std::nullopt, c.later(me.CUSTOMERNUM, [](customer& c2, Animal& me2) {
                     me2.body->setLocalZOrder(normalLayer);
                     c2.goToTarget(me2, routeEntrance, std::nullopt,
                                   c2.later(me2.CUSTOMERNUM, [](customer& c3, Animal& me3) {
                                     c3.randomAction(me3);
                                   }));
                   }));
             }));
}
