/*
 * Makes the tip and adds one picture at the default scale.
 */
#include "src/app/tips/kit/CzqTip.h"

std::shared_ptr<CzqTip> CzqTip::create() {
  auto tip = make<CzqTip>(TipConfig::czqConfig().czqBase);
  tip->addToPanel(TipConfig::czqConfig().czqSprite.czqFinger, 420, 200);
  return tip;
}
