/*
 * Builds a dark fail screen with its controls hidden, then reveals and animates them when shows is
 * called. Both buttons go through one guarded handler that clears open_ and then runs the member
 * function given to makeButton. The loop's handle lives in loopSound_ from shows until a click
 * forgets it or onExit stops it. build runs after construction because the button handlers need a
 * weak handle, which exists only once a shared_ptr owns the layer.
 */
#include "src/app/elements/kit/CommonFaile.h"

#include "engine/action/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "src/app/elements/RunningScene.h"
#include "src/app/elements/kit/KitLayer.h"

namespace {

engine::Size screen() { return engine::Director::instance().winSize(); }

}  // namespace

CommonFaile::CommonFaile() { kit::darken(*this, 200); }

std::shared_ptr<CommonFaile> CommonFaile::create() {
  std::shared_ptr<CommonFaile> layer(new CommonFaile());
  layer->build();
  return layer;
}

void CommonFaile::build() {
  const float cx = screen().width / 2, cy = screen().height / 2;
  recom_ = RecomView::create(1);
  addChild(recom_);
  again_ = makeButton("tarvolink_ui/Game2_tarvolink_ui7.png", cx + 230, &CommonFaile::clickAgain);
  back_ = makeButton("tarvolink_ui/Game2_tarvolink_ui1.png", cx - 230, &CommonFaile::clickBack);
  runner_ = CreateArmatureEx::create("game_tarvolink2_cyb_fail");
  runner_->setVisible(false);
  runner_->setPosition(1.1f * screen().width, cy);
  runner_->setScale(0.5);
  runner_->play("game_tarvolink2_cyb_fail");
  runner_->setSpeedScale(1.3f);
  addChild(runner_);
}

zq::PictureNodePtr CommonFaile::makeButton(const std::string& path, float x,
                                           void (CommonFaile::*action)()) {
  zq::PictureNodePtr button = zq::sprite(path, x, 0.55f * screen().height / 2);
  button->setVisible(false);
  addChild(button);
  zq::scaleToBigSmall3(button, 0.1f);
  // The button is a child of the layer, so a strong handle in its handler would let the layer keep
  // itself alive.
  std::weak_ptr<CommonFaile> weak = weakSelf<CommonFaile>();
  zq::touchEvent1(button, [weak, action](const engine::TouchEvent&) {
    auto layer = weak.lock();
    if (!layer || !layer->open_) return;
    // Cleared before the action runs, so a tap on the other button during the scene change finds
    // the guard shut.
    layer->open_ = false;
    ((*layer).*action)();
  });
  return button;
}

void CommonFaile::shows() {
  recom_->showIconView();
  again_->setVisible(true);
  back_->setVisible(true);
  runner_->setVisible(true);
  move();
  loopSound_.play(kLoop);
}

void CommonFaile::move() {
  const float cy = screen().height / 2, width = screen().width;
  std::weak_ptr<CreateArmatureEx> runner = runner_;
  auto flip = [runner](bool flipped) {
    return engine::CallFunc::create([runner, flipped] {
      if (auto node = runner.lock()) node->setFlippedX(flipped);
    });
  };
  // The first leg is shorter than the later ones but takes the same 6 s. On a screen 1000 wide the
  // runner covers 1100 to -250 first, then -250 to 1400 and back. It turns only at the ends, both
  // beyond the screen's edges.
  runner_->runAction(engine::RepeatForever::create(engine::Sequence::create(
      {engine::MoveTo::create(kRunSeconds, {-250, cy}), flip(true),
       engine::MoveTo::create(kRunSeconds, {1.4f * width, cy}), flip(false)})));
}

void CommonFaile::clickAgain() {
  zq::audio().stopMusic();
  zq::audio().stopAll();
  // stopAll has already ended the loop, so dropping the handle turns the later stop in onExit into
  // a no-op.
  loopSound_.forget();
  zq::playBtnSound();
  // The cast gives null for a missing scene and for one that is not a GameScene, and the tap then
  // ends here.
  auto* scene = dynamic_cast<GameScene*>(snack::stageScene(this));
  if (scene == nullptr) return;
  // A scene that was not made with a short name is entered again by its entry's name.
  const std::string name = !scene->fullname.empty() ? scene->fullname : scene->ALL_ARGS.name;
  if (name.empty()) {
    engine::logError("CommonFaile: the running scene has no name to enter again");
    return;
  }
  snack::enterSceneFrom(this, name, nlohmann::json::array(), "MOVEINB", 0.5f);
}

void CommonFaile::clickBack() {
  zq::audio().stopAll();
  zq::audio().stopMusic();
  loopSound_.forget();
  zq::playBtnSound();
  snack::enterSceneFrom(this, "SelScene", nlohmann::json::array(), "MOVEINB", 0.5f);
}

void CommonFaile::onExit() {
  loopSound_.stop();
  engine::ColorLayer::onExit();
}
