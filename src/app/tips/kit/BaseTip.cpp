/*
 * Puts up a panel with a start button and, after the first tap, plays a timed ready/GO sequence
 * that ends by asking the scene to start the game. init builds the nodes, clickStart lets one tap
 * through, and show schedules the steps on the scene. Later steps use the pictures that earlier
 * steps stored in the tip, so their order matters.
 */
#include "src/app/tips/kit/BaseTip.h"

#include "engine/action/Actions.h"
#include "engine/director/Director.h"
#include "src/app/elements/RunningScene.h"
#include "src/app/tips/kit/DialogSceneHooks.h"

std::shared_ptr<BaseTip> BaseTip::create(const TipConfig::TipSettings& config) {
  return make<BaseTip>(config);
}

void BaseTip::init(const TipConfig::TipSettings& config) {
  setColor({0, 0, 0});
  setOpacity(50);
  const engine::Size size = engine::Director::instance().winSize();
  setContentSize(size);
  // Slightly off the middle: at a height of 640 the centre is at 1.1 * 640 / 2 = 352 instead of
  // 320.
  panel_ = zq::sprite(config.bgname, size.width / 2, 1.1f * size.height / 2);
  addChild(panel_);
  start_ = zq::sprite(config.startName, 360, 40);
  start_->setScale(1.2f);
  panel_->addChild(start_, 1);
  zq::scaleToBigSmall3(start_, 0.1f);
  std::weak_ptr<BaseTip> weak = weakSelf<BaseTip>();
  zq::touchEvent1(start_, [weak](const engine::TouchEvent&) {
    if (auto tip = weak.lock()) tip->clickStart();
  });
}

zq::PictureNodePtr BaseTip::addToPanel(const std::string& path, float x, float y, float scale) {
  zq::PictureNodePtr picture = zq::sprite(path, x, y);
  picture->setScale(scale);
  panel_->addChild(picture);
  return picture;
}

void BaseTip::clickStart() {
  // Nothing sets open_ again, so a tip can be started by tap only once.
  if (!open_) return;
  open_ = false;
  start_->setVisible(false);
  show();
  zq::playBtnSound();
}

zq::PictureNodePtr BaseTip::popPicture(const std::string& path) {
  const engine::Size size = contentSize();
  zq::PictureNodePtr picture = zq::sprite(path, size.width / 2, size.height / 2);
  picture->setScale(0.3f);
  addChild(picture);
  return picture;
}

void BaseTip::show() {
  panel_->setVisible(false);
  engine::Scene* scene = snack::stageScene(this);
  // Off stage there is nothing to run the sequence on: the panel is hidden, but no picture pops
  // and startGame is not called.
  if (scene == nullptr) return;
  std::weak_ptr<BaseTip> weak = weakSelf<BaseTip>();
  // A step of the sequence that needs the tip: skipped once the tip is gone.
  auto onTip = [weak](void (*step)(BaseTip&)) {
    // step is a plain function pointer, so the lambdas given to onTip cannot capture and get the
    // tip as their argument.
    return engine::CallFunc::create([weak, step] {
      if (auto tip = weak.lock()) step(*tip);
    });
  };
  // The pictures' own actions run beside this sequence and add no time to it; only the delays do.
  // Ready pops at 0 s and fades from 0.8 s, GO pops at 1.1 s and fades from 1.4 s, and the end
  // comes at 0.8 + 0.3 + 0.3 + 0.3 = 1.7 s.
  scene->runAction(engine::Sequence::create({
      onTip([](BaseTip& tip) {
        tip.reday = tip.popPicture("tarvolink_ts_ui/reday.png");
        tip.reday->runAction(engine::Sequence::create(
            {engine::ScaleTo::create(0.25f, 0.9f), engine::ScaleTo::create(0.1f, 0.8f),
             engine::CallFunc::create([] { zq::playSound("sound/cyb_03.ogg"); })}));
      }),
      engine::DelayTime::create(0.8f),
      onTip([](BaseTip& tip) { tip.reday->runAction(engine::FadeOut::create(0.3f)); }),
      engine::DelayTime::create(0.3f),
      onTip([](BaseTip& tip) {
        tip.go = tip.popPicture("tarvolink_ts_ui/GO!.png");
        tip.go->runAction(engine::Sequence::create(
            {engine::ScaleTo::create(0.25f, 0.9f), engine::ScaleTo::create(0.1f, 0.8f)}));
      }),
      engine::DelayTime::create(0.3f),
      onTip([](BaseTip& tip) { tip.go->runAction(engine::FadeOut::create(0.3f)); }),
      engine::DelayTime::create(0.3f),
      onTip([](BaseTip& tip) { tip.setVisible(false); }),
      engine::CallFunc::createWithNode([](engine::Node* stage) {
        snack::callScene<hook::StartGame>(stage, [](hook::StartGame& host) { host.startGame(); });
      }),
  }));
}
