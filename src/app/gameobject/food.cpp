/*
 * Builds a tappable food picture and passes a touch on it to the item's scene through foodSel.
 */
#include "src/app/gameobject/food.h"

#include "src/app/elements/RunningScene.h"
#include "src/app/scenes/KitchenScene.h"

// The picture must exist before touch runs, because the handler is installed on it.
void food::init(const Record& record) {
  name = record.name;
  path = record.path;
  btn = zq::sprite(path);
  addChild(btn);
  touch();
}

void food::touch() {
  // Held weakly, so the picture's handler does not keep its own parent alive.
  std::weak_ptr<food> weak = weakSelf<food>();
  kitchen::onTouchDown(btn, [weak](const engine::TouchEvent&) {
    std::shared_ptr<food> self = weak.lock();
    if (!self) return;
    const engine::Vec2 point = self->btn->convertToWorldSpace(kReportPoint);
    snack::callScene<FoodSelCalls>(self.get(),
                                   [&](FoodSelCalls& scene) { scene.foodSel(self->name, point); });
  });
}

void food::touchDisable() { btn->setTouchEnabled(false); }
