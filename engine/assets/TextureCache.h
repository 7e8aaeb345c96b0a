// Textures by file, loaded once and shared. Loads run synchronously or on a worker thread
// with the completion on the frame thread. The cache holds one reference to each texture;
// a texture is in use while anything else holds it too.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/FileUtils.h"
#include "engine/render/Texture.h"

namespace engine {

class TextureCache {
 public:
  using LoadCallback = std::function<void(TexturePtr)>;

  explicit TextureCache(FileUtils& files = FileUtils::instance());
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // The one instance the engine and the game share.
  static TextureCache& instance();

  // The cached texture of `path`, else loads it now. A missing or broken file gives an
  // empty texture (not cached) and one error line.
  TexturePtr addImage(const std::string& path);
  // The same, with the decode on a worker thread; `done` runs on the frame thread (at a
  // later drainCompletions) exactly once, also for a missing or broken file (then with an
  // empty texture). Requests for a path that is already loading share its decode.
  void addImageAsync(const std::string& path, LoadCallback done);
  // addImageAsync for a picture that is only wanted ready ahead of its use: the load is not
  // counted as a use (takeUsedKeys).
  void preloadImage(const std::string& path, LoadCallback done);
  // The keys of the textures that addImage and addImageAsync handed out since the last
  // call, each once (missing and broken files left out): what that stretch of the program
  // showed, for a caller that loads it ahead the next time.
  std::vector<std::string> takeUsedKeys();

  // The key a path is cached under: the file's full path, or the path itself when missing.
  std::string keyFor(std::string_view path) const;
  // The cached texture for a key or a path, or nullptr.
  TexturePtr textureForKey(std::string_view key) const;
  // Drops every texture that nothing but the cache holds. Their memory goes back over the
  // frames that follow (releaseRetired), not all at once: giving back the pictures of a whole
  // scene in one go would stall the frame.
  void removeUnusedTextures();
  // Frees the textures removeUnusedTextures dropped, oldest first: about `bytes` of pixels,
  // and at least one texture. The director calls it once a frame.
  void releaseRetired(size_t bytes = kRetiredBytesPerFrame);
  // Dropped textures whose memory has not been given back yet.
  size_t retiredCount() const;
  static constexpr size_t kRetiredBytesPerFrame = 8u << 20;
  // Blocks from this size up (pictures above 180 x 180) are mapped on their own (glibc).
  static constexpr size_t kOwnMappingBytes = 128u << 10;
  // Drops the texture of a key or a path from the cache (holders keep their reference).
  void removeTexture(std::string_view key);
  // Drops every texture from the cache and frees at once those dropped earlier and not
  // freed yet.
  void removeAll();
  // Number of cached textures.
  size_t textureCount() const;
  // Number of decodes started and not yet completed.
  size_t loadingCount() const;
  // Number of pictures addImage has decoded on the calling thread since the start: pictures
  // that nothing loaded ahead of their use.
  size_t callerDecodes() const;

 private:
  struct Load;
  struct State;
  void loadAsync(const std::string& path, LoadCallback done, bool countsAsUse);
  FileUtils& files_;
  std::shared_ptr<State> state_;
};

}  // namespace engine
