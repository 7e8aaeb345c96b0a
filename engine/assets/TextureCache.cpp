#include "engine/assets/TextureCache.h"

#include <malloc.h>

#include <deque>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "engine/assets/ImageDecode.h"
#include "engine/base/Log.h"
#include "engine/base/Tasks.h"

namespace engine {

// One decode in flight; the worker fills `image` or `error`, the frame thread the rest.
struct TextureCache::Load {
  // `path` is what the caller asked for and is used in the error line; for a missing file
  // `fullPath` is empty and `key` equals `path`.
  std::string key, path, fullPath;
  std::vector<LoadCallback> callbacks;
  // Some request of this load was a use, not only a preload.
  bool used = false;
  std::optional<DecodedImage> image;
  std::string error;
};

// Lives as long as the cache; completions that run after the cache is gone skip it.
struct TextureCache::State {
  std::map<std::string, TexturePtr, std::less<>> textures;
  // An entry stays here from the request until its completion runs, so that later requests can
  // join it.
  std::map<std::string, std::shared_ptr<Load>, std::less<>> loading;
  // Keys handed out since the last takeUsedKeys.
  std::set<std::string, std::less<>> used;
  // Textures the purge dropped, oldest first, waiting to be freed.
  std::deque<TexturePtr> retired;
  size_t callerDecodes = 0;
};

namespace {

// Reads and decodes one file; `fullPath` is empty when the file was not found.
std::optional<DecodedImage> readImage(const std::string& fullPath, std::string* error) {
  if (fullPath.empty()) {
    *error = "file not found";
    return std::nullopt;
  }
  auto bytes = FileUtils::readFileAt(fullPath);
  if (!bytes) {
    *error = "cannot read " + fullPath;
    return std::nullopt;
  }
  return decodePng(*bytes, error);
}

}  // namespace

TextureCache::TextureCache(FileUtils& files) : files_(files), state_(std::make_shared<State>()) {
#if defined(__GLIBC__)
  // Pictures are decoded on the worker threads and freed on the frame thread. glibc raises its
  // mmap threshold to the size of every mapped block freed, so after the first scene change
  // pictures come from the heap arenas, and what a scene change frees stays in them: the
  // process would keep the peak of every scene it showed. A fixed threshold keeps each
  // picture in a mapping of its own, given back to the system when it is freed.
  mallopt(M_MMAP_THRESHOLD, int(kOwnMappingBytes));
#endif
}

TextureCache::~TextureCache() = default;

TextureCache& TextureCache::instance() {
  static TextureCache cache;
  return cache;
}

// addImage and loadAsync apply this same rule themselves; the three must agree, or lookups would
// miss stored entries.
std::string TextureCache::keyFor(std::string_view path) const {
  std::string full = files_.fullPathForFilename(path);
  return full.empty() ? std::string(path) : full;
}

TexturePtr TextureCache::addImage(const std::string& path) {
  std::string full = files_.fullPathForFilename(path);
  std::string key = full.empty() ? path : full;
  if (auto it = state_->textures.find(key); it != state_->textures.end()) {
    state_->used.insert(key);
    return it->second;
  }

  std::string error;
  if (!full.empty()) ++state_->callerDecodes;
  auto image = readImage(full, &error);
  if (!image) {
    files_.reportFault("picture", path, error);
    return Texture::empty(key);
  }
  TexturePtr texture = Texture::fromPixels(image->width, image->height, std::move(image->rgba), key,
                                           std::move(image->opacity));
  state_->textures[key] = texture;
  state_->used.insert(key);
  return texture;
}

void TextureCache::addImageAsync(const std::string& path, LoadCallback done) {
  loadAsync(path, std::move(done), true);
}

void TextureCache::preloadImage(const std::string& path, LoadCallback done) {
  loadAsync(path, std::move(done), false);
}

void TextureCache::loadAsync(const std::string& path, LoadCallback done, bool countsAsUse) {
  std::string full = files_.fullPathForFilename(path);
  std::string key = full.empty() ? path : full;

  if (auto it = state_->textures.find(key); it != state_->textures.end()) {
    if (countsAsUse) state_->used.insert(key);
    TexturePtr texture = it->second;
    postToFrameThread([texture, done = std::move(done)] {
      if (done) done(texture);
    });
    return;
  }
  if (auto it = state_->loading.find(key); it != state_->loading.end()) {
    it->second->callbacks.push_back(std::move(done));
    it->second->used = it->second->used || countsAsUse;
    return;
  }

  auto load = std::make_shared<Load>();
  load->key = key;
  load->path = path;
  load->fullPath = full;
  load->callbacks.push_back(std::move(done));
  load->used = countsAsUse;
  state_->loading[key] = load;

  std::weak_ptr<State> weakState = state_;
  runAsync([load] { load->image = readImage(load->fullPath, &load->error); },
           [load, weakState, files = &files_] {
             std::shared_ptr<State> state = weakState.lock();
             if (state) state->loading.erase(load->key);
             TexturePtr texture;
             if (state) {
               // A synchronous load may have filled the entry meanwhile: share that one.
               if (auto it = state->textures.find(load->key); it != state->textures.end()) {
                 texture = it->second;
               }
             }
             if (!texture && load->image) {
               texture = Texture::fromPixels(load->image->width, load->image->height,
                                             std::move(load->image->rgba), load->key,
                                             std::move(load->image->opacity));
               if (state) state->textures[load->key] = texture;
             }
             if (!texture) {
               files->reportFault("picture", load->path, load->error);
               texture = Texture::empty(load->key);
             } else if (state && load->used) {
               state->used.insert(load->key);
             }
             std::vector<LoadCallback> callbacks = std::move(load->callbacks);
             for (auto& cb : callbacks) {
               if (cb) cb(texture);
             }
           });
}

// Tries the text as a key first and searches for the file only when that misses. A lookup does not
// count as a use.
TexturePtr TextureCache::textureForKey(std::string_view key) const {
  if (auto it = state_->textures.find(key); it != state_->textures.end()) return it->second;
  std::string full = files_.fullPathForFilename(key);
  if (full.empty()) return nullptr;
  auto it = state_->textures.find(full);
  return it == state_->textures.end() ? nullptr : it->second;
}

void TextureCache::removeUnusedTextures() {
  for (auto it = state_->textures.begin(); it != state_->textures.end();) {
    // A count of 1 is the map's own reference. A callback posted by loadAsync holds another, so
    // its texture stays.
    if (it->second.use_count() == 1) {
      // The reference moves to the queue before the erase, so erasing the entry frees no pixels
      // here.
      state_->retired.push_back(std::move(it->second));
      it = state_->textures.erase(it);
    } else {
      ++it;
    }
  }
}

// Counts 4 bytes per pixel. With the default 8 MiB, three retired 1024x1024 textures (4 MiB each)
// go as two now and one at the next call: 4 + 4 does not exceed 8, 8 + 4 does. The `freed > 0`
// test lets a texture larger than the whole budget go, or it would block the queue forever.
void TextureCache::releaseRetired(size_t bytes) {
  size_t freed = 0;
  while (!state_->retired.empty()) {
    const Texture& texture = *state_->retired.front();
    const size_t size = size_t(texture.width()) * size_t(texture.height()) * 4;
    if (freed > 0 && freed + size > bytes) break;
    state_->retired.pop_front();
    freed += size;
  }
}

size_t TextureCache::retiredCount() const { return state_->retired.size(); }

size_t TextureCache::callerDecodes() const { return state_->callerDecodes; }

// Bypasses the retired queue: if the cache held the last reference, the texture is freed at once.
void TextureCache::removeTexture(std::string_view key) {
  if (auto it = state_->textures.find(key); it != state_->textures.end()) {
    state_->textures.erase(it);
    return;
  }
  std::string full = files_.fullPathForFilename(key);
  if (!full.empty()) state_->textures.erase(full);
}

void TextureCache::removeAll() {
  state_->textures.clear();
  // The dropped textures still waiting to be freed go too: they would otherwise live on
  // until later frames (of a later game, when the game ended) free them.
  state_->retired.clear();
}

std::vector<std::string> TextureCache::takeUsedKeys() {
  std::vector<std::string> keys(state_->used.begin(), state_->used.end());
  state_->used.clear();
  return keys;
}

size_t TextureCache::textureCount() const { return state_->textures.size(); }

size_t TextureCache::loadingCount() const { return state_->loading.size(); }

}  // namespace engine
