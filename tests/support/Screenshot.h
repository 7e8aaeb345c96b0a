// Screenshots of the running frame for tests: the director's scene (or its transition in
// progress) drawn through an offscreen back-end, as pixels to sample and optionally a PNG.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Math.h"

namespace engine {
class Renderer;
}

namespace testsupport {

struct Screenshot {
  int width = 0, height = 0;
  engine::Size design;        // the world area the picture shows
  engine::Vec2 origin;        // its bottom-left corner (not 0, 0 when the scene is letterboxed)
  std::vector<uint8_t> rgba;  // width * height * 4, rows top to bottom

  bool empty() const { return rgba.empty(); }
  // The pixel at x right, y down from the top-left; transparent black outside.
  engine::Color4B pixel(int x, int y) const;
  // The pixel showing a design point (origin bottom-left, y up).
  engine::Color4B at(engine::Vec2 world) const;
};

// Draws the director's current frame with `renderer` (whose back-end must be an SDL one) and
// reads it back; with a path the picture is also written as a PNG. Empty on failure.
// The screen is first cleared with `clear`.
Screenshot takeScreenshot(engine::Renderer& renderer, const std::string& pngPath = {},
                          engine::Color4B clear = {0, 0, 0, 255});
// The same through a fresh offscreen back-end of width x height pixels showing the director's
// design size.
Screenshot takeScreenshot(int width = 1136, int height = 640, const std::string& pngPath = {},
                          engine::Color4B clear = {0, 0, 0, 255});

// Whether two colours differ by at most `tolerance` in every channel.
bool nearColor(engine::Color4B a, engine::Color4B b, int tolerance = 2);

}  // namespace testsupport
