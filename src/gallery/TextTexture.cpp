/*
 * Renders a line of white text with SDL_ttf into a texture of tightly packed RGBA pixels,
 * returning null when the library, the font or the rendering fails.
 */
#include "src/gallery/TextTexture.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <vector>

#include "engine/base/Log.h"

namespace {

const char* const kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

}  // namespace

engine::TexturePtr textTexture(const std::string& text, int pointSize) {
  if (TTF_WasInit() == 0 && TTF_Init() != 0) {
    engine::logError(std::string("text: no text rendering: ") + TTF_GetError());
    return nullptr;
  }
  TTF_Font* font = TTF_OpenFont(kFontPath, pointSize);
  if (font == nullptr) {
    engine::logError(std::string("text: cannot open font ") + kFontPath);
    return nullptr;
  }
  SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
  TTF_CloseFont(font);
  if (rendered == nullptr) return nullptr;
  // ABGR8888 names the order within a 32-bit value; on a little-endian machine the bytes lie in
  // memory as R, G, B, A.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(rendered);
  if (rgba == nullptr) return nullptr;
  std::vector<uint8_t> pixels(static_cast<size_t>(rgba->w) * rgba->h * 4);
  for (int y = 0; y < rgba->h; ++y) {
    // SDL may pad its rows, so pitch can exceed w * 4; copying row by row leaves the padding out.
    const auto* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
    std::copy(row, row + rgba->w * 4, pixels.begin() + static_cast<size_t>(y) * rgba->w * 4);
  }
  auto texture = engine::Texture::fromPixels(rgba->w, rgba->h, std::move(pixels), "text:" + text);
  SDL_FreeSurface(rgba);
  return texture;
}
