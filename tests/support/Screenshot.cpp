/*
 * Draws the director's current scene and copies the pixels into a Screenshot that can be sampled
 * by pixel or by design point. The overload taking a size builds an offscreen back-end and passes
 * it on to the overload taking a renderer, which reads back after the frame has ended. An empty
 * Screenshot stands for failure.
 */
#include "tests/support/Screenshot.h"

#include <cstdlib>
#include <filesystem>

#include "engine/director/Director.h"
#include "engine/render/SdlBackend.h"

namespace testsupport {

engine::Color4B Screenshot::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
  const uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

engine::Color4B Screenshot::at(engine::Vec2 world) const {
  if (!(design.width > 0 && design.height > 0)) return {0, 0, 0, 0};
  const int x = int((world.x - origin.x) / design.width * float(width));
  // The y axis flips: in a 640-high picture of a 640-high design, y = 640 is row 0, while y = 0
  // gives row 640, which pixel() answers with transparent black.
  const int y = int((1 - (world.y - origin.y) / design.height) * float(height));
  return pixel(x, y);
}

Screenshot takeScreenshot(engine::Renderer& renderer, const std::string& pngPath,
                          engine::Color4B clear) {
  auto* backend = dynamic_cast<engine::SdlBackend*>(&renderer.backend());
  if (!backend) return {};
  renderer.beginFrame(clear);
  engine::Director::instance().drawScene(renderer);
  if (!pngPath.empty()) {
    const auto parent = std::filesystem::path(pngPath).parent_path();
    // With an error_code a directory that cannot be made does not throw.
    std::error_code ec;
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  }
  if (!renderer.endFrame(pngPath)) return {};
  Screenshot shot;
  shot.width = renderer.backend().pixelWidth();
  shot.height = renderer.backend().pixelHeight();
  shot.design = renderer.designSize();
  shot.origin = renderer.viewOrigin();
  shot.rgba = backend->readPixels();
  // pixel() checks only width and height, so a buffer of another size must not get out.
  if (shot.rgba.size() != size_t(shot.width) * shot.height * 4) return {};
  return shot;
}

Screenshot takeScreenshot(int width, int height, const std::string& pngPath,
                          engine::Color4B clear) {
  engine::OffscreenBackend backend(width, height);
  if (!backend.isValid()) return {};
  engine::Renderer renderer(backend, engine::Director::instance().winSize());
  return takeScreenshot(renderer, pngPath, clear);
}

bool nearColor(engine::Color4B a, engine::Color4B b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

}  // namespace testsupport
