/*
 * Turns asset names into repeatable colours and draws flat boxes and text onto SDL surfaces, which
 * are then saved. A hash of the folder and name picks a hue, and the kind sets saturation and
 * lightness, so no colour table is needed. The surface helpers keep no state. LabelFont holds its
 * opened fonts for its whole life and guards them with a mutex. Both save functions create the
 * parent folder first and report failure through an optional error string.
 */
#include "tools/art/Paint.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace art {

uint32_t hashText(std::string_view text) {
  uint32_t h = 2166136261u;
  // Reading bytes as unsigned keeps the hash of non-ASCII text the same whether plain char is
  // signed or not.
  for (unsigned char c : text) {
    h ^= c;
    h *= 16777619u;
  }
  return h;
}

namespace {

// Takes hue in degrees and the rest in 0..1. Each channel samples one curve at its own offset: hue
// 0, saturation 1, lightness 0.5 gives k = 0, 8, 4 and so 255, 0, 0.
Rgb fromHsl(float hue, float sat, float light) {
  auto channel = [&](float n) {
    float k = std::fmod(n + hue / 30.0f, 12.0f);
    float a = sat * std::min(light, 1 - light);
    float v = light - a * std::max(-1.0f, std::min({k - 3, 9 - k, 1.0f}));
    return static_cast<uint8_t>(std::lround(v * 255));
  };
  return {channel(0), channel(8), channel(4)};
}

Rgb darker(Rgb c) {
  return {static_cast<uint8_t>(c.r / 2), static_cast<uint8_t>(c.g / 2),
          static_cast<uint8_t>(c.b / 2)};
}

}  // namespace

Rgb assetColour(std::string_view folder, std::string_view name, Kind kind) {
  float hue = static_cast<float>(hashText(folder) % 360);
  // The name shifts the hue by -12 to 12 degrees, so assets of one folder stay close in colour.
  // Adding 360 before the fmod keeps it positive: 5 - 12 = -7 becomes 353.
  hue += static_cast<float>(hashText(name) % 25) - 12.0f;
  hue = std::fmod(hue + 360.0f, 360.0f);
  switch (kind) {
    case Kind::Picture:
      return fromHsl(hue, 0.55f, 0.62f);
    case Kind::BoneDisplay:
      return fromHsl(hue, 0.75f, 0.45f);
    case Kind::Particle:
      return fromHsl(hue, 0.9f, 0.7f);
    case Kind::Atlas:
      return fromHsl(hue, 0.2f, 0.85f);
  }
  return {};
}

std::string shortName(std::string_view path) {
  auto slash = path.rfind('/');
  std::string_view base = slash == std::string_view::npos ? path : path.substr(slash + 1);
  auto dot = base.rfind('.');
  return std::string(dot == std::string_view::npos ? base : base.substr(0, dot));
}

std::string folderOf(std::string_view path) {
  auto slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash));
}

SurfacePtr makeSurface(int width, int height) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (s) SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 0, 0));
  // The pointer is null if SDL could not create the surface.
  return SurfacePtr(s, SDL_FreeSurface);
}

void drawBox(SDL_Surface* surface, const SDL_Rect& rect, Rgb fill) {
  Rgb edge = darker(fill);
  // A 200x100 box gets a line of 100 / 40 = 2 pixels and an inner area of 196x96. A box 2 pixels
  // wide has no inner area and stays all edge colour.
  int line = std::clamp(std::min(rect.w, rect.h) / 40, 1, 6);
  SDL_FillRect(surface, &rect, SDL_MapRGBA(surface->format, edge.r, edge.g, edge.b, 255));
  SDL_Rect inner{rect.x + line, rect.y + line, rect.w - 2 * line, rect.h - 2 * line};
  if (inner.w > 0 && inner.h > 0)
    SDL_FillRect(surface, &inner, SDL_MapRGBA(surface->format, fill.r, fill.g, fill.b, 255));
}

LabelFont::LabelFont(const std::string& path) {
  if (!TTF_WasInit() && TTF_Init() != 0) return;
  // Sizes go from large to small because drawCentred takes the first that fits. Sizes that fail to
  // open are skipped.
  for (int size : {160, 110, 76, 52, 36, 26, 19, 14, 10, 7}) {
    if (TTF_Font* font = TTF_OpenFont(path.c_str(), size)) fonts_.push_back({size, font});
  }
}

LabelFont::~LabelFont() {
  for (auto& [size, font] : fonts_) TTF_CloseFont(font);
}

void LabelFont::drawCentred(SDL_Surface* surface, const SDL_Rect& rect, std::string_view text,
                            Rgb colour) {
  SDL_Surface* label = nullptr;
  {
    // The lock covers measuring and rendering, which use the shared fonts. The blit below runs
    // outside it, so threads must not draw on the same surface at once.
    std::lock_guard<std::mutex> lock(mutex_);
    std::string s(text);
    for (auto& [size, font] : fonts_) {
      int w = 0, h = 0;
      if (TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) continue;
      if (w <= rect.w && h <= rect.h) {
        label =
            TTF_RenderUTF8_Blended(font, s.c_str(), SDL_Color{colour.r, colour.g, colour.b, 255});
        break;
      }
    }
  }
  if (!label) return;
  SDL_Rect to{rect.x + (rect.w - label->w) / 2, rect.y + (rect.h - label->h) / 2, label->w,
              label->h};
  SDL_SetSurfaceBlendMode(label, SDL_BLENDMODE_BLEND);
  SDL_BlitSurface(label, nullptr, surface, &to);
  SDL_FreeSurface(label);
}

std::string defaultFontPath() { return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"; }

namespace {
bool makeFolderOf(const std::string& path, std::string* error) {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  if (ec && error) *error = path + ": cannot create folder: " + ec.message();
  // The error code decides, not the return value of create_directories, which is also false when
  // the folder already exists.
  return !ec;
}
}  // namespace

bool savePng(SDL_Surface* surface, const std::string& path, std::string* error) {
  if (!makeFolderOf(path, error)) return false;
  if (IMG_SavePNG(surface, path.c_str()) != 0) {
    if (error) *error = path + ": " + SDL_GetError();
    return false;
  }
  return true;
}

bool saveFile(const std::string& path, std::string_view bytes, std::string* error) {
  if (!makeFolderOf(path, error)) return false;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // One test covers both steps: a failed open sets the stream's fail state, and the write then
  // does nothing.
  if (!out) {
    if (error) *error = path + ": cannot write";
    return false;
  }
  return true;
}

}  // namespace art
