// Pieces shared by the kit's full-screen layers.
#pragma once

#include <cstdint>

#include "engine/scene/ColorLayer.h"

namespace kit {

// Makes the layer a black screen-sized layer at that alpha (of 255), shown.
void darken(engine::ColorLayer& layer, uint8_t alpha);

}  // namespace kit
