/*
 * Runs the cooking and serving of five dumplings on top of a shared kitchen base. onEnter() moves
 * the jug, pot events lead to the boiling, and touchDumpling() passes drags to the base, whose
 * callback okDumpling() opens the ladle and starts the cooking time. cooked() then swaps the
 * dumplings' looks, and a later pot event starts the serving, after which the scene returns to
 * "SelScene". Each dumpling is a carrier sprite with two pictures on it, and physics steps move
 * the carriers until the serving takes them over.
 */
#include "src/app/scenes/DumplingScene3.h"

#include "engine/action/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/director/Director.h"
#include "src/app/config/CookConfig.h"
#include "src/app/elements/RunningScene.h"
#include "src/app/tips/HomeBtn.h"

namespace {

engine::Size screenSize() { return engine::Director::instance().winSize(); }

constexpr const char* kPotDumplingPicture = "phone_en_pic/dumpling/4cook_jz_17.png";
constexpr float kCookSeconds = 10;

}  // namespace

std::vector<std::string> DumplingScene3::boneList(const nlohmann::json&) {
  return {"dumpling/bone/Game_cook_jz_gz/Game_cook_jz_gz.ExportJson",
          "dumpling/bone/Game_cook_jz_qspz/Game_cook_jz_qspz.ExportJson",
          "dumpling/bone/Game_cook_jz_gz_s/Game_cook_jz_gz_s.ExportJson",
          "ui/Game_belmira_xzyx_sj/Game_belmira_xzyx_sj.ExportJson"};
}

std::shared_ptr<DumplingScene3> DumplingScene3::create() {
  std::shared_ptr<DumplingScene3> self(new DumplingScene3());
  zq::initSceneName(*self, "DumplingScene");
  self->build();
  return self;
}

void DumplingScene3::build() {
  // The callback fills dumplingBody, which buildPhysics() reads next, so the order of these calls
  // matters.
  buildKitchen(*this, Layers{}, [this] {
    for (int i = 1; i <= MAX_DUMPLING_NUM; ++i) {
      engine::SpritePtr carrier = engine::Sprite::create(kPotDumplingPicture);
      carrier->setPosition(potSpot(i));
      carrier->setScale(0.55f);
      carrier->setRotation(potSpotRotation(i));
      carrier->setVisible(false);
      // The carrier is itself transparent and does not pass its opacity on, so only its two child
      // pictures are seen and each can be shown or hidden by its own opacity.
      carrier->setOpacity(0);
      carrier->setCascadeOpacityEnabled(false);
      this->addChild(carrier, 8, "dumplingBody" + std::to_string(i));
      dumplingBody[size_t(i)] = carrier;

      dumplingSprite[size_t(i)] = zq::sprite("dumpling/4cook_jz_17_1.png", 88, 60);
      // On a carrier scaled to 0.55 this shows the picture at 0.55 * 1.35 = 0.7425 of its size.
      dumplingSprite[size_t(i)]->setScale(1.35f);
      dumplingSprite[size_t(i)]->setOpacity(0);
      carrier->addChild(dumplingSprite[size_t(i)]);
      dumplingSprite2[size_t(i)] = zq::sprite("dumpling/4cook_jz_17.png", 88, 60);
      dumplingSprite2[size_t(i)]->setScale(1.35f);
      carrier->addChild(dumplingSprite2[size_t(i)]);
    }
  });

  buildPhysics();

  wireKitchen(*this);

  back_btn = HomeBtn::create("SelScene");
  addChild(back_btn, 99, "back_btn");
}

void DumplingScene3::buildPhysics() {
  const engine::Size screen = screenSize();
  const float cx = screen.width / 2, cy = screen.height / 2;
  engine::PhysicsWorld& w = physicsWorld();
  const engine::PhysicsMaterial none{0, 0, 0};

  walls = engine::Node::create();
  walls->setAnchorPoint({0.5f, 0.5f});
  walls->setPosition(cx + 25, cy + 32);
  addChild(walls, 0, "walls");
  if (auto body = w.addBody(walls, {engine::PhysicsShape::edgeBox({200, 190}, none, 5)}))
    body->setDynamic(false);

  for (int i = 1; i <= MAX_DUMPLING_NUM; ++i)
    addRoundBody(w, dumplingBody[size_t(i)], 30, &dumplingPhysics[size_t(i)]);
  // The world is stepped by hand: a fixed number of equal steps per frame, whatever the frame's
  // length. With automatic stepping left on, it would advance twice.
  w.setAutoStep(false);
  scheduleUpdate([this](float) {
    for (int k = 0; k < kPotStepsPerFrame; ++k) physicsWorld().step(kPotStep);
  });
}

void DumplingScene3::onEnter() {
  engine::PhysicsSceneOf<GameScene>::onEnter();
  moveWater();
}

void DumplingScene3::onExit() {
  // Everything is stopped before the title music starts; the other way round, the new music would
  // be silenced too.
  zq::audio().stopAll();
  CookConfig::playFixedMusic(CookConfig::kTitleMusic);
  engine::PhysicsSceneOf<GameScene>::onExit();
}

std::pair<engine::NodePtr, engine::NodePtr> DumplingScene3::getArrowNodeAndHandTip() {
  return {arrowNode, handTip};
}

std::vector<engine::SpritePtr> DumplingScene3::getDumpling() const {
  // Slot 0 is unused, so the list starts at slot 1 and its first element is dumpling 1.
  return {dumplingBody.begin() + 1, dumplingBody.end()};
}

void DumplingScene3::moveWater() { moveJug(JugTimes{}); }

void DumplingScene3::onPotEvent(engine::MovementEventType type, const std::string& movement) {
  // Other event types are dropped, so each step below waits for its movement to end.
  if (type != engine::MovementEventType::Complete) return;
  if (movement == "cook_jz_gz04") {
    startBoiling(this);
  } else if (movement == "cook_jz_gz08") {
    for (int i = 1; i <= MAX_DUMPLING_NUM; ++i) {
      // Ends the pulsing begun in cooked() and sets the size back, as a pulse may be cut off
      // halfway.
      dumplingSprite[size_t(i)]->setScale(1.35f);
      dumplingSprite[size_t(i)]->stopAllActions();
    }
    closeLadle();
    moveJzWanMove2();
  }
}

void DumplingScene3::moveJzAndjzWan() { slideTrayIn(this); }

// The base does the dragging; the scene supplies what to do with it: show carrier n in the pot,
// and start the cooking with okDumpling().
bool DumplingScene3::touchDumpling(int i, const engine::TouchEvent& e) {
  return dragDumpling(
      i, e, 10, [this](int n) { dumplingBody[size_t(n)]->setVisible(true); },
      [this] { okDumpling(); });
}

void DumplingScene3::okDumpling() {
  rockerNode = dumpling::Rocker::create();
  addChild(rockerNode, 0, "rockerNode");
  openLadle();
  // Only the plain looks shake during the 10 s of cooking, since the cooked ones are still
  // transparent.
  for (int i = 1; i <= MAX_DUMPLING_NUM; ++i) zq::lrMoveTo(dumplingSprite2[size_t(i)], 0.1f, 2);
  snack::stageDelay(this, kCookSeconds, [this] { cooked(); });
}

void DumplingScene3::cooked() {
  const engine::Size screen = screenSize();
  for (int i = 1; i <= MAX_DUMPLING_NUM; ++i) {
    const engine::SpritePtr& carrier = dumplingBody[size_t(i)];
    const zq::PictureNodePtr& look = dumplingSprite[size_t(i)];
    carrier->setLocalZOrder(10);
    // Stops what was moving the carrier and the cooked look, then swaps the looks by opacity:
    // cooked at 255, plain at 0.
    carrier->stopAllActions();
    look->stopAllActions();
    look->setOpacity(255);
    dumplingSprite2[size_t(i)]->setOpacity(0);
    carrier->setOpacity(0);
    // The pulsing starts 2 s after the swap, and showSwitchAgain() follows at 4 s.
    look->runAction(after(2, [look] { zq::scaleToBigSmall3(look, 0.1f, 1.35f, 0.5f); }));
  }
  zq::particle("particles/wonderful02.plist", shared_from_this(), screen.width / 2,
               screen.height / 2, 1.2f);
  snack::stageDelay(this, 4, [this] { showSwitchAgain(-90); });
}

void DumplingScene3::moveJzWanMove2() {
  slideServingTray(screenSize().height / 2 + 225);
  physicsWorld().setAutoStep(false);
  // With the update gone nothing steps the world, so the bodies no longer move the carriers
  // against the flights below.
  unscheduleUpdate();
  for (int i = 1; i <= MAX_DUMPLING_NUM; ++i) {
    const engine::SpritePtr carrier = dumplingBody[size_t(i)];
    const zq::PictureNodePtr cookedLook = dumplingSprite[size_t(i)];
    const zq::PictureNodePtr plainLook = dumplingSprite2[size_t(i)];
    const zq::PictureNodePtr tray = jzWan;
    carrier->setVisible(true);
    carrier->setOpacity(0);
    cookedLook->setOpacity(245);
    // Dumplings leave 0.5 s apart: the first at 0.5 s, the fifth at 2.5 s. With a flight of 0.5 s
    // the last lands at 3 s, one second before backSelScene().
    carrier->runAction(after(0.5f * float(i), [this, carrier, cookedLook, plainLook, tray, i] {
      playSound("cook_yx/ss_1.ogg");
      // Read at take-off and not before the loop, because the tray has only just been set sliding.
      const engine::Vec2 at = tray->position();
      // The row is spaced by 60, from at.x - 125 for the first to at.x + 115 for the fifth.
      carrier->runAction(engine::MoveTo::create(0.5f, {at.x - 125 + 60.0f * float(i - 1), at.y}));
      cookedLook->runAction(engine::ScaleTo::create(0.5f, 1.55f));
      carrier->runAction(after(0.1f, [carrier, cookedLook, plainLook] {
        carrier->setLocalZOrder(15);
        // The shaking from okDumpling() is still running on the plain look, which was only made
        // transparent; it is stopped as the look is shown again.
        plainLook->stopAllActions();
        plainLook->setOpacity(245);
        cookedLook->setOpacity(0);
      }));
    }));
  }
  snack::stageDelay(this, 4, [this] { backSelScene(); });
}

void DumplingScene3::backSelScene() {
  zq::commonHostCall("showf", "");
  // Passes "dumpling" to the selection scene as its argument.
  snack::enterSceneFrom(this, "SelScene", nlohmann::json::array({"dumpling"}));
}

void registerDumplingScene3() {
  // What the dumpling kitchen's serving shows: decoded ahead of its build.
  std::vector<std::string> pictures = {
      "dumpling/4cook_jz_32.png",
  };
  // Unlike the two earlier stages, this one names no following scene, as it goes back to
  // "SelScene".
  registerScene(
      SceneClass{"DumplingScene3",
                 [](const SceneEntry&) -> engine::ScenePtr { return DumplingScene3::create(); },
                 [](const nlohmann::json& args) { return DumplingScene3::boneList(args); }, nullptr,
                 true, std::move(pictures)});
}
