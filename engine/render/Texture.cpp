/*
 * Builds textures from decoded RGBA bytes and records which pixel rows are wholly opaque, as a
 * running count of translucent rows. The factories return a non-null texture even for bad input,
 * which gives a 0 x 0 one that still carries its key. On destruction a texture hands its back-end
 * handle to the function stored beside it.
 */
#include "engine/render/Texture.h"

#include <algorithm>

namespace engine {

bool rgbaIsOpaque(std::span<const uint8_t> rgba) {
  if (rgba.size() < 4) return false;
  uint8_t all = 0xff;
  for (size_t i = 3; i < rgba.size(); i += 4) all &= rgba[i];
  return all == 0xff;
}

RowOpacity RowOpacity::of(std::span<const uint8_t> rgba, int width) {
  RowOpacity r;
  const size_t row = size_t(std::max(width, 0)) * 4;
  // A width of zero or less, or a partial last row, leaves the table empty, so no row counts as
  // opaque.
  if (row == 0 || rgba.size() % row != 0) return r;
  r.before_.reserve(rgba.size() / row + 1);
  r.before_.push_back(0);
  for (size_t start = 0; start < rgba.size(); start += row) {
    const bool opaque = rgbaIsOpaque(rgba.subspan(start, row));
    // Rows opaque, translucent, opaque give 0, 0, 1, 1: row 2 is opaque because entries 2 and 3
    // match.
    r.before_.push_back(r.before_.back() + (opaque ? 0 : 1));
  }
  return r;
}

RowOpacity RowOpacity::uniform(int rows, bool opaque) {
  RowOpacity r;
  if (rows <= 0) return r;
  r.before_.resize(size_t(rows) + 1);
  for (int i = 0; i <= rows; ++i) r.before_[size_t(i)] = opaque ? 0 : i;
  return r;
}

std::shared_ptr<Texture> Texture::fromPixels(int width, int height, std::vector<uint8_t> rgba,
                                             std::string key, std::optional<bool> opaque) {
  // This tests whether the caller gave an answer, not what the answer is.
  RowOpacity rows = opaque ? RowOpacity::uniform(height, *opaque) : RowOpacity::of(rgba, width);
  return fromPixels(width, height, std::move(rgba), std::move(key), std::move(rows));
}

std::shared_ptr<Texture> Texture::fromPixels(int width, int height, std::vector<uint8_t> rgba,
                                             std::string key, RowOpacity rows) {
  auto t = std::shared_ptr<Texture>(new Texture());
  // Widening before multiplying keeps large sizes from overflowing int.
  if (width > 0 && height > 0 && rgba.size() == size_t(width) * size_t(height) * 4) {
    t->width_ = width;
    t->height_ = height;
    t->rows_ = std::move(rows);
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
