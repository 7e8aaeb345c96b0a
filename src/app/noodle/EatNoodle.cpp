/*
 * Runs the phase as a chain in which one stage starts the next. moveJiangLiao brings in the
 * bottles, a drop on the noodles leads from touchSauce to pourSauce, and then bottleEvent and
 * noodleEvent pass control between the two armatures by movement name until the topping panel
 * slides in. sauceIndex tells noodleEvent which bottle to stop, and minEatNum counts the thrown
 * pieces until throwPiece asks the scene to leave. Callbacks that use the node hold it weakly, so
 * they do nothing once it is gone.
 */
#include "src/app/noodle/EatNoodle.h"

#include "engine/action/Actions.h"
#include "engine/action/Ease.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "src/app/elements/CreateArmatureEx.h"
#include "src/app/elements/RunningScene.h"
#include "src/app/scenes/NoodleScene.h"

namespace {

const char* const kPanel = "noodle/6cook_mt_02.png";
// The noodles' movements while the sauce goes on.
const char* const kNoodleSauced = "cook_mt_mljm02";
const char* const kNoodleDone = "cook_mt_mljm03";
// Set on the poured bottle and on the noodles and not set back here, so their closing movements
// play at this scale too.
const float kPourSpeed = 0.1f;
const float kNoodleScale = 1.5f;
// Where the panels and bottles wait off screen, and where they go to make way.
const float kSaucePanelOut = 135, kBottleOut = 130, kToppingPanelOut = 150, kMakeWay = 155;
// The top icon's height in the topping panel, the step between icons, and the panel's
// centre height (its pieces start from the icon's place measured from the centre).
const float kTopIconY = 395, kIconStep = 95, kIconX = 87, kPieceTopFromCentre = 145;

engine::Size screenSize() { return engine::Director::instance().winSize(); }

engine::ActionPtr easedMove(float seconds, engine::Vec2 to) {
  return engine::EaseBackOut::create(engine::MoveTo::create(seconds, to));
}

}  // namespace

// A row's place is the bottle's index everywhere: in sauce, in bottleY (row 0 is lowest) and in
// sauceIndex. Within a row the movement names must differ, because bottleEvent tells the stages
// apart by name alone.
const std::vector<EatNoodle::SauceRow> EatNoodle::sauceConfig = {
    {"Game_cook_mt_cyj", "cook_mt_cyj02", "cook_mt_cyj03", "cook_mt_cyj04", "cook_mt_cyj05",
     "noodle/bone/jiangmian/skin/cyj/"},
    {"Game_cook_mt_hsj", "cook_mt_hsj02", "cook_mt_hsj03", "cook_mt_hsj04", "cook_mt_hsj05",
     "noodle/bone/jiangmian/skin/hsj/"},
    {"Game_cook_mt_mlj", "cook_mt_mlj02", "cook_mt_mlj03", "cook_mt_mlj04", "cook_mt_mlj05",
     "noodle/bone/jiangmian/skin/mlj/"},
    {"Game_cook_mt_zj", "cook_mt_zj02", "cook_mt_zj03", "cook_mt_zj04", "cook_mt_zj05",
     "noodle/bone/jiangmian/skin/zj/"},
};

const std::vector<std::string> EatNoodle::noodle_skin = {
    "cook_mt_mljm_dz", "cook_mt_mljm_jiang01", "cook_mt_mljm_jiang02", "cook_mt_mljm_mian01",
    "cook_mt_mljm_mian02"};

// The order decides the page: with pageSize 4, rows 0 to 3 are on the first page and rows 4 and 5
// on the second.
const std::vector<EatNoodle::MinEatRow> EatNoodle::minEatConfig = {
    {"noodle/6cook_mt_05.png", "noodle/6cook_mt_14.png"},
    {"noodle/6cook_mt_06.png", "noodle/6cook_mt_15.png"},
    {"noodle/6cook_mt_07.png", "noodle/6cook_mt_16.png"},
    {"noodle/6cook_mt_08.png", "noodle/6cook_mt_13.png"},
    {"noodle/6cook_mt_09.png", "noodle/6cook_mt_12.png"},
    {"noodle/6cook_mt_10.png", "noodle/6cook_mt_11.png"},
};

std::shared_ptr<EatNoodle> EatNoodle::create() {
  std::shared_ptr<EatNoodle> eat(new EatNoodle());
  eat->ctor();
  return eat;
}

// Needs rectBg2, so it works only after ctor has made it. Both panels use the same picture, which
// lets this width serve rectBg as well. A panel 180 wide on a 960 screen gives 960 - 90 - 10 =
// 860, a gap of 10 at the right edge.
float EatNoodle::slotX() const {
  return screenSize().width - rectBg2->contentSize().width / 2 - 10;
}

// On a screen 640 high the four bottles stand at 155, 270, 385 and 500.
float EatNoodle::bottleY(size_t index) const {
  return screenSize().height / 2 - 165 + 115 * float(index);
}

void EatNoodle::ctor() {
  const engine::Size screen = screenSize();
  const float cx = screen.width / 2, cy = screen.height / 2;

  noodle = zq::armature("Game_cook_mt_mljm");
  noodle->setPosition(cx + 5, cy - 100);
  noodle->setScale(kNoodleScale);
  addChild(noodle, 0, "noodle");
  // It gets no handler: touchSauce uses its box as the place where a bottle may be dropped.
  noodle->addTouchNode();
  std::weak_ptr<EatNoodle> weak = weakSelf<EatNoodle>();
  noodle->setMovementEventCallFunc(
      [weak](CreateArmatureEx&, engine::MovementEventType, const std::string& movement) {
        if (std::shared_ptr<EatNoodle> eat = weak.lock()) eat->noodleEvent(movement);
      });

  rectBg2 = zq::sprite(kPanel, screen.width + kSaucePanelOut, cy);
  rectBg2->setVisible(false);
  addChild(rectBg2, 0, "rectBg2");
  addBottles();

  rectBg = zq::sprite(kPanel, screen.width + kToppingPanelOut, cy);
  rectBg->setVisible(false);
  addChild(rectBg, 20, "rectBg");
  addToppings();

  // Order 22 draws the flying pieces above the topping panel (20) they start from, and above the
  // noodles (0) they land on.
  minEatNode = engine::Node::create();
  addChild(minEatNode, 22, "minEatNode");
}

void EatNoodle::addBottles() {
  const float outX = screenSize().width + kBottleOut;
  std::weak_ptr<EatNoodle> weak = weakSelf<EatNoodle>();
  for (size_t index = 0; index < sauceConfig.size(); ++index) {
    std::shared_ptr<CreateArmatureEx> bottle = zq::armature(sauceConfig[index].bone);
    bottle->setFlippedX(true);
    bottle->setPosition(outX, bottleY(index));
    addChild(bottle, 0, "sauce" + std::to_string(index + 1));
    // The position in this list must equal index, since both handlers look the bottle up by it.
    sauce.push_back(bottle);
    // The handlers name their bottle by index: a bottle's own handler must not own it.
    bottle->addTouchNode()->setTouchHandler([weak, index](const engine::TouchEvent& e) {
      std::shared_ptr<EatNoodle> eat = weak.lock();
      return eat && eat->touchSauce(index, eat->sauce[index], e);
    });
    bottle->setMovementEventCallFunc(
        [weak, index](CreateArmatureEx&, engine::MovementEventType, const std::string& movement) {
          if (std::shared_ptr<EatNoodle> eat = weak.lock()) eat->bottleEvent(index, movement);
        });
  }
}

// Icons and their pieces are children of rectBg, so they slide in with the panel. minEat,
// minEatSprite and minEatPos are filled in step and share one index.
void EatNoodle::addToppings() {
  std::weak_ptr<EatNoodle> weak = weakSelf<EatNoodle>();
  pageUp = zq::sprite("noodle/6cook_mt_04.png", kIconX, 460);
  rectBg->addChild(pageUp, 0, "pageUp");
  zq::touchEvent1(pageUp, [weak](const engine::TouchEvent&) {
    if (std::shared_ptr<EatNoodle> eat = weak.lock()) eat->showPage(1);
  });
  pageDown = zq::sprite("noodle/6cook_mt_03.png", kIconX, 35);
  rectBg->addChild(pageDown, 0, "pageDown");
  zq::touchEvent1(pageDown, [weak](const engine::TouchEvent&) {
    if (std::shared_ptr<EatNoodle> eat = weak.lock()) eat->showPage(2);
  });

  for (size_t index = 0; index < minEatConfig.size(); ++index) {
    // The remainder makes the second page reuse the first page's places: index 3 sits at 395 - 285
    // = 110, while index 4 is back at 395.
    const engine::Vec2 place{kIconX, kTopIconY - kIconStep * float(index % pageSize)};
    minEatPos.push_back(place);
    zq::PictureNodePtr icon = zq::sprite(minEatConfig[index].name, place.x, place.y);
    icon->setVisible(index < pageSize);
    rectBg->addChild(icon, 0, "minEat" + std::to_string(index + 1));
    minEat.push_back(icon);
    zq::PictureNodePtr piece = zq::sprite(minEatConfig[index].minSprite, place.x, place.y);
    piece->setVisible(false);
    rectBg->addChild(piece, 100, "minEatSprite" + std::to_string(index + 1));
    minEatSprite.push_back(piece);
    zq::touchEvent2(icon, [weak, index](const engine::TouchEvent& e) {
      std::shared_ptr<EatNoodle> eat = weak.lock();
      return eat && eat->touchMinEat(index, eat->minEat[index], eat->minEatSprite[index], e);
    });
  }
}

// One comparison serves both pages: index 2 on page 1 gives true == true and index 5 on page 2
// gives false == false, so both show. A number other than 1 shows the second page.
void EatNoodle::showPage(int page) {
  for (size_t index = 0; index < minEat.size(); ++index)
    minEat[index]->setVisible((index < pageSize) == (page == 1));
}

void EatNoodle::moveJiangLiao() {
  std::weak_ptr<EatNoodle> weak = weakSelf<EatNoodle>();
  snack::stageDelay(this, 1, [weak] {
    std::shared_ptr<EatNoodle> eat = weak.lock();
    if (!eat) return;
    const float x = eat->slotX();
    eat->rectBg2->setVisible(true);
    eat->rectBg2->runAction(easedMove(0.25f, {x, screenSize().height / 2}));
    for (size_t index = 0; index < eat->sauce.size(); ++index)
      eat->sauce[index]->runAction(easedMove(0.25f, {x, eat->bottleY(index)}));
  });
}

bool EatNoodle::touchSauce(size_t index, const std::shared_ptr<CreateArmatureEx>& bottle,
                           const engine::TouchEvent& e) {
  switch (e.phase) {
    case engine::TouchPhase::Began:
      sauceMoveFlag = true;
      return true;
    case engine::TouchPhase::Moved:
      bottle->setPosition(e.x, e.y);
      // The way is cleared on the first move of a drag only; otherwise each further move would
      // start the same actions again. A plain tap leaves the panel where it is.
      if (sauceMoveFlag) {
        sauceMoveFlag = false;
        clearWayFor(index);
      }
      return false;
    case engine::TouchPhase::Ended:
    case engine::TouchPhase::Cancelled:
      // The finger's point is tested, not the bottle's box, and a cancelled touch is treated as a
      // drop.
      if (noodle->getTouchNode()->cascadeBoundingBoxWorld().containsPoint({e.x, e.y}))
        pourSauce(index);
      else
        putBottlesBack(index);
      return false;
  }
  return false;
}

void EatNoodle::clearWayFor(size_t index) {
  const float outX = screenSize().width + kMakeWay;
  rectBg2->runAction(easedMove(0.3f, {outX, screenSize().height / 2}));
  for (size_t other = 0; other < sauce.size(); ++other)
    if (other != index)
      sauce[other]->runAction(engine::MoveTo::create(0.3f, {outX, bottleY(other)}));
}

// The stops come first because a drag shorter than 0.3 s leaves the moves of clearWayFor running,
// and they would pull against the way back. The dropped bottle jumps to its slot at once while the
// others glide.
void EatNoodle::putBottlesBack(size_t index) {
  const float x = slotX();
  rectBg2->stopAllActions();
  for (const std::shared_ptr<CreateArmatureEx>& bottle : sauce) bottle->stopAllActions();
  sauce[index]->setPosition(x, bottleY(index));
  for (size_t other = 0; other < sauce.size(); ++other)
    if (other != index) sauce[other]->runAction(engine::MoveTo::create(0.3f, {x, bottleY(other)}));
  rectBg2->runAction(easedMove(0.4f, {x, screenSize().height / 2}));
}

void EatNoodle::pourSauce(size_t index) {
  const engine::Size screen = screenSize();
  std::weak_ptr<EatNoodle> weak = weakSelf<EatNoodle>();
  // The skins change when the bottle arrives, before its pouring movement starts and so before the
  // noodles play theirs. As bottleEvent waits another 0.3 s, the noodles start about 0.6 s after
  // the drop.
  sauce[index]->runAction(engine::Sequence::create(
      {engine::MoveTo::create(0.3f, {screen.width / 2, screen.height / 2 + 100}),
       engine::CallFunc::create([weak, index] {
         std::shared_ptr<EatNoodle> eat = weak.lock();
         if (!eat || !eat->noodle->armature()) return;
         const SauceRow& row = sauceConfig[index];
         for (const std::string& bone : noodle_skin)
           zq::skinReplace(*eat->noodle->armature(), row.skin + bone + ".png", bone, 0);
         eat->sauce[index]->setSpeedScale(kPourSpeed);
         eat->sauce[index]->play(row.dao_sauce);
       })}));
  snack::stageDelay(this, 0.1f, [] { zq::playSound("cook_yx/mt_2.ogg"); });
  // Set at once, well before noodleEvent needs it to find the bottle.
  sauceIndex = index;
}

void EatNoodle::bottleEvent(size_t index, const std::string& movement) {
  const SauceRow& row = sauceConfig[index];
  const std::shared_ptr<CreateArmatureEx>& bottle = sauce[index];
  if (movement == row.dao_sauce) {
    // This movement's name matches neither test here, so its own events trigger nothing. It goes
    // on until noodleEvent plays stop_dao, which brings control back to the second branch.
    bottle->play(row.repeatdao_sauce);
    std::weak_ptr<EatNoodle> weak = weakSelf<EatNoodle>();
    snack::stageDelay(this, 0.3f, [weak] {
      std::shared_ptr<EatNoodle> eat = weak.lock();
      if (!eat) return;
      eat->noodle->setSpeedScale(kPourSpeed);
      eat->noodle->play(kNoodleSauced);
    });
  } else if (movement == row.stop_dao) {
    bottle->play(row.stand_stop);
    bottle->setVisible(false);
  }
}

void EatNoodle::noodleEvent(const std::string& movement) {
  // Playing kNoodleDone below calls this handler again with a name that fails this test, so the
  // bottle is stopped and the panel sent in once per pour.
  if (movement != kNoodleSauced) return;
  noodle->play(kNoodleDone);
  sauce[sauceIndex]->play(sauceConfig[sauceIndex].stop_dao);
  // The panel is still beyond the right edge, so it comes into view only with the slide 1.5 s
  // later.
  rectBg->setVisible(true);
  std::weak_ptr<EatNoodle> weak = weakSelf<EatNoodle>();
  snack::stageDelay(this, 1.5f, [weak] {
    if (std::shared_ptr<EatNoodle> eat = weak.lock())
      eat->rectBg->runAction(easedMove(0.25f, {eat->slotX(), screenSize().height / 2}));
  });
}

bool EatNoodle::touchMinEat(size_t index, const zq::PictureNodePtr&,
                            const zq::PictureNodePtr& piece, const engine::TouchEvent& e) {
  if (e.phase == engine::TouchPhase::Began) {
    piece->setVisible(true);
    return true;
  }
  // Moves end here, so the piece stays on its icon and does not follow the finger.
  if (!zq::isRelease(e)) return false;
  piece->setVisible(false);
  piece->setPosition(minEatPos[index]);
  // Checked after the piece is hidden, so a press past the limit still shows it and clears it
  // again, but nothing flies.
  if (minEatNum >= maxPieces) return false;
  throwPiece(index);
  return false;
}

void EatNoodle::throwPiece(size_t index) {
  engine::Random& random = engine::globalRandom();
  const engine::Vec2 at = noodle->position();
  // With the noodles at x 485, pieces land between 417 and 527.
  const engine::Vec2 target{at.x + float(random.range(landLeft, landRight)),
                            at.y + float(random.range(landBelow, landAbove))};
  const float place = float(index % pageSize);
  // The piece belongs to minEatNode, not to the panel, so its start is worked out from the panel's
  // position. Index 5 has place 1 and starts 145 - 95 = 50 above the panel's centre, level with
  // its icon.
  zq::PictureNodePtr flying =
      zq::sprite(minEatConfig[index].minSprite, rectBg->position().x,
                 rectBg->position().y + kPieceTopFromCentre - kIconStep * place);
  minEatNode->addChild(flying);
  flying->runAction(engine::MoveTo::create(0.5f, target));
  ++minEatNum;
  // An exact match, so the fifth and sixth pieces can still fly during the two seconds without a
  // second burst or a second call to the scene.
  if (minEatNum != finishingPiece) return;
  zq::particle("particles/wonderful02.plist", self(), at.x - 20, at.y + 10, 0.9f);
  zq::particle("particles/wonderful02.plist", self(), at.x + 20, at.y, 0.9f);
  snack::stageDelay(this, 2, [weak = weakSelf<EatNoodle>()] {
    if (std::shared_ptr<EatNoodle> eat = weak.lock())
      snack::callScene<NoodleCalls>(eat.get(), [](NoodleCalls& scene) { scene.backSelScene(); });
  });
}
