/*
 * Builds a picture with its food items as children, so that sliding the picture carries them all
 * along.
 */
#include "src/app/gameobject/cabinet.h"

#include "engine/action/Actions.h"
#include "src/app/config/CookConfig.h"

std::shared_ptr<cabinet> cabinet::create() {
  std::shared_ptr<cabinet> self(new cabinet());
  self->picture = zq::sprite(kPicture);
  self->picture->setPosition(kPicturePos);
  self->addChild(self->picture);
  int i = 1;
  for (const food::Record& record : CookConfig::ChaoCai_cabinet) {
    foodPtr item = food::create(record);
    item->setPosition(itemPlace(i++));
    item->setName(record.name);
    self->picture->addChild(item);
    self->foods.push_back(item);
  }
  return self;
}

engine::Vec2 cabinet::itemPlace(int i) {
  // Integer division pairs the items into rows: item 1 lands at (177, 70), item 2 at (77, 70) and
  // item 3 at (177, 210).
  return {77.0f + float(i % 2) * 100.0f, float((i + 1) / 2) * 140.0f - 70.0f};
}

void cabinet::hideCabinet() {
  for (const foodPtr& item : foods) item->touchDisable();
  picture->runAction(engine::MoveBy::create(kSlideSeconds, {-kSlide, 0}));
}
