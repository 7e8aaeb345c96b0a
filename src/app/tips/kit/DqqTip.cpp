/*
 * Adds one unscaled picture to a tip made from its settings.
 */
#include "src/app/tips/kit/DqqTip.h"

std::shared_ptr<DqqTip> DqqTip::create() {
  auto tip = make<DqqTip>(TipConfig::dqqConfig().dqqBase);
  tip->addToPanel(TipConfig::dqqConfig().dqqSprite.dqqFinger, 420, 200);
  return tip;
}
