// The draw list and the offscreen back-end: pixels, blending, clipping, batching, bad input.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlBackend.h"

using namespace engine;

namespace {

// The background has three different channel values and full alpha, so a swapped channel or an
// untouched pixel shows up in a comparison.
constexpr Color4B kClear{10, 20, 30, 255};

// Pixels are four bytes in the order r, g, b, a, rows without padding. The cast to size_t comes
// before the multiplication so that the product isn't computed in int.
TexturePtr solidTexture(int w, int h, Color4B c, const std::string& key = "solid") {
  std::vector<uint8_t> px(size_t(w) * h * 4);
  for (size_t i = 0; i < px.size(); i += 4) {
    px[i] = c.r;
    px[i + 1] = c.g;
    px[i + 2] = c.b;
    px[i + 3] = c.a;
  }
  return Texture::fromPixels(w, h, std::move(px), key);
}

// 16 x 16 texels in quadrants: top-left red, top-right green, bottom-left blue, bottom-right
// white. (The software rasteriser can be a texel off at edges, so tests sample well inside.)
TexturePtr quadrantTexture() {
  const Color4B colours[4] = {
      {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
  std::vector<uint8_t> px;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      // The row half picks the pair and the column half picks within it: texel (12, 3) gives 0 * 2
      // + 1, the green one.
      const Color4B c = colours[(y >= 8) * 2 + (x >= 8)];
      px.insert(px.end(), {c.r, c.g, c.b, c.a});
    }
  return Texture::fromPixels(16, 16, std::move(px), "quadrants");
}

// An axis-aligned world rectangle as a quad with the full texture on it.
Quad rectQuad(float x0, float y0, float x1, float y1, Color4B c = {255, 255, 255, 255}) {
  // Corners run counter-clockwise from the bottom left. World y points up but texture v points
  // down, so the lower corners take v 1 and the upper ones v 0.
  return {
      {{{x0, y0}, c, {0, 1}}, {{x1, y0}, c, {1, 1}}, {{x1, y1}, c, {1, 0}}, {{x0, y1}, c, {0, 0}}}};
}

// The default tolerance absorbs rounding in blending and scaling; callers pass 3 where several
// roundings add up.
void expectNear(Color4B got, Color4B want, int tol = 2) {
  EXPECT_NEAR(got.r, want.r, tol);
  EXPECT_NEAR(got.g, want.g, tol);
  EXPECT_NEAR(got.b, want.b, tol);
  EXPECT_NEAR(got.a, want.a, tol);
}

// Design 200 x 100 shown on a 200 x 100 picture unless told otherwise.
struct Offscreen {
  // Must stay declared before the renderer, which is built from it, and is for the same reason
  // destroyed after it.
  OffscreenBackend backend;
  Renderer renderer;
  explicit Offscreen(int w = 200, int h = 100, Size design = {200, 100})
      : backend(w, h), renderer(backend, design) {}
  // The pixel under a world point.
  Color4B at(float x, float y) const {
    // Flips y and scales from design size to picture size. At the default sizes, world (40, 20) is
    // pixel (40, 80).
    Vec2 p = renderer.worldToPixel({x, y});
    return backend.pixel(int(std::floor(p.x)), int(std::floor(p.y)));
  }
};

// Collects logged error lines for the lifetime of the object.
struct ErrorLog {
  std::vector<std::string> lines;
  LogSink previous;
  // The sink points at this object, so the object must stay where it is until the destructor puts
  // the previous sink back.
  ErrorLog() {
    previous = setLogSink([this](LogLevel level, std::string_view text) {
      if (level == LogLevel::Error) lines.emplace_back(text);
    });
  }
  ~ErrorLog() { setLogSink(previous); }
};

}  // namespace

TEST(Render, FlatQuadLandsWithYUpAndClearColourElsewhere) {
  Offscreen o;
  ASSERT_TRUE(o.backend.isValid());
  o.renderer.beginFrame(kClear);
  o.renderer.drawQuad(nullptr, rectQuad(20, 10, 60, 30, {200, 100, 50, 255}));
  o.renderer.endFrame();
  // World y 10..30 is picture rows 70..90 (y down).
  expectNear(o.backend.pixel(40, 80), {200, 100, 50, 255});
  expectNear(o.backend.pixel(40, 20), kClear);
  expectNear(o.backend.pixel(10, 80), kClear);
  // Half a unit inside the top right corner, while the next check is one unit past the right edge,
  // so together they pin that edge down.
  expectNear(o.at(59.5f, 29.5f), {200, 100, 50, 255});
  expectNear(o.at(61, 20), kClear);
}

// Twice the design size in both directions, so the quad's 100 by 50 units cover pixels x 0 to 200
// and y 100 to 200. The checks lie five pixels on either side of the corner at (200, 100).
TEST(Render, DesignSizeIsStretchedOverTheOutput) {
  Offscreen o(400, 200, {200, 100});
  o.renderer.beginFrame(kClear);
  o.renderer.drawQuad(nullptr, rectQuad(0, 0, 100, 50, {0, 255, 0, 255}));
  o.renderer.endFrame();
  // The bottom-left quarter of the world is the bottom-left quarter of the picture.
  expectNear(o.backend.pixel(10, 190), {0, 255, 0, 255});
  expectNear(o.backend.pixel(195, 105), {0, 255, 0, 255});
  expectNear(o.backend.pixel(205, 105), kClear);
  expectNear(o.backend.pixel(195, 95), kClear);
}

TEST(Render, TextureCoordinatesHaveTheirOriginTopLeft) {
  Offscreen o;
  o.renderer.beginFrame(kClear);
  o.renderer.drawQuad(quadrantTexture(), rectQuad(0, 0, 100, 100));
  o.renderer.endFrame();
  // The texture's first row is at the top, so its red top left quadrant appears at high world y.
  expectNear(o.at(25, 75), {255, 0, 0, 255});
  expectNear(o.at(75, 75), {0, 255, 0, 255});
  expectNear(o.at(25, 25), {0, 0, 255, 255});
  expectNear(o.at(75, 25), {255, 255, 255, 255});
}

TEST(Render, VertexColourTintsTheTexture) {
  Offscreen o;
  o.renderer.beginFrame(kClear);
  o.renderer.drawQuad(solidTexture(4, 4, {200, 200, 200, 255}),
                      rectQuad(0, 0, 50, 50, {255, 128, 0, 255}));
  o.renderer.endFrame();
  // Each channel is texel times tint over 255: 200 * 255 / 255 = 200, 200 * 128 / 255 is about
  // 100, and 200 * 0 = 0.
  expectNear(o.at(25, 25), {200, 100, 0, 255}, 3);
}

struct BlendCase {
  const char* name;
  BlendMode blend;
  Color4B src;
  Color4B want;  // over kClear
};

// Normal blending weighs the source by its alpha and the background by the rest. For red at half
// alpha this is 250 * 128/255 + 10 * 127/255, about 130. Additive weighs the source alone: 100 *
// 128/255 + 10 is about 60.
TEST(Render, BlendModesUseStraightAlpha) {
  const BlendCase cases[] = {
      {"normal opaque", BlendMode::Normal, {255, 0, 0, 255}, {255, 0, 0, 255}},
      {"normal half", BlendMode::Normal, {250, 0, 0, 128}, {130, 10, 15, 255}},
      {"normal invisible", BlendMode::Normal, {250, 250, 250, 0}, kClear},
      {"additive half", BlendMode::Additive, {100, 100, 100, 128}, {60, 70, 80, 255}},
      {"additive saturates", BlendMode::Additive, {255, 255, 255, 255}, {255, 255, 255, 255}},
  };
  for (const BlendCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The same colour comes once from texels under a white tint and once from the vertices, and
    // both paths must blend alike.
    for (bool textured : {false, true}) {
      SCOPED_TRACE(textured ? "textured" : "flat");
      Offscreen o;
      o.renderer.beginFrame(kClear);
      if (textured)
        o.renderer.drawQuad(solidTexture(2, 2, c.src), rectQuad(0, 0, 50, 50), c.blend);
      else
        o.renderer.drawQuad(nullptr, rectQuad(0, 0, 50, 50, c.src), c.blend);
      o.renderer.endFrame();
      expectNear(o.at(25, 25), c.want, 3);
    }
  }
}

// A pushed clip can narrow the current one but not widen it, and popping brings back the one
// before.
TEST(Render, ClipRectanglesNestByIntersection) {
  Offscreen o;
  const Color4B red{255, 0, 0, 255};
  o.renderer.beginFrame(kClear);
  o.renderer.pushClip(Rect(20, 20, 100, 60));  // x 20..120, y 20..80
  o.renderer.pushClip(Rect(60, 0, 100, 50));   // x 60..160, y 0..50 -> x 60..120, y 20..50
  EXPECT_EQ(o.renderer.clipDepth(), 2);
  // Covers the whole screen, so the red that remains shows exactly where both clips overlap.
  o.renderer.drawQuad(nullptr, rectQuad(0, 0, 200, 100, red));
  o.renderer.popClip();
  // Drawn after the inner clip was popped and reaching up to y 100, so it is cut at 80 by the
  // outer clip alone.
  o.renderer.drawQuad(nullptr, rectQuad(0, 60, 200, 100, {0, 0, 255, 255}));
  o.renderer.popClip();
  EXPECT_EQ(o.renderer.clipDepth(), 0);
  o.renderer.endFrame();
  expectNear(o.at(90, 35), red);
  expectNear(o.at(50, 35), kClear);   // outside the inner clip
  expectNear(o.at(130, 35), kClear);  // outside the outer clip
  // Inside the inner rectangle but below the outer one, so this fails if the inner clip replaces
  // the outer and doesn't intersect with it.
  expectNear(o.at(90, 15), kClear);
  expectNear(o.at(90, 55), kClear);
  expectNear(o.at(30, 70), {0, 0, 255, 255});  // outer clip only
  expectNear(o.at(30, 85), kClear);
  expectNear(o.at(10, 70), kClear);
}

TEST(Render, DisjointClipsDrawNothing) {
  Offscreen o;
  o.renderer.beginFrame(kClear);
  o.renderer.pushClip(Rect(0, 0, 50, 50));
  o.renderer.pushClip(Rect(100, 60, 50, 30));
  o.renderer.drawQuad(nullptr, rectQuad(0, 0, 200, 100, {255, 0, 0, 255}));
  o.renderer.popClip();
  o.renderer.popClip();
  o.renderer.endFrame();
  // An empty intersection must drop the quad before it reaches the back-end, not send it along
  // with an empty clip.
  EXPECT_EQ(o.renderer.stats().drawCalls, 0);
  // This point and the next each lie inside one of the two rectangles, so either clip working
  // alone would colour one of them.
  expectNear(o.at(25, 25), kClear);
  expectNear(o.at(120, 70), kClear);
}

// One step of a draw sequence for the batching table.
struct Step {
  enum Kind { Draw, Push, Pop } kind;
  // Read for Draw steps; Push and Pop ignore it.
  int texture;  // -1: flat colour; 0/1: textures
  BlendMode blend = BlendMode::Normal;
};

struct BatchCase {
  const char* name;
  std::vector<Step> steps;
  int drawCalls;
};

// Each draw sequence gives a known number of back-end calls, so a needless split or a wrong merge
// changes the count. Flat quads count as a texture of their own: flat, flat, a, flat makes three
// calls.
TEST(Render, BatchesBreakOnlyOnTextureBlendOrClipChanges) {
  const Step a{Step::Draw, 0}, b{Step::Draw, 1}, flat{Step::Draw, -1};
  const Step addA{Step::Draw, 0, BlendMode::Additive};
  // The push and pop in "empty clip push" enclose no draw, so the clip is the same at both quads
  // and they still share a call.
  const Step push{Step::Push, 0}, pop{Step::Pop, 0};
  const BatchCase cases[] = {
      {"one texture", {a, a, a, a, a}, 1},
      {"two textures in runs", {a, a, a, b, b, b}, 2},
      {"alternating textures", {a, b, a, b}, 4},
      {"flat colour runs", {flat, flat, a, flat}, 3},
      {"blend change", {a, a, addA, addA, a}, 3},
      {"clip around a run", {a, push, a, a, pop, a}, 3},
      {"empty clip push changes nothing drawn", {a, push, pop, a}, 1},
      {"nothing", {}, 0},
  };
  const TexturePtr tex[2] = {solidTexture(2, 2, {255, 0, 0, 255}, "a"),
                             solidTexture(2, 2, {0, 255, 0, 255}, "b")};
  for (const BatchCase& c : cases) {
    SCOPED_TRACE(c.name);
    Offscreen o;
    o.renderer.beginFrame(kClear);
    int quads = 0;
    for (const Step& s : c.steps) {
      if (s.kind == Step::Push) o.renderer.pushClip(Rect(10, 10, 50, 50));
      if (s.kind == Step::Pop) o.renderer.popClip();
      if (s.kind != Step::Draw) continue;
      // Every quad is shifted by one unit from the last. In the clipped case they still overlap
      // the clip of x and y 10 to 60, so none is dropped and the triangle count below holds.
      o.renderer.drawQuad(s.texture < 0 ? nullptr : tex[s.texture],
                          rectQuad(float(quads), 0, float(quads) + 20, 20), s.blend);
      ++quads;
    }
    o.renderer.endFrame();
    EXPECT_EQ(o.renderer.stats().drawCalls, c.drawCalls);
    // Two triangles a quad, however the quads were grouped into calls.
    EXPECT_EQ(o.renderer.stats().triangles, 2 * quads);
  }
}

TEST(Render, IndexedTrianglesDrawAndBadIndicesAreDropped) {
  Offscreen o;
  const Color4B c{0, 200, 0, 255};
  const Vertex v[4] = {{{0, 0}, c, {}}, {{100, 0}, c, {}}, {{100, 100}, c, {}}, {{0, 100}, c, {}}};
  // Two triangles that make up the square. In the bad list each triangle holds one index out of
  // range, 7 or -1, so both are dropped.
  const int good[6] = {0, 1, 2, 0, 2, 3};
  const int bad[6] = {0, 1, 7, -1, 2, 3};
  o.renderer.beginFrame(kClear);
  o.renderer.drawTriangles(nullptr, v, 4, good, 6);
  o.renderer.drawTriangles(nullptr, v, 4, bad, 6);
  o.renderer.drawTriangles(nullptr, v, 4, good, 5);  // the incomplete last triangle is ignored
  o.renderer.endFrame();
  // Two from the good list, none from the bad one, and one from the five indices.
  EXPECT_EQ(o.renderer.stats().triangles, 3);
  // This point lies in the first triangle and the next in the second, so both halves must be
  // drawn.
  expectNear(o.at(80, 20), c);
  expectNear(o.at(20, 80), c);
  expectNear(o.at(150, 50), kClear);
}

// Feeds broken geometry, textures and clips into one frame and then checks that a good quad drawn
// near the end still appears.
TEST(Render, BadInputDoesNotCrashAndKeepsTheRestOfTheFrame) {
  ErrorLog log;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct BadQuad {
    const char* name;
    Quad quad;
  };
  const BadQuad quads[] = {
      {"nan corner", rectQuad(nan, 0, 50, 50)},
      {"all nan", rectQuad(nan, nan, nan, nan)},
      {"infinite corner", rectQuad(0, 0, inf, 50)},
      {"minus infinity", rectQuad(-inf, -inf, 10, 10)},
      {"huge", rectQuad(-1e30f, -1e30f, 1e30f, 1e30f, {0, 0, 0, 0})},
      {"huge off screen", rectQuad(1e20f, 1e20f, 3e20f, 3e20f)},
      {"degenerate", rectQuad(5, 5, 5, 5)},
  };
  Offscreen o;
  o.renderer.beginFrame(kClear);
  // Each quad goes through the flat and the textured path, as the second also has to cope with
  // texture coordinates.
  for (const BadQuad& b : quads) {
    SCOPED_TRACE(b.name);
    o.renderer.drawQuad(nullptr, b.quad);
    o.renderer.drawQuad(quadrantTexture(), b.quad);
  }
  Quad nanUv = rectQuad(0, 0, 50, 50);
  nanUv.v[2].uv = {nan, 0.5f};
  o.renderer.drawQuad(quadrantTexture(), nanUv);
  o.renderer.drawQuad(Texture::empty("missing.png"), rectQuad(0, 0, 200, 100));
  // Nine pixels need 36 bytes and three are given, so there is nothing to draw. Together with the
  // empty texture above, it would cover (180, 90), which must stay clear.
  o.renderer.drawQuad(Texture::fromPixels(3, 3, {1, 2, 3}, "short"), rectQuad(0, 0, 200, 100));
  o.renderer.drawTriangles(nullptr, nullptr, 3, nullptr, 3);
  o.renderer.drawTriangles(nullptr, nullptr, -5, nullptr, -3);
  // A clip that isn't a number hides what is drawn under it: the red quad covers the screen but
  // leaves no trace at (180, 90).
  o.renderer.pushClip(Rect(nan, nan, 10, 10));
  o.renderer.drawQuad(nullptr, rectQuad(0, 0, 200, 100, {255, 0, 0, 255}));
  o.renderer.popClip();
  // A clip far larger than the screen must act as no limit and not overflow into an empty one; the
  // blue quad proves it.
  o.renderer.pushClip(Rect(-1e30f, -1e30f, 3e30f, 3e30f));
  o.renderer.drawQuad(nullptr, rectQuad(100, 50, 120, 70, {0, 0, 255, 255}));
  o.renderer.popClip();
  o.renderer.popClip();  // unmatched: logged, harmless
  o.renderer.endFrame();
  expectNear(o.at(110, 60), {0, 0, 255, 255});
  expectNear(o.at(180, 90), kClear);
  EXPECT_FALSE(log.lines.empty());
}

// Coordinates far beyond the picture are cut back before drawing, and the visible part must keep
// its true edges.
TEST(Render, HugeTrianglesAreCutToTheScreenNotDropped) {
  Offscreen o;
  o.renderer.beginFrame(kClear);
  o.renderer.drawQuad(nullptr, rectQuad(-1e9f, -1e9f, 1e9f, 1e9f, {0, 128, 255, 255}));
  // Its left edge is on screen at x 100, the rest reaches far beyond.
  o.renderer.drawQuad(nullptr, rectQuad(100, -1e7f, 1e7f, 1e7f, {0, 255, 0, 255}));
  o.renderer.endFrame();
  expectNear(o.at(1, 1), {0, 128, 255, 255});
  expectNear(o.at(98, 50), {0, 128, 255, 255});
  expectNear(o.at(102, 50), {0, 255, 0, 255});
  expectNear(o.at(199, 99), {0, 255, 0, 255});
  // Cutting must not break the batch: both quads are flat with the same blend, so they still go
  // out in one call.
  EXPECT_EQ(o.renderer.stats().drawCalls, 1);
}

// A wide picture drawn large, reaching off the left edge: the size of a kitchen's middle
// background. Its triangles are big enough that the software rasteriser's 32-bit texel
// arithmetic would wrap, sampling the texture at wrong places and outside its pixels.
TEST(Render, WidePicturesDrawnLargeSampleTheRightTexels) {
  constexpr int kW = 1849, kH = 300;
  // Red follows the texel column, green the texel row.
  std::vector<uint8_t> px;
  px.reserve(size_t(kW) * kH * 4);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      px.insert(px.end(), {uint8_t(x * 255 / (kW - 1)), uint8_t(y * 255 / (kH - 1)), 0, 255});
  const TexturePtr gradient = Texture::fromPixels(kW, kH, std::move(px), "gradient");
  Offscreen o(1136, 640, {1136, 640});
  // The picture is shown at three quarters of its size: 1386.75 units for 1849 texels and 225 for
  // 300. The left edge is off screen, so sampling starts at x 4.
  const float x0 = -313.375f, x1 = 1073.375f, y0 = 224, y1 = 449;
  o.renderer.beginFrame(kClear);
  o.renderer.drawQuad(gradient, rectQuad(x0, y0, x1, y1));
  o.renderer.endFrame();
  for (float y = y0 + 4; y < y1 - 4; y += 20)
    for (float x = 4; x < x1 - 4; x += 50) {
      SCOPED_TRACE("at " + std::to_string(x) + ", " + std::to_string(y));
      // Texel share from the left and from the top. At x 4, u is 317.375 / 1386.75, about 0.229,
      // so the expected red is 58.
      const float u = (x - x0) / (x1 - x0), v = (y1 - y) / (y1 - y0);
      expectNear(o.at(x, y), {uint8_t(std::lround(u * 255)), uint8_t(std::lround(v * 255)), 0, 255},
                 3);
    }
  // No pixel inside it is left undrawn (no seam between the pieces it is drawn in).
  int undrawn = 0;
  // World y is turned into picture rows, leaving a one-pixel margin: rows 192 to 414. The gradient
  // has no blue while the clear colour has 30, so a drawn pixel can't be mistaken for an untouched
  // one.
  for (int y = 640 - int(y1) + 1; y < 640 - int(y0) - 1; ++y)
    for (int x = 0; x < int(x1) - 1; ++x) undrawn += o.backend.pixel(x, y) == kClear;
  EXPECT_EQ(undrawn, 0);
}

TEST(Render, DrawingOutsideAFrameIsIgnoredAndLogged) {
  ErrorLog log;
  Offscreen o;
  o.renderer.drawQuad(nullptr, rectQuad(0, 0, 10, 10));
  EXPECT_FALSE(o.renderer.endFrame());
  // One line for the draw and one for the endFrame without a beginFrame.
  EXPECT_EQ(log.lines.size(), 2u);
  // The refused calls must leave nothing behind: the next frame opens and closes normally and
  // holds no quad.
  o.renderer.beginFrame(kClear);
  EXPECT_TRUE(o.renderer.endFrame());
  EXPECT_EQ(o.renderer.stats().drawCalls, 0);
}

// A texture remembers one owner and one handle at a time. Drawing it with another back-end moves
// it there, and a back-end that goes away clears what it owned.
TEST(Render, TexturesSurviveTheirBackendAndMoveBetweenBackends) {
  TexturePtr t = solidTexture(8, 8, {0, 0, 255, 255});
  {
    Offscreen first;
    first.renderer.beginFrame(kClear);
    first.renderer.drawQuad(t, rectQuad(0, 0, 50, 50));
    first.renderer.endFrame();
    EXPECT_EQ(t->backendOwner, &first.backend);
    EXPECT_NE(t->backendHandle, nullptr);
    // Created second and so destroyed first. By then the texture belongs to the first back-end
    // again, so this one must leave the handle alone.
    Offscreen second;
    second.renderer.beginFrame(kClear);
    second.renderer.drawQuad(t, rectQuad(0, 0, 50, 50));
    second.renderer.endFrame();
    expectNear(second.at(25, 25), {0, 0, 255, 255});
    EXPECT_EQ(t->backendOwner, &second.backend);
    // Back to the first, which uploads its own copy again.
    first.renderer.beginFrame(kClear);
    first.renderer.drawQuad(t, rectQuad(0, 0, 50, 50));
    first.renderer.endFrame();
    expectNear(first.at(25, 25), {0, 0, 255, 255});
  }
  // Both back-ends are gone; the texture holds no dangling handle.
  EXPECT_EQ(t->backendHandle, nullptr);
  EXPECT_EQ(t->backendOwner, nullptr);
  Offscreen third;
  third.renderer.beginFrame(kClear);
  third.renderer.drawQuad(t, rectQuad(0, 0, 50, 50));
  third.renderer.endFrame();
  expectNear(third.at(25, 25), {0, 0, 255, 255});
  // The back-end must release or forget its copy at this point, and the empty frame that follows
  // must not touch it.
  t.reset();  // freed while its back-end lives
  third.renderer.beginFrame(kClear);
  third.renderer.endFrame();
}

// The game's back-end frees a picture's own pixels once it holds its copy, and keeps drawing
// it; a back-end not told to keeps them (other back-ends may still have to upload them).
TEST(Render, UploadedPixelsAreFreedOnlyWhenTheBackendIsToldTo) {
  for (const bool free : {false, true}) {
    SCOPED_TRACE(free ? "freeing" : "keeping");
    TexturePtr t = solidTexture(8, 8, {0, 0, 255, 255});
    Offscreen o;
    o.backend.setFreeUploadedPixels(free);
    for (int frame = 0; frame < 2; ++frame) {
      o.renderer.beginFrame(kClear);
      o.renderer.drawQuad(t, rectQuad(0, 0, 50, 50));
      o.renderer.endFrame();
      expectNear(o.at(25, 25), {0, 0, 255, 255});
    }
    EXPECT_EQ(t->pixels().empty(), free);
    EXPECT_EQ(t->width(), 8);
    EXPECT_FALSE(t->isEmpty());
  }
}

TEST(Render, ScreenshotIsAPngOfThePicture) {
  // The process id keeps test runs that overlap in time from sharing a directory.
  const auto dir =
      std::filesystem::temp_directory_path() / ("render_png_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "shot.png").string();
  Offscreen o;
  o.renderer.beginFrame(kClear);
  o.renderer.drawQuad(quadrantTexture(), rectQuad(0, 0, 100, 100));
  ASSERT_TRUE(o.renderer.endFrame(path));
  SDL_Surface* loaded = IMG_Load(path.c_str());
  ASSERT_NE(loaded, nullptr);
  // Converted so that the bytes lie in r, g, b, a order whatever format the loader chose, as the
  // reader below expects.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  ASSERT_NE(rgba, nullptr);
  EXPECT_EQ(rgba->w, 200);
  EXPECT_EQ(rgba->h, 100);
  auto px = [&](int x, int y) {
    // Rows are stepped by pitch, not by width times four, because SDL may pad them.
    const auto* p = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
    return Color4B{p[0], p[1], p[2], p[3]};
  };
  // PNG loses nothing, so these are compared exactly. The points cover the four quadrants and the
  // background.
  for (auto [x, y] : {std::pair{10, 10}, {80, 20}, {30, 70}, {90, 90}, {150, 50}})
    EXPECT_EQ(px(x, y), o.backend.pixel(x, y)) << x << "," << y;
  SDL_FreeSurface(rgba);

  ErrorLog log;
  o.renderer.beginFrame(kClear);
  // The directory doesn't exist, so saving fails; endFrame returns false and logs one error.
  EXPECT_FALSE(o.renderer.endFrame((dir / "no" / "such" / "dir.png").string()));
  EXPECT_EQ(log.lines.size(), 1u);
  std::filesystem::remove_all(dir);
}

TEST(Render, ReadPixelsMatchesPixelReads) {
  Offscreen o(16, 8, {16, 8});
  o.renderer.beginFrame(kClear);
  o.renderer.drawQuad(quadrantTexture(), rectQuad(0, 0, 8, 8));
  o.renderer.endFrame();
  const std::vector<uint8_t> px = o.backend.readPixels();
  ASSERT_EQ(px.size(), 16u * 8u * 4u);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) {
      // Rows come top down with no padding: pixel (3, 2) starts at byte (2 * 16 + 3) * 4 = 140.
      const uint8_t* p = &px[(size_t(y) * 16 + x) * 4];
      EXPECT_EQ((Color4B{p[0], p[1], p[2], p[3]}), o.backend.pixel(x, y));
    }
}

// With filling off, batching and counters work as before but no pixel is written, so statistics
// can be measured without the cost of drawing.
TEST(Render, NoPixelFillStillCountsTheFrame) {
  Offscreen o;
  o.backend.setPixelFill(false);
  const TexturePtr t = solidTexture(2, 2, {255, 0, 0, 255});
  o.renderer.beginFrame({255, 255, 255, 255});
  // Five textured quads and then five flat ones make two runs, hence 2 calls and 20 triangles.
  for (int i = 0; i < 10; ++i) o.renderer.drawQuad(i < 5 ? t : nullptr, rectQuad(0, 0, 100, 100));
  o.renderer.endFrame();
  EXPECT_EQ(o.renderer.stats().drawCalls, 2);
  EXPECT_EQ(o.renderer.stats().triangles, 20);
  // Even the white clear is skipped; the picture keeps its zero bytes.
  EXPECT_EQ(o.backend.pixel(50, 50), (Color4B{0, 0, 0, 0}));  // nothing was rasterised
}

TEST(Render, InvalidOffscreenSizeGivesAnInertBackend) {
  ErrorLog log;
  // A zero width, a negative height and a width that is too large.
  for (auto [w, h] : {std::pair{0, 10}, {10, -1}, {100000, 10}}) {
    OffscreenBackend b(w, h);
    EXPECT_FALSE(b.isValid());
    // A renderer on an invalid back-end must run a whole frame without crashing, so callers need
    // no special path.
    Renderer r(b, {200, 100});
    r.beginFrame();
    r.drawQuad(nullptr, rectQuad(0, 0, 10, 10));
    r.endFrame();
    EXPECT_TRUE(b.readPixels().empty());
  }
  EXPECT_FALSE(log.lines.empty());
}

TEST(Render, WindowBackendDrawsIntoTheWindow) {
  // Headless runs use SDL's dummy video driver, whose windows are plain memory.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no video: " << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("render test", 0, 0, 64, 32, SDL_WINDOW_HIDDEN);
  if (!window) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    GTEST_SKIP() << "no window: " << SDL_GetError();
  }
  {
    // Sits in its own block so that the back-end and renderer are gone before SDL_DestroyWindow
    // below takes the window they draw to.
    SdlWindowBackend backend(window, false);
    ASSERT_TRUE(backend.isValid());
    EXPECT_EQ(backend.pixelWidth(), 64);
    EXPECT_EQ(backend.pixelHeight(), 32);
    // The design is twice the window in both directions, so each pixel covers two world units.
    Renderer r(backend, {128, 64});
    r.beginFrame(kClear);
    r.drawQuad(quadrantTexture(), rectQuad(0, 0, 64, 64));
    EXPECT_TRUE(r.endFrame());
    EXPECT_EQ(r.stats().drawCalls, 1);
    // A screenshot is taken from the finished picture before it is presented.
    const auto path = std::filesystem::temp_directory_path() /
                      ("render_window_" + std::to_string(::getpid()) + ".png");
    // The scene is drawn again for the screenshot, as the first frame has already been presented.
    r.beginFrame(kClear);
    r.drawQuad(quadrantTexture(), rectQuad(0, 0, 64, 64));
    ASSERT_TRUE(r.endFrame(path.string()));
    SDL_Surface* loaded = IMG_Load(path.string().c_str());
    ASSERT_NE(loaded, nullptr);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(rgba, nullptr);
    auto px = [&](int x, int y) {
      const auto* p = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
      // Alpha is set to 255 because the check concerns colour alone, not the alpha that a window's
      // picture may carry.
      return Color4B{p[0], p[1], p[2], 255};
    };
    // World 128 x 64 on 64 x 32 pixels: the texture covers the left half.
    expectNear(px(8, 8), {255, 0, 0, 255});
    // Pixel (24, 8) is about world (48, 48), in the upper right of the 64 by 64 picture, so green.
    expectNear(px(24, 8), {0, 255, 0, 255});
    expectNear(px(8, 24), {0, 0, 255, 255});
    expectNear(px(24, 24), {255, 255, 255, 255});
    expectNear(px(48, 16), kClear);
    SDL_FreeSurface(rgba);
    std::filesystem::remove(path);
  }
  // The window goes before the video subsystem that was started for it, in the reverse order of
  // their creation.
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

namespace {

// Texels of a w x h picture from a small hash of their place: every texel differs from its
// neighbours, so a texel sampled one off shows. `alpha` < 0 keeps every texel opaque; else
// every third texel of rows `fromRow` to `toRow` (all by default) has that alpha.
std::vector<uint8_t> noiseTexels(int w, int h, uint32_t seed, int alpha = -1, int fromRow = 0,
                                 int toRow = 1 << 30) {
  std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t v = (uint32_t(x) * 73856093u) ^ (uint32_t(y) * 19349663u) ^ seed;
      v *= 2654435761u;
      uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
      p[0] = uint8_t(v >> 8);
      p[1] = uint8_t(v >> 16);
      p[2] = uint8_t(v >> 24);
      p[3] = alpha >= 0 && (x + y) % 3 == 0 && y >= fromRow && y <= toRow ? uint8_t(alpha) : 255;
    }
  return px;
}

// A quad of the texture's `uv` corners (u0, v0 top-left .. u1, v1 bottom-right; swapped
// values mirror it) on the world rectangle, turned by `degrees` about its centre.
Quad turnedQuad(Rect world, float degrees, Rect uv = {0, 0, 1, 1},
                Color4B c = {255, 255, 255, 255}) {
  Quad q = rectQuad(world.minX(), world.minY(), world.maxX(), world.maxY(), c);
  const float u[4] = {uv.minX(), uv.maxX(), uv.maxX(), uv.minX()};
  const float v[4] = {uv.maxY(), uv.maxY(), uv.minY(), uv.minY()};
  const float a = degrees * 3.14159265f / 180, cs = std::cos(a), sn = std::sin(a);
  for (int i = 0; i < 4; ++i) {
    Vertex& vx = q.v[i];
    vx.uv = {u[i], v[i]};
    const Vec2 d = vx.pos - Vec2{world.midX(), world.midY()};
    vx.pos = {world.midX() + d.x * cs - d.y * sn, world.midY() + d.x * sn + d.y * cs};
  }
  return q;
}

// Draws the same frames twice, once with the opaque pictures flagged opaque (drawn as copies)
// and once with the same pixels unflagged (blended), and gives both pictures.
struct TwoWays {
  std::vector<uint8_t> copied, blended;
};

// The frames: a picture over a background, the picture of a scene kept by the back-end and
// then drawn in tiles (as the tile fades draw the old scene), and the last frame read back.
using Frames = void (*)(Renderer& r, bool flagged);

TwoWays drawBothWays(Frames frames, int w = 300, int h = 170, Size design = {284, 160}) {
  TwoWays out;
  for (bool flagged : {true, false}) {
    OffscreenBackend backend(w, h);
    Renderer r(backend, design);
    frames(r, flagged);
    (flagged ? out.copied : out.blended) = backend.readPixels();
  }
  return out;
}

// The texture of the texels, its opaque rows known only when `flagged`.
TexturePtr picture(int w, int h, uint32_t seed, bool flagged, int alpha = -1, int fromRow = 0,
                   int toRow = 1 << 30) {
  std::vector<uint8_t> px = noiseTexels(w, h, seed, alpha, fromRow, toRow);
  RowOpacity rows = flagged ? RowOpacity::of(px, w) : RowOpacity::uniform(h, false);
  return Texture::fromPixels(w, h, std::move(px), "noise", std::move(rows));
}

// A flat colour: drawn as such (copied when opaque) when `flagged`, else as a white texel
// under the colour, blended, which gives the same pixels the general way.
void drawFlat(Renderer& r, bool flagged, Quad q) {
  r.drawQuad(flagged ? nullptr : Texture::fromPixels(1, 1, {255, 255, 255, 255}, "white", false),
             q);
}

// Pictures and colours under opaque ones that cover them whole, in part or in bands of rows:
// what lies under a cover is left out, the rest shows as before.
void drawCovered(Renderer& r, bool flagged) {
  const TexturePtr back = picture(37, 23, 21, flagged);
  const TexturePtr small = picture(16, 12, 22, flagged);
  const TexturePtr holes = picture(20, 20, 23, flagged, 90);
  const TexturePtr banded = picture(40, 90, 24, flagged, 120, 30, 50);
  const TexturePtr strip = picture(50, 8, 25, flagged);
  r.beginFrame(kClear);
  r.drawQuad(back, rectQuad(0, 0, 284, 160));
  r.drawQuad(small, turnedQuad({10, 10, 60, 40}, 10));
  r.drawQuad(holes, turnedQuad({40, 30, 80, 60}, 0));
  drawFlat(r, flagged, turnedQuad({100, 20, 50, 50}, 0, {}, {200, 30, 60, 255}));
  r.drawQuad(small, turnedQuad({120, 90, 100, 50}, 0));
  r.drawQuad(strip, turnedQuad({-20, 40.4f, 330, 20.3f}, 0));       // a band, full width
  r.drawQuad(banded, turnedQuad({-3.5f, -2.25f, 291, 100.5f}, 0));  // rows 30..50 blend
  drawFlat(r, flagged, turnedQuad({90.6f, 80.2f, 80, 70}, 0, {}, {20, 30, 240, 255}));
  r.drawQuad(holes, turnedQuad({150, 100, 60, 50}, 0));
  r.pushClip({200, 0, 50, 160});
  r.drawQuad(small, turnedQuad({180, 10, 100, 140}, 0));  // a clipped cover
  r.popClip();
  drawFlat(r, flagged, turnedQuad({230, 20, 40, 40}, 0, {}, {250, 250, 20, 255}));
  r.drawQuad(small, turnedQuad({20, 120, 50, 30}, 200));
  r.endFrame();
}

// Pictures opaque but for a band of rows (a label across a background), drawn upright in
// every way: the rows outside the band are copied.
void drawBanded(Renderer& r, bool flagged) {
  const TexturePtr back = picture(37, 23, 11, flagged, 100, 9, 13);
  const TexturePtr wide = picture(1849, 853, 12, flagged, 254, 359, 518);
  const TexturePtr strip = picture(30, 40, 13, flagged, 30, 0, 3);
  r.beginFrame(kClear);
  r.drawQuad(back, rectQuad(0, 0, 284, 160));
  r.drawQuad(wide, turnedQuad({-40.3f, 3.7f, 346.75f, 160}, 0));       // shrunk and cut
  r.drawQuad(strip, turnedQuad({10.5f, 10.25f, 60, 120}, 0));          // stretched
  r.drawQuad(strip, turnedQuad({80, 10, 60, 120}, 0, {0, 1, 1, -1}));  // flipped
  r.drawQuad(strip, turnedQuad({150, 10, 60, 120}, 180));              // half a turn
  r.drawQuad(strip, turnedQuad({220, 10, 40, 40}, 90));                // a quarter: blended
  r.drawQuad(strip, turnedQuad({220, 60, 40, 40}, 0, {0, 0.2f, 1, 0.5f}));
  r.drawQuad(strip, turnedQuad({220, 110, 40, 40}, 0, {0, 0, 1, 1}, {90, 255, 30, 255}));
  r.pushClip({100, 30, 70, 50});
  r.drawQuad(back, turnedQuad({90, 20, 100, 100}, 0));  // clipped
  r.popClip();
  r.endFrame();
}

void drawMany(Renderer& r, bool flagged) {
  const TexturePtr back = picture(37, 23, 1, flagged);
  const TexturePtr small = picture(16, 12, 2, flagged);
  const TexturePtr big = picture(400, 300, 3, flagged);
  const TexturePtr wide = picture(1849, 300, 4, flagged);
  const TexturePtr holes = picture(20, 20, 5, flagged, 90);
  const TexturePtr clear = picture(20, 20, 6, flagged, 0);
  r.beginFrame(kClear);
  r.drawQuad(back, rectQuad(0, 0, 284, 160));
  r.drawQuad(small, turnedQuad({10.3f, 10.7f, 80.2f, 50.9f}, 0));              // scaled up
  r.drawQuad(big, turnedQuad({100, 5, 47.5f, 38.25f}, 0));                     // scaled down
  r.drawQuad(small, turnedQuad({150, 10, 16, 12}, 0));                         // nearly 1:1
  r.drawQuad(small, turnedQuad({170, 10, 40, 30}, 0, {1, 0, -1, 1}));          // mirrored
  r.drawQuad(small, turnedQuad({215, 10, 40, 30}, 0, {0, 1, 1, -1}));          // flipped
  r.drawQuad(small, turnedQuad({10, 60, 40, 30}, 30));                         // turned
  r.drawQuad(small, turnedQuad({60, 60, 40, 30}, 90));                         // quarter turn
  r.drawQuad(small, turnedQuad({110, 60, 40, 30}, 180, {0.25f, 0, 0.5f, 1}));  // half, a part
  r.drawQuad(small, turnedQuad({160, 60, 40, 30}, 0, {0, 0, 1, 1}, {255, 120, 40, 255}));  // tint
  r.drawQuad(small, turnedQuad({210, 60, 40, 30}, 12, {0, 0, 1, 1}, {255, 255, 255, 140}));
  r.drawQuad(holes, turnedQuad({10, 110, 40, 40}, 0));  // see-through
  r.drawQuad(clear, turnedQuad({20, 120, 40, 40}, 0));  // invisible
  r.drawQuad(small, turnedQuad({60, 110, 40, 40}, 0), BlendMode::Additive);
  r.pushClip({100, 100, 30, 30});
  r.drawQuad(small, turnedQuad({95, 95, 60, 50}, 20));  // clipped
  r.popClip();
  drawFlat(r, flagged, turnedQuad({140, 110, 30, 30}, 0, {}, {40, 200, 90, 255}));
  r.drawQuad(nullptr, turnedQuad({150, 120, 30, 30}, 45, {}, {200, 40, 90, 128}));  // flat, half
  r.drawQuad(wide, turnedQuad({-313.375f, 100, 1386.75f, 58}, 0));  // cut for the filler
  r.endFrame();
}

void drawKeptPictureInTiles(Renderer& r, bool flagged) {
  const TexturePtr back = picture(37, 23, 7, flagged);
  const TexturePtr holes = picture(20, 20, 8, flagged, 60);
  r.beginFrame(kClear);
  r.drawQuad(back, rectQuad(0, 0, 284, 160));
  r.drawQuad(holes, turnedQuad({30, 30, 100, 80}, 15));
  const TexturePtr kept = r.endFrameAsPicture();
  ASSERT_NE(kept, nullptr);
  EXPECT_TRUE(kept->isOpaque());
  kept->setOpaque(flagged);
  r.beginFrame(kClear);
  r.drawQuad(picture(20, 20, 9, flagged), rectQuad(0, 0, 284, 160));
  for (int row = 0; row < 12; ++row)
    for (int col = 0; col < 21; ++col) {
      const float tw = 284.0f / 21, th = 160.0f / 12, k = float((row * 21 + col) % 7) / 6;
      const Rect tile(float(col) * tw, float(row) * th, tw, th);
      const Rect shown(tile.midX() - tw * k / 2, tile.midY() - th * k / 2, tw * k, th * k);
      const Rect uv(tile.minX() / 284, 1 - tile.maxY() / 160, tw / 284, th / 160);
      r.drawQuad(kept, turnedQuad(shown, 0, uv));
    }
  r.endFrame();
}

// Pixels that differ between the two pictures (a count, for a readable failure).
int differing(const TwoWays& t) {
  if (t.copied.size() != t.blended.size()) return -1;
  int n = 0;
  for (size_t i = 0; i < t.copied.size(); i += 4)
    n += !std::equal(&t.copied[i], &t.copied[i] + 4, &t.blended[i]);
  return n;
}

}  // namespace

TEST(Render, OpaquePicturesCopiedGiveTheSamePixelsAsBlended) {
  const struct {
    const char* what;
    Frames frames;
    int w, h;
    Size design;
  } cases[] = {
      {"pictures of every kind, stretched", drawMany, 300, 170, {284, 160}},
      {"pictures of every kind, shrunk", drawMany, 230, 131, {284, 160}},
      {"pictures of every kind, 1:1", drawMany, 284, 160, {284, 160}},
      {"a kept picture drawn in tiles", drawKeptPictureInTiles, 300, 170, {284, 160}},
      {"pictures opaque but for some rows, stretched", drawBanded, 300, 170, {284, 160}},
      {"pictures opaque but for some rows, shrunk", drawBanded, 211, 97, {284, 160}},
      {"pictures opaque but for some rows, in a tall picture", drawBanded, 284, 413, {284, 160}},
      {"pictures under opaque ones, stretched", drawCovered, 300, 170, {284, 160}},
      {"pictures under opaque ones, shrunk", drawCovered, 203, 121, {284, 160}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const TwoWays t = drawBothWays(c.frames, c.w, c.h, c.design);
    ASSERT_EQ(t.copied.size(), size_t(c.w) * size_t(c.h) * 4);
    EXPECT_EQ(differing(t), 0);
  }
}

TEST(Render, APictureFlaggedOpaqueIsCopiedNotBlended) {
  // Half-transparent texels flagged opaque: a copy keeps their alpha, a blend would not.
  for (bool flagged : {false, true}) {
    SCOPED_TRACE(flagged ? "flagged" : "not flagged");
    Offscreen o;
    o.renderer.beginFrame(kClear);
    o.renderer.drawQuad(Texture::fromPixels(2, 2, std::vector<uint8_t>(16, 128), "half", flagged),
                        rectQuad(0, 0, 50, 50));
    o.renderer.drawQuad(Texture::fromPixels(2, 2, std::vector<uint8_t>(16, 128), "tinted", flagged),
                        rectQuad(60, 0, 110, 50, {255, 255, 255, 254}));
    o.renderer.endFrame();
    expectNear(o.at(25, 25), flagged ? Color4B{128, 128, 128, 128} : Color4B{69, 74, 79, 255});
    // A vertex alpha below 255 blends whatever the flag says.
    EXPECT_EQ(o.at(85, 25).a, 255);
  }
}

TEST(Render, TexturesKnowWhetherEveryPixelIsOpaque) {
  EXPECT_TRUE(solidTexture(3, 2, {1, 2, 3, 255})->isOpaque());
  EXPECT_FALSE(solidTexture(3, 2, {1, 2, 3, 254})->isOpaque());
  std::vector<uint8_t> one(3 * 2 * 4, 255);
  one[4 * 5 + 3] = 0;  // the last pixel
  EXPECT_FALSE(Texture::fromPixels(3, 2, std::move(one), "last")->isOpaque());
  EXPECT_FALSE(Texture::empty("none")->isOpaque());
  EXPECT_FALSE(rgbaIsOpaque({}));
}

TEST(Render, FillingPicturesOnlyLeavesTheOutputButFillsKeptPictures) {
  Offscreen o;
  o.renderer.beginFrame({250, 0, 0, 255});
  o.renderer.endFrame();
  o.backend.setPixelFill(PixelFill::PicturesOnly);
  o.renderer.beginFrame({0, 250, 0, 255});
  o.renderer.drawQuad(nullptr, rectQuad(0, 0, 200, 100, {0, 250, 0, 255}));
  o.renderer.endFrame();
  EXPECT_EQ(o.backend.pixel(100, 50), (Color4B{250, 0, 0, 255}));  // the last filled frame
  o.renderer.beginFrame({0, 0, 250, 255});
  o.renderer.drawQuad(nullptr, rectQuad(0, 0, 100, 100, {250, 250, 0, 255}));
  const TexturePtr kept = o.renderer.endFrameAsPicture();
  ASSERT_NE(kept, nullptr);
  o.backend.setPixelFill(PixelFill::Everything);
  o.renderer.beginFrame(kClear);
  o.renderer.drawQuad(kept, rectQuad(0, 0, 200, 100));
  o.renderer.endFrame();
  EXPECT_EQ(o.at(50, 50), (Color4B{250, 250, 0, 255}));
  EXPECT_EQ(o.at(150, 50), (Color4B{0, 0, 250, 255}));
}

TEST(Render, OnlyARectangleItsTrianglesFillCoversWhatLiesBelow) {
  OffscreenBackend backend(100, 100);
  const TexturePtr opaque = solidTexture(4, 4, {1, 2, 3, 255});
  const Vertex corners[4] = {{{10, 60}, {255, 255, 255, 255}, {0, 1}},
                             {{70, 60}, {255, 255, 255, 255}, {1, 1}},
                             {{70, 10}, {255, 255, 255, 255}, {1, 0}},
                             {{10, 10}, {255, 255, 255, 255}, {0, 0}}};
  const int whole[6] = {0, 1, 2, 0, 2, 3}, half[6] = {0, 1, 2, 0, 1, 2},
            edge[6] = {0, 1, 2, 1, 2, 3};
  for (const auto& [indices, covers] :
       {std::pair{whole, true}, std::pair{half, false}, std::pair{edge, false}}) {
    DrawBatch b;
    b.texture = opaque;
    b.vertices = corners;
    b.vertexCount = 4;
    b.indices = indices;
    b.indexCount = 6;
    std::vector<PixelRect> out;
    backend.opaqueCover(b, out);
    EXPECT_EQ(out.size(), covers ? 1u : 0u);
    if (covers && out.size() == 1) {
      EXPECT_EQ(out[0], (PixelRect{11, 11, 58, 48}));
    }
  }
}

namespace {

// A software back-end drawing into a surface of `surfaceFormat`, its opaque pictures uploaded
// in `opaqueFormat` (as the window's software back-end uploads them in the window's format).
class SurfaceBackend : public SdlBackend {
 public:
  SurfaceBackend(int w, int h, Uint32 surfaceFormat, Uint32 opaqueFormat) : w_(w), h_(h) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, surfaceFormat);
    if (surface_) adopt(SDL_CreateSoftwareRenderer(surface_));
    opaqueFormat_ = opaqueFormat;
  }
  ~SurfaceBackend() override {
    shutdown();
    if (surface_) SDL_FreeSurface(surface_);
  }
  int pixelWidth() const override { return w_; }
  int pixelHeight() const override { return h_; }
  void present() override {}

 private:
  SDL_Surface* surface_ = nullptr;
  int w_, h_;
};

// The filler works in whole pixels: a pixel is a picture's when the picture's edge lies past the
// pixel's centre. A 1849 x 853 background shown at 0.75 is 639.75 units high; centred on a
// 640-unit screen its edges lie an eighth of a unit inside the top and bottom rows, which must
// still be covered; an edge short of a pixel's centre leaves that pixel.
TEST(Render, APixelIsAPicturesWhenItsEdgeLiesPastThePixelsCentre) {
  constexpr Color4B paint{40, 120, 200, 255};
  struct Case {
    const char* what;
    float x0, y0, x1, y1;  // the picture's world rectangle on the 200 x 100 screen
    int px, py;            // a pixel (from the top-left)
    bool covered;
  };
  const Case cases[] = {
      {"bottom row, edge at 0.125", 0, 0.125f, 200, 99.875f, 100, 99, true},
      {"top row, edge at 99.875", 0, 0.125f, 200, 99.875f, 100, 0, true},
      {"last column, edge at 199.7", 0, 0, 199.7f, 100, 199, 50, true},
      {"first column, edge at 0.4", 0.4f, 0, 200, 100, 0, 50, true},
      {"bottom row, edge at 0.6", 0, 0.6f, 200, 100, 100, 99, false},
      {"last column, edge at 199.3", 0, 0, 199.3f, 100, 199, 50, false},
  };
  // A small picture and a background-sized one (the filler cuts large ones up).
  for (const auto& [w, h] : {std::pair{16, 16}, std::pair{1849, 853}}) {
    const TexturePtr picture = solidTexture(w, h, paint, "edges" + std::to_string(w));
    for (const Case& c : cases) {
      Offscreen o;
      o.renderer.beginFrame(kClear);
      o.renderer.drawQuad(picture, rectQuad(c.x0, c.y0, c.x1, c.y1));
      o.renderer.endFrame();
      const Color4B got = o.backend.pixel(c.px, c.py);
      const bool painted = got.r == paint.r && got.g == paint.g && got.b == paint.b;
      EXPECT_EQ(painted, c.covered) << c.what << ", picture " << w << " x " << h;
    }
  }
}

}  // namespace

TEST(Render, OpaquePicturesInTheOutputsFormatGiveTheSamePixels) {
  // Every kind of drawing into outputs of the window formats, opaque pictures uploaded in the
  // output's format and in RGBA: byte for byte the same.
  const Frames frames[] = {drawMany, drawBanded, drawCovered, drawKeptPictureInTiles};
  const Uint32 formats[] = {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_BGR888,
                            SDL_PIXELFORMAT_ARGB8888};
  for (const Uint32 format : formats) {
    SCOPED_TRACE(SDL_GetPixelFormatName(format));
    for (size_t i = 0; i < std::size(frames); ++i) {
      SCOPED_TRACE(i);
      std::vector<uint8_t> shown[2];
      for (int k = 0; k < 2; ++k) {
        SurfaceBackend backend(300, 170, format, k == 0 ? format : Uint32(SDL_PIXELFORMAT_RGBA32));
        ASSERT_TRUE(backend.isValid());
        Renderer r(backend, {284, 160});
        frames[i](r, true);
        shown[k] = backend.readPixels();
      }
      ASSERT_EQ(shown[0].size(), size_t(300 * 170 * 4));
      EXPECT_TRUE(shown[0] == shown[1]);
    }
  }
}
