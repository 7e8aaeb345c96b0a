/*
 * Supplies the dark background, the repeating confetti and the single looping sound that
 * full-screen layers share. Showers creates its two emitters as children of the layer, and start
 * then fires them from an action on the layer it is given.
 */
#include "src/app/elements/kit/KitLayer.h"

#include "engine/action/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/director/Director.h"
#include "src/app/common/CommonSound.h"

namespace kit {

void darken(engine::ColorLayer& layer, uint8_t alpha) {
  layer.setColor({0, 0, 0});
  layer.setOpacity(alpha);
  layer.setContentSize(engine::Director::instance().winSize());
}

Showers::Showers(engine::Node& layer) {
  const engine::Size win = engine::Director::instance().winSize();
  // The band starts at the top edge: on a screen 640 high it spans y 640 to 790.
  const engine::Rect band{0, win.height, win.width, 150};
  first_ = Ribbon::create(1, band, 0.6f, 400, 280);
  second_ = Ribbon::create(2, band, 0.6f, 400, 280);
  for (const auto& shower : {first_, second_})
    if (shower) layer.addChild(shower, 10);
}

void Showers::start(engine::Node& layer) {
  std::weak_ptr<Ribbon> first = first_, second = second_;
  layer.runAction(engine::RepeatForever::create(
      engine::Sequence::create({engine::CallFunc::create([first, second] {
                                  for (const auto& weak : {first, second})
                                    if (auto shower = weak.lock()) shower->genRibbon_();
                                }),
                                engine::DelayTime::create(kEvery)})));
}

void LoopSound::play(const std::string& file) {
  // Only one handle is kept, so a loop still playing must end before its handle is overwritten, or
  // nothing here could stop it.
  stop();
  id_ = zq::audio().playEffect(zq::soundFilePath(file), true);
}

void LoopSound::stop() {
  // Any negative handle counts as nothing playing, which makes repeated stops harmless.
  if (id_ < 0) return;
  zq::audio().stopEffect(id_);
  id_ = -1;
}

}  // namespace kit
