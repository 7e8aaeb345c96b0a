/*
 * The scene hears of a drag three times: beSelect on the press, then foodSel and unSelect on the
 * release. Moves in between only shift the carried picture, by the finger's step in node space. A
 * cancelled touch is reported like a release.
 */
#include "src/app/gameobject/sushifood2.h"

#include "src/app/elements/RunningScene.h"

std::shared_ptr<sushifood2> sushifood2::create(const food::Record& record) {
  std::shared_ptr<sushifood2> self = food::create<sushifood2>(record);
  self->btn->setOpacity(0);
  return self;
}

void sushifood2::onTouch(const engine::TouchEvent& event) {
  if (event.phase == engine::TouchPhase::Began) {
    dragPicture->setVisible(true);
    snack::callScene<SushiCalls>(this, [this](SushiCalls& s) { s.beSelect(*this); });
  } else if (event.phase == engine::TouchPhase::Moved) {
    const engine::Vec2 step =
        convertToNodeSpace({event.x, event.y}) - convertToNodeSpace({event.prevX, event.prevY});
    dragPicture->setPosition(dragPicture->position() + step);
  } else {
    // Taken before putBack, while the picture is still where the finger left it.
    const engine::Vec2 centre = convertToWorldSpace(dragPicture->position());
    snack::callScene<FoodSelCalls>(this, [&](FoodSelCalls& s) { s.foodSel(name, centre); });
    putBack();
    snack::callScene<SushiCalls>(this, [](SushiCalls& s) { s.unSelect(); });
  }
}
