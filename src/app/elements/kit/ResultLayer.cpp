/*
 * Supplies the shared body of a result panel to derived layers, which describe theirs in a Look
 * and pass it to build. build must run first and on an object already held by a shared_ptr: the
 * button handlers take a weak reference to the layer, and the drop and pop-in methods use the
 * nodes it creates. A lift inside a button goes through btnEvent, which disables both buttons and
 * then calls the home or restart action. The drop is computed from the panel's scaled height, so
 * it starts clear of the window whatever the panel's size.
 */
#include "src/app/elements/kit/ResultLayer.h"

#include "engine/action/Actions.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/audio/Audio.h"
#include "engine/director/Director.h"
#include "src/app/AppMgr.h"
#include "src/app/elements/RunningScene.h"
#include "src/app/elements/SceneMgr.h"
#include "src/app/elements/kit/KitLayer.h"

namespace {

constexpr const char* kShine = "ui/Game2_tovu_gq_ui1.png";
const engine::Vec2 kHeroPlace{220, 300};

}  // namespace

ResultLayer::ResultLayer() { kit::darken(*this, 50); }

void ResultLayer::build(const Look& look, std::function<void()> restartCall) {
  restartCall_ = std::move(restartCall);
  home_ = look.home;
  const engine::Size win = engine::Director::instance().winSize();
  panel_ = zq::sprite(look.panel, win.width / 2, win.height / 2 + look.panelY);
  addChild(panel_, 1);

  // The hero's file is registered afresh, so that the panel shows it as the file now is.
  if (::BoneMgr != nullptr) {
    ::BoneMgr->removeArmatureFileInfo(zq::getPicPath(look.heroFile));
    ::BoneMgr->addArmatureFileInfo(zq::getPicPath(look.heroFile));
  }
  // Created after the file is registered, since the armature is built from that data. The hero's z
  // of -1 keeps it in front of the shines at -2.
  hero_ = CreateArmatureEx::create(look.hero);
  hero_->setPosition(kHeroPlace);
  panel_->addChild(hero_, -1);
  // The two shines turn in opposite directions at 30 degrees per 3 s, a full turn in 36 s.
  for (float turn : {30.0f, -30.0f}) {
    zq::PictureNodePtr shine = zq::sprite(kShine, kHeroPlace.x, kHeroPlace.y);
    panel_->addChild(shine, -2);
    shine->runAction(engine::RepeatForever::create(engine::RotateBy::create(3, turn)));
  }

  restartBtn_ = zq::sprite("ui/7.png", 269, 83);
  restartBtn_->setScale(0.7f);
  panel_->addChild(restartBtn_, 2);
  homeBtn_ = zq::sprite("ui/1.png", 144, 88);
  homeBtn_->setRotation(-7);
  homeBtn_->setScale(look.homeScale);
  panel_->addChild(homeBtn_, 2);
  btnEvent(restartBtn_, &ResultLayer::clickRestart);
  btnEvent(homeBtn_, &ResultLayer::clickHome);
  if (look.pulse) {
    zq::scaleToBigSmall3(restartBtn_, 0.1f);
    zq::scaleToBigSmall3(homeBtn_, 0.1f);
  }
}

void ResultLayer::btnEvent(const zq::PictureNodePtr& button, void (ResultLayer::*action)()) {
  // The handler is attached to a button that the layer owns, so a strong reference here would form
  // a cycle and keep the layer alive.
  std::weak_ptr<ResultLayer> weak = weakSelf<ResultLayer>();
  engine::NodeWeak weakButton = button;
  zq::touchEvent2(button, [weak, weakButton, action](const engine::TouchEvent& e) {
    auto layer = weak.lock();
    engine::NodePtr node = weakButton.lock();
    if (!layer || !node) return false;
    if (zq::isRelease(e) && node->cascadeBoundingBoxWorld().containsPoint({e.x, e.y})) {
      // Turned off before the action runs, so a second lift cannot start another one while the
      // first is still changing the scene.
      layer->buttonsOff();
      ((*layer).*action)();
    }
    return true;
  });
}

void ResultLayer::buttonsOff() {
  restartBtn_->setTouchEnabled(false);
  homeBtn_->setTouchEnabled(false);
}

void ResultLayer::clickHome() {
  zq::playBtnSound();
  zq::audio().stopMusic();
  // The Street way goes straight to the selection scene with a 0.5 s transition. The Title way
  // needs both a stage scene and a scene manager; if either is missing, only the sound and the
  // music stop take effect.
  if (home_ == Home::Street)
    snack::enterSceneFrom(this, "SelScene", nlohmann::json::array(), "MOVEINB", 0.5f);
  else if (snack::stageScene(this) != nullptr && ::SceneMgr != nullptr)
    ::SceneMgr->enterHome();
}

void ResultLayer::clickRestart() {
  zq::playBtnSound();
  // Everything beyond the button sound, the music included, is left to the callback; an empty one
  // is skipped.
  if (restartCall_) restartCall_();
}

void ResultLayer::btnDoAction(const engine::NodePtr& button) {
  button->setVisible(true);
  // Growth starts from the button's present scale and ends at 1, whatever scale build gave it.
  button->runAction(engine::Sequence::create(
      {zq::newEasing(engine::ScaleTo::create(0.5f, 1.3f), "EXPONENTIALOUT"),
       zq::newEasing(engine::ScaleTo::create(0.5f, 1), "BACKOUT")}));
}

void ResultLayer::btnDoAction_() {
  for (const zq::PictureNodePtr& button : {restartBtn_, homeBtn_}) {
    button->setVisible(false);
    btnDoAction(button);
  }
}

float ResultLayer::dropSeconds(engine::Vec2 target, float speed) const {
  const float top = engine::Director::instance().winSize().height +
                    panel_->contentSize().height * panel_->scaleY() / 2;
  return (top - target.y) / speed;
}

void ResultLayer::doAction(engine::Vec2 target, float speed, std::function<void()> landed) {
  const float seconds = dropSeconds(target, speed);
  // Seconds times speed gives back the distance, so this is the same start height that dropSeconds
  // used. The panel keeps its x until the move begins.
  panel_->setPosition(panel_->position().x, target.y + seconds * speed);
  panel_->runAction(
      engine::Sequence::create({engine::DelayTime::create(kDropWait),
                                zq::newEasing(engine::MoveTo::create(seconds, target), "BACKOUT"),
                                engine::CallFunc::create([landed = std::move(landed)] {
                                  if (landed) landed();
                                })}));
}

void ResultLayer::playShowSound(const std::string& file) {
  // Stopping comes first, or it would silence the new sound as well.
  zq::audio().stopAll();
  zq::playSound(file);
}
