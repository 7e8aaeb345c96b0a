/*
 * Sets up the seagull wholly in its constructor: it loads the armature, places it by screen
 * fractions and starts one endless action.
 */
#include "src/app/utils/decor/Haiou.h"

#include "engine/action/Actions.h"
#include "src/app/common/CommonAction.h"
#include "src/app/utils/decor/DecorCommon.h"
#include "src/config.h"

Haiou::Haiou(const HaiouRecord& record) : record_(record) {
  decor::reregisterArmatureFile(kArmatureFile);
  initArmature("game_lumaq_BH_haiou");
  setPosition(CONFIG_SCREEN_WIDTH * record.xRecent, CONFIG_SCREEN_HEIGHT * record.yRecent);
  setScale(double(record.scale));
  play("BH_haiou");
  // A round lasts 9 + 1 + 1.5 = 11.5 s, as kPeriod says. The scale is restored while the opacity
  // is 0, so the jump in size is not seen.
  runAction(engine::RepeatForever::create(zq::sequence({
      engine::Spawn::create({engine::ScaleTo::create(9, 0), engine::FadeTo::create(9, 0)}),
      engine::DelayTime::create(1),
      engine::CallFunc::create([this] { setScale(double(record_.scale)); }),
      engine::FadeTo::create(1.5f, 255),
  })));
}

std::shared_ptr<Haiou> Haiou::create(const HaiouRecord& record) {
  return std::shared_ptr<Haiou>(new Haiou(record));
}
