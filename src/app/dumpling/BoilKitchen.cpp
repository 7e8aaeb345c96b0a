/*
 * Builds the boiling kitchen's nodes under a host node and carries the steps from the jug to
 * serving. buildKitchen makes the nodes and must run before wireKitchen, which ties touches and
 * movement events to the handlers. From there each step starts the next: pouring the jug plays the
 * water's filling movement, its end shows the switch, and dropped dumplings are counted in
 * touchJzNum, which picks their pot spot. Timed steps run on the owner node, and movement steps
 * wait for a Complete event of a named movement.
 */
#include "src/app/dumpling/BoilKitchen.h"

#include "engine/action/Actions.h"
#include "engine/director/Director.h"
#include "src/app/common/CommonSound.h"
#include "src/app/elements/RunningScene.h"

namespace {

engine::Size screenSize() { return engine::Director::instance().winSize(); }

// One resting place in the pot: its offset from the screen centre and the rotation that goes with
// it.
struct PotSpotRow {
  engine::Vec2 offset;
  float rotation;
};
// Offsets from the screen centre, filled in the order of the drops.
constexpr PotSpotRow kPotSpots[] = {
    {{10, 115}, -110}, {{100, 95}, -100}, {{90, -20}, -65}, {{-15, -50}, 20}, {{-60, 50}, 85}};

}  // namespace

// n counts from 1 to the number of rows, with no range check. On a 1000 x 600 screen the centre is
// (500, 300), so potSpot(1) is (510, 415) and potSpot(4) is (485, 250).
engine::Vec2 BoilKitchen::potSpot(int n) {
  const engine::Size screen = screenSize();
  return engine::Vec2{screen.width / 2, screen.height / 2} + kPotSpots[n - 1].offset;
}

float BoilKitchen::potSpotRotation(int n) { return kPotSpots[n - 1].rotation; }

// Silent when the kitchen was built without sounds, as BoilStep does with BoilKitchen(false).
// Handlers can therefore call it without asking.
void BoilKitchen::playSound(const char* path) const {
  if (withSounds_) zq::playSound(path);
}

// Only builds the action; the wait starts when a node runs it, and stopping that node's actions
// cancels fn.
engine::ActionPtr BoilKitchen::after(float seconds, std::function<void()> fn) {
  return engine::Sequence::create(
      {engine::DelayTime::create(seconds), engine::CallFunc::create(std::move(fn))});
}

void BoilKitchen::startBoiling(engine::Node* owner) {
  cookPot->play("cook_jz_gz05");
  playSound("cook_yx/jz_2.ogg");
  gzWater->play("cook_jz_gz04_s");
  // The delay is the owner's own action: it runs only while the owner lives.
  snack::stageDelay(owner, 1, [this, owner] { slideTrayIn(owner); });
}

// Layers gives the z orders of tray, water and tray dumplings, and the tray dumplings' scale.
// Tray, dumplings and switch start hidden and the jug starts beyond the right edge; later steps
// bring them in.
void BoilKitchen::buildKitchen(engine::Node& on, const Layers& layers,
                               const std::function<void()>& potDumplings) {
  const engine::Size screen = screenSize();
  const float W = screen.width, cx = W / 2, cy = screen.height / 2;

  on.addChild(zq::sprite("dumpling/4cook_jz_27.png", cx, cy), 0);
  cookPot = zq::armature("Game_cook_jz_gz");
  cookPot->setPosition(cx + 25, cy);
  on.addChild(cookPot, 0, "cookPot");

  jzWan = zq::sprite("dumpling/4cook_jz_28.png", -200, cy);
  jzWan->setVisible(false);
  on.addChild(jzWan, layers.tray, "jzWan");

  potkg = zq::sprite("dumpling/cook_jz_gz_dcl02.png", cx + 173, cy - 175);
  potkg->setVisible(false);
  on.addChild(potkg, 0, "potkg");
  zq::scaleToBigSmall3(potkg, 0.3f, 1, 0.5f);

  gzWater = zq::armature("Game_cook_jz_gz_s");
  gzWater->setPosition(cx + 25, cy);
  on.addChild(gzWater, layers.water, "gzWater");

  // The drop areas, in the pot's own space (its origin is the skeleton origin).
  auto area = [this](const char* name, engine::Vec2 lowerLeft, engine::Size size) {
    // An empty node that serves as a hit box. As a child of the pot it moves with it: with the pot
    // at (cx + 25, cy) and unscaled, jzArea spans cx - 225 to cx + 275 and cy - 165 to cy + 265.
    engine::NodePtr node = engine::Node::create();
    node->setContentSize(size);
    node->setPosition(lowerLeft);
    cookPot->addChild(node, 100, name);
    return node;
  };
  jzArea = area("jzArea", {-250, -165}, {500, 430});
  PotArea = area("PotArea", {-275, -200}, {550, 500});

  for (int i = 1; i <= MAX_DUMPLING_NUM; ++i) {
    // The rows are 55 apart, from cy + 115 for the first dumpling to cy - 105 for the fifth.
    // dragDumpling repeats this formula to put a missed dumpling back, so both must change
    // together.
    zq::PictureNodePtr tray =
        zq::sprite("dumpling/4cook_jz_17.png", -200, cy + 115 - 55.0f * float(i - 1));
    tray->setScale(layers.trayDumplingScale);
    tray->setVisible(false);
    on.addChild(tray, layers.trayDumpling, "dumpling" + std::to_string(i));
    dumpling[size_t(i)] = tray;
  }
  // Runs at once, when the pot, the tray and the drop areas exist but arrowNode, handTip and water
  // do not yet.
  potDumplings();

  arrowNode = engine::Node::create();
  arrowNode->setVisible(false);
  on.addChild(arrowNode, 100, "arrowNode");
  tipArrowLeft = zq::sprite("dumpling/4cook_jz_30.png", cx - 125, cy);
  tipArrowLeft->setScaleX(0.8f);
  tipArrowLeft->setRotation(-8);
  arrowNode->addChild(tipArrowLeft);
  tipArrowRight = engine::Sprite::create("phone_en_pic/dumpling/4cook_jz_30.png");
  tipArrowRight->setPosition(cx + 175, cy + 10);
  tipArrowRight->setScale(0.6f, 0.8f);
  tipArrowRight->setRotation(8);
  tipArrowRight->setFlippedX(true);
  tipArrowRight->setFlippedY(true);
  arrowNode->addChild(tipArrowRight);
  handTip = HandTip::create({{{cx + 140, cy + 170}, {cx + 140, cy + 170}}});
  arrowNode->addChild(handTip, 0, "handTip");

  water = zq::armature("Game_cook_jz_qspz");
  water->setPosition(W + 150, cy);
  on.addChild(water, 100, "water");
  waterTouchNode = water->addTouchNode();
  // The next drop must count as the first, since this number selects the pot spot.
  touchJzNum = 0;
}

// The callbacks hold a raw kitchen pointer and check only that the owner still lives, so the
// kitchen must last as long as the owner. In BoilStep both are the same object.
void BoilKitchen::wireKitchen(engine::Node& owner) {
  const engine::NodeWeak weak = owner.weakSelf();
  BoilKitchen* kitchen = this;
  zq::touchEvent2(waterTouchNode, [weak, kitchen](const engine::TouchEvent& e) {
    engine::NodePtr self = weak.lock();
    return self && kitchen->dragJug(self.get(), e);
  });
  for (int i = 1; i <= MAX_DUMPLING_NUM; ++i) {
    zq::touchEvent2(dumpling[size_t(i)], [weak, kitchen, i](const engine::TouchEvent& e) {
      return weak.lock() && kitchen->touchDumpling(i, e);
    });
  }
  zq::touchEvent1(potkg, [weak, kitchen](const engine::TouchEvent&) {
    if (weak.lock()) kitchen->tapSwitch();
  });
  // Calling through the member pointer still dispatches virtually, so onPotEvent reaches the
  // override in BoilStep.
  auto route =
      [weak, kitchen](void (BoilKitchen::*handler)(engine::MovementEventType, const std::string&)) {
        return [weak, kitchen, handler](CreateArmatureEx&, engine::MovementEventType type,
                                        const std::string& movement) {
          if (weak.lock()) (kitchen->*handler)(type, movement);
        };
      };
  water->setMovementEventCallFunc(route(&BoilKitchen::onJugEvent));
  cookPot->setMovementEventCallFunc(route(&BoilKitchen::onPotEvent));
  gzWater->setMovementEventCallFunc(route(&BoilKitchen::onWaterEvent));
}

// Both sequences start together, so times.pulse counts from this call and not from the end of the
// slide. With delay 2 and move 0.5, a pulse of 2.5 begins just as the jug arrives.
void BoilKitchen::moveJug(const JugTimes& times) {
  const engine::Size screen = screenSize();
  const engine::Vec2 ready{screen.width - 110, screen.height / 2};
  water->runAction(engine::Sequence::create(
      {engine::DelayTime::create(times.delay), engine::MoveTo::create(times.move, ready)}));
  CreateArmatureExPtr jug = water;
  water->runAction(engine::Sequence::create(
      {engine::DelayTime::create(times.pulse),
       engine::CallFunc::create([jug] { zq::scaleToBigSmall3(jug, 0.05f, 0.8f, 1); })}));
}

bool BoilKitchen::dragJug(engine::Node* owner, const engine::TouchEvent& e) {
  const engine::Size screen = screenSize();
  const float W = screen.width, cx = W / 2, cy = screen.height / 2;
  switch (e.phase) {
    case engine::TouchPhase::Began:
      // Ends a slide or a waiting pulse from moveJug, which would otherwise pull the jug away from
      // the finger or rescale it.
      water->stopAllActions();
      water->setScale(0.9);
      break;
    case engine::TouchPhase::Moved:
      water->setPosition(e.x, e.y);
      break;
    // Every phase except Began and Moved is handled as the release.
    default:
      if (PotArea->cascadeBoundingBoxWorld().containsPoint({e.x, e.y})) {
        // Locked before pouring, so the jug cannot be dragged off and poured a second time.
        waterTouchNode->setTouchEnabled(false);
        playSound("cook_yx/jz_1.ogg");
        water->runAction(engine::MoveTo::create(0.3f, {cx + 200, cy + 20}));
        // The delay equals the length of the move, so pouring and filling start when the jug is
        // over the pot.
        snack::stageDelay(owner, 0.3f, [this] {
          water->play("cook_jz_qspz03");
          gzWater->play("cook_jz_gz02_s");
        });
      } else {
        water->setPosition(W - 110, cy);
      }
  }
  return true;
}

// Reacts only to the end of the pouring movement and then slides the jug out past the right edge.
void BoilKitchen::onJugEvent(engine::MovementEventType type, const std::string& movement) {
  if (type != engine::MovementEventType::Complete || movement != "cook_jz_qspz03") return;
  const engine::Size screen = screenSize();
  water->runAction(engine::MoveTo::create(0.3f, {screen.width + 210, screen.height / 2}));
}

// Two separate chains: filling (02, started by dragJug) leads to 03 and reveals the switch, while
// 04, started by startBoiling, leads to 05. Other movements are ignored.
void BoilKitchen::onWaterEvent(engine::MovementEventType type, const std::string& movement) {
  if (type != engine::MovementEventType::Complete) return;
  if (movement == "cook_jz_gz02_s") {
    gzWater->play("cook_jz_gz03_s");
    potkg->setVisible(true);
  } else if (movement == "cook_jz_gz04_s") {
    gzWater->play("cook_jz_gz05_s");
  }
}

// The first tap plays the pot's 04 movement, any later tap 08. Stopping the actions and resetting
// the scale ends the pulse at normal size, ready for showSwitchAgain to start a new one.
void BoilKitchen::tapSwitch() {
  ++potkgNum;
  potkg->stopAllActions();
  potkg->setScale(1);
  potkg->setVisible(false);
  cookPot->play(potkgNum == 1 ? "cook_jz_gz04" : "cook_jz_gz08");
  playSound("cook_yx/cc_3.ogg");
}

// Tray and dumplings all start at x = -200 and take the same 0.5 s, so they travel as one. Each
// keeps its own y.
void BoilKitchen::slideTrayIn(engine::Node* owner) {
  const float cx = screenSize().width / 2;
  jzWan->setVisible(true);
  jzWan->runAction(engine::MoveTo::create(0.5f, {cx - 300, jzWan->position().y}));
  for (int i = 1; i <= MAX_DUMPLING_NUM; ++i) {
    const zq::PictureNodePtr& d = dumpling[size_t(i)];
    d->setVisible(true);
    d->runAction(engine::MoveTo::create(0.5f, {cx - 300, d->position().y}));
  }
  snack::stageDelay(owner, 0.6f, [this] { playSound("cook_sy/sy_29.ogg"); });
}

bool BoilKitchen::dragDumpling(int i, const engine::TouchEvent& e, int droppedZ,
                               const std::function<void(int)>& landed,
                               const std::function<void()>& fifth) {
  const zq::PictureNodePtr& d = dumpling[size_t(i)];
  switch (e.phase) {
    case engine::TouchPhase::Began:
      d->setLocalZOrder(11);
      break;
    case engine::TouchPhase::Moved:
      d->setPosition(e.x, e.y);
      break;
    default:
      if (jzArea->cascadeBoundingBoxWorld().containsPoint({e.x, e.y})) {
        // The spot follows the order of drops, not the dumpling's index: if dumpling 4 is dropped
        // first, n is 1 and it goes to spot 1. With touch disabled below, it cannot be counted
        // twice.
        const int n = ++touchJzNum;
        d->setTouchEnabled(false);
        d->setLocalZOrder(droppedZ);
        // landed runs about 0.4 s after the release, once the tray picture is hidden, so the
        // caller can show its pot dumpling in the same place.
        d->runAction(engine::Sequence::create(
            {engine::MoveTo::create(0.3f, potSpot(n)), engine::DelayTime::create(0.1f),
             engine::Hide::create(), engine::CallFunc::create([landed, n] { landed(n); })}));
        playSound("cook_yx/cc_2.ogg");
      } else {
        d->setPosition(jzWan->position().x, screenSize().height / 2 + 115 - 55.0f * float(i - 1));
      }
      // Checked at the release, so fifth runs before landed has been called for the last dumpling.
      if (touchJzNum >= MAX_DUMPLING_NUM) fifth();
  }
  return true;
}

// Stores the result in `made` when given, even a null one, so callers can test it. Without
// rotation and gravity the body keeps its angle and does not fall; the shared bit 1 lets these
// bodies collide and report contacts with each other.
void BoilKitchen::addRoundBody(engine::PhysicsWorld& w, const engine::NodePtr& node, float radius,
                               engine::PhysicsBodyPtr* made) {
  engine::PhysicsBodyPtr body = w.addBody(node, {engine::PhysicsShape::circle(radius)});
  if (made) *made = body;
  if (!body) return;
  body->setRotationEnabled(false);
  body->setGravityEnabled(false);
  body->setCategoryBitmask(1);
  body->setContactTestBitmask(1);
  body->setCollisionBitmask(1);
}

// Needs rockerNode and the arrow nodes to exist. Also sends the tray back to its starting place
// off the left edge. closeLadle hides rockerNode as well, and this method does not show that node
// again.
void BoilKitchen::openLadle() {
  rockerNode->getRockerBtn()->setVisible(true);
  rockerNode->getRockerBtn()->setTag(-1);
  arrowNode->setVisible(true);
  handTip->fingerStatic(0.6f);
  jzWan->runAction(engine::MoveTo::create(0.5f, {-200, screenSize().height / 2}));
}

// Does nothing while no ladle has been made. Otherwise the button is both hidden and marked with
// the locked tag, which openLadle replaces with -1.
void BoilKitchen::closeLadle() {
  if (!rockerNode) return;
  rockerNode->getRockerBtn()->setVisible(false);
  rockerNode->getRockerBtn()->setTag(dumpling::Rocker::kLockedTag);
  rockerNode->setVisible(false);
}

void BoilKitchen::showSwitchAgain(float rotation) {
  potkg->setRotation(rotation);
  potkg->setVisible(true);
  zq::scaleToBigSmall3(potkg, 0.3f, 1, 0.5f);
}

// Reuses the tray that came from the left: it is placed beyond the right edge, turned by 90 and
// slid to x = W - 200. The path slants unless y is cy + 50.
void BoilKitchen::slideServingTray(float y) {
  const engine::Size screen = screenSize();
  const float W = screen.width, cy = screen.height / 2;
  jzWan->setPosition(W + 300, cy + 50);
  jzWan->setVisible(true);
  jzWan->setRotation(90);
  jzWan->runAction(engine::MoveTo::create(0.5f, {W - 200, y}));
}
