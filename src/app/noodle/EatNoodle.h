// The sauces and toppings of the noodle kitchen's third phase. A panel of four sauce
// bottles slides in; the child drags one onto the bowl of noodles, which pours it and
// colours the noodles; then a topping panel with six toppings on two pages slides in, and
// each tap on a topping throws a piece onto the noodles. The fourth piece finishes the dish
// and the kitchen returns to the street two seconds later.
//
// The pour runs on the start events of the movements (the handlers test the movement's name
// alone), so each movement is replaced as soon as it starts.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Node.h"
#include "src/app/common/Common.h"

class CreateArmatureEx;

class EatNoodle : public engine::Node {
 public:
  // One sauce: its bottle armature, its four movements and the folder of the pictures the
  // noodles' sauce bones take when it is poured.
  struct SauceRow {
    std::string bone;
    std::string dao_sauce;
    std::string repeatdao_sauce;
    std::string stop_dao;
    std::string stand_stop;
    std::string skin;
  };
  // One topping: its icon picture and the picture of its pieces.
  struct MinEatRow {
    std::string name;
    std::string minSprite;
  };

  static const std::vector<SauceRow> sauceConfig;
  // The noodles' five sauce bones, each taking the picture of its own name.
  static const std::vector<std::string> noodle_skin;
  static const std::vector<MinEatRow> minEatConfig;
  // Pieces placed at most; the piece that finishes the dish.
  static constexpr int maxPieces = 6, finishingPiece = 4;
  // Icons on a page.
  static constexpr int pageSize = 4;
  // Where the pieces land about the noodles' position (whole numbers, both ends included).
  static constexpr int landLeft = -68, landRight = 42, landBelow = -12, landAbove = 30;

  static std::shared_ptr<EatNoodle> create();

  // Starts the phase: the sauce panel and its bottles slide in 1 s later.
  void moveJiangLiao();
  // A bottle's drag handler.
  bool touchSauce(size_t index, const std::shared_ptr<CreateArmatureEx>& bottle,
                  const engine::TouchEvent& e);
  // A topping icon's handler: the piece shows on the press, flies on the release.
  bool touchMinEat(size_t index, const zq::PictureNodePtr& icon, const zq::PictureNodePtr& piece,
                   const engine::TouchEvent& e);

  // The x of the panels and bottles once in; the y of bottle `index` (from 0).
  float slotX() const;
  float bottleY(size_t index) const;

  std::shared_ptr<CreateArmatureEx> noodle;
  zq::PictureNodePtr rectBg2;
  std::vector<std::shared_ptr<CreateArmatureEx>> sauce;
  zq::PictureNodePtr rectBg;
  zq::PictureNodePtr pageUp, pageDown;
  std::vector<zq::PictureNodePtr> minEat;
  std::vector<zq::PictureNodePtr> minEatSprite;
  std::vector<engine::Vec2> minEatPos;
  engine::NodePtr minEatNode;
  int minEatNum = 0;
  // The current bottle drag has not moved yet.
  bool sauceMoveFlag = true;
  // The bottle poured last.
  size_t sauceIndex = 0;

 private:
  EatNoodle() = default;
  void ctor();
  void addBottles();
  void addToppings();
  // Shows one page of icons (1 or 2).
  void showPage(int page);
  // The panel and the other bottles make way for the dragged one.
  void clearWayFor(size_t index);
  // A bottle dropped outside the noodles: everything goes back to its slot.
  void putBottlesBack(size_t index);
  // A bottle dropped on the noodles: it goes over them, colours them and pours.
  void pourSauce(size_t index);
  void bottleEvent(size_t index, const std::string& movement);
  void noodleEvent(const std::string& movement);
  // One more piece flies from the icon's place on its page to the noodles.
  void throwPiece(size_t index);
};
