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

class Texture {
 public:
  // Takes the pixels (width * height * 4 bytes, RGBA); `key` is the path it was loaded from.
  // `opaque` says whether every pixel's alpha is 255, when the caller knows it already (a
  // decoder does); without it the pixels are looked through.
  static std::shared_ptr<Texture> fromPixels(int width, int height, std::vector<uint8_t> rgba,
                                             std::string key,
                                             std::optional<bool> opaque = std::nullopt);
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
  bool isOpaque() const { return opaque_; }
  // For a picture only a back-end holds: the caller vouches that every pixel is opaque.
  void setOpaque(bool opaque) { opaque_ = opaque; }

  // Back-end handle (an SDL_Texture of the renderer that made it); managed by the back-end.
  void* backendHandle = nullptr;
  const void* backendOwner = nullptr;
  void (*destroyHandle)(void*) = nullptr;

 private:
  Texture() = default;
  int width_ = 0, height_ = 0;
  bool opaque_ = false;
  std::vector<uint8_t> pixels_;
  std::string key_;
};

using TexturePtr = std::shared_ptr<Texture>;

// Whether every alpha byte of the RGBA pixels is 255 (false for no pixels).
bool rgbaIsOpaque(std::span<const uint8_t> rgba);

}  // namespace engine
