// Stand-in scenes, drawn with a colour layer and a text picture.
#include "src/app/scenes/StandInScene.h"

#include <SDL_ttf.h>

#include <functional>
#include <vector>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/render/Texture.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Sprite.h"
#include "src/app/tips/HomeBtn.h"

namespace {

const char* const kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The text as a white-on-clear picture, or null when no font is available.
engine::TexturePtr textTexture(const std::string& text, int pointSize) {
  if (TTF_WasInit() == 0 && TTF_Init() != 0) {
    engine::logError(std::string("StandInScene: no text rendering: ") + TTF_GetError());
    return nullptr;
  }
  TTF_Font* font = TTF_OpenFont(kFontPath, pointSize);
  if (font == nullptr) {
    engine::logError(std::string("StandInScene: cannot open font ") + kFontPath);
    return nullptr;
  }
  SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
  TTF_CloseFont(font);
  if (rendered == nullptr) return nullptr;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(rendered);
  if (rgba == nullptr) return nullptr;
  std::vector<uint8_t> pixels(static_cast<size_t>(rgba->w) * rgba->h * 4);
  for (int y = 0; y < rgba->h; ++y) {
    const auto* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
    std::copy(row, row + rgba->w * 4, pixels.begin() + static_cast<size_t>(y) * rgba->w * 4);
  }
  auto texture = engine::Texture::fromPixels(rgba->w, rgba->h, std::move(pixels), "text:" + text);
  SDL_FreeSurface(rgba);
  return texture;
}

// A calm colour that differs from scene to scene.
engine::Color4B backgroundFor(const std::string& name) {
  const size_t h = std::hash<std::string>{}(name);
  return engine::Color4B{static_cast<uint8_t>(60 + h % 90),
                         static_cast<uint8_t>(60 + (h >> 8) % 90),
                         static_cast<uint8_t>(60 + (h >> 16) % 90), 255};
}

}  // namespace

std::string StandInScene::caption(const SceneEntry& entry) {
  return entry.name + "  " + entry.args.dump();
}

StandInScene::StandInScene(const SceneEntry& entry, const std::string& homeScene) {
  setName(entry.name);
  const engine::Size size = engine::Director::instance().winSize();
  addChild(engine::ColorLayer::create(backgroundFor(entry.name), size), 0, "background");
  if (engine::TexturePtr text = textTexture(caption(entry), 28)) {
    engine::SpritePtr label = engine::Sprite::create(text);
    label->setPosition(size.width / 2, size.height / 2);
    addChild(label, 1, "caption");
  }
  if (!homeScene.empty()) addChild(HomeBtn::create(homeScene), 2, "homeBtn");
}

std::shared_ptr<StandInScene> StandInScene::create(const SceneEntry& entry,
                                                   const std::string& homeScene) {
  return std::make_shared<StandInScene>(entry, homeScene);
}

void registerStandInScene(const std::string& name, const std::string& homeScene) {
  registerScene(SceneClass{name,
                           [homeScene](const SceneEntry& entry) -> engine::ScenePtr {
                             return StandInScene::create(entry, homeScene);
                           },
                           nullptr, nullptr});
}
