// Sprite-sheet frames by name. A sheet is a property list of frame rectangles (formats 0
// to 3, rotated and trimmed frames) cut from one texture. When two sheets define the same
// frame name, the first one loaded keeps it.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/FileUtils.h"
#include "engine/assets/TextureCache.h"
#include "engine/base/Math.h"
#include "engine/render/SpriteFrame.h"

namespace engine {

// "{x,y}" (spaces allowed around braces and commas); nothing when malformed.
std::optional<Vec2> parsePointString(std::string_view text);
// "{w,h}".
std::optional<Size> parseSizeString(std::string_view text);
// "{{x,y},{w,h}}".
std::optional<Rect> parseRectString(std::string_view text);

class SpriteFrameCache {
 public:
  // Receives whether the sheet's frames were added.
  using LoadCallback = std::function<void(bool ok)>;

  explicit SpriteFrameCache(TextureCache& textures = TextureCache::instance(),
                            FileUtils& files = FileUtils::instance());
  ~SpriteFrameCache();
  SpriteFrameCache(const SpriteFrameCache&) = delete;
  SpriteFrameCache& operator=(const SpriteFrameCache&) = delete;

  // The one instance the engine and the game share.
  static SpriteFrameCache& instance();

  // Reads the sheet and its texture now. The texture is metadata.textureFileName, else the
  // sheet's name with ".png", next to the sheet. Bad frames are skipped with an error line.
  // Returns false when the sheet or its texture cannot be read. A loaded sheet is kept.
  bool addSpriteFramesWithFile(const std::string& plistPath);
  // The same with the reading and decoding on worker threads; `done` runs once on the frame
  // thread at a later drainCompletions.
  void addSpriteFramesWithFileAsync(const std::string& plistPath, LoadCallback done);
  // Adds the frames of sheet text cut from `texture`; `sheetName` names the sheet in error
  // lines and for removeSpriteFramesFromFile. Returns the number of frames added.
  int addSpriteFramesWithData(std::string_view plistText, const TexturePtr& texture,
                              const std::string& sheetName);

  // The frame of that name (or alias), or nullptr.
  SpriteFramePtr spriteFrameByName(std::string_view name) const;
  // Removes the frames that sheet added.
  void removeSpriteFramesFromFile(const std::string& plistPath);
  // Removes every frame that nothing but the cache holds.
  void removeUnusedSpriteFrames();
  // Removes every frame and sheet.
  void removeAll();
  // Whether the sheet's frames are loaded.
  bool isSheetLoaded(const std::string& plistPath) const;
  // The texture cache the sheets' pictures come from.
  TextureCache& textures() { return textures_; }
  // Number of frames held.
  size_t frameCount() const;

 private:
  struct Sheet;
  struct State;
  std::string sheetKey(std::string_view plistPath) const;
  int addFrames(const Sheet& sheet, const TexturePtr& texture);

  TextureCache& textures_;
  FileUtils& files_;
  std::shared_ptr<State> state_;
};

}  // namespace engine
