/*
 * Gives a food item its hidden carried picture and passes touches on btn to the subclass's
 * onTouch.
 */
#include "src/app/gameobject/shushifood.h"

#include "engine/base/Log.h"
#include "src/app/config/CookConfig.h"

void shushifood::touch() {
  // A repeated call keeps the picture and only installs the handler again. An item without an
  // entry in the table falls back on its own path.
  if (!dragPicture) {
    auto carried = CookConfig::sushifoodDrag.find(name);
    if (carried == CookConfig::sushifoodDrag.end())
      engine::logError("shushifood: no carried picture for '" + name + "'");
    dragPicture = zq::sprite(carried == CookConfig::sushifoodDrag.end() ? path : carried->second);
    dragPicture->setVisible(false);
    addChild(dragPicture, 1, "dragPicture");
  }
  std::weak_ptr<shushifood> weak = weakSelf<shushifood>();
  zq::touchEvent2(btn, [weak](const engine::TouchEvent& event) {
    std::shared_ptr<shushifood> self = weak.lock();
    if (!self) return false;
    self->onTouch(event);
    return true;
  });
}

void shushifood::putBack() {
  // Actions stop first, or an unfinished flight would go on moving the picture.
  dragPicture->stopAllActions();
  dragPicture->setVisible(false);
  dragPicture->setPosition(0, 0);
}
