// Uploads ahead of the first draw: a frame's share at a time, the textures a caller waits for
// first, and the director's part (nothing queued before anything draws, and a wait that ends
// when frames go by undrawn).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/render/Renderer.h"
#include "engine/render/UploadQueue.h"
#include "tests/support/Driver.h"

using namespace engine;

namespace {

// A back-end that records what it is asked to upload, frame by frame.
struct RecordingBackend : RenderBackend {
  int pixelWidth() const override { return 64; }
  int pixelHeight() const override { return 64; }
  void beginFrame(Color4B) override {}
  void draw(const DrawBatch&) override {}
  void finishFrame() override {}
  void present() override {}
  bool savePNG(const std::string&) override { return false; }
  void upload(const TexturePtr& texture) override { uploaded += texture->key() + " "; }
  // The keys uploaded since the last call, and clears them.
  std::string take() { return std::exchange(uploaded, {}); }
  std::string uploaded;
};

// A texture of `bytes` bytes (one row of RGBA pixels).
TexturePtr texture(const std::string& key, size_t bytes) {
  return Texture::fromPixels(int(bytes / 4), 1, std::vector<uint8_t>(bytes), key);
}

constexpr size_t kMB = 1u << 20;

TEST(UploadQueue, HandsOverAFramesShareOldestFirstAndABigTextureAlone) {
  RecordingBackend backend;
  UploadQueue queue;
  std::vector<TexturePtr> held = {texture("s1", kMB), texture("big", 5 * kMB), texture("s2", kMB),
                                  texture("s3", kMB), texture("s4", kMB),      texture("s5", kMB),
                                  texture("s6", kMB)};
  for (const TexturePtr& t : held) queue.add(t);
  const std::vector<std::string> frames = {"s1 ", "big ", "s2 s3 s4 s5 ", "s6 ", ""};
  for (const std::string& expected : frames) {
    queue.handle(&backend);
    EXPECT_EQ(backend.take(), expected);
  }
  EXPECT_EQ(queue.size(), 0u);
}

TEST(UploadQueue, DroppedTexturesAreSkippedAndAShareGoesUnuploadedWithoutABackend) {
  RecordingBackend backend;
  UploadQueue queue;
  TexturePtr kept = texture("kept", kMB);
  queue.add(texture("dropped", kMB));  // nothing else holds it
  queue.add(kept);
  queue.handle(&backend);
  EXPECT_EQ(backend.take(), "kept ");

  TexturePtr a = texture("a", 3 * kMB), b = texture("b", 3 * kMB);
  queue.add(a);
  queue.add(b);
  queue.handle(nullptr);
  EXPECT_EQ(queue.size(), 1u) << "a frame's share left the queue";
  queue.handle(&backend);
  EXPECT_EQ(backend.take(), "b ");
}

TEST(UploadQueue, WaitedForTexturesGoFirstAndTheWorkRunsOnceTheyAreHandedOver) {
  RecordingBackend backend;
  UploadQueue queue;
  std::vector<TexturePtr> older = {texture("o1", 3 * kMB), texture("o2", 3 * kMB)};
  for (const TexturePtr& t : older) queue.add(t);
  TexturePtr w1 = texture("w1", 3 * kMB), w2 = texture("w2", 3 * kMB);
  queue.add(w2);  // already queued: moved to the front with w1
  int ran = 0;
  queue.addFirst({w1, w2}, [&ran] { ++ran; });

  queue.runReady();
  EXPECT_EQ(ran, 0);
  queue.handle(&backend);
  EXPECT_EQ(backend.take(), "w1 ");
  queue.runReady();
  EXPECT_EQ(ran, 0) << "w2 is still queued";
  queue.handle(&backend);
  EXPECT_EQ(backend.take(), "w2 ");
  queue.runReady();
  queue.runReady();
  EXPECT_EQ(ran, 1) << "once";
  queue.handle(&backend);
  queue.handle(&backend);
  EXPECT_EQ(backend.take(), "o1 o2 ") << "the older ones after, in their order";

  // Work waiting for nothing, or for textures dropped meanwhile, runs at the next call.
  queue.addFirst({}, [&ran] { ++ran; });
  queue.addFirst({texture("gone", kMB)}, [&ran] { ++ran; });
  queue.runReady();
  EXPECT_EQ(ran, 3);
}

TEST(DirectorUploads, NothingIsQueuedOrWaitedForUntilSomethingDraws) {
  testsupport::Driver driver;
  Director& director = Director::instance();
  TexturePtr t = texture("t", kMB);
  director.uploadAhead(t);
  EXPECT_EQ(director.uploadsQueued(), 0u);
  int ran = 0;
  director.uploadFirst({t}, [&ran] { ++ran; });
  EXPECT_EQ(ran, 1) << "at once: there is no back-end to upload to";
}

TEST(DirectorUploads, AWaitEndsAfterTheDrawThatUploadsOrAfterAnUndrawnFrame) {
  testsupport::Driver driver;
  Director& director = Director::instance();
  RecordingBackend backend;
  Renderer renderer(backend, director.winSize());
  director.drawScene(renderer);  // something draws from now on

  TexturePtr a = texture("a", 3 * kMB), b = texture("b", 3 * kMB);
  int ran = 0;
  director.uploadFirst({a}, [&ran] { ++ran; });
  director.uploadAhead(b);
  driver.step();
  EXPECT_EQ(ran, 0);
  director.drawScene(renderer);
  EXPECT_EQ(backend.take(), "a ");
  driver.step();
  EXPECT_EQ(ran, 1) << "at the start of the step after the upload";

  // A frame goes by without a draw: the waiting work does not wait for ever.
  TexturePtr c = texture("c", 3 * kMB);
  director.uploadFirst({c}, [&ran] { ++ran; });
  director.drawScene(renderer);
  EXPECT_EQ(backend.take(), "c ");
  driver.step();
  EXPECT_EQ(ran, 2);
  TexturePtr d = texture("d", 3 * kMB);
  director.uploadFirst({d}, [&ran] { ++ran; });
  driver.step();  // nothing drew since the last step: d's share left the queue unuploaded
  EXPECT_EQ(ran, 3);
  director.drawScene(renderer);
  EXPECT_EQ(backend.take(), "b ") << "the rest goes on when drawing does";
}

}  // namespace
