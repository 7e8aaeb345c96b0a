// The draw list: textured, coloured triangles in world design units, batched by texture,
// blend mode and clip rectangle, and handed to a back-end once per frame.
//
// Colours are straight (not premultiplied) alpha: a vertex colour multiplies the texel, and
// Normal blending is dst = src * srcAlpha + dst * (1 - srcAlpha). Additive is
// dst = src * srcAlpha + dst (particles).
//
// World space is design units with the origin bottom-left and y up; the renderer maps it to
// the back-end's pixels (origin top-left, y down), stretching the design size over the output.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Math.h"
#include "engine/render/Texture.h"

namespace engine {

enum class BlendMode : uint8_t { Normal, Additive };

// One corner: position, colour, texture coordinate (0..1, top-left origin of the texture).
// The layout matches SDL_Vertex so the back-end can hand the list over without copying.
struct Vertex {
  Vec2 pos;
  Color4B color;
  Vec2 uv;
};

// Four corners in the order bottom-left, bottom-right, top-right, top-left.
struct Quad {
  Vertex v[4];
};

// A clip rectangle in output pixels (origin top-left).
struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const PixelRect&) const = default;
};

// One back-end draw call: a run of triangles sharing texture, blend and clip.
struct DrawBatch {
  TexturePtr texture;  // null: flat colour
  BlendMode blend = BlendMode::Normal;
  bool clipped = false;
  PixelRect clip;
  const Vertex* vertices = nullptr;  // pixel space
  int vertexCount = 0;
  const int* indices = nullptr;  // into `vertices`
  int indexCount = 0;
};

// What a renderer draws with. Implementations: SdlWindowBackend, OffscreenBackend.
class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  // Output size in pixels (may change between frames, e.g. on a window resize).
  virtual int pixelWidth() const = 0;
  virtual int pixelHeight() const = 0;
  // Starts a frame, filling the output with the colour.
  virtual void beginFrame(Color4B clear) = 0;
  // Draws one batch.
  virtual void draw(const DrawBatch& batch) = 0;
  // Finishes drawing; the picture is complete and can be read back.
  virtual void finishFrame() = 0;
  // Shows the picture (a window swaps buffers; offscreen does nothing).
  virtual void present() = 0;
  // Writes the current picture as a PNG file; false (and a logged error) on failure.
  virtual bool savePNG(const std::string& path) = 0;
  // Sends the frames that follow, until endPicture, into a new picture of the output's size
  // that only this back-end can draw, instead of the output; null (and the output unchanged)
  // when the back-end cannot keep pictures.
  virtual TexturePtr beginPicture() { return nullptr; }
  // Sends the frames back to the output.
  virtual void endPicture() {}
  // Makes the back-end's own copy of a texture now, ahead of its first draw (a texture that
  // already has one is left alone). Does nothing where drawing needs no copy.
  virtual void upload(const TexturePtr&) {}
  // Appends the pixel rectangles that drawing the batch is sure to overwrite, whatever lies
  // below, with pixels that do not depend on it: the renderer leaves out what earlier batches
  // would draw there. None by default.
  virtual void opaqueCover(const DrawBatch&, std::vector<PixelRect>&) {}
};

struct RenderStats {
  int drawCalls = 0;  // back-end draw calls of the last finished frame
  int triangles = 0;
  int vertices = 0;
};

class Renderer {
 public:
  // `backend` must outlive the renderer. `designSize` is the world area shown on screen.
  Renderer(RenderBackend& backend, Size designSize);

  // Changes the world area mapped onto the output (e.g. when the window's aspect changes):
  // (0, 0)-(designSize).
  void setDesignSize(Size designSize);
  Size designSize() const { return design_; }
  // Maps the world rectangle `view` onto the output instead: its size becomes the design
  // size and its bottom-left corner the output's (a letterboxed design area has its bars
  // outside it).
  void setView(Rect view);
  Vec2 viewOrigin() const { return origin_; }
  RenderBackend& backend() { return backend_; }

  // Starts a new draw list; the output is cleared to `clear` when the frame is submitted.
  void beginFrame(Color4B clear = {0, 0, 0, 255});
  // Adds a quad (corners in world space). A null texture draws flat colour; an empty
  // (0 x 0) texture draws nothing.
  void drawQuad(const TexturePtr& texture, const Quad& quad, BlendMode blend = BlendMode::Normal);
  // Adds indexed triangles (positions in world space); indices out of range drop the triangle.
  void drawTriangles(const TexturePtr& texture, const Vertex* vertices, int vertexCount,
                     const int* indices, int indexCount, BlendMode blend = BlendMode::Normal);
  // Clips what follows to the world rectangle, intersected with the current clip.
  void pushClip(const Rect& worldRect);
  // Restores the clip in force before the matching pushClip; an unmatched pop is logged.
  void popClip();
  int clipDepth() const { return int(clipStack_.size()); }
  // Submits the list to the back-end. With a path, the finished picture is also written as a
  // PNG before it is presented; returns false if that write failed.
  bool endFrame(const std::string& screenshotPath = {});
  // Submits the list into a picture of the output's size kept by the back-end (see
  // RenderBackend::beginPicture), leaving the output alone and presenting nothing. Null when
  // the back-end cannot keep pictures; the list is then dropped.
  TexturePtr endFrameAsPicture();
  // Figures of the last submitted frame.
  const RenderStats& stats() const { return stats_; }

  // World point -> output pixel (for tests and screenshots).
  Vec2 worldToPixel(Vec2 world) const;

 private:
  struct ClipState {
    bool clipped = false;
    bool empty = false;  // nothing can pass
    PixelRect rect;
    bool operator==(const ClipState&) const = default;
  };
  struct Batch {
    TexturePtr texture;
    BlendMode blend;
    ClipState clip;
    int vertexStart, vertexCount, indexStart, indexCount;
  };
  // The batch the next triangles go into (a new one when texture, blend or clip changes).
  Batch& batchFor(const TexturePtr& texture, BlendMode blend);
  // Appends one triangle of world-space vertices, cutting it to the guard band when needed.
  void addTriangle(Batch& b, const Vertex& a, const Vertex& c, const Vertex& d);
  Vertex toPixel(const Vertex& v) const;
  // Whether a pixel-space vertex lies within the band the rasteriser is safe with.
  bool insideBand(const Vertex& v) const;
  void updateScale();
  // Ends the frame and hands its batches to the back-end's current target.
  void submit();

  RenderBackend& backend_;
  Size design_;
  Vec2 origin_;
  float sx_ = 1, sy_ = 1;
  int outW_ = 0, outH_ = 0;
  Color4B clear_;
  bool inFrame_ = false;
  std::vector<Vertex> vertices_;
  std::vector<int> indices_;
  std::vector<Batch> batches_;
  std::vector<DrawBatch> drawn_;
  std::vector<uint8_t> hidden_;
  std::vector<PixelRect> covers_;
  std::vector<ClipState> clipStack_;
  ClipState clip_;
  RenderStats stats_;
};

}  // namespace engine
