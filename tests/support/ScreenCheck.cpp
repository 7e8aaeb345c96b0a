/*
 * Draws the running scene offscreen over a loud clear colour and turns what the pixels reveal into
 * fault lines. checkScreen takes one picture, scans it for the clear colour, then hands that same
 * picture to measure for each watched node that is on stage. measure hides the node, draws again
 * and counts the pixels that differ. Both pictures come from draw, which fixes their size and
 * clear colour, so they can be compared index by index.
 */
#include "tests/support/ScreenCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/director/Director.h"
#include "engine/scene/Node.h"

namespace testsupport {
namespace {

// The clear colour may show on this many pixels (stray anti-aliased rims) before it is a fault.
constexpr size_t kClearPixelsAllowed = 16;
// A channel difference above this counts as a changed pixel.
constexpr int kChangeThreshold = 8;

// Rounded before draw casts to int: a width of 852.9 would otherwise be cut to 852 instead of
// becoming 853.
engine::Size screenSize() {
  const engine::Size s = engine::Director::instance().winSize();
  return {std::round(s.width), std::round(s.height)};
}

Screenshot draw(const std::string& pngPath = {}) {
  const engine::Size s = screenSize();
  return takeScreenshot(int(s.width), int(s.height), pngPath, screenCheckClearColour());
}

// Alpha is left out of the comparison.
bool sameColour(const uint8_t* p, engine::Color4B c) {
  return p[0] == c.r && p[1] == c.g && p[2] == c.b;
}

std::string rectText(float x0, float y0, float x1, float y1) {
  char text[96];
  std::snprintf(text, sizeof text, "(%.0f, %.0f)-(%.0f, %.0f)", x0, y0, x1, y1);
  return text;
}

// Whether the node and all its ancestors are visible and it hangs under the running scene.
bool onStage(engine::Node* node) {
  // Visibility is tested before the scene is recognised, so a hidden scene also counts as off
  // stage.
  const engine::Node* scene = engine::Director::instance().runningScene().get();
  for (engine::Node* n = node; n; n = n->parent()) {
    if (!n->isVisible()) return false;
    if (n == scene) return true;
  }
  // Reached when the parent chain ends without meeting the scene: a detached node, or a null one.
  return false;
}

// The pixel rectangle [x0, x1) x [y0, y1) (rows from the top) of a world box, clipped to the
// picture.
struct PixelBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  // Each side is held at 0 before multiplying, so a box inverted on both axes cannot yield a
  // positive area.
  long area() const { return long(std::max(0, x1 - x0)) * std::max(0, y1 - y0); }
};

// Edges are widened outwards to whole pixels and y is flipped, so the box's top gives the first
// row. With a 640-high picture at origin 0, y from 100 to 150.5 becomes rows 489 to 540. There is
// no scaling: one pixel must equal one design unit.
PixelBox pixelsOf(const engine::Rect& box, const Screenshot& shot) {
  PixelBox p;
  p.x0 = std::clamp(int(std::floor(box.minX() - shot.origin.x)), 0, shot.width);
  p.x1 = std::clamp(int(std::ceil(box.maxX() - shot.origin.x)), 0, shot.width);
  p.y0 = std::clamp(int(std::floor(shot.height - (box.maxY() - shot.origin.y))), 0, shot.height);
  p.y1 = std::clamp(int(std::ceil(shot.height - (box.minY() - shot.origin.y))), 0, shot.height);
  return p;
}

// Finds a node's share of the picture by drawing the scene without it. `with` must show the scene
// as it stands now, or changes other than the node's own would be counted.
Showing measure(engine::Node* node, const Screenshot& with) {
  Showing s;
  if (!node || with.empty()) return s;
  s.box = node->cascadeBoundingBoxWorld();
  const double area = double(s.box.size.width) * s.box.size.height;
  // Written as a negation so that a NaN area leaves here too, as does an empty box, before the
  // division below.
  if (!(area > 0)) return s;
  const engine::Rect screen{with.origin, with.design};
  const float w = std::min(s.box.maxX(), screen.maxX()) - std::max(s.box.minX(), screen.minX());
  const float h = std::min(s.box.maxY(), screen.maxY()) - std::max(s.box.minY(), screen.minY());
  // A box from x = -50 to 150 that fits vertically has 150 of its 200 units on the screen: 0.75.
  s.onScreen = w > 0 && h > 0 ? float(double(w) * h / area) : 0.0f;
  const PixelBox p = pixelsOf(s.box, with);
  // Fully off the screen: `shown` stays 0 and the second draw is spared.
  if (p.area() == 0) return s;
  // The old visibility is put back right after the draw, so the next node is measured against an
  // unchanged scene.
  const bool wasVisible = node->isVisible();
  node->setVisible(false);
  const Screenshot without = draw();
  node->setVisible(wasVisible);
  // Also catches a failed second draw, whose pixel buffer is empty.
  if (without.rgba.size() != with.rgba.size()) return s;
  long changed = 0;
  for (int y = p.y0; y < p.y1; ++y)
    for (int x = p.x0; x < p.x1; ++x) {
      const size_t i = (size_t(y) * with.width + x) * 4;
      for (int c = 0; c < 3; ++c)
        if (std::abs(int(with.rgba[i + c]) - int(without.rgba[i + c])) > kChangeThreshold) {
          // One channel over the threshold is enough; leaving the loop keeps a pixel from counting
          // up to three times.
          ++changed;
          break;
        }
    }
  // Divided by the clipped area, so a node half off the screen can still reach 1 here; `onScreen`
  // tells of the other half.
  s.shown = float(double(changed) / double(p.area()));
  return s;
}

}  // namespace

const std::vector<ScreenSize>& screenSizes() {
  // Built on the first call and kept, so the returned reference stays valid.
  static const std::vector<ScreenSize> sizes = {
      {"1136x640", {1136, 640}}, {"1024x768", {1024, 768}}, {"1386x640", {1386, 640}}};
  return sizes;
}

engine::Color4B screenCheckClearColour() { return {255, 0, 255, 255}; }

std::string ScreenCheck::describe() const {
  std::string text;
  for (const std::string& f : faults) text += f + "\n";
  return text;
}

Showing showingOf(engine::Node* node) { return measure(node, draw()); }

ScreenCheck checkScreen(const std::vector<Watched>& watched, const std::string& shotName) {
  ScreenCheck check;
  std::string png;
  // An unset or empty variable, or an empty shot name, leaves `png` empty and no file is asked
  // for.
  if (const char* dir = std::getenv("SNACK_SCREENS_DIR"); dir && *dir && !shotName.empty())
    png = (std::filesystem::path(dir) / (shotName + ".png")).string();
  check.shot = draw(png);
  const Screenshot& shot = check.shot;
  if (shot.empty()) {
    check.faults.push_back("no screenshot could be taken");
    return check;
  }

  // Where the clear colour shows, in design units with y up.
  const engine::Color4B clear = screenCheckClearColour();
  size_t clearPixels = 0;
  // The minima start past the picture and the maxima at -1, so the first matching pixel sets all
  // four.
  int minX = shot.width, minY = shot.height, maxX = -1, maxY = -1;
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x)
      if (sameColour(&shot.rgba[(size_t(y) * shot.width + x) * 4], clear)) {
        ++clearPixels;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
      }
  // 16 stray pixels pass, 17 are a fault.
  if (clearPixels > kClearPixelsAllowed) {
    const float share = 100.0f * float(clearPixels) / float(size_t(shot.width) * shot.height);
    char text[64];
    std::snprintf(text, sizeof text, "%.1f %%", share);
    // Pixel rows become design heights measured at their outer edges: rows 0 to 9 of a 640-high
    // picture span y = 630 to 640.
    check.faults.push_back("the clear colour shows on " + std::string(text) +
                           " of the screen, within " +
                           rectText(shot.origin.x + minX, shot.origin.y + shot.height - 1 - maxY,
                                    shot.origin.x + maxX + 1, shot.origin.y + shot.height - minY));
  }

  for (const Watched& w : watched) {
    if (!w.node) {
      check.faults.push_back(w.label + ": not found");
      continue;
    }
    if (!onStage(w.node)) {
      check.faults.push_back(w.label + ": not shown (invisible or not on the running scene)");
      continue;
    }
    const Showing s = measure(w.node, shot);
    const std::string where = rectText(s.box.minX(), s.box.minY(), s.box.maxX(), s.box.maxY());
    char shares[96];
    // The small allowance absorbs float rounding, so 0.99995 passes a minimum of 1. Being off the
    // screen is tested first, and a node gets at most one fault line.
    if (s.onScreen + 1e-4f < w.minOnScreen) {
      std::snprintf(shares, sizeof shares, "%.0f %% of it on the screen (at least %.0f %%)",
                    100 * s.onScreen, 100 * w.minOnScreen);
      check.faults.push_back(w.label + " at " + where + ": " + shares);
    } else if (s.shown + 1e-4f < w.minShown) {
      std::snprintf(shares, sizeof shares, "%.0f %% of it shows (at least %.0f %%)", 100 * s.shown,
                    100 * w.minShown);
      check.faults.push_back(w.label + " at " + where + ": hidden, " + shares);
    }
  }
  return check;
}

}  // namespace testsupport
