/*
 * Drives the boil step as a chain in which a touch starts an armature movement or a timer, and its
 * end starts the next stage. The first switch tap leads to boiling and the tray; the fifth drop
 * calls startCooking, which calls cooked ten seconds later; the second tap ends in settleCooked,
 * closeLadle and moveJzWanMove2. The base class holds this order, and the two nodes fill in how
 * dumplings look, collide and are served. The delays run as actions of the node itself.
 */
#include "src/app/dumpling/BoilDumpling.h"

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "src/app/elements/RunningScene.h"

namespace {

engine::Size screenSize() { return engine::Director::instance().winSize(); }

constexpr const char* kPotDumplingPicture = "phone_en_pic/dumpling/4cook_jz_17.png";
constexpr float kCookSeconds = 10;
constexpr int kPotDumplingZ = 8;

}  // namespace

// ---- both nodes ---------------------------------------------------------------------------

void BoilStep::buildStep(const Layers& layers) {
  // The pot dumplings are added later by each create, so the callback does nothing here, but it
  // must still be callable because buildKitchen calls it unchecked.
  buildKitchen(*this, layers, [] {});
  rockerNode = dumpling::Rocker::create();
  addChild(rockerNode, 0, "rockerNode");
  rockerNode->getRockerBtn()->setVisible(true);
  rockerNode->getRockerBtn()->setTag(-1);
  // Comes after buildKitchen, since the handlers are attached to the nodes and armatures made
  // there.
  wireKitchen(*this);
  moveWater();
}

void BoilStep::addPotDumplings(float scale) {
  for (int i = 1; i <= MAX_DUMPLING_NUM; ++i) {
    engine::SpritePtr d = engine::Sprite::create(kPotDumplingPicture);
    d->setPosition(potSpot(i));
    d->setScale(scale);
    d->setRotation(potSpotRotation(i));
    d->setVisible(false);
    addChild(d, kPotDumplingZ, "dumplingBody" + std::to_string(i));
    // Slots run from 1 to 5 to match the pot spots; slot 0 stays null, so loops over this array
    // must skip it.
    dumplingBody[size_t(i)] = d;
  }
}

void BoilStep::onEnter() {
  engine::Node::onEnter();
  if (bodiesMade_) return;
  if (engine::PhysicsWorld* w = world()) {
    // Set only once a world was found, so a node that entered without one tries again the next
    // time it enters.
    bodiesMade_ = true;
    makeBodies(*w);
  }
}

engine::PhysicsWorld* BoilStep::world() { return snack::stageWorld(this, worldMissingLogged_); }

// The pulse starts at 2.5 s, just when the jug arrives: 2 s of waiting plus 0.5 s of moving.
void BoilStep::moveWater() { moveJug(JugTimes{2, 0.5f, 2.5f}); }

void BoilStep::moveJzAndjzWan() { slideTrayIn(this); }

bool BoilStep::touchWater(const engine::TouchEvent& e) { return dragJug(this, e); }

// Runs at the release of the fifth dumpling, before that one has finished its flight into the pot.
void BoilStep::startCooking() {
  openLadle();
  snack::stageDelay(this, kCookSeconds, [this] { cooked(); });
}

void BoilStep::cookedSignals(float switchRotation) {
  const engine::Size screen = screenSize();
  zq::particle("particles/wonderful02.plist", shared_from_this(), screen.width / 2,
               screen.height / 2, 1.2f, false);
  snack::stageDelay(this, 4, [this, switchRotation] { showSwitchAgain(switchRotation); });
}

void BoilStep::onPotEvent(engine::MovementEventType type, const std::string& movement) {
  if (type != engine::MovementEventType::Complete) return;
  // The first switch tap plays gz04 and later taps play gz08. Other movements of the pot, such as
  // the gz05 that startBoiling plays, end here without effect.
  if (movement == "cook_jz_gz04") {
    startBoiling(this);
  } else if (movement == "cook_jz_gz08") {
    // Has to run before moveJzWanMove2: it stops all actions of the dumplings, and in the reverse
    // order it would cancel the serving moves just started.
    settleCooked();
    closeLadle();
    moveJzWanMove2();
  }
}

// ---- the node with cooked-dumpling armatures -----------------------------------------------

std::shared_ptr<BoilDumpling> BoilDumpling::create() {
  std::shared_ptr<BoilDumpling> self(new BoilDumpling());
  self->setName("BoilDumpling");
  self->buildStep(Layers{0, 10, 0, 1});
  self->addPotDumplings(0.6f);
  const engine::Size screen = screenSize();
  for (int i = 1; i <= MAX_DUMPLING_NUM; ++i) {
    // These pictures show from the start, while the armatures made below stay hidden until their
    // drop lands.
    self->dumplingBody[size_t(i)]->setVisible(true);
    const std::string digit = std::to_string(i);
    CreateArmatureExPtr a = zq::armature("Game_cook_jz_gz_jz0" + digit);
    a->setPosition(screen.width / 2 + 25, screen.height / 2 + 3);
    a->setVisible(false);
    a->play("cook_jz_gz09_jz0" + digit);
    self->addChild(a, kPotDumplingZ, "cookedDumpling" + digit);
    self->cookedDumpling[size_t(i)] = a;
  }
  return self;
}

std::vector<engine::NodePtr> BoilDumpling::getDumpling() const {
  return {cookedDumpling.begin() + 1, cookedDumpling.end()};
}

// The 0.6 equals the scale that create gives the pictures. A picture of 130 x 140, for example,
// gets a box of 60 x 60.
engine::PhysicsBodyPtr BoilDumpling::addPotBody(engine::PhysicsWorld& w,
                                                const engine::SpritePtr& d) {
  const engine::Size picture = d->contentSize();
  const engine::Size box{(picture.width - 30) * 0.6f, (picture.height - 40) * 0.6f};
  // A picture of 30 x 40 or less leaves the box no area: no body rather than a body without
  // a shape.
  if (!(box.width > 0 && box.height > 0)) {
    engine::logError("dumpling: the pot dumpling's picture is too small for its box; no body");
    return nullptr;
  }
  engine::PhysicsBodyPtr body = w.addBody(d, {engine::PhysicsShape::box(box, {0, 0, 0})});
  if (!body) return nullptr;
  body->setRotationEnabled(false);
  body->setGravityEnabled(false);
  // All three masks have the lowest bit set, the one bit the ladle's paddle uses in its own masks,
  // so the two can touch and collide.
  body->setCategoryBitmask(273);
  body->setContactTestBitmask(4369);
  body->setCollisionBitmask(4097);
  return body;
}

void BoilDumpling::makeBodies(engine::PhysicsWorld& w) {
  for (int i = 1; i <= MAX_DUMPLING_NUM; ++i) addPotBody(w, dumplingBody[size_t(i)]);
}

// The callback's number is the order of the drop, not the tray row: if tray dumpling 4 is dropped
// first, armature 1 appears.
bool BoilDumpling::touchDumpling(int i, const engine::TouchEvent& e) {
  return dragDumpling(
      i, e, 1, [this](int n) { cookedDumpling[size_t(n)]->setVisible(true); },
      [this] { startCooking(); });
}

void BoilDumpling::cooked() {
  for (int i = 1; i <= MAX_DUMPLING_NUM; ++i) {
    const CreateArmatureExPtr a = cookedDumpling[size_t(i)];
    a->play("cook_jz_gz09_jz0" + std::to_string(i));
    // The pulse starts 2 s after cooking ends, 2 s ahead of the switch that cookedSignals brings
    // back.
    a->runAction(after(2, [a] { zq::scaleToBigSmall3(a, 0.03f, 0.7f, 0.5f); }));
  }
  cookedSignals(180);
}

// A stopped pulse leaves a dumpling at whatever size it had reached, so the scale is set back as
// well.
void BoilDumpling::settleCooked() {
  for (int i = 1; i <= MAX_DUMPLING_NUM; ++i) {
    cookedDumpling[size_t(i)]->setScale(1);
    cookedDumpling[size_t(i)]->stopAllActions();
  }
}

void BoilDumpling::moveJzWanMove2() {
  const engine::Size screen = screenSize();
  const float W = screen.width, cy = screen.height / 2;
  slideServingTray(cy + 200);
  // Offsets from (W - 300, cy), one for each dumpling. Dumpling 3 leaves after 1.5 s and lands 0.5
  // s later at (W - 260, cy + 210).
  constexpr engine::Vec2 kServed[] = {{0, 85}, {-30, 105}, {40, 210}, {200, 240}, {300, 150}};
  for (int i = 1; i <= MAX_DUMPLING_NUM; ++i) {
    const CreateArmatureExPtr a = cookedDumpling[size_t(i)];
    a->play("cook_jz_gz09_jz0" + std::to_string(i));
    const engine::Vec2 to = engine::Vec2{W - 300, cy} + kServed[i - 1];
    a->runAction(engine::Sequence::create(
        {engine::DelayTime::create(0.5f * float(i)), engine::MoveTo::create(0.5f, to)}));
  }
}

// ---- the node with circular bodies ---------------------------------------------------------

std::shared_ptr<BoilDumpling2> BoilDumpling2::create() {
  std::shared_ptr<BoilDumpling2> self(new BoilDumpling2());
  self->setName("BoilDumpling2");
  self->buildStep(Layers{0, 10, 0, 0.85f});
  self->addPotDumplings(0.55f);
  return self;
}

std::vector<engine::NodePtr> BoilDumpling2::getDumpling() const {
  return {dumplingBody.begin() + 1, dumplingBody.end()};
}

// The radius is the same for each dumpling and does not depend on the picture's size, so no size
// check is needed here.
void BoilDumpling2::makeBodies(engine::PhysicsWorld& w) {
  for (int i = 1; i <= MAX_DUMPLING_NUM; ++i) addRoundBody(w, dumplingBody[size_t(i)], 35);
}

bool BoilDumpling2::touchDumpling(int i, const engine::TouchEvent& e) {
  return dragDumpling(
      i, e, 1, [this](int n) { dumplingBody[size_t(n)]->setVisible(true); },
      [this] { okDumpling(); });
}

void BoilDumpling2::okDumpling() { startCooking(); }

void BoilDumpling2::cooked() {
  for (int i = 1; i <= MAX_DUMPLING_NUM; ++i) {
    const engine::SpritePtr d = dumplingBody[size_t(i)];
    d->runAction(after(2, [d] { zq::scaleToBigSmall3(d, 0.03f, 0.6f, 0.5f); }));
  }
  cookedSignals(-90);
}

void BoilDumpling2::settleCooked() {
  for (int i = 1; i <= MAX_DUMPLING_NUM; ++i) {
    // Slightly larger than the 0.55 the pictures were built at; the serving move then takes them
    // to 0.65.
    dumplingBody[size_t(i)]->setScale(0.6f);
    dumplingBody[size_t(i)]->stopAllActions();
  }
}

void BoilDumpling2::moveJzWanMove2() {
  slideServingTray(screenSize().height / 2 + 200);
  // Automatic stepping goes off so that the bodies do not push the dumplings while actions carry
  // them to the tray.
  if (engine::PhysicsWorld* w = world()) w->setAutoStep(false);
  for (int i = 1; i <= MAX_DUMPLING_NUM; ++i) {
    const engine::SpritePtr d = dumplingBody[size_t(i)];
    const zq::PictureNodePtr tray = jzWan;
    d->setVisible(true);
    d->setOpacity(245);
    d->runAction(after(0.5f * float(i), [d, tray, i] {
      // Read when the dumpling's turn comes, not when it is scheduled, because the tray is still
      // sliding in at the call. With the tray at (W - 200, cy + 200), dumpling 1 goes to x = W -
      // 325 and dumpling 5 to W - 85.
      const engine::Vec2 at = tray->position();
      d->runAction(engine::MoveTo::create(0.5f, {at.x - 125 + 60.0f * float(i - 1), at.y}));
      d->runAction(engine::ScaleTo::create(0.5f, 0.65f));
    }));
  }
  // The last dumpling starts at 2.5 s and lands at 3 s, which leaves a second to see the full
  // tray.
  snack::stageDelay(this, 4, [this] {
    snack::callScene<BoilHostCalls>(this, [](BoilHostCalls& host) { host.backSelScene(); });
  });
}
