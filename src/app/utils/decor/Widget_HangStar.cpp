/*
 * Hangs a star picture on a rope picture, both named by one configuration row, and sets the rope
 * swinging.
 */
#include "src/app/utils/decor/Widget_HangStar.h"

#include "src/app/common/Common.h"
#include "src/app/config/decor/WidgetConfig.h"
#include "src/app/utils/decor/WidgetPicture.h"

std::shared_ptr<HangStar> HangStar::create(int loadID, Swing swing_param) {
  const WidgetConfig::HangStarRow* row =
      WidgetConfig::rowAt(WidgetConfig::getWidget_HangStarConfig(), loadID, "HangStar");
  if (!row) return nullptr;
  std::shared_ptr<HangStar> self(new HangStar());
  decor::wearPicture(*self, row->rope);
  // Replaces the centred anchor from wearPicture(), so the rope pivots at its top.
  self->setAnchorPoint({0.5f, 1});
  // Half the width at height 0 is the rope's lower end; as a child, the star swings with it.
  self->star_ = zq::getPackSprite(row->star, self->contentSize().width / 2, 0.0f);
  self->addChild(self->star_);
  zq::swingRotateTo(self, swing_param.duration, swing_param.angle, swing_param.rate);
  return self;
}
