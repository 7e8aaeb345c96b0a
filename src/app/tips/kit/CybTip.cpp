/*
 * Makes a tip from its settings record, then adds two pictures and an armature playing "sz" to the
 * panel.
 */
#include "src/app/tips/kit/CybTip.h"

#include "engine/director/Director.h"
#include "src/app/elements/CreateArmatureEx.h"

std::shared_ptr<CybTip> CybTip::create() {
  const TipConfig::CybTable& config = TipConfig::cybConfig();
  auto tip = make<CybTip>(config.cybBase);
  const engine::Size screen = engine::Director::instance().winSize();
  // The screen-derived point counts in the panel's space: a 960 by 640 screen gives (495, 640).
  tip->addToPanel(config.cybSprite.coinSprite, screen.width / 2 + 15, screen.height, 0.61f);
  tip->addToPanel(config.cybSprite.cupSprite, 370, 85, 0.9f);
  auto finger = zq::armature(config.cybSprite.finger);
  finger->setAnchorPoint({0, 0});
  finger->setPosition(500, 0);
  finger->setScale(0.25);
  finger->play("sz");
  tip->panel()->addChild(finger);
  return tip;
}
