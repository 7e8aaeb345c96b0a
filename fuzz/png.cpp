// PNG decode path of the texture loader, header guard included: any bytes give RGBA pixels of
// the declared size or an error text. The side limit is lowered here so that each run stays
// fast; the guard's logic is the same at any limit.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "engine/assets/ImageDecode.h"
#include "engine/render/Texture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr int kFuzzMaxSide = 512;
  std::span<const uint8_t> bytes(data, size);
  std::string error;
  auto image = engine::decodePng(bytes, &error, kFuzzMaxSide);
  if (!image) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  auto header = engine::checkPngHeader(bytes, nullptr, kFuzzMaxSide);
  if (!header || header->first != image->width || header->second != image->height ||
      image->rgba.size() != size_t(image->width) * size_t(image->height) * 4) {
    __builtin_trap();
  }
  auto texture =
      engine::Texture::fromPixels(image->width, image->height, std::move(image->rgba), "fuzz");
  if (texture->isEmpty()) __builtin_trap();
  return 0;
}
