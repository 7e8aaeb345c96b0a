#include "engine/assets/ImageDecode.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstring>
#include <mutex>

namespace engine {

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// The PNG format caps chunk lengths and image sides at 2^31 - 1.
constexpr uint32_t kMaxPngValue = 0x7fffffffu;

uint32_t readBigEndian(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

void setError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

}  // namespace

std::optional<std::pair<int, int>> checkPngHeader(std::span<const uint8_t> bytes,
                                                  std::string* error, int maxSide) {
  if (bytes.size() < 8 || std::memcmp(bytes.data(), kSignature, 8) != 0) {
    setError(error, "not a PNG file");
    return std::nullopt;
  }
  size_t pos = 8;
  bool first = true, ended = false;
  uint32_t width = 0, height = 0;
  while (!ended) {
    if (bytes.size() - pos < 12) {
      setError(error, "truncated PNG file (" + std::to_string(bytes.size()) + " bytes)");
      return std::nullopt;
    }
    uint32_t length = readBigEndian(bytes.data() + pos);
    const uint8_t* type = bytes.data() + pos + 4;
    if (length > kMaxPngValue) {
      setError(error, "corrupt PNG file: bad chunk length");
      return std::nullopt;
    }
    if (bytes.size() - pos - 12 < length) {
      setError(error, "truncated PNG file (" + std::to_string(bytes.size()) + " bytes)");
      return std::nullopt;
    }
    if (first) {
      if (std::memcmp(type, "IHDR", 4) != 0 || length != 13) {
        setError(error, "corrupt PNG file: no header chunk");
        return std::nullopt;
      }
      width = readBigEndian(type + 4);
      height = readBigEndian(type + 8);
      if (width == 0 || height == 0 || width > kMaxPngValue || height > kMaxPngValue) {
        setError(error, "corrupt PNG file: bad size " + std::to_string(width) + " x " +
                            std::to_string(height));
        return std::nullopt;
      }
      if (width > uint32_t(maxSide) || height > uint32_t(maxSide)) {
        setError(error, "PNG declares " + std::to_string(width) + " x " + std::to_string(height) +
                            " pixels, more than the limit of " + std::to_string(maxSide));
        return std::nullopt;
      }
      first = false;
    }
    ended = std::memcmp(type, "IEND", 4) == 0;
    pos += 12 + size_t(length);
  }
  return std::pair<int, int>(int(width), int(height));
}

std::optional<DecodedImage> decodePng(std::span<const uint8_t> bytes, std::string* error,
                                      int maxSide) {
  auto size = checkPngHeader(bytes, error, maxSide);
  if (!size) return std::nullopt;

  // The loader's one-time set-up is not thread-safe; do it once before any decode.
  static std::once_flag initOnce;
  std::call_once(initOnce, [] { IMG_Init(IMG_INIT_PNG); });

  if (bytes.size() > size_t(INT32_MAX)) {
    setError(error, "PNG file too large");
    return std::nullopt;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
  if (!rw) {
    setError(error, std::string("cannot read PNG: ") + SDL_GetError());
    return std::nullopt;
  }
  SDL_Surface* loaded = IMG_LoadPNG_RW(rw);
  SDL_RWclose(rw);
  if (!loaded) {
    setError(error, std::string("corrupt PNG file: ") + SDL_GetError());
    return std::nullopt;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) {
    setError(error, std::string("cannot convert PNG to RGBA: ") + SDL_GetError());
    return std::nullopt;
  }
  if (rgba->w != size->first || rgba->h != size->second) {
    SDL_FreeSurface(rgba);
    setError(error, "corrupt PNG file: decoded size differs from its header");
    return std::nullopt;
  }

  DecodedImage image;
  image.width = rgba->w;
  image.height = rgba->h;
  size_t row = size_t(rgba->w) * 4;
  image.rgba.resize(row * size_t(rgba->h));
  SDL_LockSurface(rgba);
  const auto* src = static_cast<const uint8_t*>(rgba->pixels);
  for (int y = 0; y < rgba->h; ++y) {
    std::memcpy(image.rgba.data() + row * size_t(y), src + size_t(rgba->pitch) * size_t(y), row);
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return image;
}

}  // namespace engine
