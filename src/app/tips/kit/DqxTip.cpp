/*
 * Makes the tip and adds one picture, shrunk to 0.28, to its panel.
 */
#include "src/app/tips/kit/DqxTip.h"

std::shared_ptr<DqxTip> DqxTip::create() {
  auto tip = make<DqxTip>(TipConfig::dqxConfig().dqxBase);
  tip->addToPanel(TipConfig::dqxConfig().dqxSprite.dqxFinger2, 640, 50, 0.28f);
  return tip;
}
