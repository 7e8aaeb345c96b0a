#include "engine/render/SdlBackend.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/base/Log.h"

namespace engine {

static_assert(sizeof(Vertex) == sizeof(SDL_Vertex));
static_assert(offsetof(Vertex, pos) == offsetof(SDL_Vertex, position));
static_assert(offsetof(Vertex, color) == offsetof(SDL_Vertex, color));
static_assert(offsetof(Vertex, uv) == offsetof(SDL_Vertex, tex_coord));

namespace {

void destroySdlTexture(void* handle) { SDL_DestroyTexture(static_cast<SDL_Texture*>(handle)); }

// SDL 2's software renderer fills a textured triangle with 32-bit products of a corner's texel
// coordinate and four times the cross product of the triangle's edges in pixels. A product past
// 2^31 wraps and the triangle samples its texture at wrong places, outside its pixels too. The
// bound is half that: a margin for SDL rounding the corners to whole pixels.
constexpr double kSoftwareTexelAreaLimit = double(1 << 30);

// That product for a triangle whose texel coordinates reach at most `texels`.
double texelAreaProduct(const Vertex& a, const Vertex& b, const Vertex& c, double texels) {
  const double cross = double(b.pos.x - a.pos.x) * double(c.pos.y - a.pos.y) -
                       double(b.pos.y - a.pos.y) * double(c.pos.x - a.pos.x);
  return 4 * std::abs(cross) * texels;
}

// Whether no triangle of `vertices` can reach the filler's limit: a triangle inside their
// bounding box has at most half its area, so a box that passes passes every triangle.
bool boxFitsSoftwareFiller(const std::vector<Vertex>& vertices, double texels) {
  if (vertices.empty()) return true;
  float x0 = vertices[0].pos.x, x1 = x0, y0 = vertices[0].pos.y, y1 = y0;
  for (const Vertex& v : vertices) {
    x0 = std::min(x0, v.pos.x);
    x1 = std::max(x1, v.pos.x);
    y0 = std::min(y0, v.pos.y);
    y1 = std::max(y1, v.pos.y);
  }
  return 4 * double(x1 - x0) * double(y1 - y0) * texels < kSoftwareTexelAreaLimit;
}

// Whether normal blending of the batch leaves exactly its own colours: opaque vertex colours
// on an opaque picture or on flat colour. Blending with a source alpha of 255 gives the
// source, so the batch is drawn as a copy, which SDL's software filler does without reading
// the destination (nor, for flat colour, through a scratch picture per triangle).
bool coversOpaquely(const DrawBatch& batch) {
  if (batch.blend != BlendMode::Normal || (batch.texture && !batch.texture->isOpaque()))
    return false;
  for (int i = 0; i < batch.vertexCount; ++i)
    if (batch.vertices[i].color.a != 255) return false;
  return true;
}

PixelRect intersect(const PixelRect& a, const PixelRect& b) {
  const int x0 = std::max(a.x, b.x), x1 = std::min(a.x + a.w, b.x + b.w);
  const int y0 = std::max(a.y, b.y), y1 = std::min(a.y + a.h, b.y + b.h);
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

Vertex midpoint(const Vertex& a, const Vertex& b) {
  auto ch = [](uint8_t x, uint8_t y) { return uint8_t((x + y + 1) / 2); };
  return {(a.pos + b.pos) * 0.5f,
          {ch(a.color.r, b.color.r), ch(a.color.g, b.color.g), ch(a.color.b, b.color.b),
           ch(a.color.a, b.color.a)},
          (a.uv + b.uv) * 0.5f};
}

}  // namespace

SdlBackend::SdlBackend() : opaqueFormat_(SDL_PIXELFORMAT_RGBA32) {}

SdlBackend::~SdlBackend() { shutdown(); }

void SdlBackend::adopt(SDL_Renderer* renderer) {
  renderer_ = renderer;
  SDL_RendererInfo info;
  softwareRaster_ = renderer && SDL_GetRendererInfo(renderer, &info) == 0 &&
                    (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

void SdlBackend::shutdown() {
  if (!renderer_) return;
  // Textures still alive must not keep handles that die with this renderer.
  for (auto& weak : uploaded_) {
    if (auto t = weak.lock(); t && t->backendOwner == this) {
      if (t->backendHandle) SDL_DestroyTexture(static_cast<SDL_Texture*>(t->backendHandle));
      t->backendHandle = nullptr;
      t->backendOwner = nullptr;
      t->destroyHandle = nullptr;
    }
  }
  uploaded_.clear();
  SDL_DestroyRenderer(renderer_);
  renderer_ = nullptr;
}

SDL_Texture* SdlBackend::textureFor(const TexturePtr& texture) {
  Texture& t = *texture;
  if (t.backendOwner == this) return static_cast<SDL_Texture*>(t.backendHandle);
  if (t.pixels().empty()) {
    logError("Renderer: texture '" + t.key() + "' is held by another renderer");
    return nullptr;
  }
  remember(texture);
  if (t.backendHandle && t.destroyHandle) t.destroyHandle(t.backendHandle);
  t.backendHandle = nullptr;
  t.destroyHandle = nullptr;
  // Marked as ours even on failure, so a texture that cannot be made is not retried per frame.
  t.backendOwner = this;
  const Uint32 format = t.isOpaque() ? opaqueFormat_ : Uint32(SDL_PIXELFORMAT_RGBA32);
  const void* pixels = t.pixels().data();
  bool converted = true;
  std::vector<uint8_t> inFormat;
  if (format != SDL_PIXELFORMAT_RGBA32) {
    inFormat.resize(t.pixels().size());
    converted = SDL_ConvertPixels(t.width(), t.height(), SDL_PIXELFORMAT_RGBA32, pixels,
                                  t.width() * 4, format, inFormat.data(), t.width() * 4) == 0;
    pixels = inFormat.data();
  }
  SDL_Texture* st = converted ? SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STATIC,
                                                  t.width(), t.height())
                              : nullptr;
  if (!st || SDL_UpdateTexture(st, nullptr, pixels, t.width() * 4) != 0) {
    logError("Renderer: cannot upload texture '" + t.key() + "': " + SDL_GetError());
    if (st) SDL_DestroyTexture(st);
    return nullptr;
  }
  if (linearFiltering_) SDL_SetTextureScaleMode(st, SDL_ScaleModeLinear);
  t.backendHandle = st;
  t.destroyHandle = destroySdlTexture;
  if (freeUploadedPixels_ && SDL_RenderTargetSupported(renderer_)) t.releasePixels();
  return st;
}

void SdlBackend::upload(const TexturePtr& texture) {
  if (renderer_ && texture && !texture->isEmpty()) textureFor(texture);
}

void SdlBackend::remember(const TexturePtr& texture) {
  if (uploaded_.size() >= compactAt_) {
    std::erase_if(uploaded_, [this](const std::weak_ptr<Texture>& w) {
      auto t = w.lock();
      return !t || t->backendOwner != this;
    });
    compactAt_ = std::max<size_t>(64, uploaded_.size() * 2);
  }
  uploaded_.push_back(texture);
}

TexturePtr SdlBackend::beginPicture() {
  const int w = pixelWidth(), h = pixelHeight();
  if (!renderer_ || w <= 0 || h <= 0 || !SDL_RenderTargetSupported(renderer_)) return nullptr;
  SDL_Texture* st =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
  if (!st) return nullptr;
  if (SDL_SetRenderTarget(renderer_, st) != 0) {
    SDL_DestroyTexture(st);
    return nullptr;
  }
  if (linearFiltering_) SDL_SetTextureScaleMode(st, SDL_ScaleModeLinear);
  inPicture_ = true;
  TexturePtr picture = Texture::heldByBackend(w, h, "picture");
  picture->backendHandle = st;
  picture->backendOwner = this;
  picture->destroyHandle = destroySdlTexture;
  remember(picture);
  return picture;
}

void SdlBackend::endPicture() {
  inPicture_ = false;
  if (renderer_) SDL_SetRenderTarget(renderer_, nullptr);
}

void SdlBackend::beginFrame(Color4B clear) {
  if (!renderer_) return;
  SDL_RenderSetClipRect(renderer_, nullptr);
  clipSet_ = false;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
  if (filling()) SDL_RenderClear(renderer_);
}

void SdlBackend::draw(const DrawBatch& batch) {
  if (!renderer_ || batch.indexCount <= 0) return;
  SDL_Texture* tex = nullptr;
  if (batch.texture) {
    if (batch.texture->isEmpty()) return;
    tex = textureFor(batch.texture);
    if (!tex) return;
  }
  if (!filling()) return;
  const SDL_BlendMode mode = batch.blend == BlendMode::Additive ? SDL_BLENDMODE_ADD
                             : coversOpaquely(batch)            ? SDL_BLENDMODE_NONE
                                                                : SDL_BLENDMODE_BLEND;
  if (tex)
    SDL_SetTextureBlendMode(tex, mode);
  else
    SDL_SetRenderDrawBlendMode(renderer_, mode);
  applyClip(batch.clipped, batch.clip);
  const Vertex* vertices = batch.vertices;
  int vertexCount = batch.vertexCount;
  const int* indices = batch.indices;
  int indexCount = batch.indexCount;
  if (softwareRaster_) {
    // SDL's software renderer redraws two triangles that form an upright rectangle as a
    // rectangle copy keeping only two corners' texture coordinates, so turned or mirrored
    // pictures come out wrong. Nudging every other vertex by 1/1024 pixel (invisible) keeps
    // every triangle on the true triangle path.
    nudged_.assign(batch.vertices, batch.vertices + batch.vertexCount);
    // The filler truncates corners to whole pixels: rounding them first keeps an edge that
    // ends past a pixel's centre covering that pixel.
    for (Vertex& v : nudged_) {
      v.pos.x = std::floor(v.pos.x + 0.5f);
      v.pos.y = std::floor(v.pos.y + 0.5f);
    }
    for (size_t i = 1; i < nudged_.size(); i += 2) nudged_[i].pos.x += 1.0f / 1024.0f;
    // Texel coordinates of a picture reach its larger side.
    const double texels = tex ? std::max(batch.texture->width(), batch.texture->height()) : 0.0;
    if (tex && !boxFitsSoftwareFiller(nudged_, texels)) {
      softIndices_.clear();
      for (int i = 0; i + 2 < batch.indexCount; i += 3)
        addSoftwareTriangle(batch.indices[i], batch.indices[i + 1], batch.indices[i + 2], texels);
      indices = softIndices_.data();
      indexCount = int(softIndices_.size());
    }
    vertices = nudged_.data();
    vertexCount = int(nudged_.size());
  }
  if (softwareRaster_ && mode == SDL_BLENDMODE_BLEND && tex &&
      drawInOpaqueBands(batch, tex, vertices, vertexCount, indices, indexCount))
    return;
  SDL_RenderGeometry(renderer_, tex, reinterpret_cast<const SDL_Vertex*>(vertices), vertexCount,
                     indices, indexCount);
}

void SdlBackend::applyClip(bool clipped, const PixelRect& clip) {
  if (clipped == clipSet_ && (!clipped || clip == clip_)) return;
  if (clipped) {
    SDL_Rect r{clip.x, clip.y, clip.w, clip.h};
    SDL_RenderSetClipRect(renderer_, &r);
  } else {
    SDL_RenderSetClipRect(renderer_, nullptr);
  }
  clipSet_ = clipped;
  clip_ = clip;
}

bool SdlBackend::opaqueRowBands(const DrawBatch& batch, std::vector<BandRows>& bands) const {
  // One rectangle with two horizontal edges whose corners on each edge share their texel row:
  // the texel row a pixel samples then depends on the pixel's row alone.
  if (!batch.texture || batch.vertexCount != 4) return false;
  const Vertex* v = batch.vertices;
  const float yA = v[0].pos.y;
  int onA = 0;
  float yB = yA, vA = v[0].uv.y, vB = vA;
  for (int i = 0; i < 4; ++i) {
    if (v[i].color.a != 255) return false;
    if (v[i].pos.y == yA) {
      if (v[i].uv.y != vA) return false;
      ++onA;
    } else {
      if (yB != yA && (v[i].pos.y != yB || v[i].uv.y != vB)) return false;
      yB = v[i].pos.y;
      vB = v[i].uv.y;
    }
  }
  if (onA != 2 || yB == yA) return false;
  const RowOpacity& rows = batch.texture->rowOpacity();
  const int texH = batch.texture->height(), outH = pixelHeight();
  const double top = std::min(yA, yB), bottom = std::max(yA, yB);
  const double vTop = double(yA < yB ? vA : vB) * texH, vBottom = double(yA < yB ? vB : vA) * texH;
  const double slope = (vBottom - vTop) / (bottom - top);
  if (!std::isfinite(slope)) return false;
  // The filler rounds corners to whole pixels and texels, and cuts large triangles: a pixel
  // row may sample a texel row a few away from the exact one, never more than this.
  const double margin = 2 + 2 * std::ceil(std::abs(slope));
  bands.clear();
  const int first = std::clamp(int(std::floor(top)) - 1, 0, outH);
  const int last = std::clamp(int(std::ceil(bottom)) + 1, 0, outH);
  bool anyCopy = false;
  for (int y = first; y < last; ++y) {
    const double texel = vTop + (y + 0.5 - top) * slope;
    const int lo = int(std::clamp(std::floor(texel - margin), 0.0, double(texH - 1)));
    const int hi = int(std::clamp(std::floor(texel + margin), 0.0, double(texH - 1)));
    const bool copy = rows.rowsOpaque(lo, hi);
    anyCopy = anyCopy || copy;
    if (!bands.empty() && bands.back().copy == copy)
      bands.back().end = y + 1;
    else
      bands.push_back({y, y + 1, copy});
  }
  return anyCopy;
}

bool SdlBackend::drawInOpaqueBands(const DrawBatch& batch, SDL_Texture* tex, const Vertex* vertices,
                                   int vertexCount, const int* indices, int indexCount) {
  if (!opaqueRowBands(batch, bands_)) return false;
  // Rows outside the rectangle's are blended (nothing lands there).
  bands_.front().start = 0;
  bands_.back().end = pixelHeight();
  const PixelRect whole{0, 0, pixelWidth(), pixelHeight()};
  for (const BandRows& band : bands_) {
    PixelRect r = intersect(whole, {0, band.start, whole.w, band.end - band.start});
    if (batch.clipped) r = intersect(r, batch.clip);
    if (r.w <= 0 || r.h <= 0) continue;
    applyClip(true, r);
    SDL_SetTextureBlendMode(tex, band.copy ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer_, tex, reinterpret_cast<const SDL_Vertex*>(vertices), vertexCount,
                       indices, indexCount);
  }
  applyClip(batch.clipped, batch.clip);
  return true;
}

void SdlBackend::opaqueCover(const DrawBatch& batch, std::vector<PixelRect>& out) {
  // Only SDL's software filler is known to write every pixel inside a rectangle exactly so.
  if (!renderer_ || !softwareRaster_ || batch.blend != BlendMode::Normal ||
      batch.vertexCount != 4 || batch.indexCount != 6)
    return;
  // An upright rectangle: two distinct x and two distinct y among its corners.
  const Vertex* v = batch.vertices;
  float x0 = v[0].pos.x, x1 = x0, y0 = v[0].pos.y, y1 = y0;
  for (int i = 1; i < 4; ++i) {
    x0 = std::min(x0, v[i].pos.x);
    x1 = std::max(x1, v[i].pos.x);
    y0 = std::min(y0, v[i].pos.y);
    y1 = std::max(y1, v[i].pos.y);
  }
  for (int i = 0; i < 4; ++i)
    if ((v[i].pos.x != x0 && v[i].pos.x != x1) || (v[i].pos.y != y0 && v[i].pos.y != y1)) return;
  // Its two triangles fill it: they share two opposite corners and each has one of the others.
  const int* t = batch.indices;
  int shared[2], n = 0, third[2] = {-1, -1};
  for (int a = 0; a < 3; ++a)
    for (int b = 3; b < 6; ++b)
      if (t[a] == t[b] && n < 2) shared[n++] = t[a];
  if (n != 2) return;
  for (int k = 0; k < 2; ++k)
    for (int a = 3 * k; a < 3 * k + 3; ++a)
      if (t[a] != shared[0] && t[a] != shared[1]) third[k] = t[a];
  const Vertex &s0 = v[shared[0]], &s1 = v[shared[1]];
  if (third[0] < 0 || third[1] < 0 || third[0] == third[1] || s0.pos.x == s1.pos.x ||
      s0.pos.y == s1.pos.y)
    return;
  // The pixels well inside it (corners are rounded to whole pixels, some nudged).
  auto inner = [](float lo, float hi) {
    return std::pair<double, double>(std::ceil(lo) + 1, std::floor(hi) - 1);
  };
  const auto [ix0, ix1] = inner(x0, x1);
  const auto [iy0, iy1] = inner(y0, y1);
  if (!(ix1 > ix0 && iy1 > iy0)) return;
  const PixelRect whole{0, 0, pixelWidth(), pixelHeight()};
  auto clamped = [](double a, int hi) { return int(std::clamp(a, 0.0, double(hi))); };
  PixelRect rect{clamped(ix0, whole.w), clamped(iy0, whole.h), 0, 0};
  rect.w = clamped(ix1, whole.w) - rect.x;
  rect.h = clamped(iy1, whole.h) - rect.y;
  if (batch.clipped) rect = intersect(rect, batch.clip);
  if (rect.w <= 0 || rect.h <= 0) return;
  if (coversOpaquely(batch)) {
    out.push_back(rect);
    return;
  }
  if (!opaqueRowBands(batch, bands_)) return;
  for (const BandRows& band : bands_) {
    if (!band.copy) continue;
    const PixelRect r = intersect(rect, {rect.x, band.start, rect.w, band.end - band.start});
    if (r.w > 0 && r.h > 0) out.push_back(r);
  }
}

void SdlBackend::addSoftwareTriangle(int a, int b, int c, double texels) {
  const Vertex va = nudged_[size_t(a)], vb = nudged_[size_t(b)], vc = nudged_[size_t(c)];
  if (!(texelAreaProduct(va, vb, vc, texels) >= kSoftwareTexelAreaLimit)) {
    softIndices_.insert(softIndices_.end(), {a, b, c});
    return;
  }
  // Cut into four at its edges' midpoints, keeping the winding. A midpoint depends only on its
  // edge, and the two triangles of a quad, being of one size, are cut alike: no seam opens
  // along their diagonal.
  auto mid = [this](const Vertex& p, const Vertex& q) {
    nudged_.push_back(midpoint(p, q));
    return int(nudged_.size()) - 1;
  };
  const int ab = mid(va, vb), bc = mid(vb, vc), ca = mid(vc, va);
  addSoftwareTriangle(a, ab, ca, texels);
  addSoftwareTriangle(ab, b, bc, texels);
  addSoftwareTriangle(ca, bc, c, texels);
  addSoftwareTriangle(ab, bc, ca, texels);
}

void SdlBackend::finishFrame() {
  if (renderer_) SDL_RenderFlush(renderer_);
}

std::vector<uint8_t> SdlBackend::readPixels() {
  const int w = pixelWidth(), h = pixelHeight();
  if (!renderer_ || w <= 0 || h <= 0) return {};
  std::vector<uint8_t> out(size_t(w) * size_t(h) * 4);
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out.data(), w * 4) != 0) {
    logError(std::string("Renderer: cannot read pixels: ") + SDL_GetError());
    return {};
  }
  return out;
}

bool SdlBackend::savePNG(const std::string& path) {
  std::vector<uint8_t> px = readPixels();
  if (px.empty()) {
    logError("Renderer: no picture to write to '" + path + "'");
    return false;
  }
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), pixelWidth(), pixelHeight(), 32,
                                                      pixelWidth() * 4, SDL_PIXELFORMAT_RGBA32);
  bool ok = s && IMG_SavePNG(s, path.c_str()) == 0;
  if (!ok) logError("Renderer: cannot write PNG '" + path + "': " + SDL_GetError());
  if (s) SDL_FreeSurface(s);
  return ok;
}

SdlWindowBackend::SdlWindowBackend(SDL_Window* window, bool vsync) {
  if (!window) {
    logError("Renderer: no window for the window back-end");
    return;
  }
  Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  SDL_Renderer* r = SDL_CreateRenderer(window, -1, flags);
  if (!r) r = SDL_CreateRenderer(window, -1, 0);
  if (!r) logError(std::string("Renderer: cannot create a window renderer: ") + SDL_GetError());
  linearFiltering_ = true;
  adopt(r);
  // A software renderer of the window fills the window's surface: see opaqueFormat_.
  const Uint32 windowFormat = SDL_GetWindowPixelFormat(window);
  if (softwareRaster() && SDL_BYTESPERPIXEL(windowFormat) == 4 &&
      SDL_ISPIXELFORMAT_PACKED(windowFormat) && !SDL_ISPIXELFORMAT_FOURCC(windowFormat))
    opaqueFormat_ = windowFormat;
}

int SdlWindowBackend::pixelWidth() const {
  int w = 0, h = 0;
  if (sdlRenderer()) SDL_GetRendererOutputSize(sdlRenderer(), &w, &h);
  return w;
}

int SdlWindowBackend::pixelHeight() const {
  int w = 0, h = 0;
  if (sdlRenderer()) SDL_GetRendererOutputSize(sdlRenderer(), &w, &h);
  return h;
}

void SdlWindowBackend::present() {
  if (sdlRenderer()) SDL_RenderPresent(sdlRenderer());
}

OffscreenBackend::OffscreenBackend(int width, int height) {
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
    logError("Renderer: offscreen size must be 1..16384 pixels a side");
    return;
  }
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface_) {
    logError(std::string("Renderer: cannot create the offscreen picture: ") + SDL_GetError());
    return;
  }
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface_);
  if (!r) {
    logError(std::string("Renderer: cannot create the software renderer: ") + SDL_GetError());
    SDL_FreeSurface(surface_);
    surface_ = nullptr;
    return;
  }
  width_ = width;
  height_ = height;
  adopt(r);
}

OffscreenBackend::~OffscreenBackend() {
  shutdown();
  if (surface_) SDL_FreeSurface(surface_);
}

Color4B OffscreenBackend::pixel(int x, int y) const {
  if (!surface_ || x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
  const auto* p =
      static_cast<const uint8_t*>(surface_->pixels) + size_t(y) * surface_->pitch + size_t(x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

}  // namespace engine
