#include "engine/director/Transitions.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/action/Ease.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/render/SdlBackend.h"

namespace engine {

namespace {

// Time keeping shared by every transition: progress 0..1 over the duration.
class TimedTransition : public Transition {
 public:
  explicit TimedTransition(float seconds) : seconds_(seconds) {}
  void start(ScenePtr from, ScenePtr to) override {
    from_ = std::move(from);
    to_ = std::move(to);
    elapsed_ = 0;
  }
  bool update(float dt) override {
    elapsed_ += dt;
    return elapsed_ >= seconds_;
  }
  float duration() const override { return seconds_; }

 protected:
  float progress() const { return std::clamp(elapsed_ / seconds_, 0.0f, 1.0f); }
  static void drawScene(const ScenePtr& scene, Renderer& r, const Affine& at) {
    if (scene) scene->visit(r, at);
  }

  ScenePtr from_, to_;

 private:
  float seconds_;
  float elapsed_ = 0;
};

// A quad covering `world` with the colour, textured with the `uv` part of `texture` (or flat).
void drawRectQuad(Renderer& r, const TexturePtr& texture, const Rect& world, const Rect& uv,
                  Color4B color) {
  Quad q;
  q.v[0] = {{world.minX(), world.minY()}, color, {uv.minX(), uv.maxY()}};
  q.v[1] = {{world.maxX(), world.minY()}, color, {uv.maxX(), uv.maxY()}};
  q.v[2] = {{world.maxX(), world.maxY()}, color, {uv.maxX(), uv.minY()}};
  q.v[3] = {{world.minX(), world.maxY()}, color, {uv.minX(), uv.minY()}};
  r.drawQuad(texture, q);
}

// Starts a frame of `picture` holding the scene.
void drawInto(Renderer& picture, const ScenePtr& scene) {
  picture.beginFrame({0, 0, 0, 255});
  scene->visit(picture, Affine::identity());
}

// A picture of the scene as the renderer would show it now (same design area and output
// size). Drawn by the renderer's own back-end into a picture it keeps, whose textures it holds
// already; on a separate software back-end when it cannot keep pictures. Null when it cannot
// be made.
TexturePtr takePicture(const ScenePtr& scene, Renderer& target) {
  if (!scene) return nullptr;
  Renderer kept(target.backend(), target.designSize());
  drawInto(kept, scene);
  if (TexturePtr picture = kept.endFrameAsPicture()) return picture;
  const int w = std::clamp(target.backend().pixelWidth(), 1, 4096);
  const int h = std::clamp(target.backend().pixelHeight(), 1, 4096);
  OffscreenBackend backend(w, h);
  if (!backend.isValid()) return nullptr;
  Renderer picture(backend, target.designSize());
  drawInto(picture, scene);
  picture.endFrame();
  std::vector<uint8_t> pixels = backend.readPixels();
  if (pixels.empty()) return nullptr;
  return Texture::fromPixels(w, h, std::move(pixels), "transition picture");
}

// A transition that shows the outgoing scene as a picture taken on its first frame, drawn
// over the live incoming scene.
class PictureTransition : public TimedTransition {
 public:
  using TimedTransition::TimedTransition;

 protected:
  // The outgoing scene's picture, taken on the first call (null when none).
  const TexturePtr& picture(Renderer& r) {
    if (!taken_) {
      picture_ = takePicture(from_, r);
      taken_ = true;
    }
    return picture_;
  }
  // Draws the incoming scene and returns the outgoing scene's picture (null when none).
  const TexturePtr& drawIncomingAndPicture(Renderer& r) {
    const TexturePtr& taken = picture(r);
    drawScene(to_, r, Affine::identity());
    return taken;
  }

 private:
  TexturePtr picture_;
  bool taken_ = false;
};

// FADE: a colour layer fades in over the old scene, then out over the new one.
class FadeTransition : public TimedTransition {
 public:
  FadeTransition(float seconds, Color3B color) : TimedTransition(seconds), color_(color) {}
  void draw(Renderer& r) override {
    const float t = progress();
    const bool firstHalf = t < 0.5f;
    drawScene(firstHalf ? from_ : to_, r, Affine::identity());
    const float cover = firstHalf ? t * 2 : (1 - t) * 2;
    const Size s = r.designSize();
    drawRectQuad(r, nullptr, {0, 0, s.width, s.height}, {},
                 {color_.r, color_.g, color_.b, uint8_t(std::lround(cover * 255))});
  }

 private:
  Color3B color_;
};

// CROSSFADE: the old scene's picture fades from opaque to clear over the live new scene.
class CrossFadeTransition : public PictureTransition {
 public:
  using PictureTransition::PictureTransition;
  void draw(Renderer& r) override {
    const TexturePtr& picture = drawIncomingAndPicture(r);
    if (!picture) return;
    const Size s = r.designSize();
    const auto alpha = uint8_t(std::lround((1 - progress()) * 255));
    drawRectQuad(r, picture, {0, 0, s.width, s.height}, {0, 0, 1, 1}, {255, 255, 255, alpha});
  }
};

enum class Side { Left, Right, Top, Bottom };

// One screen towards the side (the new scene's start for MOVEIN and SLIDEIN).
Vec2 screenTowards(Side side, Size s, float inset) {
  switch (side) {
    case Side::Left:
      return {-(s.width - inset), 0};
    case Side::Right:
      return {s.width - inset, 0};
    case Side::Top:
      return {0, s.height - inset};
    case Side::Bottom:
      return {0, -(s.height - inset)};
  }
  return {};
}

// MOVEIN*: the new scene moves from one screen off to its place over the still old scene.
class MoveInTransition : public TimedTransition {
 public:
  MoveInTransition(float seconds, Side side) : TimedTransition(seconds), side_(side) {}
  void draw(Renderer& r) override {
    const Vec2 off =
        screenTowards(side_, r.designSize(), 0) * (1 - easeValue(EaseKind::Out, progress(), 2));
    drawScene(from_, r, Affine::identity());
    drawScene(to_, r, Affine::translation(off.x, off.y));
  }

 private:
  Side side_;
};

// SLIDEIN*: both scenes move together by one screen (less half a point), the new one pushing
// the old one out on the far side.
class SlideInTransition : public TimedTransition {
 public:
  SlideInTransition(float seconds, Side side) : TimedTransition(seconds), side_(side) {}
  void draw(Renderer& r) override {
    const Vec2 start = screenTowards(side_, r.designSize(), 0.5f);
    const Vec2 moved = start * -easeValue(EaseKind::InOut, progress(), 2);
    drawScene(from_, r, Affine::translation(moved.x, moved.y));
    const Vec2 in = start + moved;
    drawScene(to_, r, Affine::translation(in.x, in.y));
  }

 private:
  Side side_;
};

enum class TileWave { TopRight, BottomLeft, Up, Down };

// Scale of the tile at (col, row) at time t: 0 hidden, below 1 shrunk about its centre,
// 1 or more whole. Row 0 is the bottom row.
float tileValue(TileWave wave, int col, int row, int cols, int rows, float t) {
  switch (wave) {
    case TileWave::TopRight: {
      const float n = float(cols + rows) * t;
      return n == 0 ? 1.0f : std::pow(float(col + row) / n, 6.0f);
    }
    case TileWave::BottomLeft: {
      const int k = col + row;
      return k == 0 ? 1.0f : std::pow(float(cols + rows) * (1 - t) / float(k), 6.0f);
    }
    case TileWave::Up: {
      const float n = float(rows) * t;
      return n == 0 ? 1.0f : std::pow(float(row) / n, 6.0f);
    }
    case TileWave::Down:
      return row == 0 ? 1.0f : std::pow(float(rows) * (1 - t) / float(row), 6.0f);
  }
  return 1.0f;
}

// FADETR, FADEBL, FADEUP, FADEDOWN: the old scene's picture cut into a grid of 12 rows (and
// 12 x aspect columns) whose tiles shrink to their centres in a wave, revealing the new scene.
// The row waves collapse whole rows, vertically only.
class TileFadeTransition : public PictureTransition {
 public:
  TileFadeTransition(float seconds, TileWave wave) : PictureTransition(seconds), wave_(wave) {}
  void draw(Renderer& r) override {
    const TexturePtr& taken = picture(r);
    if (!taken) {
      drawScene(to_, r, Affine::identity());
      return;
    }
    const Size s = r.designSize();
    const int rows = 12;
    const int cols = std::max(1, int(12 * s.width / s.height));
    const bool rowsOnly = wave_ == TileWave::Up || wave_ == TileWave::Down;
    const int drawnCols = rowsOnly ? 1 : cols;
    const float tw = s.width / float(drawnCols), th = s.height / float(rows);
    const float t = progress();
    tiles_.clear();
    // The tiles not shown whole, and the box around them: outside it the whole tiles, opaque
    // copies of the picture that meet edge to edge, overwrite every pixel of the new scene.
    float x0 = s.width, y0 = s.height, x1 = 0, y1 = 0;
    for (int row = 0; row < rows; ++row) {
      for (int col = 0; col < drawnCols; ++col) {
        const float v = tileValue(wave_, col, row, cols, rows, t);
        const Rect tile(float(col) * tw, float(row) * th, tw, th);
        if (!(v >= 1)) {
          x0 = std::min(x0, tile.minX());
          y0 = std::min(y0, tile.minY());
          x1 = std::max(x1, tile.maxX());
          y1 = std::max(y1, tile.maxY());
        }
        if (!(v > 0)) continue;
        const float k = std::min(v, 1.0f);
        const float w = rowsOnly ? tw : tw * k, h = th * k;
        const Rect shown(tile.midX() - w / 2, tile.midY() - h / 2, w, h);
        const Rect uv(tile.minX() / s.width, 1 - tile.maxY() / s.height, tw / s.width,
                      th / s.height);
        tiles_.push_back({shown, uv});
      }
    }
    if (x1 > x0 && y1 > y0) {
      // Two output pixels more each way: the filler rounds the tiles' corners to whole pixels.
      const Vec2 px = r.worldToPixel({0, 0}) - r.worldToPixel({1, 1});
      const float mx = 2 / std::max(std::fabs(px.x), 1e-6f),
                  my = 2 / std::max(std::fabs(px.y), 1e-6f);
      r.pushClip({x0 - mx, y0 - my, x1 - x0 + 2 * mx, y1 - y0 + 2 * my});
      drawScene(to_, r, Affine::identity());
      r.popClip();
    }
    for (const auto& [shown, uv] : tiles_) drawRectQuad(r, taken, shown, uv, {255, 255, 255, 255});
  }

 private:
  TileWave wave_;
  std::vector<std::pair<Rect, Rect>> tiles_;  // shown, uv
};

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = char(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// FADE's colour from the extra argument: [r, g, b] with values 0..255; black otherwise.
Color3B fadeColor(const nlohmann::json& extra) {
  if (extra.is_null()) return Color3B::black();
  if (extra.is_array() && extra.size() == 3) {
    uint8_t c[3];
    bool ok = true;
    for (int i = 0; i < 3; ++i) {
      ok = ok && extra[i].is_number() && extra[i].get<double>() >= 0 &&
           extra[i].get<double>() <= 255;
      if (ok) c[i] = uint8_t(std::lround(extra[i].get<double>()));
    }
    if (ok) return {c[0], c[1], c[2]};
  }
  logError("Transition: FADE's colour must be [r, g, b] with values 0..255; using black");
  return Color3B::black();
}

struct NamedTransition {
  const char* name;
  std::shared_ptr<Transition> (*make)(float seconds, const nlohmann::json& extra);
};

template <Side S>
std::shared_ptr<Transition> makeMoveIn(float t, const nlohmann::json&) {
  return std::make_shared<MoveInTransition>(t, S);
}
template <Side S>
std::shared_ptr<Transition> makeSlideIn(float t, const nlohmann::json&) {
  return std::make_shared<SlideInTransition>(t, S);
}
template <TileWave W>
std::shared_ptr<Transition> makeTileFade(float t, const nlohmann::json&) {
  return std::make_shared<TileFadeTransition>(t, W);
}

const NamedTransition kTransitions[] = {
    {"FADE",
     [](float t, const nlohmann::json& extra) -> std::shared_ptr<Transition> {
       return std::make_shared<FadeTransition>(t, fadeColor(extra));
     }},
    {"CROSSFADE",
     [](float t, const nlohmann::json&) -> std::shared_ptr<Transition> {
       return std::make_shared<CrossFadeTransition>(t);
     }},
    {"MOVEINL", makeMoveIn<Side::Left>},
    {"MOVEINR", makeMoveIn<Side::Right>},
    {"MOVEINT", makeMoveIn<Side::Top>},
    {"MOVEINB", makeMoveIn<Side::Bottom>},
    {"SLIDEINL", makeSlideIn<Side::Left>},
    {"SLIDEINR", makeSlideIn<Side::Right>},
    {"SLIDEINT", makeSlideIn<Side::Top>},
    {"SLIDEINB", makeSlideIn<Side::Bottom>},
    {"FADETR", makeTileFade<TileWave::TopRight>},
    {"FADEBL", makeTileFade<TileWave::BottomLeft>},
    {"FADEUP", makeTileFade<TileWave::Up>},
    {"FADEDOWN", makeTileFade<TileWave::Down>},
};

const NamedTransition* findTransition(std::string_view name) {
  const std::string key = upper(name);
  for (const NamedTransition& n : kTransitions) {
    if (key == n.name) return &n;
  }
  return nullptr;
}

}  // namespace

bool isTransitionName(std::string_view name) { return findTransition(name) != nullptr; }

std::shared_ptr<Transition> makeTransition(std::string_view name, float seconds,
                                           const nlohmann::json& extra) {
  const NamedTransition* n = findTransition(name);
  if (!n) {
    logError("Transition: unknown transition '" + std::string(name) + "'; replacing at once");
    return nullptr;
  }
  if (!(seconds > 0) || !std::isfinite(seconds)) return nullptr;
  return n->make(seconds, extra);
}

void replaceSceneWithTransition(ScenePtr scene, std::string_view name, float seconds,
                                const nlohmann::json& extra) {
  Director& d = Director::instance();
  std::shared_ptr<Transition> t;
  if (!name.empty()) t = makeTransition(name, seconds, extra);
  // The first scene simply starts running; there is nothing to change from.
  if (!d.runningScene()) t.reset();
  d.replaceScene(std::move(scene), std::move(t));
}

}  // namespace engine
