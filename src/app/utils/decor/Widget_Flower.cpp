/*
 * Builds a picture node that rocks about its foot between two absolute angles.
 */
#include "src/app/utils/decor/Widget_Flower.h"

#include "engine/action/Actions.h"
#include "src/app/common/CommonAction.h"
#include "src/app/utils/decor/DecorCommon.h"
#include "src/app/utils/decor/WidgetPicture.h"

std::shared_ptr<Flower> Flower::create(const std::string& fileName, std::optional<float> time,
                                       std::optional<float> rotation) {
  std::shared_ptr<Flower> self(new Flower(time, rotation));
  decor::wearPicture(*self, fileName);
  // Must follow wearPicture, which centres the anchor.
  self->setAnchorPoint({0.5f, 0});
  self->startSwing();
  return self;
}

engine::ActionPtr Flower::getFlowerAction() const {
  if (!time_ || !rotation_) return nullptr;
  // With 10 degrees and 2 s, the first turn covers 0 to 10; later ones cover 20 degrees in the
  // same time.
  return engine::RepeatForever::create(
      zq::sequence({engine::RotateTo::create(*time_, *rotation_),
                    engine::RotateTo::create(*time_, -*rotation_)}));
}

void Flower::startSwing() {
  // In place of a swing already running.
  if (engine::ActionPtr swing = getFlowerAction()) decor::replaceCycle(*this, swing);
}
