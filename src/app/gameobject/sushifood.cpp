/*
 * A press asks the scene for a slot, and the answer decides the rest. With a slot, fly starts a
 * move that ends in land; without one, refused_ makes the release put the picture back. The
 * button's touch is off from fly to land, so a second press cannot start another flight meanwhile.
 */
#include "src/app/gameobject/sushifood.h"

#include "engine/action/Actions.h"
#include "engine/director/Director.h"
#include "src/app/common/CommonTouch.h"
#include "src/app/elements/RunningScene.h"

std::shared_ptr<sushifood> sushifood::create(const food::Record& record) {
  return food::create<sushifood>(record);
}

void sushifood::onTouch(const engine::TouchEvent& event) {
  if (event.phase == engine::TouchPhase::Began) {
    dragPicture->setVisible(true);
    std::optional<engine::Vec2> slot;
    if (SushiCalls* scene = snack::sceneOf<SushiCalls>(this)) slot = scene->getfoodPoint();
    refused_ = !slot;
    if (slot) fly(*slot);
  } else if (zq::isRelease(event) && refused_) {
    // A release after a granted slot is skipped, since land does the putBack.
    putBack();
  }
}

void sushifood::fly(engine::Vec2 slot) {
  snack::callScene<SushiCalls>(this, [](SushiCalls& s) { s.hideTip2(); });
  btn->setTouchEnabled(false);
  // The picture's centre is its position: the move brings the centre onto the slot.
  dragPicture->runAction(engine::Sequence::create({
      engine::MoveTo::create(kFlightSeconds, convertToNodeSpace(slot)),
      engine::CallFunc::create([this] { land(); }),
  }));
}

void sushifood::land() {
  putBack();
  btn->setTouchEnabled(true);
  const engine::Size screen = engine::Director::instance().winSize();
  // On a 1000 by 600 screen this gives (400, 200), whichever slot was flown to.
  const engine::Vec2 point = engine::Vec2{screen.width / 2, screen.height / 2} + kLandingOffset;
  snack::callScene<FoodSelCalls>(this, [&](FoodSelCalls& s) { s.foodSel(name, point); });
}
