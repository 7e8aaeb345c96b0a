#include "src/app/elements/kit/KitLayer.h"

#include "engine/audio/Audio.h"
#include "engine/director/Director.h"
#include "src/app/common/CommonSound.h"

namespace kit {

void darken(engine::ColorLayer& layer, uint8_t alpha) {
  layer.setColor({0, 0, 0});
  layer.setOpacity(alpha);
  layer.setContentSize(engine::Director::instance().winSize());
}

void LoopSound::play(const std::string& file) {
  stop();
  id_ = zq::audio().playEffect(zq::soundFilePath(file), true);
}

void LoopSound::stop() {
  if (id_ < 0) return;
  zq::audio().stopEffect(id_);
  id_ = -1;
}

}  // namespace kit
