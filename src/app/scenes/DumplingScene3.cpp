#include "src/app/scenes/DumplingScene3.h"

#include "engine/action/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/director/Director.h"
#include "src/app/config/CookConfig.h"
#include "src/app/elements/RunningScene.h"
#include "src/app/tips/HomeBtn.h"

namespace {

engine::Size screenSize() { return engine::Director::instance().winSize(); }

// The pot spots, filled in the order of the drops: offset from the screen centre, rotation.
struct PotSpot {
  engine::Vec2 offset;
  float rotation;
};
constexpr PotSpot kPotSpots[] = {
    {{10, 115}, -110}, {{100, 95}, -100}, {{90, -20}, -65}, {{-15, -50}, 20}, {{-60, 50}, 85}};

constexpr const char* kPotDumplingPicture = "phone_en_pic/dumpling/4cook_jz_17.png";
constexpr float kCookSeconds = 10;

void playSound(const char* path) { CookConfig::playFixedSound(std::string("music_en/") + path); }

engine::ActionPtr after(float seconds, std::function<void()> fn) {
  return engine::Sequence::create(
      {engine::DelayTime::create(seconds), engine::CallFunc::create(std::move(fn))});
}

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
  const engine::Size screen = screenSize();
  const float W = screen.width, cx = W / 2, cy = screen.height / 2;

  addChild(zq::sprite("dumpling/4cook_jz_27.png", cx, cy), 0);
  cookPot = zq::armature("Game_cook_jz_gz");
  cookPot->setPosition(cx + 25, cy);
  addChild(cookPot, 0, "cookPot");

  jzWan = zq::sprite("dumpling/4cook_jz_28.png", -200, cy);
  jzWan->setVisible(false);
  addChild(jzWan, 10, "jzWan");

  potkg = zq::sprite("dumpling/cook_jz_gz_dcl02.png", cx + 173, cy - 175);
  potkg->setVisible(false);
  addChild(potkg, 0, "potkg");
  zq::scaleToBigSmall3(potkg, 0.3f, 1, 0.5f);

  gzWater = zq::armature("Game_cook_jz_gz_s");
  gzWater->setPosition(cx + 25, cy);
  addChild(gzWater, 9, "gzWater");

  // The drop areas, in the pot's own space (its origin is the skeleton origin).
  auto area = [this](const char* name, engine::Vec2 lowerLeft, engine::Size size) {
    engine::NodePtr node = engine::Node::create();
    node->setContentSize(size);
    node->setPosition(lowerLeft);
    cookPot->addChild(node, 100, name);
    return node;
  };
  jzArea = area("jzArea", {-250, -165}, {500, 430});
  PotArea = area("PotArea", {-275, -200}, {550, 500});

  for (int i = 1; i <= MAX_DUMPLING_NUM; ++i) {
    zq::PictureNodePtr tray =
        zq::sprite("dumpling/4cook_jz_17.png", -200, cy + 115 - 55.0f * float(i - 1));
    tray->setScale(0.85f);
    tray->setVisible(false);
    addChild(tray, 10, "dumpling" + std::to_string(i));
    dumpling[size_t(i)] = tray;
  }
  for (int i = 1; i <= MAX_DUMPLING_NUM; ++i) {
    const PotSpot& spot = kPotSpots[i - 1];
    engine::SpritePtr carrier = engine::Sprite::create(kPotDumplingPicture);
    carrier->setPosition(engine::Vec2{cx, cy} + spot.offset);
    carrier->setScale(0.55f);
    carrier->setRotation(spot.rotation);
    carrier->setVisible(false);
    carrier->setOpacity(0);
    carrier->setCascadeOpacityEnabled(false);
    addChild(carrier, 8, "dumplingBody" + std::to_string(i));
    dumplingBody[size_t(i)] = carrier;

    dumplingSprite[size_t(i)] = zq::sprite("dumpling/4cook_jz_17_1.png", 88, 60);
    dumplingSprite[size_t(i)]->setScale(1.35f);
    dumplingSprite[size_t(i)]->setOpacity(0);
    carrier->addChild(dumplingSprite[size_t(i)]);
    dumplingSprite2[size_t(i)] = zq::sprite("dumpling/4cook_jz_17.png", 88, 60);
    dumplingSprite2[size_t(i)]->setScale(1.35f);
    carrier->addChild(dumplingSprite2[size_t(i)]);
  }

  arrowNode = engine::Node::create();
  arrowNode->setVisible(false);
  addChild(arrowNode, 100, "arrowNode");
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
  addChild(water, 100, "water");
  waterTouchNode = water->addTouchNode();

  buildPhysics();

  // Handlers live in the nodes of this scene: they hold the scene weakly.
  std::weak_ptr<DumplingScene3> weak = weakSelf<DumplingScene3>();
  zq::touchEvent2(waterTouchNode, [weak](const engine::TouchEvent& e) {
    auto self = weak.lock();
    return self && self->touchWater(e);
  });
  for (int i = 1; i <= MAX_DUMPLING_NUM; ++i) {
    zq::touchEvent2(dumpling[size_t(i)], [weak, i](const engine::TouchEvent& e) {
      auto self = weak.lock();
      return self && self->touchDumpling(i, e);
    });
  }
  zq::touchEvent1(potkg, [weak](const engine::TouchEvent&) {
    if (auto self = weak.lock()) self->tapSwitch();
  });
  auto route =
      [weak](void (DumplingScene3::*handler)(engine::MovementEventType, const std::string&)) {
        return [weak, handler](CreateArmatureEx&, engine::MovementEventType type,
                               const std::string& movement) {
          if (auto self = weak.lock()) ((*self).*handler)(type, movement);
        };
      };
  water->setMovementEventCallFunc(route(&DumplingScene3::onJugEvent));
  cookPot->setMovementEventCallFunc(route(&DumplingScene3::onPotEvent));
  gzWater->setMovementEventCallFunc(route(&DumplingScene3::onWaterEvent));
  touchJzNum = 0;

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

  for (int i = 1; i <= MAX_DUMPLING_NUM; ++i) {
    engine::PhysicsBodyPtr body =
        w.addBody(dumplingBody[size_t(i)], {engine::PhysicsShape::circle(30)});
    if (!body) continue;
    body->setRotationEnabled(false);
    body->setGravityEnabled(false);
    body->setCategoryBitmask(1);
    body->setContactTestBitmask(1);
    body->setCollisionBitmask(1);
    dumplingPhysics[size_t(i)] = body;
  }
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
  zq::audio().stopAll();
  CookConfig::playFixedMusic(CookConfig::kTitleMusic);
  engine::PhysicsSceneOf<GameScene>::onExit();
}

std::pair<engine::NodePtr, engine::NodePtr> DumplingScene3::getArrowNodeAndHandTip() {
  return {arrowNode, handTip};
}

std::vector<engine::SpritePtr> DumplingScene3::getDumpling() const {
  return {dumplingBody.begin() + 1, dumplingBody.end()};
}

void DumplingScene3::moveWater() {
  const engine::Size screen = screenSize();
  const engine::Vec2 ready{screen.width - 110, screen.height / 2};
  water->runAction(engine::Sequence::create(
      {engine::DelayTime::create(1), engine::MoveTo::create(0.3f, ready)}));
  CreateArmatureExPtr jug = water;
  water->runAction(after(1.5f, [jug] { zq::scaleToBigSmall3(jug, 0.05f, 0.8f, 1); }));
}

bool DumplingScene3::touchWater(const engine::TouchEvent& e) {
  const engine::Size screen = screenSize();
  const float W = screen.width, cx = W / 2, cy = screen.height / 2;
  switch (e.phase) {
    case engine::TouchPhase::Began:
      water->stopAllActions();
      water->setScale(0.9);
      break;
    case engine::TouchPhase::Moved:
      water->setPosition(e.x, e.y);
      break;
    default:
      if (PotArea->cascadeBoundingBoxWorld().containsPoint({e.x, e.y})) {
        waterTouchNode->setTouchEnabled(false);
        playSound("cook_yx/jz_1.ogg");
        water->runAction(engine::MoveTo::create(0.3f, {cx + 200, cy + 20}));
        snack::stageDelay(this, 0.3f, [this] {
          water->play("cook_jz_qspz03");
          gzWater->play("cook_jz_gz02_s");
        });
      } else {
        water->setPosition(W - 110, cy);
      }
  }
  return true;
}

void DumplingScene3::onJugEvent(engine::MovementEventType type, const std::string& movement) {
  if (type != engine::MovementEventType::Complete || movement != "cook_jz_qspz03") return;
  const engine::Size screen = screenSize();
  water->runAction(engine::MoveTo::create(0.3f, {screen.width + 210, screen.height / 2}));
}

void DumplingScene3::onWaterEvent(engine::MovementEventType type, const std::string& movement) {
  if (type != engine::MovementEventType::Complete) return;
  if (movement == "cook_jz_gz02_s") {
    gzWater->play("cook_jz_gz03_s");
    potkg->setVisible(true);
  } else if (movement == "cook_jz_gz04_s") {
    gzWater->play("cook_jz_gz05_s");
  }
}

void DumplingScene3::tapSwitch() {
  ++potkgNum;
  potkg->stopAllActions();
  potkg->setScale(1);
  potkg->setVisible(false);
  cookPot->play(potkgNum == 1 ? "cook_jz_gz04" : "cook_jz_gz08");
  playSound("cook_yx/cc_3.ogg");
}

void DumplingScene3::onPotEvent(engine::MovementEventType type, const std::string& movement) {
  if (type != engine::MovementEventType::Complete) return;
  if (movement == "cook_jz_gz04") {
    cookPot->play("cook_jz_gz05");
    playSound("cook_yx/jz_2.ogg");
    gzWater->play("cook_jz_gz04_s");
    snack::stageDelay(this, 1, [this] { moveJzAndjzWan(); });
  } else if (movement == "cook_jz_gz08") {
    for (int i = 1; i <= MAX_DUMPLING_NUM; ++i) {
      dumplingSprite[size_t(i)]->setScale(1.35f);
      dumplingSprite[size_t(i)]->stopAllActions();
    }
    if (rockerNode) {
      rockerNode->getRockerBtn()->setVisible(false);
      rockerNode->getRockerBtn()->setTag(dumpling::Rocker::kLockedTag);
      rockerNode->setVisible(false);
    }
    moveJzWanMove2();
  }
}

void DumplingScene3::moveJzAndjzWan() {
  const engine::Size screen = screenSize();
  const float cx = screen.width / 2;
  jzWan->setVisible(true);
  jzWan->runAction(engine::MoveTo::create(0.5f, {cx - 300, jzWan->position().y}));
  for (int i = 1; i <= MAX_DUMPLING_NUM; ++i) {
    const zq::PictureNodePtr& d = dumpling[size_t(i)];
    d->setVisible(true);
    d->runAction(engine::MoveTo::create(0.5f, {cx - 300, d->position().y}));
  }
  snack::stageDelay(this, 0.6f, [] { playSound("cook_sy/sy_29.ogg"); });
}

bool DumplingScene3::touchDumpling(int i, const engine::TouchEvent& e) {
  const zq::PictureNodePtr& d = dumpling[size_t(i)];
  switch (e.phase) {
    case engine::TouchPhase::Began:
      d->setLocalZOrder(11);
      break;
    case engine::TouchPhase::Moved:
      d->setPosition(e.x, e.y);
      break;
    default: {
      if (jzArea->cascadeBoundingBoxWorld().containsPoint({e.x, e.y})) {
        const int n = ++touchJzNum;
        d->setTouchEnabled(false);
        d->setLocalZOrder(10);
        const engine::Size screen = screenSize();
        const engine::Vec2 spot =
            engine::Vec2{screen.width / 2, screen.height / 2} + kPotSpots[n - 1].offset;
        engine::SpritePtr pot = dumplingBody[size_t(n)];
        d->runAction(engine::Sequence::create(
            {engine::MoveTo::create(0.3f, spot), engine::DelayTime::create(0.1f),
             engine::Hide::create(), engine::CallFunc::create([pot] { pot->setVisible(true); })}));
        playSound("cook_yx/cc_2.ogg");
      } else {
        d->setPosition(jzWan->position().x, screenSize().height / 2 + 115 - 55.0f * float(i - 1));
      }
      if (touchJzNum >= MAX_DUMPLING_NUM) okDumpling();
    }
  }
  return true;
}

void DumplingScene3::okDumpling() {
  const float cy = screenSize().height / 2;
  rockerNode = dumpling::Rocker::create();
  addChild(rockerNode, 0, "rockerNode");
  rockerNode->getRockerBtn()->setVisible(true);
  rockerNode->getRockerBtn()->setTag(-1);
  arrowNode->setVisible(true);
  handTip->fingerStatic(0.6f);
  for (int i = 1; i <= MAX_DUMPLING_NUM; ++i) zq::lrMoveTo(dumplingSprite2[size_t(i)], 0.1f, 2);
  jzWan->runAction(engine::MoveTo::create(0.5f, {-200, cy}));
  snack::stageDelay(this, kCookSeconds, [this] { cooked(); });
}

void DumplingScene3::cooked() {
  const engine::Size screen = screenSize();
  for (int i = 1; i <= MAX_DUMPLING_NUM; ++i) {
    const engine::SpritePtr& carrier = dumplingBody[size_t(i)];
    const zq::PictureNodePtr& look = dumplingSprite[size_t(i)];
    carrier->setLocalZOrder(10);
    carrier->stopAllActions();
    look->stopAllActions();
    look->setOpacity(255);
    dumplingSprite2[size_t(i)]->setOpacity(0);
    carrier->setOpacity(0);
    look->runAction(after(2, [look] { zq::scaleToBigSmall3(look, 0.1f, 1.35f, 0.5f); }));
  }
  zq::particle("particles/wonderful02.plist", shared_from_this(), screen.width / 2,
               screen.height / 2, 1.2f);
  snack::stageDelay(this, 4, [this] {
    potkg->setRotation(-90);
    potkg->setVisible(true);
    zq::scaleToBigSmall3(potkg, 0.3f, 1, 0.5f);
  });
}

void DumplingScene3::moveJzWanMove2() {
  const engine::Size screen = screenSize();
  const float W = screen.width, cy = screen.height / 2;
  jzWan->setPosition(W + 300, cy + 50);
  jzWan->setVisible(true);
  jzWan->setRotation(90);
  jzWan->runAction(engine::MoveTo::create(0.5f, {W - 200, cy + 225}));
  physicsWorld().setAutoStep(false);
  unscheduleUpdate();
  for (int i = 1; i <= MAX_DUMPLING_NUM; ++i) {
    const engine::SpritePtr carrier = dumplingBody[size_t(i)];
    const zq::PictureNodePtr cookedLook = dumplingSprite[size_t(i)];
    const zq::PictureNodePtr plainLook = dumplingSprite2[size_t(i)];
    const zq::PictureNodePtr tray = jzWan;
    carrier->setVisible(true);
    carrier->setOpacity(0);
    cookedLook->setOpacity(245);
    carrier->runAction(after(0.5f * float(i), [carrier, cookedLook, plainLook, tray, i] {
      playSound("cook_yx/ss_1.ogg");
      const engine::Vec2 at = tray->position();
      carrier->runAction(engine::MoveTo::create(0.5f, {at.x - 125 + 60.0f * float(i - 1), at.y}));
      cookedLook->runAction(engine::ScaleTo::create(0.5f, 1.55f));
      carrier->runAction(after(0.1f, [carrier, cookedLook, plainLook] {
        carrier->setLocalZOrder(15);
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
  snack::enterSceneFrom(this, "SelScene", nlohmann::json::array({"dumpling"}));
}

void registerDumplingScene3() {
  registerScene(SceneClass{
      "DumplingScene3",
      [](const SceneEntry&) -> engine::ScenePtr { return DumplingScene3::create(); },
      [](const nlohmann::json& args) { return DumplingScene3::boneList(args); }, nullptr});
}
