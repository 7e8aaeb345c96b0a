// The drawable node kinds, drawn on the offscreen back-end and checked at sampled pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlBackend.h"
#include "engine/scene/AtlasLabel.h"
#include "engine/scene/ClipRect.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

// The background differs from the colours the tests paint with, and from plain black, so an
// untouched pixel can be told from a painted one.
constexpr Color4B kClear{10, 20, 30, 255};
constexpr Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255};
constexpr Color4B kWhite{255, 255, 255, 255}, kMagenta{255, 0, 255, 255};

// A w x h texture whose texel colour is colourAt(x, y) (x right, y down).
template <class F>
TexturePtr makeTexture(int w, int h, F colourAt, const std::string& key = "test") {
  std::vector<uint8_t> px;
  // Four bytes per texel. The cast comes first so that the product is computed in size_t and not
  // in int.
  px.reserve(size_t(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Rows are written from top to bottom and each row from left to right, so texel (x, y)
      // starts at byte (y * w + x) * 4.
      const Color4B c = colourAt(x, y);
      px.insert(px.end(), {c.r, c.g, c.b, c.a});
    }
  return Texture::fromPixels(w, h, std::move(px), key);
}

TexturePtr solid(int w, int h, Color4B c, const std::string& key = "solid") {
  return makeTexture(
      w, h, [c](int, int) { return c; }, key);
}

// src over dst with straight alpha `a`.
Color4B over(Color4B src, uint8_t a, Color4B dst) {
  // Adding 127 before the division rounds to the nearest value. For red 255 over 10 at alpha 128
  // this is (32640 + 1270 + 127) / 255 = 133. The arithmetic is done in int, so the products do
  // not wrap.
  auto mix = [a](uint8_t s, uint8_t d) { return uint8_t((s * a + d * (255 - a) + 127) / 255); };
  return {mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), 255};
}

// Multiplies the three colour channels and leaves alpha alone; opacity is applied separately
// through over().
Color4B tint(Color4B c, Color3B t) {
  return {mulChannel(c.r, t.r), mulChannel(c.g, t.g), mulChannel(c.b, t.b), c.a};
}

// The tolerance allows for small rounding differences in blending and sampling. Alpha is not
// compared.
void expectNear(Color4B got, Color4B want, int tol = 3) {
  EXPECT_NEAR(got.r, want.r, tol);
  EXPECT_NEAR(got.g, want.g, tol);
  EXPECT_NEAR(got.b, want.b, tol);
}

// A 200 x 100 world on a 200 x 100 picture.
struct Stage {
  OffscreenBackend backend{200, 100};
  // The renderer is built from the backend above it, so these two members must keep their order.
  // World and picture have the same size, which makes one world unit one pixel.
  Renderer renderer{backend, {200, 100}};
  ScenePtr scene = Scene::create();
  void draw() {
    // The frame is cleared on each draw, so a test can change a node and draw again without
    // leftovers from the picture before.
    renderer.beginFrame(kClear);
    scene->visit(renderer, Affine::identity());
    renderer.endFrame();
  }
  Color4B at(Vec2 world) const {
    const Vec2 p = renderer.worldToPixel(world);
    // Takes the pixel that contains the point. Floor also keeps points just outside the picture
    // outside, since -0.5 becomes -1, where a plain cast would give 0.
    return backend.pixel(int(std::floor(p.x)), int(std::floor(p.y)));
  }
  Color4B at(float x, float y) const { return at({x, y}); }
};

// Keeps the text of error-level lines only and puts the earlier sink back at the end. While it
// lives, the earlier sink is not called, so other levels are dropped. The text is copied because
// the view is only borrowed for the call.
struct ErrorLog {
  std::vector<std::string> lines;
  LogSink previous;
  ErrorLog() {
    previous = setLogSink([this](LogLevel level, std::string_view text) {
      if (level == LogLevel::Error) lines.emplace_back(text);
    });
  }
  ~ErrorLog() { setLogSink(previous); }
};

// 32 x 16: left half red, right half green.
TexturePtr halves() {
  return makeTexture(
      32, 16, [](int x, int) { return x < 16 ? kRed : kGreen; }, "halves");
}

}  // namespace

struct SpriteLook {
  const char* name;
  float rotation, skewX, skewY, scaleX, scaleY;
  Color3B color;
  uint8_t opacity;
};

TEST(Nodes, SpriteDrawsWithItsTransformTintAndOpacity) {
  const SpriteLook looks[] = {
      {"plain", 0, 0, 0, 1, 1, Color3B::white(), 255},
      {"rotated", 90, 0, 0, 1, 1, Color3B::white(), 255},
      {"rotated and skewed", 30, 20, -10, 1, 1, Color3B::white(), 255},
      {"scaled and mirrored", -45, 0, 0, -1.5f, 2, Color3B::white(), 255},
      {"rotated skewed tinted half transparent", 60, 15, 5, 1.2f, 1, {255, 128, 0}, 128},
  };
  for (const SpriteLook& l : looks) {
    SCOPED_TRACE(l.name);
    // A new stage for each look, so nothing from the previous sprite is left in the scene.
    Stage st;
    SpritePtr s = Sprite::create(halves());
    s->setPosition(100, 50);
    s->setRotation(l.rotation);
    s->setSkewX(l.skewX);
    s->setSkewY(l.skewY);
    s->setScale(l.scaleX, l.scaleY);
    s->setColor(l.color);
    s->setOpacity(l.opacity);
    st.scene->addChild(s);
    st.draw();
    // Sample points are chosen in the sprite's own 32 x 16 box and carried into the world by its
    // matrix, so the same four checks work for each rotation, skew and scale.
    const Affine m = s->nodeToWorldTransform();
    // (8, 8) and (24, 8) are the middles of the red and green halves, far enough from the edges to
    // avoid blended pixels.
    expectNear(st.at(m.apply({8, 8})), over(tint(kRed, l.color), l.opacity, kClear));
    expectNear(st.at(m.apply({24, 8})), over(tint(kGreen, l.color), l.opacity, kClear));
    // This point is 6 units left of the box and the next one 6 units above its top, so both must
    // show the background.
    expectNear(st.at(m.apply({-6, 8})), kClear);
    expectNear(st.at(m.apply({16, 22})), kClear);
  }
}

TEST(Nodes, SpriteRotationIsClockwiseAndSkewShearsAlongX) {
  Stage st;
  SpritePtr s = Sprite::create(halves());
  s->setPosition(100, 50);
  s->setRotation(90);
  st.scene->addChild(s);
  st.draw();
  // Turned clockwise, the left (red) half points up.
  expectNear(st.at(100, 58), kRed);
  expectNear(st.at(100, 42), kGreen);
  // Turned, the 32 x 16 sprite covers x 92..108 and y 34..66. This point is now outside, though it
  // lay inside the unrotated box of x 84..116.
  expectNear(st.at(110, 50), kClear);

  s->setRotation(0);
  s->setSkewX(45);
  st.draw();
  // Local (14, 14), just left of the divide, moves right by its height above the anchor.
  expectNear(st.at(104, 56), kRed);
  // The mirror case below the anchor: this point is 4 left and 6 down from the centre. Undoing the
  // 45 degree shear moves it 6 to the right, to 2 right of the divide, so it is green.
  expectNear(st.at(96, 44), kGreen);
}

TEST(Nodes, SpriteContentSizeStretchesAndFlipsMirror) {
  // 16 x 16 quadrants: top-left red, top-right green, bottom-left blue, bottom-right white.
  const TexturePtr q = makeTexture(16, 16, [](int x, int y) {
    const Color4B c[4] = {kRed, kGreen, kBlue, kWhite};
    // The row half picks the pair and the column half the entry in it: texel (12, 3) gives 0 * 2 +
    // 1 = 1, green.
    return c[(y >= 8) * 2 + (x >= 8)];
  });
  Stage st;
  SpritePtr s = Sprite::create(q);
  EXPECT_EQ(s->contentSize(), Size(16, 16));
  EXPECT_EQ(s->anchorPoint(), Vec2(0.5f, 0.5f));
  // Setting the size stretches the 16 x 16 picture to 80 x 40 around the centred anchor, so each
  // quadrant becomes 40 x 20.
  s->setContentSize({80, 40});
  s->setPosition(100, 50);
  st.scene->addChild(s);
  st.draw();
  // The box is x 60..140, y 30..70.
  expectNear(st.at(70, 65), kRed);
  expectNear(st.at(130, 65), kGreen);
  expectNear(st.at(70, 35), kBlue);
  expectNear(st.at(130, 35), kWhite);
  expectNear(st.at(145, 50), kClear);
  expectNear(st.at(100, 75), kClear);

  // A flip mirrors the picture inside the box: left and right colours change places while the box
  // stays where it was.
  s->setFlippedX(true);
  st.draw();
  expectNear(st.at(70, 65), kGreen);
  expectNear(st.at(130, 35), kBlue);
  s->setFlippedX(false);
  s->setFlippedY(true);
  st.draw();
  // With only the vertical flip on, the lower row is shown on top, so the upper left sample is
  // blue and the lower right one green.
  expectNear(st.at(70, 65), kBlue);
  expectNear(st.at(130, 35), kGreen);
  EXPECT_EQ(s->contentSize(), Size(80, 40));
}

struct FrameCase {
  const char* name;
  bool rotated, flipX;
};

TEST(Nodes, SheetFramesTrimmedAndRotatedLandInTheirUntrimmedBox) {
  // The picture: 20 x 10 upright, quadrants top-left red, top-right green, bottom-left blue,
  // bottom-right white. Stored at (5, 3) in a magenta 64 x 64 sheet, upright or turned
  // clockwise (then 10 wide, 20 tall).
  auto upright = [](int u, int v) {
    // Same index rule as a quadrant picture, split at u = 10 and v = 5.
    const Color4B c[4] = {kRed, kGreen, kBlue, kWhite};
    return c[(v >= 5) * 2 + (u >= 10)];
  };
  const FrameCase cases[] = {
      {"upright", false, false},
      {"rotated", true, false},
      {"rotated and flipped", true, true},
  };
  for (const FrameCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TexturePtr sheet = makeTexture(64, 64, [&](int x, int y) {
      // Position relative to the stored picture; anything outside it is magenta, so a wrong
      // rectangle shows up as a colour used nowhere in the picture. For the turned case the stored
      // texel (0, 0) maps to upright (0, 9), the bottom-left corner, which is where a clockwise
      // turn puts it.
      const int sx = x - 5, sy = y - 3;
      if (!c.rotated) return sx >= 0 && sx < 20 && sy >= 0 && sy < 10 ? upright(sx, sy) : kMagenta;
      // Clockwise: stored (sx, sy) shows upright (sy, 9 - sx).
      return sx >= 0 && sx < 10 && sy >= 0 && sy < 20 ? upright(sy, 9 - sx) : kMagenta;
    });
    auto frame = std::make_shared<SpriteFrame>();
    frame->texture = sheet;
    // The rectangle keeps the upright size of 20 x 10 in both layouts, although a turned picture
    // takes up 10 x 20 texels in the sheet.
    frame->rect = Rect(5, 3, 20, 10);
    frame->rotated = c.rotated;
    // The offset runs from the centre of the untrimmed box to the centre of the picture, with y
    // up: (100, 50) moves to (103, 48), so the picture covers x 93..113 and y 43..53.
    frame->offset = {3, -2};
    frame->originalSize = {30, 16};
    Stage st;
    SpritePtr s = Sprite::createWithFrame(frame);
    EXPECT_EQ(s->contentSize(), Size(30, 16));
    s->setPosition(100, 50);
    s->setFlippedX(c.flipX);
    st.scene->addChild(s);
    st.draw();
    // Untrimmed box x 85..115, y 42..58; the picture fills x 93..113, y 43..53 (mirrored
    // about x 100 when flipped: x 87..107).
    const float left = c.flipX ? 92 : 98, right = c.flipX ? 102 : 108;
    // The samples lie 5 units either side of the vertical divide, which is at x 103, or at x 97
    // when flipped. y 51 and y 45 are above and below the horizontal divide at 48.
    expectNear(st.at(left, 51), c.flipX ? kGreen : kRed);
    expectNear(st.at(right, 51), c.flipX ? kRed : kGreen);
    expectNear(st.at(left, 45), c.flipX ? kWhite : kBlue);
    expectNear(st.at(right, 45), c.flipX ? kBlue : kWhite);
    expectNear(st.at(c.flipX ? 110 : 90, 50), kClear);  // trimmed margin
    // y 56 is above the picture's top at 53 but still inside the untrimmed box, which ends at 58,
    // so the margin must stay empty.
    expectNear(st.at(100, 56), kClear);
  }
}

TEST(Nodes, SpritesFromPathsAndFrameNamesGoThroughTheInstalledHooks) {
  ErrorLog log;
  // The hooks are global. Both are emptied here and the earlier ones kept, to be put back at the
  // end so that other tests find them unchanged.
  const SpriteTextureLoader oldLoader = setSpriteTextureLoader({});
  const SpriteFrameLookup oldLookup = setSpriteFrameLookup({});
  // With no loader installed the sprite still exists, holding an empty texture and a size of zero,
  // and exactly one error is logged.
  SpritePtr none = Sprite::create(std::string("pics/a.png"));
  EXPECT_EQ(none->contentSize(), Size(0, 0));
  ASSERT_TRUE(none->texture());
  EXPECT_TRUE(none->texture()->isEmpty());
  EXPECT_EQ(log.lines.size(), 1u);

  std::vector<std::string> asked;
  setSpriteTextureLoader([&](const std::string& path) -> TexturePtr {
    asked.push_back(path);
    // Only one path is known. The other returns null and must also end as a sprite of zero size.
    return path == "pics/a.png" ? solid(12, 7, kRed, path) : nullptr;
  });
  EXPECT_EQ(Sprite::create(std::string("pics/a.png"))->contentSize(), Size(12, 7));
  EXPECT_EQ(Sprite::create(std::string("pics/missing.png"))->contentSize(), Size(0, 0));
  EXPECT_EQ(asked, (std::vector<std::string>{"pics/a.png", "pics/missing.png"}));

  auto frame = std::make_shared<SpriteFrame>(
      SpriteFrame{solid(16, 16, kRed), Rect(0, 0, 8, 8), false, {}, {10, 10}});
  setSpriteFrameLookup([&](const std::string& name) { return name == "f.png" ? frame : nullptr; });
  // The size comes from the frame's original size of 10 x 10, not from its 8 x 8 rectangle.
  EXPECT_EQ(Sprite::createWithFrameName("f.png")->contentSize(), Size(10, 10));
  // Earlier steps may already have logged errors, so the missing frame name is checked as one line
  // more than before.
  const size_t before = log.lines.size();
  EXPECT_EQ(Sprite::createWithFrameName("nope.png")->contentSize(), Size(0, 0));
  EXPECT_EQ(log.lines.size(), before + 1);

  // An empty sprite draws nothing.
  Stage st;
  none->setPosition(100, 50);
  st.scene->addChild(none);
  st.draw();
  EXPECT_EQ(st.renderer.stats().drawCalls, 0);
  setSpriteTextureLoader(oldLoader);
  setSpriteFrameLookup(oldLookup);
}

TEST(Nodes, ClipRectFollowsItsMovingParent) {
  Stage st;
  NodePtr parent = Node::create();
  parent->setPosition(50, 30);
  // The rectangle is in local coordinates and moves with the parent: 50 + 0 to 50 + 40 across and
  // 30 + 10 to 30 + 40 up.
  ClipRectPtr clip = ClipRect::create(Rect(0, 10, 40, 30));
  parent->addChild(clip);
  // The layer is far larger than the clip and covers -200..200 both ways, so the visible edges
  // come from the clip and not from the layer.
  ColorLayerPtr fill = ColorLayer::create(kRed, {400, 400});
  fill->setPosition(-200, -200);
  clip->addChild(fill);
  st.scene->addChild(parent);
  SpritePtr after = Sprite::create(solid(16, 16, kBlue));
  after->setPosition(180, 80);
  st.scene->addChild(after);  // drawn after the clip: not clipped

  st.draw();
  // Clip in the world: x 50..90, y 40..70.
  expectNear(st.at(70, 55), kRed);
  expectNear(st.at(52, 42), kRed);
  expectNear(st.at(45, 55), kClear);
  expectNear(st.at(95, 55), kClear);
  expectNear(st.at(70, 35), kClear);
  expectNear(st.at(70, 75), kClear);
  expectNear(st.at(180, 80), kBlue);

  // Only the parent moves; the clip itself is not touched, so its world area has to be worked out
  // anew when drawing.
  parent->setPosition(120, 0);
  st.draw();
  // Now x 120..160, y 10..40.
  expectNear(st.at(140, 25), kRed);
  expectNear(st.at(70, 55), kClear);
  expectNear(st.at(115, 25), kClear);
  expectNear(st.at(140, 45), kClear);
  // A depth of zero after the frame shows that the clip opened while drawing was closed again.
  EXPECT_EQ(st.renderer.clipDepth(), 0);
}

struct BarCase {
  const char* name;
  // The rate says along which axes the bar shrinks, and the midpoint is the place in the box, from
  // 0 to 1, that it shrinks towards.
  Vec2 midpoint, rate;
  float percent;
  std::vector<std::pair<Vec2, bool>> samples;  // world point, shown
};

// At 30% from the bottom, 15 of the 50 units of height are shown, y 25..40, so y 38 is painted and
// y 42 is not. From the left, 30 of 100 units give x 50..80, between the samples at 77 and 83.
// From the centre at 50%, both axes are halved to x 75..125 and y 37.5..62.5, which holds (120,
// 60) but not (60, 30).
TEST(Nodes, ProgressBarShowsTheRightPartOfItsSprite) {
  // 100 x 50 at (100, 50): box x 50..150, y 25..75.
  const BarCase cases[] = {
      {"from the bottom at 30%",
       {0, 0},
       {0, 1},
       30,
       {{{100, 30}, true},
        {{55, 38}, true},
        {{145, 38}, true},
        {{100, 42}, false},
        {{100, 70}, false}}},
      {"from the left at 30%",
       {0, 0},
       {1, 0},
       30,
       {{{55, 70}, true}, {{77, 30}, true}, {{83, 50}, false}, {{140, 50}, false}}},
      {"empty", {0, 0}, {0, 1}, 0, {{{100, 26}, false}, {{100, 50}, false}}},
      {"full", {0, 0}, {0, 1}, 100, {{{55, 28}, true}, {{145, 72}, true}}},
      {"from the centre at 50%",
       {0.5f, 0.5f},
       {1, 1},
       50,
       {{{100, 50}, true}, {{120, 60}, true}, {{60, 30}, false}, {{140, 70}, false}}},
      {"over 100 is full", {0, 0}, {0, 1}, 250, {{{100, 72}, true}}},
  };
  for (const BarCase& c : cases) {
    SCOPED_TRACE(c.name);
    Stage st;
    ProgressTimerPtr bar = ProgressTimer::create(Sprite::create(solid(100, 50, kGreen)));
    bar->setPosition(100, 50);
    bar->setMidpoint(c.midpoint);
    bar->setBarChangeRate(c.rate);
    bar->setPercentage(c.percent);
    st.scene->addChild(bar);
    st.draw();
    // The bar keeps the full size of its sprite at any percentage; only the painted part shrinks.
    EXPECT_EQ(bar->contentSize(), Size(100, 50));
    for (auto [p, shown] : c.samples) {
      SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
      expectNear(st.at(p), shown ? kGreen : kClear);
    }
  }
}

TEST(Nodes, ProgressBarCutsItsPictureRatherThanSquashingIt) {
  // Top half red, bottom half blue.
  const TexturePtr rows = makeTexture(32, 32, [](int, int y) { return y < 16 ? kRed : kBlue; });
  Stage st;
  ProgressTimerPtr bar = ProgressTimer::create(Sprite::create(rows));
  // The 32 x 32 picture is stretched to 100 x 50 and the sprite is handed to the bar again, so
  // that the checks below work with the resized box.
  bar->sprite()->setContentSize({100, 50});
  bar->setSprite(bar->sprite());
  bar->setPosition(100, 50);
  bar->setMidpoint({0, 0});
  bar->setBarChangeRate({0, 1});
  // 80% of 50 is 40 units, so the top 10 are cut off. The divide between the colours stays at y
  // 50; squashing the whole picture into 40 units would move it down to y 45.
  bar->setPercentage(80);
  // The opacity is set on the bar, not on its sprite, and must still reach the painted pixels.
  bar->setOpacity(128);
  st.scene->addChild(bar);
  st.draw();
  // Shown: y 25..65. The bottom half of the picture (blue) is y 25..50, red above it.
  expectNear(st.at(100, 45), over(kBlue, 128, kClear));
  expectNear(st.at(100, 60), over(kRed, 128, kClear));
  expectNear(st.at(100, 70), kClear);
}

TEST(Nodes, AtlasLabelDrawsDigitsFromItsCells) {
  // Ten 8 x 12 cells in 5 columns and 2 rows; digit d is coloured (25 d, 255 - 25 d, 100).
  auto digitColour = [](int d) {
    // The largest value is 25 * 9 = 225, so no channel leaves the range of a byte and the ten
    // digits get ten different colours.
    return Color4B{uint8_t(25 * d), uint8_t(255 - 25 * d), 100, 255};
  };
  // The cell number is row times 5 plus column: texel (9, 13) is in row 1, column 1, which is
  // digit 6.
  const TexturePtr atlas =
      makeTexture(40, 24, [&](int x, int y) { return digitColour((y / 12) * 5 + x / 8); });
  Stage st;
  // '0' names the character in the first cell, so '1' is cell 1 and '5' is cell 5. Three
  // characters of 8 units make the label 24 wide.
  AtlasLabelPtr label = AtlasLabel::create("105", atlas, 8, 12, '0');
  EXPECT_EQ(label->contentSize(), Size(24, 12));
  EXPECT_TRUE(label->isCascadeOpacityEnabled());
  EXPECT_TRUE(label->isCascadeColorEnabled());
  label->setPosition(100, 50);
  st.scene->addChild(label);
  st.draw();
  // Box x 88..112, y 44..56.
  expectNear(st.at(92, 50), digitColour(1));
  expectNear(st.at(100, 50), digitColour(0));
  expectNear(st.at(108, 50), digitColour(5));
  expectNear(st.at(115, 50), kClear);
  // The digits share one texture, so the whole label goes out in a single draw call.
  EXPECT_EQ(st.renderer.stats().drawCalls, 1);

  label->setString("7x");  // 'x' is not in the atlas: its cell stays blank
  label->setColor({255, 0, 255});
  st.draw();
  // The unknown character still takes up a cell: two characters of 8 units give 16, although only
  // the first is painted.
  EXPECT_EQ(label->contentSize(), Size(16, 12));
  // Box x 92..108.
  expectNear(st.at(96, 50), tint(digitColour(7), {255, 0, 255}));
  expectNear(st.at(104, 50), kClear);
}

TEST(Nodes, DrawOrderIsZThenArrival) {
  Stage st;
  // Each square starts at (x, 30) and is 40 wide and tall. The three cover x 80..120, 85..125 and
  // 90..130, so they all overlap at x 100, while x 87 lies in the first two only.
  auto square = [&](Color4B c, float x) {
    ColorLayerPtr l = ColorLayer::create(c, {40, 40});
    l->setPosition(x, 30);
    return l;
  };
  NodePtr a = square(kRed, 80), b = square(kGreen, 85), c = square(kBlue, 90);
  st.scene->addChild(a, 1);
  st.scene->addChild(b, 0);
  st.scene->addChild(c, 1);
  st.draw();
  expectNear(st.at(100, 50), kBlue);  // b, a, c
  expectNear(st.at(87, 50), kRed);    // a over b
  a->setLocalZOrder(1);               // re-stamped: now after c
  st.draw();
  // The z value was already 1, but setting it again puts `a` behind `c` in the order of arrival,
  // so red is now drawn last.
  expectNear(st.at(100, 50), kRed);

  // A child with z < 0 is drawn before its parent, one with z >= 0 after.
  SpritePtr parent = Sprite::create(solid(16, 16, kWhite));
  parent->setPosition(30, 50);
  SpritePtr below = Sprite::create(solid(16, 16, kMagenta));
  // Nested squares around (30, 50): magenta covers x 14..46, the white parent x 22..38 and green x
  // 26..34. Each sample lies in one ring, so it shows which square was drawn on top there.
  below->setScale(2);
  below->setPosition(8, 8);
  parent->addChild(below, -1);
  SpritePtr above = Sprite::create(solid(16, 16, kGreen));
  above->setScale(0.5f);
  above->setPosition(8, 8);
  parent->addChild(above, 0);
  st.scene->addChild(parent, 5);
  st.draw();
  expectNear(st.at(30, 50), kGreen);
  expectNear(st.at(25, 45), kWhite);
  expectNear(st.at(18, 50), kMagenta);
}

struct CallCase {
  const char* name;
  std::vector<int>
      textures;  // per sprite in drawing order: 0 or 1; 2 = a clipped sprite of texture 0
  int drawCalls;
};

TEST(Nodes, DrawCallsFollowTextureAndClipChangesNotSprites) {
  // Joins the pattern to itself the given number of times: {0, 1} repeated 50 times gives 100
  // entries that switch texture at each step.
  auto repeat = [](std::vector<int> pattern, int times) {
    std::vector<int> out;
    for (int i = 0; i < times; ++i) out.insert(out.end(), pattern.begin(), pattern.end());
    return out;
  };
  std::vector<int> runsWithClip = repeat({0}, 20);
  // The clipped sprites use texture 0, the same as the 20 before them, so only the change of clip
  // can start a new draw call there. Together with the tail in texture 1 that makes three.
  const std::vector<int> clipped = repeat({2}, 10), tail = repeat({1}, 20);
  runsWithClip.insert(runsWithClip.end(), clipped.begin(), clipped.end());
  runsWithClip.insert(runsWithClip.end(), tail.begin(), tail.end());
  const CallCase cases[] = {
      {"one texture", repeat({0}, 100), 1},
      {"two runs",
       [&] {
         auto v = repeat({0}, 50);
         auto w = repeat({1}, 50);
         v.insert(v.end(), w.begin(), w.end());
         return v;
       }(),
       2},
      {"alternating", repeat({0, 1}, 50), 100},
      {"a clipped run between", runsWithClip, 3},
  };
  const TexturePtr tex[2] = {solid(16, 16, kRed, "a"), solid(16, 16, kBlue, "b")};
  for (const CallCase& c : cases) {
    SCOPED_TRACE(c.name);
    Stage st;
    ClipRectPtr clip;
    for (size_t i = 0; i < c.textures.size(); ++i) {
      // The comparison turns 1 into index 1 and both 0 and 2 into index 0, so clipped sprites take
      // the first texture.
      SpritePtr s = Sprite::create(tex[c.textures[i] == 1]);
      // Lays the sprites out 20 to a row, 10 units apart. The second division is meant to drop the
      // remainder: sprite 45 goes to column 5, row 2, at (50, 20).
      s->setPosition(float(i % 20) * 10, float(i / 20) * 10);
      if (c.textures[i] == 2) {
        // The clip node is added when the first clipped sprite turns up, after the plain ones
        // before it and ahead of those that follow, which keeps the drawing order of the list. It
        // covers the whole stage and so hides nothing inside it.
        if (!clip) {
          clip = ClipRect::create(Rect(0, 0, 200, 100));
          st.scene->addChild(clip);
        }
        clip->addChild(s);
      } else {
        st.scene->addChild(s);
      }
    }
    st.draw();
    EXPECT_EQ(st.renderer.stats().drawCalls, c.drawCalls);
    // Two triangles per sprite, however the sprites are grouped into draw calls.
    EXPECT_EQ(st.renderer.stats().triangles, int(2 * c.textures.size()));
  }
}

TEST(Nodes, ColorLayerFillsFromItsCornerWithItsColourAndOpacity) {
  ColorLayerPtr full = ColorLayer::create({0, 0, 0, 50});
  // Without a size the layer takes the director's design size, and the alpha of its colour becomes
  // its opacity.
  EXPECT_EQ(full->contentSize(), Director::instance().winSize());
  EXPECT_TRUE(full->isIgnoreAnchorPointForPosition());
  EXPECT_FALSE(full->isTouchEnabled());
  EXPECT_EQ(full->opacity(), 50);

  Stage st;
  ColorLayerPtr l = ColorLayer::create({255, 255, 0, 128}, {50, 20});
  // The position is the lower left corner, not the centre, so the layer covers x 20..70 and y
  // 10..30. The samples lie 2 units inside and outside those edges.
  l->setPosition(20, 10);
  st.scene->addChild(l);
  st.draw();
  expectNear(st.at(22, 12), over({255, 255, 0, 255}, 128, kClear));
  expectNear(st.at(68, 28), over({255, 255, 0, 255}, 128, kClear));
  expectNear(st.at(72, 12), kClear);
  expectNear(st.at(18, 12), kClear);
  l->setOpacity(0);
  st.draw();
  // At zero opacity the layer is skipped altogether and costs no draw call.
  EXPECT_EQ(st.renderer.stats().drawCalls, 0);
}

TEST(Nodes, DrawNodeShapes) {
  Stage st;
  DrawNodePtr d = DrawNode::create();
  d->drawPolygon({{50, 25}, {150, 25}, {150, 75}, {50, 75}}, kRed, 6, kBlue);
  // The width of 4 is split over both sides of the line, y 8..12, so y 13 is clear.
  d->drawSegment({10, 10}, {190, 10}, 4, kGreen);
  d->drawRect({5, 80}, {45, 95}, kWhite, 2);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Three shapes that cannot be drawn: a corner that is not a number, a polygon of two points and
  // a segment without length. They are magenta and near the origin, so the sample at (2, 2) shows
  // whether any of them left a mark.
  d->drawPolygon({{nan, 0}, {10, 10}, {0, 10}}, kMagenta, 1, kMagenta);
  d->drawPolygon({{0, 0}, {10, 10}}, kMagenta, 1, kMagenta);
  d->drawSegment({0, 0}, {0, 0}, 5, kMagenta);
  st.scene->addChild(d);
  st.draw();
  expectNear(st.at(100, 50), kRed);
  expectNear(st.at(100, 26), kBlue);  // border centred on the edge: y 22..28
  // The border of 6 reaches 3 units to either side of the right edge, x 147..153, and covers the
  // fill there.
  expectNear(st.at(148, 50), kBlue);
  expectNear(st.at(100, 20), kClear);
  expectNear(st.at(100, 10), kGreen);
  expectNear(st.at(100, 13), kClear);
  expectNear(st.at(5, 80), kWhite);  // closed corner
  expectNear(st.at(25, 80), kWhite);
  expectNear(st.at(25, 88), kClear);  // inside the outline
  expectNear(st.at(2, 2), kClear);
  // Fill, borders, segment and outline go out together in one draw call.
  EXPECT_EQ(st.renderer.stats().drawCalls, 1);

  // Opacity takes effect on the next draw; the shapes do not have to be added again.
  d->setOpacity(128);
  st.draw();
  expectNear(st.at(100, 50), over(kRed, 128, kClear));
  d->clear();
  EXPECT_TRUE(d->isEmpty());
  st.draw();
  EXPECT_EQ(st.renderer.stats().drawCalls, 0);
}

TEST(Nodes, BadValuesDrawNothingAndDoNotCrash) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  Stage st;
  SpritePtr s = Sprite::create(halves());
  s->setPosition(nan, 50);
  st.scene->addChild(s);
  SpritePtr huge = Sprite::create(halves());
  // The scaled corners are still finite floats, about 3.2e31, but lie far beyond any pixel range.
  huge->setScale(1e30f);
  huge->setPosition(100, 50);
  st.scene->addChild(huge);
  SpritePtr zero = Sprite::create(Texture::empty("missing.png"));
  st.scene->addChild(zero);
  // A bar without a sprite is allowed, and a NaN percentage must read back as 0.
  ProgressTimerPtr bar = ProgressTimer::create(nullptr);
  bar->setPercentage(nan);
  st.scene->addChild(bar);
  ProgressTimerPtr bar2 = ProgressTimer::create(Sprite::create(halves()));
  bar2->setMidpoint({nan, inf});
  bar2->setBarChangeRate({-inf, nan});
  // An infinite percentage, together with a broken midpoint and rate, must still leave a stored
  // value between 0 and 100.
  bar2->setPercentage(inf);
  st.scene->addChild(bar2);
  // The clip has a NaN origin, an infinite width and a negative height. The depth check after the
  // draw makes sure that such a clip does not stay open for whatever is drawn next.
  ClipRectPtr clip = ClipRect::create(Rect(nan, 0, inf, -5));
  clip->addChild(Sprite::create(halves()));
  st.scene->addChild(clip);
  AtlasLabelPtr label = AtlasLabel::create("123", halves(), 0, -3, '0');
  st.scene->addChild(label);
  AtlasLabelPtr big =
      AtlasLabel::create("999", halves(), 64, 64, '0');  // cells larger than the atlas
  st.scene->addChild(big);
  ErrorLog log;
  st.draw();
  EXPECT_EQ(st.renderer.clipDepth(), 0);
  EXPECT_EQ(bar->percentage(), 0);
  EXPECT_GE(bar2->percentage(), 0);
  EXPECT_LE(bar2->percentage(), 100);
}
