// A decoded picture in memory (RGBA, 8 bits a channel, rows top to bottom). The render
// back-end makes its own GPU-side copy on first draw, on the frame thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Texture {
 public:
  // Takes the pixels (width * height * 4 bytes, RGBA); `key` is the path it was loaded from.
  static std::shared_ptr<Texture> fromPixels(int width, int height, std::vector<uint8_t> rgba,
                                             std::string key);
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
  std::vector<uint8_t> pixels_;
  std::string key_;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace engine
