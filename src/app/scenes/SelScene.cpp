/*
 * Builds a street wider than the screen, with signs, keepers and a customer on one node, and
 * scrolls it by moving that node's x, which is 0 at the left end and -rightLimit at the right end.
 * Drags (movebg) and arrows (scrollTo) both move it; touchflag keeps drags out while an arrow
 * scroll runs, and button() matches the arrows to the position. A tap on a sign goes through
 * enterScene's handler to openShop, which locks input, plays the keeper and asks for the kitchen.
 * The dish name given to create() decides where the street opens.
 */
#include "src/app/scenes/SelScene.h"

#include <cmath>

#include "engine/action/Actions.h"
#include "engine/action/Ease.h"
#include "engine/director/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "src/app/common/CommonAction.h"
#include "src/app/config/CookConfig.h"
#include "src/app/elements/SceneMgr.h"
#include "src/app/tips/HomeBtn.h"

namespace {

const char* const kSky = "cook_xzyx/2cook_xzyz_01.png";
const char* const kBackgroundLeft = "cook_xzyx/2cook_xzyz_05_1.png";
const char* const kBackgroundRight = "cook_xzyx/2cook_xzyz_05_2.png";
const char* const kLeftArrow = "ui/cook_ui_04.png";
const char* const kRightArrow = "ui/cook_ui_05.png";
const char* const kFreshVisitVoice = "music_en/cook_sy/sy_3.ogg";
const float kArrowScale = 0.7f;
// Both the signs' resting scale and the last step of the bounce in openShop, so a pressed sign
// ends at the size it began with.
const float kSignScale = 0.9f;
const float kKeeperScale = 0.9f;

engine::Size screenSize() { return engine::Director::instance().winSize(); }

// Puts the picture's bottom-left corner at (x, y).
void placeBottomLeft(const engine::NodePtr& node, float x, float y) {
  node->setAnchorPoint({0, 0});
  node->setPosition(x, y);
}

StandTouchRecord keeperRecord(const std::string& name, engine::Vec2 pos, const std::string& stand,
                              const std::string& touch, const std::string& sound,
                              std::vector<std::string> bones, const std::string& animal,
                              int depth) {
  StandTouchRecord record;
  record.name = name;
  record.posx = pos.x;
  record.posy = pos.y;
  record.scale = kKeeperScale;
  record.stand = stand;
  record.touch = touch;
  record.sound = sound;
  record.touchNodeCf = std::move(bones);
  // build() reads both values back: "animal" ties the keeper to its shop, "Zorder" is its depth in
  // the street.
  record.extra = {{"animal", animal}, {"Zorder", depth}};
  return record;
}

}  // namespace

// The key links three things: it names the shop's sign node, must equal the "animal" of a keeper
// in bgBoneConfig for that keeper to react, and fills animalName. Each row holds the scene to
// enter, the sign's picture, its place in the street and its depth.
const std::map<std::string, SelScene::ShopRow> SelScene::shopPos = {
    {"fry", {"FryScene", "cook_xzyx/2cook_xzyz_06.png", {280, 415}, streetUpLayer}},
    {"sushi", {"SushiScene", "cook_xzyx/2cook_xzyz_07.png", {520, 170}, streetDownLayer}},
    {"noodle", {"NoodleScene", "cook_xzyx/2cook_xzyz_08.png", {690, 400}, streetUpLayer}},
    {"dumpling", {"DumplingScene", "cook_xzyx/2cook_xzyz_09.png", {1000, 180}, streetDownLayer}},
};

// One keeper for each shop, at the same depth layer as its sign. The "animal" strings must match
// the keys of shopPos; a mismatch would leave the keeper still when its shop is opened.
const std::vector<StandTouchRecord> SelScene::bgBoneConfig = {
    keeperRecord("Game_cook_xzyx_cs_hx", {780, 330}, "cook_xzyx_cs_hx01", "cook_xzyx_cs_hx02",
                 "cook_sy/sy_4.ogg", {"cook_xzyx_cs_hx_body", "cook_xzyx_cs_hx_head"}, "noodle",
                 streetUpLayer),
    keeperRecord("Game_cook_xzyx_cs_hl", {350, 330}, "cook_xzyx_cs_hl01", "cook_xzyx_cs_hl02",
                 "cook_sy/sy_5.ogg", {"cook_xzyx_cs_hl_body", "cook_xzyx_cs_hl_head"}, "fry",
                 streetUpLayer),
    keeperRecord("Game_cook_xzyx_cs_dx", {300, 100}, "cook_xzyx_cs_dx01", "cook_xzyx_cs_dx02",
                 "cook_sy/sy_6.ogg", {"cook_xzyx_cs_dx_body", "cook_xzyx_cs_dx_head"}, "sushi",
                 streetDownLayer),
    // The dumpling keeper's movements are named without the "cs_" of its armature and bones.
    keeperRecord("Game_cook_xzyx_cs_hz", {800, 100}, "cook_xzyx_hz01", "cook_xzyx_hz02",
                 "cook_sy/sy_7.ogg",
                 {"cook_xzyx_cs_hz_body", "cook_xzyx_cs_hz_head", "cook_xzyx_cs_hz_face"},
                 "dumpling", streetDownLayer),
};

// Keyed by scene name, not by dish: "FryScene", not "fry".
const std::map<std::string, std::string> SelScene::musicConfig = {
    {"DumplingScene", "music_en/cook_sy/sy_26.ogg"},
    {"FryScene", "music_en/cook_sy/sy_10.ogg"},
    {"NoodleScene", "music_en/cook_sy/sy_21.ogg"},
    {"SushiScene", "music_en/cook_sy/sy_16.ogg"},
};

// The first four names are the keepers of bgBoneConfig; a keeper added there needs its armature
// listed here as well.
std::vector<std::string> SelScene::boneList(const nlohmann::json&) {
  std::vector<std::string> files;
  for (const char* name : {"Game_cook_xzyx_cs_hl", "Game_cook_xzyx_cs_hx", "Game_cook_xzyx_cs_hz",
                           "Game_cook_xzyx_cs_dx", "Game_cook_xzyx_gk_cjl", "Game_cook_xzyx_gk_wk",
                           "Game_cook_xzyx_gk_hl", "Game_cook_xzyx_gk_hz"})
    files.push_back(std::string("cook_xzyx/bone/") + name + "/" + name + ".ExportJson");
  return files;
}

std::shared_ptr<SelScene> SelScene::create(const SceneEntry& entry) {
  std::string dish;
  // Anything but an array whose first element is a string leaves the dish empty, which counts as a
  // fresh visit. Arguments ["noodle"] give "noodle"; [] and [3] give "".
  if (entry.args.is_array() && !entry.args.empty() && entry.args[0].is_string())
    dish = entry.args[0].get<std::string>();
  return create(dish);
}

std::shared_ptr<SelScene> SelScene::create(const std::string& foodname) {
  // Held by a shared_ptr before build() runs, because build() hands weak pointers to the scene to
  // its touch handlers.
  std::shared_ptr<SelScene> scene(new SelScene());
  scene->setName("SelScene");
  scene->build(foodname);
  return scene;
}

// The order matters: the backgrounds give the street width and with it rightLimit, shop() fills
// the list that enterScene() walks, and moveBtn() makes the arrows that button() shows and hides.
void SelScene::build(const std::string& dish) {
  const engine::Size screen = screenSize();
  foodname = dish;

  homeBtn = HomeBtn::create("StartScene");
  homeBtn->setPosition(0.1f * screen.width, 0.9f * screen.height);
  addChild(homeBtn, topZ, "homeBtn");

  topNode = engine::Node::create();
  topNode->setPosition(0, 0);
  addChild(topNode, -1, "topNode");
  zq::PictureNodePtr sky = zq::sprite(kSky);
  placeBottomLeft(sky, 0, 315);
  topNode->addChild(sky, skyLayer, "sky");
  zq::PictureNodePtr left = zq::sprite(kBackgroundLeft);
  placeBottomLeft(left, 0, 0);
  topNode->addChild(left, bgLayer, "bgLeft");
  zq::PictureNodePtr right = zq::sprite(kBackgroundRight);
  // The right half starts where the left one ends, so the seam follows the picture's real width.
  placeBottomLeft(right, left->contentSize().width, 0);
  topNode->addChild(right, bgLayer, "bgRight");
  const float streetWidth = left->contentSize().width + right->contentSize().width;
  topNode->setContentSize(
      {streetWidth, std::max(left->contentSize().height, right->contentSize().height)});
  // The furthest the street can go left before its right edge enters the screen: a 2400 wide
  // street on a 1136 wide screen gives 1264, so x runs from -1264 to 0.
  rightLimit = streetWidth - screen.width;

  shop();
  enterScene();
  cloud();
  grass();
  moveBtn();
  movebg();

  // The leading :: is needed because the member customer hides the class of the same name.
  customer = ::customer::create(foodname);
  customer->setPosition(customerX, customerY);
  topNode->addChild(customer, customerLayer, "customer");
  touchflag = true;

  // A fresh visit starts at the left end. With a dish the start is counted from the right end: a
  // getPosInWorld() of 0 gives -rightLimit, and each unit adds startOffset.
  const float startX =
      foodname.empty() ? 0 : -rightLimit + startOffset * float(customer->getPosInWorld());
  topNode->setPositionX(startX);
  button(startX);

  for (const StandTouchRecord& record : bgBoneConfig) {
    std::shared_ptr<BoneStandTouch> keeper = BoneStandTouch::create(record);
    topNode->addChild(keeper, record.extra.value("Zorder", 0),
                      "keeper_" + record.extra.value("animal", ""));
    // Kept with its animal name so that openShop can find the keeper of the sign that was tapped.
    bgBone.push_back({keeper, record.extra.value("animal", "")});
  }
}

void SelScene::onEnter() {
  GameScene::onEnter();
  zq::registerBackKey(self());
  zq::commonHostCall("hideb", "");
  // The voice belongs to a fresh visit only; a player who returns with a dish does not hear it.
  if (foodname.empty()) scheduleOnce([] { CookConfig::playFixedSound(kFreshVisitVoice); }, 1);
}

// ---- signs --------------------------------------------------------------------------------

void SelScene::shop() {
  // A std::map iterates in key order, so shopobj is filled as dumpling, fry, noodle, sushi,
  // whatever the order in the table.
  for (const auto& [key, row] : shopPos) {
    zq::PictureNodePtr sign = zq::sprite(row.picture, row.pos.x, row.pos.y);
    sign->setScale(kSignScale);
    topNode->addChild(sign, row.depth, "shop_" + key);
    shopobj.push_back({sign, row.sceneName, key});
  }
}

// Gives each sign a tap handler. The index stays valid because shopobj is filled before this runs
// and is not changed here; adding or removing signs later would break the link.
void SelScene::enterScene() {
  for (size_t index = 0; index < shopobj.size(); ++index) {
    auto weak = weakSelf<SelScene>();
    // The handler lives in the sign, so it names its shop by index, not by the sign itself.
    zq::touchEvent2(shopobj[index].sign, [weak, index](const engine::TouchEvent& e) {
      std::shared_ptr<SelScene> scene = weak.lock();
      if (!scene) return false;
      if (e.phase == engine::TouchPhase::Began) {
        // One flag serves all signs: while a finger holds one sign, a press on another is refused
        // until the first is released.
        if (scene->shopFlag) return false;
        scene->shopFlag = true;
        scene->pressPoint = {e.x, e.y};
        return true;
      }
      if (zq::isRelease(e)) {
        scene->shopFlag = false;
        // Only a release on the exact point of the press is a tap. A press at (300, 200) let go at
        // (301, 200) counts as a drag and opens nothing.
        if (e.x == scene->pressPoint.x && e.y == scene->pressPoint.y)
          scene->openShop(scene->shopobj[index]);
      }
      return false;
    });
    // The touch also reaches what lies below the sign (the street drag).
    shopobj[index].sign->setTouchSwallowEnabled(false);
  }
}

void SelScene::openShop(const ShopSign& shop) {
  // Locked first, so that nothing else can be tapped during the 0.8 s bounce and the one second
  // wait, 1.8 s in all before the scene is asked for.
  disableTouch();
  zq::playBtnSound();
  for (const Keeper& keeper : bgBone)
    if (keeper.animalName == shop.animalName) keeper.bone->touch();
  // Copied so that the delayed callback owns its string and does not rely on the shop reference.
  const std::string sceneName = shop.sceneName;
  // The lock stays until the street is replaced: the kitchen's loading scene comes only a
  // few frames after the request, and a second request in between would start a second
  // change.
  shop.sign->runAction(engine::Sequence::create(
      {engine::ScaleTo::create(0.2f, 1.1f), engine::ScaleTo::create(0.2f, 0.85f),
       engine::ScaleTo::create(0.2f, 0.95f), engine::ScaleTo::create(0.2f, kSignScale),
       engine::DelayTime::create(1), engine::CallFunc::create([sceneName] {
         SceneEntry entry;
         entry.name = sceneName;
         if (SceneMgr) SceneMgr->enterScenes({entry});
       })}));
}

void SelScene::disableTouch() { touchLocks.disableTouch(*this, topZ); }

void SelScene::ebableTouch() { touchLocks.enableTouch(); }

// ---- decorations --------------------------------------------------------------------------

void SelScene::cloud() {
  const engine::Size screen = screenSize();
  // The drifting 3cook_cc_19 clouds are placed from the screen centre; at a width of 1136 they
  // start at x 568 and 968. The other clouds have a fixed x in the street.
  const float cx = screen.width / 2, cy = screen.height / 2;
  struct CloudRow {
    const char* picture;
    engine::Vec2 pos;
    float drift;  // units per second leftwards; 0: the cloud stays
  };
  const CloudRow rows[] = {
      {"cook_xzyx/2cook_xzyz_02.png", {70, 350}, 0},
      {"cook_xzyx/2cook_xzyz_03.png", {1580, 370}, 0},
      {"cook_cc_fry/3cook_cc_19.png", {cx, cy + 200}, 7},
      {"cook_cc_fry/3cook_cc_19.png", {cx + 400, cy + 300}, 5},
      {"cook_xzyx/2cook_xzyz_04.png", {1800, cy + 120}, 20},
      {"cook_xzyx/2cook_xzyz_04.png", {2400, cy + 240}, 15},
  };
  for (const CloudRow& row : rows) {
    zq::PictureNodePtr cloud = zq::sprite(row.picture, row.pos.x, row.pos.y);
    topNode->addChild(cloud, cloudLayer);
    // Clouds with drift 0 get no flight and only move along with the street.
    if (row.drift > 0) zq::cloudFlyRepeat(cloud, 1, row.drift);
  }
}

void SelScene::grass() {
  topNode->addChild(zq::sprite("cook_xzyx/2cook_xzyz_10.png", 80, 320), streetUpLayer, "arrowSign");
  topNode->addChild(zq::sprite("cook_xzyx/2cook_xzyz_09_1.png", 700, 100), streetDownLayer,
                    "dumplingPicture");
  struct PlantRow {
    const char* picture;
    engine::Vec2 pos;
  };
  // Positions are street coordinates, so on a narrower screen the plants near x 2200 come into
  // view only after scrolling.
  const PlantRow plants[] = {
      {"cook_xzyx/2cook_xzyz_12.png", {45, 65}},    {"cook_xzyx/2cook_xzyz_11.png", {100, 65}},
      {"cook_xzyx/2cook_xzyz_13.png", {120, 65}},   {"cook_xzyx/2cook_xzyz_14.png", {150, 50}},
      {"cook_xzyx/2cook_xzyz_15.png", {1200, 35}},  {"cook_xzyx/2cook_xzyz_16.png", {1150, 35}},
      {"cook_xzyx/2cook_xzyz_18.png", {2280, 100}}, {"cook_xzyx/2cook_xzyz_17.png", {2205, 65}},
      {"cook_xzyx/2cook_xzyz_19.png", {2150, 55}},
  };
  for (const PlantRow& plant : plants)
    topNode->addChild(zq::sprite(plant.picture, plant.pos.x, plant.pos.y), plantLayer);
}

// ---- scrolling ----------------------------------------------------------------------------

void SelScene::moveBtn() {
  const engine::Size screen = screenSize();
  // The arrows are added to the scene and not to topNode, so they stay at the screen edges while
  // the street moves under them.
  leftArrow = zq::sprite(kLeftArrow, 60, screen.height / 2);
  rightArrow = zq::sprite(kRightArrow, screen.width - 60, screen.height / 2);
  auto weak = weakSelf<SelScene>();
  for (const zq::PictureNodePtr& arrow : {leftArrow, rightArrow}) {
    const bool isLeft = arrow == leftArrow;
    arrow->setScale(kArrowScale);
    addChild(arrow, 0, isLeft ? "leftArrow" : "rightArrow");
    // Each arrow bobs towards its own screen edge. The way back is the same distance with the
    // opposite sign, so endless repeats do not shift the arrow.
    const float out = isLeft ? -bobDistance : bobDistance;
    arrow->runAction(engine::RepeatForever::create(engine::Sequence::create(
        {engine::EaseInOut::create(engine::MoveBy::create(bobOutTime, {out, 0}), bobRate),
         engine::EaseInOut::create(engine::MoveBy::create(bobBackTime, {-out, 0}), bobRate)})));
    zq::touchEvent2(arrow, [weak, isLeft](const engine::TouchEvent& e) {
      if (e.phase == engine::TouchPhase::Began) return true;
      // Unlike the signs, an arrow does not compare the release with the press point: a finger
      // that slid a little still scrolls.
      if (zq::isRelease(e)) {
        if (std::shared_ptr<SelScene> scene = weak.lock())
          scene->scrollTo(isLeft ? 0 : -scene->rightLimit);
      }
      return false;
    });
  }
}

// Scrolls to one end at constant speed: the time is the distance divided by screemSpeed, so half
// the way takes half the time and a street already at the target needs 0 s.
void SelScene::scrollTo(float target) {
  // Drags are ignored for the whole scroll; they would set x against the running MoveTo.
  touchflag = false;
  const float seconds = std::fabs(topNode->position().x - target) / screemSpeed;
  topNode->runAction(engine::MoveTo::create(seconds, {target, topNode->position().y}));
  // A second arrow press during the scroll would start another move on the same node.
  setArrowsTouchEnabled(false);
  scheduleOnce(
      [this] {
        setArrowsTouchEnabled(true);
        // The arrows are matched only on arrival, when the position is final.
        button(topNode->position().x);
        touchflag = true;
      },
      seconds);
}

void SelScene::setArrowsTouchEnabled(bool on) {
  leftArrow->setTouchEnabled(on);
  rightArrow->setTouchEnabled(on);
}

void SelScene::button(float x) {
  // Small margins count as being at an end: 10 units on the left, 20 on the right. With a
  // rightLimit of 1264 the right arrow hides below x = -1244. The left end is tested first and
  // wins if both tests hold.
  if (x > -10) {
    leftArrow->setVisible(false);
    rightArrow->setVisible(true);
  } else if (x < -rightLimit + 20) {
    rightArrow->setVisible(false);
    leftArrow->setVisible(true);
  } else {
    leftArrow->setVisible(true);
    rightArrow->setVisible(true);
  }
}

void SelScene::movebg() {
  auto weak = weakSelf<SelScene>();
  zq::touchEvent2(topNode, [weak](const engine::TouchEvent& e) {
    // Claims the touch so that the moves follow; whether the street may move is checked at each
    // move, not at the press.
    if (e.phase == engine::TouchPhase::Began) return true;
    std::shared_ptr<SelScene> scene = weak.lock();
    if (!scene || e.phase != engine::TouchPhase::Moved || !scene->touchflag) return false;
    const float x = scene->topNode->position().x + (e.x - e.prevX);
    scene->button(x);
    // A step past an end is dropped whole, not cut to the limit: at x = -5 a move of +8 would give
    // 3, so the street stays at -5. The arrows have already been matched to the wanted x.
    if (x > 0 || x < -scene->rightLimit) return false;
    scene->topNode->setPositionX(x);
    return false;
  });
}

void SelScene::playEnterSound(const std::string& sceneName) {
  auto it = musicConfig.find(sceneName);
  // A scene without an entry stays silent. find() is used because the const map has no operator[].
  if (it != musicConfig.end()) CookConfig::playFixedSound(it->second);
}

void registerSelScene() {
  // What the street shows: decoded ahead of its build.
  std::vector<std::string> pictures = {
      "cook_cc_fry/3cook_cc_19.png",
      "cook_xzyx/2cook_xzyz_01.png",
      "cook_xzyx/2cook_xzyz_02.png",
      "cook_xzyx/2cook_xzyz_03.png",
      "cook_xzyx/2cook_xzyz_04.png",
      "cook_xzyx/2cook_xzyz_05_1.png",
      "cook_xzyx/2cook_xzyz_05_2.png",
      "cook_xzyx/2cook_xzyz_06.png",
      "cook_xzyx/2cook_xzyz_07.png",
      "cook_xzyx/2cook_xzyz_08.png",
      "cook_xzyx/2cook_xzyz_09.png",
      "cook_xzyx/2cook_xzyz_09_1.png",
      "cook_xzyx/2cook_xzyz_10.png",
      "cook_xzyx/2cook_xzyz_11.png",
      "cook_xzyx/2cook_xzyz_12.png",
      "cook_xzyx/2cook_xzyz_13.png",
      "cook_xzyx/2cook_xzyz_14.png",
      "cook_xzyx/2cook_xzyz_15.png",
      "cook_xzyx/2cook_xzyz_16.png",
      "cook_xzyx/2cook_xzyz_17.png",
      "cook_xzyx/2cook_xzyz_18.png",
      "cook_xzyx/2cook_xzyz_19.png",
      "cook_xzyx/2cook_xzyz_21.png",
      "cook_xzyx/2cook_xzyz_22.png",
      "cook_xzyx/2cook_xzyz_23.png",
      "cook_xzyx/2cook_xzyz_25.png",
      "cook_xzyx/food_carrot_1.png",
      "cook_xzyx/food_carrot_2.png",
      "cook_xzyx/food_dumpling_1.png",
      "cook_xzyx/food_dumpling_2.png",
      "cook_xzyx/food_eggplant_1.png",
      "cook_xzyx/food_eggplant_2.png",
      "cook_xzyx/food_fry_1.png",
      "cook_xzyx/food_fry_2.png",
      "cook_xzyx/food_noodle_1.png",
      "cook_xzyx/food_noodle_2.png",
      "cook_xzyx/food_sushi_1.png",
      "cook_xzyx/food_sushi_2.png",
      "cook_xzyx/carrot.png",
      "cook_xzyx/dumpling.png",
      "cook_xzyx/eggplant.png",
      "cook_xzyx/fry.png",
      "cook_xzyx/noodle.png",
      "cook_xzyx/sushi.png",
      "ui/cook_ui_04.png",
      "ui/cook_ui_05.png",
      "ui/cook_ui_06.png",
  };
  registerScene(SceneClass{
      "SelScene",
      [](const SceneEntry& entry) -> engine::ScenePtr { return SelScene::create(entry); },
      [](const nlohmann::json& args) { return SelScene::boneList(args); }, nullptr, true,
      std::move(pictures)});
}
