// Back-ends of the renderer on SDL2's geometry drawing: a window renderer, and an offscreen
// software renderer that needs no display and can read its pixels back.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace engine {

// Which frames a back-end fills with pixels: every frame, only the pictures it keeps (see
// RenderBackend::beginPicture; frames of the output are submitted but not rasterised), or
// none (benchmarks of the draw list alone).
enum class PixelFill : uint8_t { Everything, PicturesOnly, Nothing };

// What both back-ends share: texture upload on first draw, batch submission, read-back.
class SdlBackend : public RenderBackend {
 public:
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  // False when the SDL renderer could not be made (every call is then a no-op).
  bool isValid() const { return renderer_ != nullptr; }
  SDL_Renderer* sdlRenderer() const { return renderer_; }

  void beginFrame(Color4B clear) override;
  void draw(const DrawBatch& batch) override;
  void finishFrame() override;
  bool savePNG(const std::string& path) override;
  // A target texture of this renderer; null when the renderer has no target textures.
  TexturePtr beginPicture() override;
  void endPicture() override;
  void upload(const TexturePtr& texture) override;
  // The software filler's: an upright rectangle copied (an opaque picture or colour), or the
  // bands of it that sample only a picture's opaque rows.
  void opaqueCover(const DrawBatch& batch, std::vector<PixelRect>& out) override;
  // On: a texture's own pixels are freed once this back-end holds its copy of them, so a
  // picture is not held twice. Only for a back-end that is the one that draws (no other
  // back-end can draw such a texture) and that keeps scene pictures itself (render targets;
  // without them a transition's picture is drawn on a second back-end, so nothing is freed).
  void setFreeUploadedPixels(bool on) { freeUploadedPixels_ = on; }
  // The current picture: width * height * 4 bytes RGBA, rows top to bottom (empty on failure).
  std::vector<uint8_t> readPixels();

 protected:
  SdlBackend();
  // Takes ownership of `renderer` (null: invalid back-end).
  void adopt(SDL_Renderer* renderer);
  // Frees this renderer's textures and the renderer (before its target goes away).
  void shutdown();
  // Whether SDL's software renderer fills the output.
  bool softwareRaster() const { return softwareRaster_; }
  // Whether the frame being drawn is rasterised.
  bool filling() const {
    return pixelFill_ == PixelFill::Everything ||
           (pixelFill_ == PixelFill::PicturesOnly && inPicture_);
  }
  // What is rasterised; batches are still prepared and their textures uploaded either way.
  PixelFill pixelFill_ = PixelFill::Everything;
  // Smooth sampling of scaled textures (the window); offscreen pictures sample the nearest texel.
  bool linearFiltering_ = false;
  // The pixel format of the SDL textures of opaque pictures. SDL's software filler copies a
  // picture straight only when its format is the output's; the window's software renderer
  // draws into the window's own format, so there opaque pictures are uploaded in it (their
  // alpha, 255 throughout, is all such a format may drop).
  uint32_t opaqueFormat_;

 private:
  // The SDL texture of `t` for this renderer, uploading it on first use; null on failure.
  SDL_Texture* textureFor(const TexturePtr& texture);
  // Appends the textured triangle a, b, c of `nudged_` to `softIndices_`, halved as often as
  // SDL's software filler needs to sample a texture of `texels` correctly.
  void addSoftwareTriangle(int a, int b, int c, double texels);
  // Output rows [start, end) drawn as a copy or blended (drawInOpaqueBands).
  struct BandRows {
    int start, end;
    bool copy;
  };
  // The bands of output rows of a batch of one textured rectangle with horizontal edges, each
  // copied when its rows sample only opaque texel rows; false when the batch is not such a
  // rectangle or no band can be copied.
  bool opaqueRowBands(const DrawBatch& batch, std::vector<BandRows>& bands) const;
  // Draws a batch of one upright textured rectangle in bands of output rows, copying the
  // bands whose rows sample only opaque texel rows and blending the others; false (nothing
  // drawn) when the batch is not such a rectangle or no band can be copied.
  bool drawInOpaqueBands(const DrawBatch& batch, SDL_Texture* tex, const Vertex* vertices,
                         int vertexCount, const int* indices, int indexCount);
  // Sets SDL's clip rectangle to the batch's (none when it has none) if it is not so already.
  void applyClip(bool clipped, const PixelRect& clip);
  // Keeps a weak reference to a texture holding a handle of this renderer, so the handle can be
  // freed if the renderer goes first.
  void remember(const TexturePtr& texture);

  SDL_Renderer* renderer_ = nullptr;
  bool softwareRaster_ = false;
  bool freeUploadedPixels_ = false;
  std::vector<Vertex> nudged_;
  std::vector<int> softIndices_;
  std::vector<BandRows> bands_;
  std::vector<std::weak_ptr<Texture>> uploaded_;
  size_t compactAt_ = 64;
  bool clipSet_ = false;
  bool inPicture_ = false;
  PixelRect clip_;
};

// Draws into a window (accelerated if possible) and shows each frame.
class SdlWindowBackend : public SdlBackend {
 public:
  // The window must outlive the back-end.
  explicit SdlWindowBackend(SDL_Window* window, bool vsync = true);
  int pixelWidth() const override;
  int pixelHeight() const override;
  void present() override;
};

// Draws into an RGBA picture in memory with SDL's software renderer; needs no display.
class OffscreenBackend : public SdlBackend {
 public:
  OffscreenBackend(int width, int height);
  ~OffscreenBackend() override;
  int pixelWidth() const override { return width_; }
  int pixelHeight() const override { return height_; }
  void present() override {}
  // Off: frames are built and submitted but nothing is rasterised (for benchmarks).
  void setPixelFill(bool on) { pixelFill_ = on ? PixelFill::Everything : PixelFill::Nothing; }
  // PicturesOnly: a frame nobody reads is left unfilled, the picture of the last filled frame
  // staying; the pictures that transitions keep are still filled.
  void setPixelFill(PixelFill fill) { pixelFill_ = fill; }
  PixelFill pixelFill() const { return pixelFill_; }
  // One pixel of the picture (x right, y down from the top-left); black-transparent outside.
  Color4B pixel(int x, int y) const;

 private:
  SDL_Surface* surface_ = nullptr;
  int width_ = 0, height_ = 0;
};

}  // namespace engine
