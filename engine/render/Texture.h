// A decoded picture in memory (RGBA, 8 bits a channel, rows top to bottom). The render
// back-end makes its own GPU-side copy on first draw, on the frame thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

// Which texel rows of a picture are wholly opaque (alpha 255 throughout).
class RowOpacity {
 public:
  RowOpacity() = default;  // nothing known: no row counts as opaque
  // Looks the RGBA rows (`width` pixels each) through.
  static RowOpacity of(std::span<const uint8_t> rgba, int width);
  static RowOpacity uniform(int rows, bool opaque);
  // Whether every row is opaque (false for no rows).
  bool all() const { return before_.size() > 1 && before_.back() == 0; }
  // Whether rows first..last, both within the picture, are all opaque.
  bool rowsOpaque(int first, int last) const {
    if (first < 0 || last < first || size_t(last) + 1 >= before_.size()) return false;
    return before_[size_t(last) + 1] == before_[size_t(first)];
  }

 private:
  std::vector<int> before_;  // translucent rows before each row; the last entry counts them all
};

class Texture {
 public:
  // Takes the pixels (width * height * 4 bytes, RGBA); `key` is the path it was loaded from.
  // `opaque` says whether every pixel's alpha is 255, when the caller knows it already (a
  // decoder does); without it the pixels are looked through.
  static std::shared_ptr<Texture> fromPixels(int width, int height, std::vector<uint8_t> rgba,
                                             std::string key,
                                             std::optional<bool> opaque = std::nullopt);
  // The same with the opacity of each row, when the caller knows it already (a decoder does).
  static std::shared_ptr<Texture> fromPixels(int width, int height, std::vector<uint8_t> rgba,
                                             std::string key, RowOpacity rows);
  // A 0 x 0 texture: what a missing or broken file gives.
  static std::shared_ptr<Texture> empty(std::string key);
  // A width x height texture whose pixels only a back-end holds (see
  // RenderBackend::beginPicture): no other back-end can draw it.
  static std::shared_ptr<Texture> heldByBackend(int width, int height, std::string key);
  ~Texture();

  int width() const { return width_; }
  int height() const { return height_; }
  bool isEmpty() const { return width_ == 0 || height_ == 0; }
  const std::string& key() const { return key_; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  // Whether every pixel is fully opaque, so drawing it without blending gives the same
  // picture (a back-end then copies it instead of blending it).
  bool isOpaque() const { return rows_.all(); }
  // Which rows are wholly opaque: a back-end copies the parts of a picture drawn from them.
  const RowOpacity& rowOpacity() const { return rows_; }
  // For a picture only a back-end holds: the caller vouches that every pixel is opaque.
  void setOpaque(bool opaque) { rows_ = RowOpacity::uniform(height_, opaque); }
  // Frees the pixels (the size stays): for a back-end that holds its own copy and is the only
  // one that draws the texture (SdlBackend::setFreeUploadedPixels).
  void releasePixels() { std::vector<uint8_t>().swap(pixels_); }

  // Back-end handle (an SDL_Texture of the renderer that made it); managed by the back-end.
  void* backendHandle = nullptr;
  const void* backendOwner = nullptr;
  void (*destroyHandle)(void*) = nullptr;

 private:
  Texture() = default;
  int width_ = 0, height_ = 0;
  RowOpacity rows_;
  std::vector<uint8_t> pixels_;
  std::string key_;
};

using TexturePtr = std::shared_ptr<Texture>;

// Whether every alpha byte of the RGBA pixels is 255 (false for no pixels).
bool rgbaIsOpaque(std::span<const uint8_t> rgba);

}  // namespace engine
