#include "engine/assets/ImageDecode.h"

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstring>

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

// libpng leaves a failed decode by longjmp. The functions below that it can leave from hold no
// object with a destructor, so that the jump skips none.

// A libpng error: keeps the reason for the caller's one line; nothing goes to stderr.
void onPngError(png_structp png, png_const_charp message) {
  static_cast<std::string*>(png_get_error_ptr(png))->assign(message);
  png_longjmp(png, 1);
}

// A libpng warning (a damaged chunk that the picture does without): the decode goes on.
void onPngWarning(png_structp, png_const_charp) {}

struct PngInput {
  const uint8_t* data;
  size_t left;
};

void readPngBytes(png_structp png, png_bytep out, size_t count) {
  auto* input = static_cast<PngInput*>(png_get_io_ptr(png));
  if (count > input->left) png_error(png, "truncated PNG file");
  std::memcpy(out, input->data, count);
  input->data += count;
  input->left -= count;
}

// Decodes to 8-bit RGBA rows, as they stand in the file: 16-bit samples keep their high byte,
// palettes, grey and transparency entries become colour and alpha, no gamma is applied.
// False when libpng refuses the file (the reason is in the error pointer's string).
bool readPngPixels(png_structp png, png_infop info, DecodedImage* image) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  const int depth = png_get_bit_depth(png, info);
  const int colour = png_get_color_type(png, info);
  if (depth == 16) png_set_strip_16(png);
  if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA)
    png_set_gray_to_rgb(png);
  png_set_filler(png, 0xff, PNG_FILLER_AFTER);
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  image->width = int(png_get_image_width(png, info));
  image->height = int(png_get_image_height(png, info));
  const size_t row = size_t(image->width) * 4;
  if (png_get_rowbytes(png, info) != row) png_error(png, "unexpected row layout");
  image->rgba.resize(row * size_t(image->height));
  for (int pass = 0; pass < passes; ++pass)
    for (int y = 0; y < image->height; ++y)
      png_read_row(png, image->rgba.data() + row * size_t(y), nullptr);
  png_read_end(png, nullptr);
  return true;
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

  std::string reason;
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, &reason, onPngError, onPngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    setError(error, "cannot read PNG: out of memory");
    return std::nullopt;
  }
  PngInput input{bytes.data(), bytes.size()};
  png_set_read_fn(png, &input, readPngBytes);
  DecodedImage image;
  const bool decoded = readPngPixels(png, info, &image);
  png_destroy_read_struct(&png, &info, nullptr);
  if (!decoded) {
    setError(error, "corrupt PNG file: " + reason);
    return std::nullopt;
  }
  if (image.width != size->first || image.height != size->second) {
    setError(error, "corrupt PNG file: decoded size differs from its header");
    return std::nullopt;
  }
  // Known here, on the decoding thread, so the frame thread need not look the pixels through.
  image.opacity = RowOpacity::of(image.rgba, image.width);
  return image;
}

}  // namespace engine
