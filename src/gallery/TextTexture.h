// Text drawn into a picture (white on clear, DejaVu Sans) for captions of development
// scenes.
#pragma once

#include <string>

#include "engine/render/Texture.h"

// The text as a white-on-clear picture of that point size; null, with an error line, when
// no font is available.
engine::TexturePtr textTexture(const std::string& text, int pointSize);
