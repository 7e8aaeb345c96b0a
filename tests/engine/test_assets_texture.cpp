/*
 * Checks PNG decoding first and then the texture cache that builds on it, with picture files made
 * on the spot. The helpers build or damage PNG bytes by hand, so that a test can reach pixel
 * layouts and faults that a normally saved picture lacks. Cache tests write files under the
 * scratch root, ask for them by a path relative to the search folder and compare texture pointers
 * to tell a shared texture from a new one. Asynchronous requests answer when the test calls
 * engine::drainCompletions(), which stands for the next frame.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <thread>

#include "engine/assets/ImageDecode.h"
#include "engine/assets/TextureCache.h"
#include "tests/engine/test_assets_support.h"

using assettest::AssetTest;
using engine::TextureCache;
using engine::TexturePtr;

namespace {

// Writes the most significant byte first, the order PNG uses for its integers: 8192 (0x2000)
// becomes 00 00 20 00. The vector must already hold `at` + 4 bytes, since nothing here grows it.
void putBigEndian(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (24 - 8 * i));
}

// Offset of the first chunk of that type (its length field), or 0.
size_t findChunk(const std::vector<uint8_t>& b, const char* type) {
  // The walk starts behind the 8-byte signature, so no chunk can sit at offset 0 and 0 is free to
  // mean "not found".
  size_t pos = 8;
  while (pos + 8 <= b.size()) {
    uint32_t len = uint32_t(b[pos]) << 24 | uint32_t(b[pos + 1]) << 16 | uint32_t(b[pos + 2]) << 8 |
                   b[pos + 3];
    // The type's four letters follow the four length bytes, hence the + 4.
    if (std::equal(type, type + 4, b.begin() + long(pos) + 4)) return pos;
    // The 12 covers the length, type and checksum fields, four bytes each, which the stored length
    // leaves out. A header chunk at 8 with 13 data bytes puts the next chunk at 8 + 12 + 13 = 33.
    pos += 12 + len;
  }
  return 0;
}

// The PNG with its image data damaged while its structure stays whole: either every data byte
// is 0xff (not a compressed stream) or only the data's checksum is wrong.
enum class Damage { Data, Checksum };
// Works on its own copy, so one good picture can serve several tests or cases.
std::vector<uint8_t> damaged(std::vector<uint8_t> b, Damage damage) {
  size_t idat = findChunk(b, "IDAT");
  EXPECT_GT(idat, 0u);
  // Reads the low two bytes of the length only, which is enough for image data under 65536 bytes,
  // as the tiny pictures here have.
  uint32_t len = uint32_t(b[idat + 2]) << 8 | b[idat + 3];
  if (damage == Damage::Checksum) {
    // The checksum begins after length (4), type (4) and data (len). Xor with a non-zero value
    // changes the byte whatever it held.
    b[idat + 8 + len] ^= 0x55;
    return b;
  }
  for (uint32_t i = 0; i < len; ++i) b[idat + 8 + i] = 0xff;
  return b;
}

// One PNG chunk: length, type, data and checksum.
void appendChunk(std::vector<uint8_t>& png, const char* type, const std::string& data) {
  // The checksum covers type and data but not the length, so these two are joined before it is
  // taken.
  std::string body = std::string(type, 4) + data;
  for (int i = 0; i < 4; ++i) png.push_back(uint8_t(data.size() >> (24 - 8 * i)));
  png.insert(png.end(), body.begin(), body.end());
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()));
  for (int i = 0; i < 4; ++i) png.push_back(uint8_t(crc >> (24 - 8 * i)));
}

// A PNG of one row of `row` bytes (filter byte added), with `extra` chunks before its data.
std::vector<uint8_t> oneRowPng(uint32_t width, int depth, int colourType, const std::string& row,
                               const std::vector<std::pair<const char*, std::string>>& extra) {
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // Thirteen zero bytes: those not set below keep the compression, filter and interlace fields at
  // 0, and the upper three bytes of the height too.
  std::string header(13, '\0');
  for (int i = 0; i < 4; ++i) header[size_t(i)] = char(width >> (24 - 8 * i));
  header[7] = 1;  // height
  header[8] = char(depth);
  header[9] = char(colourType);
  appendChunk(png, "IHDR", header);
  // The extra chunks keep the caller's order, which matters for palettes: PLTE has to come before
  // tRNS, and both before the image data.
  for (const auto& [type, data] : extra) appendChunk(png, type, data);
  // Adding the character '\0' really puts a zero byte in front, filter type "none", so the row's
  // bytes stand for themselves. A string literal "\0" would add nothing, as it ends at its first
  // zero.
  std::string raw = '\0' + row;
  // The buffer gets zlib's worst-case size. compress() then sets packedSize to the bytes really
  // written, and without the resize below the chunk would carry unused zero bytes after the
  // stream.
  std::string packed(compressBound(uLong(raw.size())), '\0');
  uLongf packedSize = uLongf(packed.size());
  compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
           reinterpret_cast<const Bytef*>(raw.data()), uLong(raw.size()));
  packed.resize(packedSize);
  appendChunk(png, "IDAT", packed);
  appendChunk(png, "IEND", "");
  return png;
}

}  // namespace

// Adds nothing to the base; it gives these tests a suite name of their own, which also becomes
// part of their scratch folder's name.
class ImageDecodeTest : public AssetTest {};

// Width and height differ so that a mix-up of the two would show. The pixel at x = 4, y = 2 starts
// at byte (2 * 5 + 4) * 4 = 56 and must read 4, 2, 6, 255.
TEST_F(ImageDecodeTest, DecodesToRgbaRowsTopToBottom) {
  auto image = engine::decodePng(pngBytes(5, 3), nullptr);
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->width, 5);
  EXPECT_EQ(image->height, 3);
  ASSERT_EQ(image->rgba.size(), 5u * 3u * 4u);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 5; ++x) {
      const uint8_t* p = &image->rgba[size_t(y * 5 + x) * 4];
      EXPECT_EQ(p[0], x);
      EXPECT_EQ(p[1], y);
      EXPECT_EQ(p[2], x + y);
      EXPECT_EQ(p[3], 255);
    }
  }
  EXPECT_TRUE(image->opacity.all());
}

TEST_F(ImageDecodeTest, EveryPixelLayoutBecomesStraightRgba) {
  using Pixels = std::vector<uint8_t>;
  // The rows are packed samples. With four bits a pixel, 01 23 gives palette entries 0, 1, 2, 3;
  // only three have a transparency value, so entry 3 is opaque. With one bit, 0xa0 is 1010...,
  // thus white, black, white, black. Strings holding zero bytes are given with their length, or
  // they would end early.
  struct Case {
    const char* what;
    std::vector<uint8_t> png;
    Pixels rgba;
    bool opaque;  // every pixel's alpha is 255
  } cases[] = {
      {"grey with a transparent key",
       oneRowPng(3, 8, 0, "\x10\x20\x30", {{"tRNS", std::string("\x00\x20", 2)}}),
       {0x10, 0x10, 0x10, 255, 0x20, 0x20, 0x20, 0, 0x30, 0x30, 0x30, 255},
       false},
      {"palette of four bits with transparency entries",
       oneRowPng(4, 4, 3, "\x01\x23",
                 {{"PLTE", std::string("\0\1\2\3\4\5\6\7\10\11\12\13", 12)},
                  {"tRNS", std::string("\x00\x80\xff", 3)}}),
       {0, 1, 2, 0, 3, 4, 5, 0x80, 6, 7, 8, 255, 9, 10, 11, 255},
       false},
      {"palette whose transparency entries are all opaque",
       oneRowPng(2, 8, 3, std::string("\x01\x00", 2),
                 {{"PLTE", std::string("\0\1\2\3\4\5", 6)}, {"tRNS", std::string("\xff\xff", 2)}}),
       {3, 4, 5, 255, 0, 1, 2, 255},
       true},
      {"16-bit samples keep their high byte",
       oneRowPng(1, 16, 6, std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8), {}),
       {1, 3, 5, 7},
       false},
      {"one-bit grey",
       oneRowPng(4, 1, 0, "\xa0", {}),
       {255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255, 0, 0, 0, 255},
       true},
  };
  for (const Case& c : cases) {
    std::string error;
    auto image = engine::decodePng(c.png, &error);
    ASSERT_TRUE(image.has_value()) << c.what << ": " << error;
    EXPECT_EQ(image->rgba, c.rgba) << c.what;
    // Opacity follows the alpha values, not the mere presence of a tRNS chunk: the palette whose
    // entries are all 0xff still counts as opaque.
    EXPECT_EQ(image->opacity.all(), c.opaque) << c.what;
  }
}

TEST_F(ImageDecodeTest, RefusesTruncatedFiles) {
  std::vector<uint8_t> good = pngBytes(16, 16);
  size_t idat = findChunk(good, "IDAT");
  ASSERT_GT(idat, 0u);
  // The cuts fall inside the signature (0, 7), right after it (8), inside the header chunk (20),
  // two bytes into the image data, before the 12-byte end chunk and one byte short of the end. The
  // last two still hold all the image data and are refused all the same.
  for (size_t keep : {size_t(0), size_t(7), size_t(8), size_t(20), idat + 10, good.size() - 12,
                      good.size() - 1}) {
    std::vector<uint8_t> cut(good.begin(), good.begin() + long(keep));
    std::string error;
    EXPECT_FALSE(engine::decodePng(cut, &error).has_value()) << keep;
    // Under 8 bytes the signature itself is incomplete, so the file can't be recognised as a PNG
    // at all; from 8 on the reason is the missing rest.
    std::string expected = keep < 8 ? "not a PNG" : "truncated";
    EXPECT_NE(error.find(expected), std::string::npos) << keep << ": " << error;
  }
}

TEST_F(ImageDecodeTest, RefusesEnormousDeclaredSizesBeforeDecoding) {
  std::vector<uint8_t> good = pngBytes(2, 2);
  // The limit holds for each side, not the area: 8193 x 1 is refused while 8192 x 8192 passes. A
  // zero side, or one with the top bit set, is a bad size rather than one that is too large.
  struct Case {
    uint32_t w, h;
    const char* reason;  // nullptr: the header is accepted
  } cases[] = {
      {8192, 8192, nullptr},
      {8193, 1, "more than the limit"},
      {1, 8193, "more than the limit"},
      {100000, 100000, "more than the limit"},
      {0, 4, "bad size"},
      {0x80000000u, 1, "bad size"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> b = good;
    // Width and height lie at 16 and 20: signature 8, chunk length 4, type 4. The header's
    // checksum is not updated, so the accepted case passes with a stale one.
    putBigEndian(b, 16, c.w);
    putBigEndian(b, 20, c.h);
    std::string error;
    auto size = engine::checkPngHeader(b, &error);
    if (!c.reason) {
      ASSERT_TRUE(size.has_value()) << error;
      EXPECT_EQ(size->first, int(c.w));
      EXPECT_EQ(size->second, int(c.h));
      continue;
    }
    EXPECT_FALSE(size.has_value()) << c.w << "x" << c.h;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_FALSE(engine::decodePng(b, nullptr).has_value());
  }
  // A smaller limit can be asked for.
  std::string error;
  // The limit is inclusive: a 2 x 2 picture fails with 1 and passes with 2.
  EXPECT_FALSE(engine::checkPngHeader(good, &error, 1).has_value());
  EXPECT_TRUE(engine::checkPngHeader(good, &error, 2).has_value());
}

TEST_F(ImageDecodeTest, RefusesDamagedImageDataWithItsReasonAndNothingOnStderr) {
  for (const auto& b :
       {damaged(pngBytes(8, 8), Damage::Data), damaged(pngBytes(8, 8), Damage::Checksum)}) {
    std::string error;
    ::testing::internal::CaptureStderr();
    // The pictures are built before the capture starts, so only what decoding itself prints can
    // reach the captured text.
    EXPECT_FALSE(engine::decodePng(b, &error).has_value());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    // The reason names the chunk at fault, not just that reading failed.
    EXPECT_EQ(error.rfind("corrupt PNG file: ", 0), 0u) << error;
    EXPECT_NE(error.find("IDAT"), std::string::npos) << error;
  }

  std::string error;

  std::vector<uint8_t> noHeader = pngBytes(8, 8);
  // Overwrites the first chunk's type, at 8 + 4 = 12. Its length stays intact, so the chunks can
  // still be walked and what is wrong is the absent header.
  std::copy_n("IHDX", 4, noHeader.begin() + 12);
  EXPECT_FALSE(engine::decodePng(noHeader, &error).has_value());
  EXPECT_NE(error.find("no header"), std::string::npos) << error;
}

// The cache is a member and so is built before SetUp adds the search path; the tests depend on it
// seeing changes made to `files` afterwards. It is also destroyed before `files`, which belongs to
// the base class.
class TextureCacheTest : public AssetTest {
 protected:
  void SetUp() override {
    // The base goes first because it sets the resource root under which "res/" is looked up.
    AssetTest::SetUp();
    files.addSearchPath("res/");
  }
  TextureCache cache{files};
};

TEST_F(TextureCacheTest, AddImageLoadsOnceAndKeysByFullPath) {
  std::string full = writePng("res/ui/a.png", 4, 2);
  TexturePtr t = cache.addImage("ui/a.png");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->width(), 4);
  EXPECT_EQ(t->height(), 2);
  EXPECT_EQ(t->key(), full);
  EXPECT_EQ(cache.addImage("ui/a.png"), t);
  // A lookup takes the short path as well as the full one, because both lead to the same key.
  EXPECT_EQ(cache.textureForKey("ui/a.png"), t);
  EXPECT_EQ(cache.textureForKey(full), t);
  EXPECT_EQ(cache.textureForKey("ui/b.png"), nullptr);
  EXPECT_EQ(cache.textureCount(), 1u);
  EXPECT_TRUE(takeErrors().empty());
}

TEST_F(TextureCacheTest, BrokenFilesGiveAnEmptyTextureAndOneErrorLine) {
  std::vector<uint8_t> good = pngBytes(4, 4);
  // Forty bytes keep the signature and the whole header chunk (8 + 25 = 33) and end within the
  // next chunk's length and type.
  write("res/cut.png", std::vector<uint8_t>(good.begin(), good.begin() + 40));
  write("res/text.png", "not a picture");
  write("res/damaged.png", damaged(good, Damage::Data));
  struct Case {
    const char* path;
    const char* reason;
  } cases[] = {{"missing.png", "not found"},
               {"cut.png", "truncated"},
               {"text.png", "not a PNG"},
               {"damaged.png", "corrupt PNG file: IDAT"}};
  for (const Case& c : cases) {
    ::testing::internal::CaptureStderr();
    TexturePtr t = cache.addImage(c.path);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << c.path;
    // A failed load gives a texture object that is empty, not a null pointer, and it is not kept:
    // the count after the loop is 0.
    ASSERT_TRUE(t) << c.path;
    EXPECT_TRUE(t->isEmpty()) << c.path;
    EXPECT_TRUE(oneErrorWith({c.path, c.reason}));
  }
  EXPECT_EQ(cache.textureCount(), 0u);
}

TEST_F(TextureCacheTest, AsyncLoadCompletesOnceOnTheFrameThreadAtTheNextDrain) {
  writePng("res/good.png", 3, 3);
  // The signature is right and the rest is not, so this file gets past the first check and fails
  // later than a text file would.
  write("res/corrupt.png", "\x89PNG\r\n\x1a\n garbage");
  struct Case {
    const char* path;
    bool loads;
  } cases[] = {{"good.png", true}, {"missing.png", false}, {"corrupt.png", false}};
  for (const Case& c : cases) {
    int calls = 0;
    TexturePtr got;
    std::thread::id ranOn;
    cache.addImageAsync(c.path, [&](TexturePtr t) {
      ++calls;
      got = t;
      ranOn = std::this_thread::get_id();
    });
    // The callback must not run inside the request itself; the caller may rely on its own code
    // finishing first.
    EXPECT_EQ(calls, 0) << c.path;
    engine::drainCompletions();
    EXPECT_EQ(calls, 1) << c.path;
    EXPECT_EQ(ranOn, std::this_thread::get_id()) << c.path;
    ASSERT_TRUE(got) << c.path;
    EXPECT_EQ(got->isEmpty(), !c.loads) << c.path;
    EXPECT_EQ(cache.textureForKey(c.path) != nullptr, c.loads) << c.path;
    // A second drain must find nothing left to deliver.
    engine::drainCompletions();
    EXPECT_EQ(calls, 1) << c.path;
    if (c.loads) {
      EXPECT_TRUE(takeErrors().empty());
    } else {
      EXPECT_TRUE(oneErrorWith({c.path}));
    }
  }
}

TEST_F(TextureCacheTest, ConcurrentRequestsShareOneDecode) {
  writePng("res/shared.png", 8, 8);
  std::vector<TexturePtr> got;
  for (int i = 0; i < 3; ++i)
    cache.addImageAsync("shared.png", [&](TexturePtr t) { got.push_back(t); });
  // Three requests, one load under way; each callback is still called, and all get the same
  // texture.
  EXPECT_EQ(cache.loadingCount(), 1u);
  engine::drainCompletions();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_FALSE(got[0]->isEmpty());
  EXPECT_EQ(got[1], got[0]);
  EXPECT_EQ(got[2], got[0]);
  EXPECT_EQ(cache.loadingCount(), 0u);

  // A request for a texture already cached also answers at the next drain, with that texture.
  TexturePtr again;
  cache.addImageAsync("shared.png", [&](TexturePtr t) { again = t; });
  // Even a cached texture is not handed over within the call, so callers meet the same order
  // whether or not the file was loaded before.
  EXPECT_FALSE(again);
  engine::drainCompletions();
  EXPECT_EQ(again, got[0]);
}

TEST_F(TextureCacheTest, UsedKeysListWhatWasHandedOutButNotWhatWasOnlyPreloaded) {
  const std::string a = writePng("res/a.png", 2, 2);
  const std::string b = writePng("res/b.png", 2, 2);
  const std::string c = writePng("res/c.png", 2, 2);
  const std::string d = writePng("res/d.png", 2, 2);
  cache.addImage("a.png");
  cache.addImage("a.png");
  cache.addImage("missing.png");
  cache.addImageAsync("b.png", [](TexturePtr) {});
  cache.preloadImage("c.png", [](TexturePtr) {});
  // A use that joins a preload under way counts; a preload that joins a use changes nothing.
  cache.preloadImage("d.png", [](TexturePtr) {});
  cache.addImageAsync("d.png", [](TexturePtr) {});
  cache.preloadImage("b.png", [](TexturePtr) {});
  // Two uses of a.png give one entry, the failed load gives none, and the asynchronous uses are
  // not listed until they complete.
  EXPECT_EQ(cache.takeUsedKeys(), std::vector<std::string>{a}) << "async uses count once in";
  engine::drainCompletions();
  takeErrors();
  // b.png and d.png were asked for by a use as well as a preload, in either order, and count.
  // c.png was only preloaded and stays out. Taking the list also empties it.
  EXPECT_EQ(cache.takeUsedKeys(), (std::vector<std::string>{b, d}));
  EXPECT_TRUE(cache.takeUsedKeys().empty());
  // Preloaded, then used from the cache: a use.
  cache.preloadImage("c.png", [](TexturePtr) {});
  engine::drainCompletions();
  EXPECT_TRUE(cache.takeUsedKeys().empty());
  cache.addImage("c.png");
  EXPECT_EQ(cache.takeUsedKeys(), std::vector<std::string>{c});
}

TEST_F(TextureCacheTest, SyncLoadDuringAnAsyncOneIsSharedWithIt) {
  writePng("res/both.png", 2, 2);
  TexturePtr fromAsync;
  cache.addImageAsync("both.png", [&](TexturePtr t) { fromAsync = t; });
  // The synchronous call has to return a texture before any drain. The waiting callback must then
  // receive that same one, not a second copy that replaces it in the cache.
  TexturePtr fromSync = cache.addImage("both.png");
  engine::drainCompletions();
  EXPECT_EQ(fromAsync, fromSync);
  EXPECT_EQ(cache.textureCount(), 1u);
}

// The purge takes what nothing uses out of the cache at once; the memory goes back later, a
// share at a time, oldest first.
TEST_F(TextureCacheTest, PurgeDropsWhatNothingUsesAndKeepsWhatIsUsed) {
  writePng("res/kept.png", 2, 2);
  writePng("res/dropped.png", 2, 2);
  TexturePtr kept = cache.addImage("kept.png");
  // A weak pointer watches the texture without holding it, so the cache is its only owner and the
  // purge may take it.
  std::weak_ptr<engine::Texture> dropped = cache.addImage("dropped.png");

  cache.removeUnusedTextures();
  EXPECT_EQ(cache.textureForKey("dropped.png"), nullptr);
  EXPECT_EQ(cache.textureForKey("kept.png"), kept);
  EXPECT_EQ(cache.textureCount(), 1u);
  // Out of the cache but still alive: the retired list owns it until releaseRetired().
  EXPECT_FALSE(dropped.expired()) << "freed later";
  EXPECT_EQ(cache.retiredCount(), 1u);
  cache.releaseRetired();
  EXPECT_TRUE(dropped.expired());
  EXPECT_EQ(cache.retiredCount(), 0u);

  // Asked for again after the purge: decoded anew, not the retired one.
  std::weak_ptr<engine::Texture> weakKept = kept;
  // Drops the test's own hold, so that the next purge finds nothing using the texture.
  kept.reset();
  cache.removeUnusedTextures();
  EXPECT_EQ(cache.textureCount(), 0u);
  TexturePtr again = cache.addImage("kept.png");
  // The old texture is still in the retired list here, so the lock yields it and the comparison is
  // between two live objects.
  EXPECT_NE(again, weakKept.lock());
  cache.releaseRetired();
  EXPECT_TRUE(weakKept.expired());
}

TEST_F(TextureCacheTest, RetiredTexturesAreFreedOldestFirstAboutTheGivenShareAFrame) {
  // 16 x 16 RGBA is 1024 bytes a picture.
  std::vector<std::weak_ptr<engine::Texture>> weak;
  for (const char* name : {"a.png", "b.png", "c.png", "d.png"}) {
    writePng(std::string("res/") + name, 16, 16);
    weak.push_back(cache.addImage(name));
  }
  cache.removeUnusedTextures();
  // One character a texture in loading order, '+' while it lives: "--++" means that a.png and
  // b.png are gone.
  const auto alive = [&weak] {
    std::string s;
    for (const auto& w : weak) s += w.expired() ? '-' : '+';
    return s;
  };
  EXPECT_EQ(alive(), "++++");
  cache.releaseRetired(2048);  // two fit
  EXPECT_EQ(alive(), "--++");
  cache.releaseRetired(100);  // smaller than one: still one a call
  EXPECT_EQ(alive(), "---+");
  cache.releaseRetired(1 << 20);
  EXPECT_EQ(cache.retiredCount(), 0u);
  EXPECT_EQ(alive(), "----");
}

// Emptying the cache (at a game's end) also frees what the purge dropped and no frame has
// freed yet.
TEST_F(TextureCacheTest, RemoveAllFreesTheRetiredTextures) {
  writePng("res/old.png", 16, 16);
  std::weak_ptr<engine::Texture> old = cache.addImage("old.png");
  cache.removeUnusedTextures();
  // Makes sure that something is waiting to be freed, or the checks after removeAll() would prove
  // nothing.
  ASSERT_EQ(cache.retiredCount(), 1u);
  cache.removeAll();
  EXPECT_EQ(cache.retiredCount(), 0u);
  EXPECT_TRUE(old.expired());
}

TEST_F(TextureCacheTest, RemoveTextureAndRemoveAllLeaveHoldersValid) {
  writePng("res/a.png", 2, 2);
  writePng("res/b.png", 2, 2);
  TexturePtr a = cache.addImage("a.png");
  TexturePtr b = cache.addImage("b.png");
  // Removal gives up the cache's share only; `a` still holds the texture and can read its size.
  // Either form of the path works, and a name that was never loaded is ignored.
  cache.removeTexture("a.png");
  EXPECT_EQ(cache.textureForKey("a.png"), nullptr);
  EXPECT_EQ(cache.textureForKey("b.png"), b);
  EXPECT_EQ(a->width(), 2);
  cache.removeTexture("never-loaded.png");
  cache.removeTexture(b->key());
  EXPECT_EQ(cache.textureCount(), 0u);

  cache.addImage("a.png");
  cache.addImage("b.png");
  cache.removeAll();
  EXPECT_EQ(cache.textureCount(), 0u);
  // Loading again after removal gives a fresh texture.
  TexturePtr again = cache.addImage("a.png");
  EXPECT_NE(again, a);
  EXPECT_EQ(again->width(), 2);
}

TEST_F(TextureCacheTest, CompletionStillRunsWhenTheCacheIsGone) {
  writePng("res/late.png", 2, 2);
  int calls = 0;
  TexturePtr got;
  {
    // The cache dies at the end of this block with its request unanswered. `calls` and `got` are
    // declared outside because the callback writes to them at the later drain.
    TextureCache shortLived(files);
    shortLived.addImageAsync("late.png", [&](TexturePtr t) {
      ++calls;
      got = t;
    });
  }
  engine::drainCompletions();
  EXPECT_EQ(calls, 1);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->width(), 2);
}
