// The street: the hub of the game. A side-scrolling street wider than the screen with the
// four shop signs and their keepers, the tables and the customer crowd, clouds and plants.
// Tapping a sign opens that shop's kitchen; every kitchen comes back here, on a fresh visit
// without arguments or with the id of the finished dish as the one argument.
//
// Only the street layer (`topNode`) scrolls: its x runs from -rightLimit (right end shown)
// to 0 (left end shown). The arrows, the home button and the touch lock stay on the scene.
// Inside the street layer the depths decide what passes in front of what: the customers walk
// in front of the upper shops and behind the lower shops and the plants.
#pragma once

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/scene/Node.h"
#include "src/app/common/Common.h"
#include "src/app/config/SceneRegistry.h"
#include "src/app/gameobject/customer.h"
#include "src/app/utils/BoneStandTouch.h"

class SelScene : public GameScene {
 public:
  // Depths inside the street layer.
  static constexpr int skyLayer = -10, cloudLayer = -9, bgLayer = -8, streetUpLayer = 0,
                       customerLayer = 1, streetDownLayer = 5, plantLayer = 10;
  // Depth on the scene of the home button and the touch lock (the lock is added after the
  // button, so it lies in front of it).
  static constexpr int topZ = 10;
  // Arrow scroll speed, units per second.
  static constexpr float screemSpeed = 1800;
  // Arrow bob: 10 units out in 0.25 s and back in 0.5 s, eased in and out at rate 1.2.
  static constexpr float bobDistance = 10, bobOutTime = 0.25f, bobBackTime = 0.5f, bobRate = 1.2f;
  // Start offset from the right end per unit of the crowd's getPosInWorld.
  static constexpr float startOffset = 350;
  // Where the crowd stands on the street layer.
  static constexpr float customerX = 1100, customerY = 0;

  // One shop: its kitchen scene, sign picture, place and depth on the street layer.
  struct ShopRow {
    std::string sceneName;
    std::string picture;
    engine::Vec2 pos;
    int depth;
  };
  // A sign on the street, with the kitchen it opens and its shop key.
  struct ShopSign {
    zq::PictureNodePtr sign;
    std::string sceneName;
    std::string animalName;
  };
  // A shopkeeper with its shop key.
  struct Keeper {
    std::shared_ptr<BoneStandTouch> bone;
    std::string animalName;
  };

  // Shop key -> its shop (no order matters).
  static const std::map<std::string, ShopRow> shopPos;
  // The four shopkeepers in order (noodle, fry, sushi, dumpling); each record's `extra`
  // holds its shop key `animal` and its depth `Zorder`.
  static const std::vector<StandTouchRecord> bgBoneConfig;
  // Kitchen scene name -> its opening voice (fixed paths).
  static const std::map<std::string, std::string> musicConfig;

  // The eight armature files of the keepers and the customers, whatever the arguments.
  static std::vector<std::string> boneList(const nlohmann::json& args = nlohmann::json::array());
  // The street of an entry: no arguments (a fresh visit) or the dish id as the first.
  static std::shared_ptr<SelScene> create(const SceneEntry& entry);
  // The street for a dish id, "" for a fresh visit.
  static std::shared_ptr<SelScene> create(const std::string& foodname);

  // Binds the back key to the host command "quit", sends "hideb", and on a fresh visit plays
  // the street's voice 1 s later.
  void onEnter() override;

  // ---- building steps ---------------------------------------------------------------------
  // The four signs.
  void shop();
  // The signs' tap handlers.
  void enterScene();
  // The six clouds.
  void cloud();
  // The decorations and the plants.
  void grass();
  // The arrows with their bob and tap handlers.
  void moveBtn();
  // The street drag handler.
  void movebg();
  // Arrow visibility for a street position x.
  void button(float x);
  // Lays the touch lock over the whole scene.
  void disableTouch();
  // Removes the touch lock (nothing when there is none).
  void ebableTouch();

  // ---- operations no part of the game calls -----------------------------------------------
  bool nothing() const { return false; }
  // Plays the opening voice of the named kitchen.
  void playEnterSound(const std::string& sceneName);

  // ---- state ------------------------------------------------------------------------------
  // The dish id of this visit; "" on a fresh visit.
  std::string foodname;
  // The street may be dragged (false while an arrow scroll runs).
  bool touchflag = true;
  // A sign holds the current touch, pressed at pressPoint (screen coordinates).
  bool shopFlag = false;
  engine::Vec2 pressPoint;
  // The touch lock while a shop opens.
  zq::TouchLockStack touchLocks;
  std::vector<Keeper> bgBone;
  customerPtr customer;
  std::vector<ShopSign> shopobj;
  // The street layer and the arrows.
  engine::NodePtr topNode;
  zq::PictureNodePtr leftArrow, rightArrow;
  engine::NodePtr homeBtn;
  float rightLimit = 0;

 private:
  SelScene() = default;
  void build(const std::string& dish);
  // Opens the sign's shop: lock, click, keeper reaction, the sign's pulse, then the kitchen.
  void openShop(const ShopSign& shop);
  // The scroll of the street to one end after an arrow was released.
  void scrollTo(float target);
  void setArrowsTouchEnabled(bool on);
};

// Registers the street with the scene registry.
void registerSelScene();
