// Textures to hand to the back-end ahead of their first draw, a frame's share at a time, and
// work that waits until some of them are handed over. Frame thread only.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

class UploadQueue {
 public:
  // The pixels one frame hands over: a frame's first texture always goes, however big; the
  // ones after it only while the frame stays within this share.
  static constexpr size_t kBytesPerFrame = 4u << 20;

  // Queues a texture at the back (held weakly: a texture dropped meanwhile is skipped).
  void add(const TexturePtr& texture);
  // Moves `textures` to the front, in their order (queuing those not queued yet), and has
  // runReady run `then` once none of them is queued any more.
  void addFirst(const std::vector<TexturePtr>& textures, std::function<void()> then);
  // Hands the front of the queue, up to a frame's share, to `backend` for upload; with no
  // back-end (nothing draws) the share leaves the queue without an upload.
  void handle(RenderBackend* backend);
  // Runs, in the order they were asked for, the work whose textures have all left the queue.
  void runReady();
  size_t size() const { return queue_.size(); }
  // Empties the queue and drops the waiting work unrun.
  void clear();

 private:
  struct Waiting {
    std::vector<std::weak_ptr<Texture>> textures;
    std::function<void()> then;
  };
  bool queued(const Texture* texture) const;

  std::deque<std::weak_ptr<Texture>> queue_;
  std::vector<Waiting> waiting_;
};

}  // namespace engine
