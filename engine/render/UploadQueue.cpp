/*
 * Spreads texture uploads over several frames. Textures wait in one queue of weak references: add
 * appends to it, addFirst puts a group in front together with a callback, and handle passes a
 * share to the back-end. Callbacks run from runReady and not from handle, so a callback needs both
 * calls.
 */
#include "engine/render/UploadQueue.h"

#include <algorithm>
#include <utility>

#include "engine/base/ErrorHook.h"

namespace engine {

namespace {

size_t bytesOf(const Texture& texture) {
  return size_t(texture.width()) * size_t(texture.height()) * 4;
}

}  // namespace

void UploadQueue::add(const TexturePtr& texture) {
  if (!texture || texture->isEmpty()) return;
  // Nothing may draw for a long time: textures dropped meanwhile are let go of then.
  if (queue_.size() >= 256)
    std::erase_if(queue_, [](const std::weak_ptr<Texture>& t) { return t.expired(); });
  queue_.push_back(texture);
}

void UploadQueue::addFirst(const std::vector<TexturePtr>& textures, std::function<void()> then) {
  Waiting waiting{{}, std::move(then)};
  std::erase_if(queue_, [&textures](const std::weak_ptr<Texture>& queued) {
    const TexturePtr t = queued.lock();
    return !t || std::find(textures.begin(), textures.end(), t) != textures.end();
  });
  // Pushing to the front in reverse leaves the first texture of the list at the very front.
  for (auto it = textures.rbegin(); it != textures.rend(); ++it) {
    if (!*it || (*it)->isEmpty()) continue;
    queue_.push_front(*it);
    waiting.textures.push_back(*it);
  }
  waiting_.push_back(std::move(waiting));
}

void UploadQueue::handle(RenderBackend* backend) {
  size_t bytes = 0;
  while (!queue_.empty()) {
    const TexturePtr texture = queue_.front().lock();
    if (!texture) {
      queue_.pop_front();
      continue;
    }
    const size_t size = bytesOf(*texture);
    // A 1024 x 1024 texture is 4 MiB and fills the share alone; two of 512 x 1024 go together,
    // since reaching the limit exactly is allowed.
    if (bytes > 0 && bytes + size > kBytesPerFrame) break;
    queue_.pop_front();
    if (backend) backend->upload(texture);
    bytes += size;
  }
}

bool UploadQueue::queued(const Texture* texture) const {
  return std::any_of(queue_.begin(), queue_.end(), [texture](const std::weak_ptr<Texture>& t) {
    return t.lock().get() == texture;
  });
}

void UploadQueue::runReady() {
  // Work that runs may ask for more; it waits for a later call.
  std::vector<std::function<void()>> ready;
  std::erase_if(waiting_, [this, &ready](Waiting& waiting) {
    const bool done = std::none_of(waiting.textures.begin(), waiting.textures.end(),
                                   [this](const std::weak_ptr<Texture>& t) {
                                     const TexturePtr texture = t.lock();
                                     // A texture dropped meanwhile counts as done, so it cannot
                                     // hold its callback back for ever.
                                     return texture && queued(texture.get());
                                   });
    if (done) ready.push_back(std::move(waiting.then));
    return done;
  });
  for (auto& then : ready)
    if (then) runGuarded(then);
}

void UploadQueue::clear() {
  queue_.clear();
  waiting_.clear();
}

}  // namespace engine
