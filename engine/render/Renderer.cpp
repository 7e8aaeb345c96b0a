/*
 * Turns world-space quads and triangles into pixel-space batches and hands them to the backend
 * when the frame ends. Between beginFrame and endFrame or endFrameAsPicture, draw calls append to
 * shared vertex and index arrays, and neighbouring draws with the same texture, blend and clip
 * share a batch. Indices count from their batch's first vertex, not from the start of the array.
 * Clip rectangles nest on a stack and are captured by each batch. Submitting walks the batches
 * from last to first to trim what later ones overwrite, then draws them in their original order.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace engine {

namespace {

// Triangles reaching further than this many pixels outside the output are cut to this band,
// so the rasteriser's fixed-point arithmetic never sees huge values.
constexpr float kGuardBand = 8192.0f;

bool finiteVertex(const Vertex& v) {
  return std::isfinite(v.pos.x) && std::isfinite(v.pos.y) && std::isfinite(v.uv.x) &&
         std::isfinite(v.uv.y);
}

Vertex lerpVertex(const Vertex& a, const Vertex& b, float t) {
  auto ch = [t](uint8_t x, uint8_t y) {
    return uint8_t(std::clamp(std::lround(x + (float(y) - float(x)) * t), 0L, 255L));
  };
  return {a.pos + (b.pos - a.pos) * t,
          {ch(a.color.r, b.color.r), ch(a.color.g, b.color.g), ch(a.color.b, b.color.b),
           ch(a.color.a, b.color.a)},
          a.uv + (b.uv - a.uv) * t};
}

// Keeps the part of the polygon where `side(v) >= 0` (side is linear in the position).
template <class Side>
int clipPolygon(const Vertex* in, int n, Vertex* out, Side side) {
  // Visits each edge, including the closing one from the last corner to the first. `in` and `out`
  // must be different buffers, because corners are still read after output has been written.
  int m = 0;
  for (int i = 0; i < n; ++i) {
    const Vertex& a = in[i];
    const Vertex& b = in[(i + 1) % n];
    float sa = side(a), sb = side(b);
    if (sa >= 0) out[m++] = a;
    // The signs differ here, so the divisor cannot be zero. With sa = 3 and sb = -1, t is 3/4 and
    // the new corner lies three quarters of the way from a to b.
    if ((sa >= 0) != (sb >= 0)) out[m++] = lerpVertex(a, b, sa / (sa - sb));
  }
  return m;
}

}  // namespace

Renderer::Renderer(RenderBackend& backend, Size designSize) : backend_(backend) {
  setDesignSize(designSize);
}

void Renderer::setDesignSize(Size designSize) {
  // The negated comparisons also catch NaN, which would pass a plain `<= 0` test.
  if (!(designSize.width > 0) || !(designSize.height > 0) || !std::isfinite(designSize.width) ||
      !std::isfinite(designSize.height)) {
    logError("Renderer: design size must be positive and finite; keeping the previous one");
    if (design_.width > 0) return;
    // With no usable size to keep, 1 x 1 stands in so that updateScale does not divide by zero.
    designSize = {1, 1};
  }
  design_ = designSize;
  origin_ = {};
  updateScale();
}

void Renderer::setView(Rect view) {
  setDesignSize(view.size);
  // setDesignSize has just reset the origin if it took the size. A refused size fails this
  // comparison and leaves the old view whole, while a non-finite origin leaves the new size at
  // origin zero.
  if (design_ == view.size && std::isfinite(view.origin.x) && std::isfinite(view.origin.y))
    origin_ = view.origin;
}

// Runs again at every beginFrame, so a resized output takes effect with the next frame and the
// scale stays fixed while draws are collected.
void Renderer::updateScale() {
  outW_ = std::max(0, backend_.pixelWidth());
  outH_ = std::max(0, backend_.pixelHeight());
  sx_ = float(outW_) / design_.width;
  sy_ = float(outH_) / design_.height;
}

Vec2 Renderer::worldToPixel(Vec2 world) const {
  // World y grows upwards and pixel y downwards. With a design height of 640, an output height of
  // 1280 and origin 0, world y 600 gives (640 - 600) * 2 = 80.
  return {(world.x - origin_.x) * sx_, (origin_.y + design_.height - world.y) * sy_};
}

bool Renderer::insideBand(const Vertex& v) const {
  return v.pos.x >= -kGuardBand && v.pos.x <= float(outW_) + kGuardBand && v.pos.y >= -kGuardBand &&
         v.pos.y <= float(outH_) + kGuardBand;
}

Vertex Renderer::toPixel(const Vertex& v) const { return {worldToPixel(v.pos), v.color, v.uv}; }

void Renderer::beginFrame(Color4B clear) {
  if (inFrame_) logError("Renderer: beginFrame called twice; the previous list is dropped");
  updateScale();
  clear_ = clear;
  inFrame_ = true;
  vertices_.clear();
  indices_.clear();
  batches_.clear();
  clipStack_.clear();
  clip_ = {};
}

Renderer::Batch& Renderer::batchFor(const TexturePtr& texture, BlendMode blend) {
  if (!batches_.empty()) {
    Batch& last = batches_.back();
    // Only the last batch is compared, since joining an earlier one would change the drawing
    // order.
    if (last.texture == texture && last.blend == blend && last.clip == clip_) return last;
    // A batch stays empty when all its triangles were dropped. Its start offsets still match the
    // ends of both arrays, because vertices and indices are added together.
    if (last.indexCount == 0) {  // nothing landed in it: reuse it for the new state
      last.texture = texture;
      last.blend = blend;
      last.clip = clip_;
      return last;
    }
  }
  batches_.push_back({texture, blend, clip_, int(vertices_.size()), 0, int(indices_.size()), 0});
  return batches_.back();
}

void Renderer::addTriangle(Batch& b, const Vertex& a, const Vertex& c, const Vertex& d) {
  Vertex poly[3] = {toPixel(a), toPixel(c), toPixel(d)};
  for (const Vertex& v : poly)
    if (!finiteVertex(v)) return;
  const float lo = -kGuardBand, hiX = float(outW_) + kGuardBand, hiY = float(outH_) + kGuardBand;
  bool inside = true;
  for (const Vertex& v : poly) inside = inside && insideBand(v);
  Vertex bufA[8], bufB[8];
  int n = 3;
  const Vertex* out = poly;
  // The cuts alternate between two buffers because clipPolygon cannot work in place. A triangle
  // wholly outside one edge comes out with no corners and is dropped below.
  if (!inside) {
    // Each cut adds at most one corner: 3 -> at most 7.
    n = clipPolygon(poly, n, bufA, [&](const Vertex& v) { return v.pos.x - lo; });
    n = clipPolygon(bufA, n, bufB, [&](const Vertex& v) { return hiX - v.pos.x; });
    n = clipPolygon(bufB, n, bufA, [&](const Vertex& v) { return v.pos.y - lo; });
    n = clipPolygon(bufA, n, bufB, [&](const Vertex& v) { return hiY - v.pos.y; });
    out = bufB;
  }
  if (n < 3) return;
  const int base = int(vertices_.size()) - b.vertexStart;
  vertices_.insert(vertices_.end(), out, out + n);
  // Splits the convex polygon into a fan around its first corner: five corners give (0,1,2),
  // (0,2,3) and (0,3,4), which is 9 indices.
  for (int i = 1; i + 1 < n; ++i) {
    indices_.push_back(base);
    indices_.push_back(base + i);
    indices_.push_back(base + i + 1);
  }
  b.vertexCount += n;
  b.indexCount += 3 * (n - 2);
}

void Renderer::drawQuad(const TexturePtr& texture, const Quad& quad, BlendMode blend) {
  if (!inFrame_) {
    logError("Renderer: drawQuad outside beginFrame/endFrame is ignored");
    return;
  }
  if (clip_.empty || (texture && texture->isEmpty())) return;
  Batch& b = batchFor(texture, blend);
  Vertex p[4];
  bool fast = true;
  for (int i = 0; i < 4; ++i) {
    p[i] = toPixel(quad.v[i]);
    fast = fast && finiteVertex(p[i]) && insideBand(p[i]);
  }
  // The slow path treats the halves separately. If only corner 1 is not finite, the first triangle
  // is dropped and the second is still drawn.
  if (!fast) {
    addTriangle(b, quad.v[0], quad.v[1], quad.v[2]);
    addTriangle(b, quad.v[0], quad.v[2], quad.v[3]);
    return;
  }
  const int base = int(vertices_.size()) - b.vertexStart;
  vertices_.insert(vertices_.end(), p, p + 4);
  const int idx[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
  indices_.insert(indices_.end(), idx, idx + 6);
  b.vertexCount += 4;
  b.indexCount += 6;
}

void Renderer::drawTriangles(const TexturePtr& texture, const Vertex* vertices, int vertexCount,
                             const int* indices, int indexCount, BlendMode blend) {
  if (!inFrame_) {
    logError("Renderer: drawTriangles outside beginFrame/endFrame is ignored");
    return;
  }
  if (clip_.empty || (texture && texture->isEmpty())) return;
  if (!vertices || !indices || vertexCount <= 0 || indexCount < 3) return;
  Batch& b = batchFor(texture, blend);
  // One or two leftover indices at the end are ignored, and a triple with an index out of range is
  // skipped without affecting the others. Triangles do not share vertices in the output, as each
  // may be cut differently.
  for (int i = 0; i + 2 < indexCount; i += 3) {
    const int i0 = indices[i], i1 = indices[i + 1], i2 = indices[i + 2];
    if (i0 < 0 || i1 < 0 || i2 < 0 || i0 >= vertexCount || i1 >= vertexCount || i2 >= vertexCount)
      continue;
    addTriangle(b, vertices[i0], vertices[i1], vertices[i2]);
  }
}

void Renderer::pushClip(const Rect& worldRect) {
  // The whole previous state is saved, including its empty flag, so popClip restores it without
  // recomputing.
  clipStack_.push_back(clip_);
  ClipState next;
  next.clipped = true;
  const Vec2 p0 = worldToPixel({worldRect.minX(), worldRect.maxY()});
  const Vec2 p1 = worldToPixel({worldRect.maxX(), worldRect.minY()});
  if (!std::isfinite(p0.x) || !std::isfinite(p0.y) || !std::isfinite(p1.x) ||
      !std::isfinite(p1.y)) {
    next.empty = true;
  } else {
    // Round the edges to whole pixels inside the output so the integers cannot overflow.
    auto px = [](float v, int hi) { return int(std::lround(std::clamp(v, 0.0f, float(hi)))); };
    int x0 = px(std::min(p0.x, p1.x), outW_), x1 = px(std::max(p0.x, p1.x), outW_);
    int y0 = px(std::min(p0.y, p1.y), outH_), y1 = px(std::max(p0.y, p1.y), outH_);
    // A nested clip can only shrink the outer one: 10 to 100 outside and 50 to 200 inside leave 50
    // to 100. An empty outer clip keeps everything inside it empty, and draws return before making
    // a batch.
    if (clip_.clipped) {
      x0 = std::max(x0, clip_.rect.x);
      y0 = std::max(y0, clip_.rect.y);
      x1 = std::min(x1, clip_.rect.x + clip_.rect.w);
      y1 = std::min(y1, clip_.rect.y + clip_.rect.h);
    }
    next.empty = clip_.empty || x1 <= x0 || y1 <= y0;
    if (!next.empty) next.rect = {x0, y0, x1 - x0, y1 - y0};
  }
  clip_ = next;
}

void Renderer::popClip() {
  if (clipStack_.empty()) {
    logError("Renderer: popClip without a matching pushClip");
    return;
  }
  clip_ = clipStack_.back();
  clipStack_.pop_back();
}

bool Renderer::endFrame(const std::string& screenshotPath) {
  if (!inFrame_) {
    logError("Renderer: endFrame without beginFrame");
    return false;
  }
  submit();
  bool ok = true;
  // A failed save is reported only through the result; the frame is presented either way.
  if (!screenshotPath.empty()) ok = backend_.savePNG(screenshotPath);
  backend_.present();
  return ok;
}

TexturePtr Renderer::endFrameAsPicture() {
  if (!inFrame_) {
    logError("Renderer: endFrameAsPicture without beginFrame");
    return nullptr;
  }
  TexturePtr picture = backend_.beginPicture();
  if (!picture) {
    // The frame is closed without submitting, so the collected draws are discarded by the next
    // beginFrame.
    inFrame_ = false;
    return nullptr;
  }
  submit();
  backend_.endPicture();
  // Cleared to an opaque colour, the picture stays opaque whatever is blended over it.
  picture->setOpaque(clear_.a == 255);
  return picture;
}

namespace {

// Cuts `region` down by the covers (rectangles that later drawing overwrites): what a cover
// holds whole goes, an edge a cover spans is moved past it. Empty when nothing is left.
PixelRect uncovered(PixelRect r, const std::vector<PixelRect>& covers) {
  // Repeats because one cut can let another cover span the rest. In a 100 x 100 region, a cover
  // over x 0 to 30, y 40 to 100 cuts nothing until another has removed y 0 to 40; then it moves
  // the left edge to 30. Each change shrinks the region, so the loop ends. A cover that would
  // leave a hole or a corner notch is ignored, since the result must stay one rectangle.
  for (bool changed = true; changed && r.w > 0 && r.h > 0;) {
    changed = false;
    for (const PixelRect& c : covers) {
      const bool spansX = c.x <= r.x && c.x + c.w >= r.x + r.w;
      const bool spansY = c.y <= r.y && c.y + c.h >= r.y + r.h;
      int x0 = r.x, x1 = r.x + r.w, y0 = r.y, y1 = r.y + r.h;
      if (spansX && c.y <= y0 && c.y + c.h > y0) y0 = c.y + c.h;
      if (spansX && c.y < y1 && c.y + c.h >= y1) y1 = c.y;
      if (spansY && c.x <= x0 && c.x + c.w > x0) x0 = c.x + c.w;
      if (spansY && c.x < x1 && c.x + c.w >= x1) x1 = c.x;
      if (x0 != r.x || y0 != r.y || x1 != r.x + r.w || y1 != r.y + r.h) {
        r = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
        changed = true;
        if (r.w == 0 || r.h == 0) break;
      }
    }
  }
  return r;
}

// The pixels a batch can touch: its corners' box, a pixel wider each way, within the clip.
PixelRect touched(const DrawBatch& b, int outW, int outH) {
  // Needs at least one vertex; submit skips empty batches before this is called.
  float x0 = b.vertices[0].pos.x, x1 = x0, y0 = b.vertices[0].pos.y, y1 = y0;
  for (int i = 1; i < b.vertexCount; ++i) {
    x0 = std::min(x0, b.vertices[i].pos.x);
    x1 = std::max(x1, b.vertices[i].pos.x);
    y0 = std::min(y0, b.vertices[i].pos.y);
    y1 = std::max(y1, b.vertices[i].pos.y);
  }
  auto px = [](float v, int hi) { return int(std::clamp(std::floor(v), 0.0f, float(hi))); };
  // The right and bottom edges are exclusive. Corners from x 10.5 to 20.25 give 9 and 22, so
  // columns 9 to 21.
  int l = px(x0 - 1, outW), r = px(x1 + 2, outW), t = px(y0 - 1, outH), u = px(y1 + 2, outH);
  if (b.clipped) {
    l = std::max(l, b.clip.x);
    t = std::max(t, b.clip.y);
    r = std::min(r, b.clip.x + b.clip.w);
    u = std::min(u, b.clip.y + b.clip.h);
  }
  return {l, t, std::max(0, r - l), std::max(0, u - t)};
}

// Once the list holds this many, no more batches are asked for covers, which limits the work per
// batch. Missing covers only mean that less is left out.
constexpr size_t kMaxCovers = 64;

}  // namespace

void Renderer::submit() {
  inFrame_ = false;
  if (!clipStack_.empty()) logError("Renderer: frame ended with clip rectangles still pushed");
  stats_ = {};
  backend_.beginFrame(clear_);
  drawn_.clear();
  for (const Batch& b : batches_) {
    if (b.indexCount == 0) continue;
    DrawBatch db;
    db.texture = b.texture;
    db.blend = b.blend;
    db.clipped = b.clip.clipped;
    db.clip = b.clip.rect;
    // These pointers are taken only now because the arrays may move while they grow during the
    // frame. Nothing may be appended until the backend has drawn.
    db.vertices = vertices_.data() + b.vertexStart;
    db.vertexCount = b.vertexCount;
    db.indices = indices_.data() + b.indexStart;
    db.indexCount = b.indexCount;
    drawn_.push_back(db);
    // Counted before hidden batches are found, so the statistics include them.
    ++stats_.drawCalls;
    stats_.triangles += b.indexCount / 3;
    stats_.vertices += b.vertexCount;
  }
  // What a later batch is sure to overwrite is left out of the earlier ones: clipped away, or
  // the whole batch when nothing of it would show.
  hidden_.assign(drawn_.size(), 0);
  covers_.clear();
  // Going backwards, the covers known at batch i come only from batches drawn after it.
  for (size_t i = drawn_.size(); i-- > 0;) {
    DrawBatch& db = drawn_[i];
    if (!covers_.empty()) {
      const PixelRect all = touched(db, outW_, outH_);
      const PixelRect left = uncovered(all, covers_);
      if (left.w == 0 || left.h == 0) {
        hidden_[i] = 1;
        continue;
      }
      if (!(left == all)) {
        db.clipped = true;
        // The remaining rectangle already lies within the batch's own clip, because touched
        // applied it, so it can replace that clip.
        db.clip = left;
      }
    }
    // Asked after the clip is narrowed and after this batch was tested, so a batch is not hidden
    // by its own cover.
    if (covers_.size() < kMaxCovers) backend_.opaqueCover(db, covers_);
  }
  for (size_t i = 0; i < drawn_.size(); ++i) {
    if (hidden_[i])
      backend_.upload(drawn_[i].texture);  // it is ready when it shows again
    else
      backend_.draw(drawn_[i]);
  }
  backend_.finishFrame();
}

}  // namespace engine
