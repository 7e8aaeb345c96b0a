// PNG files to RGBA pixels. The header is checked before anything is decoded, so a file
// that declares an enormous picture or that is cut short is refused without allocating it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/render/Texture.h"

namespace engine {

struct DecodedImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes, rows top to bottom
  RowOpacity opacity;         // which rows are wholly opaque
};

// Largest width or height accepted by default.
inline constexpr int kMaxImageSide = 8192;

// Checks the PNG structure (signature, header, chunk lengths up to the end chunk) and gives
// the declared size; on failure returns nothing and stores the reason in `error`.
std::optional<std::pair<int, int>> checkPngHeader(std::span<const uint8_t> bytes,
                                                  std::string* error, int maxSide = kMaxImageSide);
// Decodes a PNG file's bytes to RGBA (safe on worker threads); nothing on failure, with
// one line in `error`.
std::optional<DecodedImage> decodePng(std::span<const uint8_t> bytes, std::string* error,
                                      int maxSide = kMaxImageSide);

}  // namespace engine
