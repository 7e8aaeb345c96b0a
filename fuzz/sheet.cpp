// Sprite-sheet reader: any bytes read as a sheet against a fixed 64 x 32 texture; bad sheets
// and frames are refused with error lines, and every frame accepted lies inside the texture.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/assets/PropertyList.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/base/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::setLogSink([](engine::LogLevel, std::string_view) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static engine::FileUtils files;
  static engine::TextureCache textures(files);
  static engine::SpriteFrameCache frames(textures, files);
  static const engine::TexturePtr texture =
      engine::Texture::fromPixels(64, 32, std::vector<uint8_t>(64 * 32 * 4, 0x80), "fuzz.png");

  std::string_view text(reinterpret_cast<const char*>(data), size);
  frames.addSpriteFramesWithData(text, texture, "fuzz.plist");
  // Look up every key the sheet names (plus a few fixed names) and check what was accepted.
  auto check = [](const engine::SpriteFramePtr& f) {
    if (!f) return;
    float w = f->rotated ? f->rect.size.height : f->rect.size.width;
    float h = f->rotated ? f->rect.size.width : f->rect.size.height;
    if (f->rect.origin.x < 0 || f->rect.origin.y < 0 || f->rect.origin.x + w > 64 ||
        f->rect.origin.y + h > 32 || !(f->originalSize.width > 0) ||
        !(f->originalSize.height > 0)) {
      __builtin_trap();
    }
  };
  for (const char* name : {"a.png", "b.png", "duck_body.png", "duck_head.png", "duck_face.png"}) {
    check(frames.spriteFrameByName(name));
  }
  if (auto root = engine::parsePropertyList(text)) {
    if (const auto* dict = root->getDict("frames")) {
      for (const auto& [name, value] : dict->entries()) check(frames.spriteFrameByName(name));
    }
  }
  frames.removeUnusedSpriteFrames();
  frames.removeSpriteFramesFromFile("fuzz.plist");
  frames.removeAll();
  return 0;
}
