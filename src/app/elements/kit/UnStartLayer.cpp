/*
 * Shows a start button over two hidden pictures and, once the button is touched, runs one timed
 * sequence on the layer. The button's handler holds the host's callback and hands it to
 * countdownStart, which calls it as the last step. countdownStart can also be called directly, but
 * it does not hide the button itself.
 */
#include "src/app/elements/kit/UnStartLayer.h"

#include "engine/action/Actions.h"
#include "engine/director/Director.h"
#include "src/app/elements/kit/KitLayer.h"

UnStartLayer::UnStartLayer() { kit::darken(*this, 50); }

std::shared_ptr<UnStartLayer> UnStartLayer::create(std::function<void()> callBack) {
  std::shared_ptr<UnStartLayer> layer(new UnStartLayer());
  layer->build(std::move(callBack));
  return layer;
}

void UnStartLayer::build(std::function<void()> callBack) {
  const engine::Size win = engine::Director::instance().winSize();
  const float cx = win.width / 2, cy = win.height / 2;
  ready_ = zq::sprite("ui/lumaq_ui_go4.png", cx, cy);
  ready_->setVisible(false);
  addChild(ready_);
  go_ = zq::sprite("ui/lumaq_ui_go.png", cx, cy);
  go_->setVisible(false);
  go_->setScale(1.1f);
  addChild(go_);
  startBtn_ = zq::sprite("ui/8.png", cx, cy);
  addChild(startBtn_);
  zq::scaleToBigSmall3(startBtn_, 0.15f);
  std::weak_ptr<UnStartLayer> weak = weakSelf<UnStartLayer>();
  zq::touchEvent2(startBtn_, [weak, callBack = std::move(callBack)](const engine::TouchEvent& e) {
    auto layer = weak.lock();
    // Only the touch-down counts. Returning false leaves the touch unclaimed, so the handler does
    // not need its later phases.
    if (!layer || e.phase != engine::TouchPhase::Began) return false;
    zq::playBtnSound();
    layer->startBtn_->setVisible(false);
    layer->countdownStart(callBack);
    return false;
  });
}

void UnStartLayer::appear(const zq::PictureNodePtr& picture, float time) {
  picture->setVisible(true);
  // Scaling and fading run together from the picture's present values; go_, for example, goes from
  // the 1.1 set in build to 0.5.
  picture->runAction(engine::Spawn::create(
      {engine::ScaleTo::create(time, 0.5f), engine::FadeTo::create(time, 255)}));
}

void UnStartLayer::countdownStart(std::function<void()> callBack) {
  // Ready shows at 0 s, go at 1.0 s, and the layer hides at 1.8 s, just before the callback. The
  // pictures animate on their own nodes for 0.3 and 0.4 s, so the delays here do not wait for
  // them, but each effect ends within its delay.
  runAction(engine::Sequence::create(
      {engine::CallFunc::create([this] {
         appear(ready_, 0.3f);
         zq::playSound("common/ready.ogg");
       }),
       engine::DelayTime::create(kReadySeconds), engine::CallFunc::create([this] {
         ready_->setVisible(false);
         appear(go_, 0.4f);
         zq::playSound("common/go.ogg");
       }),
       engine::DelayTime::create(kGoSeconds), engine::CallFunc::create([this, callBack] {
         setVisible(false);
         if (callBack) callBack();
       })}));
}
