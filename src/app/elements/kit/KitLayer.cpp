#include "src/app/elements/kit/KitLayer.h"

#include "engine/director/Director.h"

namespace kit {

void darken(engine::ColorLayer& layer, uint8_t alpha) {
  layer.setColor({0, 0, 0});
  layer.setOpacity(alpha);
  layer.setContentSize(engine::Director::instance().winSize());
}

}  // namespace kit
