/*
 * Builds a hidden pass screen and plays it in two stages. showResult stores the star count, starts
 * the drop, the sounds and the repeating jingle, and binds the next button. When the panel lands,
 * landed adds the stars, starts the confetti and plays the hero's movement. The jingle and the
 * confetti are actions of the layer itself, while each star runs its own.
 */
#include "src/app/elements/kit/PassLayer.h"

#include <algorithm>

#include "engine/action/Actions.h"
#include "engine/particle/ParticleSystem.h"

// Each entry is x, y and rotation within the panel, with the outer two stars tilted by 12 in
// opposite directions.
const std::array<PassLayer::StarPlace, 3> PassLayer::StarConfig = {
    {{79, -19, -12}, {206, -9, 0}, {333, -21, 12}}};

namespace {

const engine::Vec2 kTwinkles[] = {{0, 150},   {120, 280}, {200, 30},
                                  {300, 250}, {400, 150}, {390, 30}};

}  // namespace

std::shared_ptr<PassLayer> PassLayer::create(std::function<void()> restartCall) {
  std::shared_ptr<PassLayer> layer(new PassLayer());
  layer->build({"ui/pindle_sl.png", 80, "common/game_pindle_win/game_pindle_win.ExportJson",
                "game_pindle_win", 0.55f, Home::Street, true},
               std::move(restartCall));
  // Has to follow build, because the twinkles and the next button are added to the panel.
  layer->buildPass();
  layer->setVisible(false);
  return layer;
}

void PassLayer::buildPass() {
  for (const engine::Vec2& at : kTwinkles) {
    zq::PictureNodePtr star = zq::sprite("widget/win_8star.png", at.x, at.y);
    panel()->addChild(star, 1);
    zq::starRotateToAndBlink(star, 1);
  }
  nextBtn_ = zq::sprite("ui/6.png", 490, 160);
  nextBtn_->setScale(0.7f);
  nextBtn_->setVisible(false);
  panel()->addChild(nextBtn_, 2);
  zq::scaleToBigSmall3(nextBtn_, 0.1f);
  showers_ = std::make_unique<kit::Showers>(*this);
}

void PassLayer::btnScaleTo(const engine::NodePtr& node) { zq::scaleToBigSmall3(node, 0.1f, {}, 3); }

void PassLayer::showResult(int startNum, std::function<void()> nextCall) {
  // A show started over a visible one first ends the layer's repeating jingle and confetti
  // actions, which would otherwise run twice.
  if (isVisible()) stopAllActions();
  // The clamp keeps addStar within the three entries of StarConfig: 5 becomes 3 and -1 becomes 0,
  // which adds no stars.
  startNum_ = std::clamp(startNum, 0, kMaxStars);
  setVisible(true);
  const engine::Vec2 place = panel()->position();
  std::weak_ptr<PassLayer> weak = weakSelf<PassLayer>();
  doAction({place.x, place.y - kDropBelow}, kDropSpeed, [weak] {
    if (auto layer = weak.lock()) layer->landed();
  });
  playShowSound("passlayer/win.ogg");
  // The jingle starts with the drop and does not wait for the landing.
  runAction(engine::RepeatForever::create(
      engine::Sequence::create({engine::CallFunc::create([] { zq::playSound("ui/game_tx_.ogg"); }),
                                engine::DelayTime::create(3)})));
  // An empty callback leaves the button as it is, so after the first build it stays hidden.
  if (nextCall) {
    nextBtn_->setVisible(true);
    zq::touchEvent1(nextBtn_,
                    [nextCall = std::move(nextCall)](const engine::TouchEvent&) { nextCall(); });
  }
}

void PassLayer::landed() {
  addStar_();
  addRibbon();
  hero()->play("win");
}

void PassLayer::addStar_() {
  for (int k = 1; k <= startNum_; ++k) addStar(k);
}

void PassLayer::addStar(int k) {
  // Stars are numbered from 1, the table from 0.
  const StarPlace& place = StarConfig[size_t(k - 1)];
  zq::PictureNodePtr star = zq::sprite("ui/JS_xx.png", place.x, place.y);
  star->setRotation(place.rotation);
  star->setOpacity(100);
  star->setVisible(false);
  star->setScale(1.5f);
  panel()->addChild(star);
  stars_.push_back(star);
  engine::NodeWeak weak = star;
  // The wait grows with the number: star 3 stays hidden for 1.4 s, then fades from 100 to 255 and
  // shrinks from 1.5 to 1, settling at 2.1 s as its sound plays.
  star->runAction(engine::Sequence::create(
      {engine::DelayTime::create(kStarStep * float(k - 1)), engine::Show::create(),
       engine::Spawn::create(
           {engine::FadeTo::create(kStarStep, 255), engine::ScaleTo::create(kStarStep, 1)}),
       engine::CallFunc::create([weak] {
         engine::NodePtr node = weak.lock();
         if (!node) return;
         const engine::Size size = node->contentSize();
         if (auto emitter =
                 engine::ParticleSystem::create(zq::getPicPath("particle/star11.plist"))) {
           // Half the star's own size puts the burst at its middle, and z -1 draws it behind the
           // star.
           emitter->setPosition(size.width / 2, size.height / 2);
           emitter->setAutoRemoveOnFinish(true);
           node->addChild(emitter, -1);
         }
         zq::playSound("passlayer/start_touch.ogg");
         // The endless pulse is started as a separate action from the last step, since it never
         // finishes; it swings between scale 1 and 1.2 every 2 s.
         node->runAction(engine::RepeatForever::create(engine::Sequence::create(
             {engine::ScaleTo::create(1, 1.2f), engine::ScaleTo::create(1, 1)})));
       })}));
}

void PassLayer::addRibbon() { showers_->start(*this); }
