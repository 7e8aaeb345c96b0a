#include "engine/render/Texture.h"

namespace engine {

bool rgbaIsOpaque(std::span<const uint8_t> rgba) {
  if (rgba.size() < 4) return false;
  uint8_t all = 0xff;
  for (size_t i = 3; i < rgba.size(); i += 4) all &= rgba[i];
  return all == 0xff;
}

std::shared_ptr<Texture> Texture::fromPixels(int width, int height, std::vector<uint8_t> rgba,
                                             std::string key, std::optional<bool> opaque) {
  auto t = std::shared_ptr<Texture>(new Texture());
  if (width > 0 && height > 0 && rgba.size() == size_t(width) * size_t(height) * 4) {
    t->width_ = width;
    t->height_ = height;
    t->opaque_ = opaque ? *opaque : rgbaIsOpaque(rgba);
    t->pixels_ = std::move(rgba);
  }
  t->key_ = std::move(key);
  return t;
}

std::shared_ptr<Texture> Texture::empty(std::string key) {
  return fromPixels(0, 0, {}, std::move(key));
}

std::shared_ptr<Texture> Texture::heldByBackend(int width, int height, std::string key) {
  auto t = std::shared_ptr<Texture>(new Texture());
  if (width > 0 && height > 0) {
    t->width_ = width;
    t->height_ = height;
  }
  t->key_ = std::move(key);
  return t;
}

Texture::~Texture() {
  if (backendHandle && destroyHandle) destroyHandle(backendHandle);
}

}  // namespace engine
