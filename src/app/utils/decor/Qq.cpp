/*
 * Configures a TapReactCritter that reacts on two named bones, and gives it no record because
 * create places it from the screen size before calling init.
 */
#include "src/app/utils/decor/Qq.h"

#include "src/config.h"

namespace {

TapReactRow memberRow() {
  TapReactRow row;
  row.className = "Qq";
  row.armature = "Game2_drevol_ZT4_qq";
  row.idle = "ZT4_qq_01";
  row.reactions = {"ZT4_qq_02"};
  row.waits = {0.2f};
  row.sound = "game2/game_yx_qq.ogg";
  row.areas = TapReactRow::Areas::Bones;
  row.bones = {"Layer34", "Layer33"};
  row.retestRelease = true;
  row.placement = TapReactRow::Placement::Owner;
  return row;
}

}  // namespace

Qq::Qq(const QqRecord& record)
    : TapReactCritter(memberRow(), std::nullopt), posX(record.posX), posY(record.posY) {}

std::shared_ptr<Qq> Qq::create(const QqRecord& record) {
  std::shared_ptr<Qq> self(new Qq(record));
  // Hung by its top-left corner near the top right of the screen, sized to the screen width.
  const float width = CONFIG_SCREEN_WIDTH, height = CONFIG_SCREEN_HEIGHT;
  self->setAnchorPoint({0, 1});
  self->setScale(0.6 * width / MAX_PIC_WIDTH);
  // The anchor sits slightly above the screen: at 1000 by 500 it lands at (820, 510), 10 units
  // over the top edge.
  self->setPosition(0.82f * width, 1.02f * height);
  self->init();
  return self;
}
