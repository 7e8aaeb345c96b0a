/*
 * Checks how sprite sheets become named frames: the parsing of geometry strings, the four plist
 * formats, the reports on damaged frames and sheets, and loading and removal, both direct and
 * asynchronous. Small builder functions put plist text together, which is given to the cache as
 * data or written to the test's tree and loaded by name. The SpriteFrameCache takes its pictures
 * from the TextureCache, and both read through the same FileUtils, so the tests also follow what
 * is left in each cache. Asynchronous loads advance only when drainCompletions is called.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "engine/assets/SpriteFrameCache.h"
#include "tests/engine/test_assets_support.h"
#include "tests/support/TestPaths.h"

using assettest::AssetTest;
using engine::Rect;
using engine::Size;
using engine::SpriteFrameCache;
using engine::SpriteFramePtr;
using engine::TextureCache;
using engine::Vec2;

namespace {

// A fixture that cannot be opened gives an empty string, so the test then fails at loading the
// sheet, not here.
std::string fixture(const std::string& name) {
  std::ifstream in(std::string(testsupport::fixturesDir()) + "/assets/" + name);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A sheet document around frame entries, with an optional metadata dict body.
std::string sheet(const std::string& frames, const std::string& metadata = "") {
  std::string text = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict>" +
                     frames + "</dict>";
  // Without metadata the key is left out altogether, not written as an empty dictionary. The sheet
  // then names no format, which is read as format 0.
  if (!metadata.empty()) text += "<key>metadata</key><dict>" + metadata + "</dict>";
  return text + "</dict></plist>";
}

std::string format(int n) {
  return "<key>format</key><integer>" + std::to_string(n) + "</integer>";
}

// A format-2 frame entry.
std::string frame2(const std::string& name, const std::string& rect, bool rotated = false) {
  // The offset is zero and the source size 10 by 10 whatever the rectangle, so the entries suit
  // tests of names, bounds and textures, not of trimming.
  return "<key>" + name + "</key><dict><key>frame</key><string>" + rect +
         "</string><key>offset</key><string>{0,0}</string><key>rotated</key>" +
         (rotated ? "<true/>" : "<false/>") +
         "<key>sourceSize</key><string>{10,10}</string></dict>";
}

struct Expected {
  Rect rect;
  bool rotated;
  Vec2 offset;
  Size original;
};

// The assertion leaves only this function when the frame is null. That keeps the lines below from
// using it, while the calling test goes on to its next check.
void expectFrame(const SpriteFramePtr& f, const Expected& e, const std::string& what) {
  ASSERT_TRUE(f) << what;
  EXPECT_EQ(f->rect, e.rect) << what;
  EXPECT_EQ(f->rotated, e.rotated) << what;
  EXPECT_EQ(f->offset, e.offset) << what;
  EXPECT_EQ(f->originalSize, e.original) << what;
}

const Expected kBody{Rect(2, 2, 80, 60), false, Vec2(0, 0), Size(80, 60)};
// The rectangle has the frame's upright size. Being rotated, it covers 36 by 40 pixels in the
// sheet: from 84 to 120 across and from 2 to 42 down, inside the 128 by 64 picture.
const Expected kHead{Rect(84, 2, 40, 36), true, Vec2(1, 1), Size(44, 40)};

}  // namespace

TEST(GeometryStrings, ParseWithOptionalSpaces) {
  EXPECT_EQ(engine::parsePointString("{1,2}"), Vec2(1, 2));
  // Spaces are allowed around braces, commas and numbers, and a number may carry a plus sign.
  EXPECT_EQ(engine::parsePointString(" { -1.5 , +2 } "), Vec2(-1.5f, 2));
  EXPECT_EQ(engine::parsePointString("{0.5,3.}"), Vec2(0.5f, 3));
  EXPECT_EQ(engine::parseSizeString("{44,40}"), Size(44, 40));
  EXPECT_EQ(engine::parseRectString("{{84,2},{40,36}}"), Rect(84, 2, 40, 36));
  EXPECT_EQ(engine::parseRectString("{ {1, 2} , {3 ,4} }"), Rect(1, 2, 3, 4));
  // The whole string has to match: missing or surplus parts, trailing text and unclosed braces are
  // refused. So are exponents and numbers without a digit, although "3." above is accepted.
  for (const char* bad : {"", "{}", "{1}", "{1,2", "1,2", "{1,2,3}", "{a,b}", "{1e3,2}", "{,}",
                          "{-,1}", "{.,1}", "{1,2}x", "{1;2}", "{{1,2},{3,4}"}) {
    EXPECT_FALSE(engine::parsePointString(bad).has_value()) << bad;
  }
  // Rectangles are equally strict about nesting: both pairs need two numbers, the comma between
  // them is required, and a third pair or a surplus brace is an error.
  for (const char* bad :
       {"{1,2}", "{{1,2},{3}}", "{{1,2},{3,4}}}", "{{1,2}{3,4}}", "{{1,2},{3,4},{5,6}}"}) {
    EXPECT_FALSE(engine::parseRectString(bad).has_value()) << bad;
  }
}

class SpriteFrameCacheTest : public AssetTest {
 protected:
  // The base prepares the test's tree first, as the steps after it add to it. The size of 128 by
  // 64 is what the bounds checks and their messages count on.
  void SetUp() override {
    AssetTest::SetUp();
    files.addSearchPath("res/");
    writePng("res/sheets/duck0.png", 128, 64);
  }
  // Must be declared before frames, which is constructed from it.
  TextureCache textures{files};
  SpriteFrameCache frames{textures, files};
};

TEST_F(SpriteFrameCacheTest, ExampleSheetGivesItsFrames) {
  write("res/sheets/duck0.plist", fixture("duck0.plist"));
  ASSERT_TRUE(frames.addSpriteFramesWithFile("sheets/duck0.plist"));
  EXPECT_TRUE(takeErrors().empty());
  EXPECT_EQ(frames.frameCount(), 2u);
  expectFrame(frames.spriteFrameByName("duck_body.png"), kBody, "body");
  expectFrame(frames.spriteFrameByName("duck_head.png"), kHead, "head");
  auto texture = textures.textureForKey("sheets/duck0.png");
  ASSERT_TRUE(texture);
  // The frame refers to the very texture in the texture cache, not to another copy of the picture.
  EXPECT_EQ(frames.spriteFrameByName("duck_head.png")->texture, texture);
  EXPECT_EQ(texture->width(), 128);
  // An unknown name gives a null pointer.
  EXPECT_EQ(frames.spriteFrameByName("duck_wing.png"), nullptr);
  EXPECT_TRUE(frames.isSheetLoaded("sheets/duck0.plist"));
}

TEST_F(SpriteFrameCacheTest, AllFormatsGiveTheSameFrames) {
  // The original width is given as -80 and expected as 80, so the sign is dropped. Whole and real
  // numbers are mixed on purpose, as either is accepted.
  const std::string body0 =
      "<key>duck_body.png</key><dict><key>x</key><integer>2</integer><key>y</key><integer>2</"
      "integer>"
      "<key>width</key><integer>80</integer><key>height</key><real>60</real>"
      "<key>offsetX</key><real>0</real><key>offsetY</key><real>0</real>"
      "<key>originalWidth</key><integer>-80</integer><key>originalHeight</key><integer>60</"
      "integer></dict>";
  const std::string body1 =
      "<key>duck_body.png</key><dict><key>frame</key><string>{{2,2},{80,60}}</string>"
      "<key>offset</key><string>{0,0}</string><key>sourceSize</key><string>{80,60}</string></dict>";
  // Format 1 has no rotation: its reader ignores the flag.
  const std::string head1 =
      "<key>duck_head.png</key><dict><key>frame</key><string>{{84,2},{40,36}}</string>"
      "<key>offset</key><string>{1,1}</string><key>rotated</key><true/>"
      "<key>sourceSize</key><string>{44,40}</string></dict>";
  // Only the origin is taken from textureRect: its size of 99 by 99 is ignored and spriteSize
  // gives 40 by 36. The aliases also list the frame's own name, which must cause neither an error
  // nor a second count.
  const std::string head3 =
      "<key>duck_head.png</key><dict><key>textureRect</key><string>{{84,2},{99,99}}</string>"
      "<key>spriteSize</key><string>{40,36}</string><key>spriteOffset</key><string>{1,1}</string>"
      "<key>spriteSourceSize</key><string>{44,40}</string><key>textureRotated</key><true/>"
      "<key>spriteTrimmed</key><true/>"
      "<key>aliases</key><array><string>duck_face.png</string><string>duck_head.png</string></"
      "array></dict>";
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::pair<std::string, Expected>> expect;
  } cases[] = {
      {"format 0 without metadata", sheet(body0), {{"duck_body.png", kBody}}},
      {"format 0", sheet(body0, format(0)), {{"duck_body.png", kBody}}},
      {"format 1",
       sheet(body1 + head1, format(1)),
       {{"duck_body.png", kBody},
        {"duck_head.png", {Rect(84, 2, 40, 36), false, Vec2(1, 1), Size(44, 40)}}}},
      {"format 2 from the example",
       fixture("duck0.plist"),
       {{"duck_body.png", kBody}, {"duck_head.png", kHead}}},
      {"format 3", sheet(head3, format(3)), {{"duck_head.png", kHead}, {"duck_face.png", kHead}}},
  };
  for (const Case& c : cases) {
    // Frames left from the format before would otherwise satisfy the lookups of this one.
    frames.removeAll();
    int added =
        frames.addSpriteFramesWithData(c.text, textures.addImage("sheets/duck0.png"), "t.plist");
    EXPECT_TRUE(takeErrors().empty()) << c.what;
    // The returned count leaves aliases out. Format 3 expects two names, but duck_face.png is an
    // alias, so direct and added are both 1.
    int direct = 0;
    for (const auto& [name, e] : c.expect) {
      expectFrame(frames.spriteFrameByName(name), e, std::string(c.what) + " " + name);
      direct += name != "duck_face.png";
    }
    EXPECT_EQ(added, direct) << c.what;
  }
}

TEST_F(SpriteFrameCacheTest, TextureDefaultsToTheSheetNameNextToTheSheet) {
  // No textureFileName: the plist's own name with .png, in the plist's folder.
  write("res/sheets/duck0.plist", sheet(frame2("a.png", "{{0,0},{10,10}}"), format(2)));
  // textureFileName is relative to the plist's folder.
  writePng("res/sheets/pics/other.png", 16, 16);
  write("res/sheets/other.plist",
        sheet(frame2("b.png", "{{0,0},{16,16}}"),
              format(2) + "<key>textureFileName</key><string>pics/other.png</string>"));
  ASSERT_TRUE(frames.addSpriteFramesWithFile("sheets/duck0.plist"));
  ASSERT_TRUE(frames.addSpriteFramesWithFile("sheets/other.plist"));
  // The two pictures differ in width, so the width tells which one each sheet took.
  EXPECT_EQ(frames.spriteFrameByName("a.png")->texture->width(), 128);
  EXPECT_EQ(frames.spriteFrameByName("b.png")->texture->width(), 16);
  // The key is the full path of the picture, though the sheet names it relative to its own folder.
  EXPECT_EQ(frames.spriteFrameByName("b.png")->texture->key(),
            (root / "res/sheets/pics/other.png").string());
  EXPECT_TRUE(takeErrors().empty());
}

TEST_F(SpriteFrameCacheTest, BadFramesAreReportedAndTheRestOfTheSheetIsUsable) {
  const std::string good = frame2("good.png", "{{0,0},{10,10}}");
  // The bounds cases miss by one pixel: 100 + 29 is 129 in a width of 128, and 60 + 5 is 65 in a
  // height of 64. The rotated frame of 65 by 10 covers 10 by 65 in the sheet, so it is its width
  // that passes the height of 64. A rectangle without area is refused with the same message.
  struct Case {
    const char* what;
    std::string entry;
    const char* reason;
  } cases[] = {
      {"frame is not a dict", "<key>bad.png</key><string>{{0,0},{1,1}}</string>",
       "not a dictionary"},
      {"rect missing", "<key>bad.png</key><dict><key>offset</key><string>{0,0}</string></dict>",
       "missing 'frame'"},
      {"rect is a number", "<key>bad.png</key><dict><key>frame</key><integer>5</integer></dict>",
       "'frame' is not"},
      {"rect malformed",
       "<key>bad.png</key><dict><key>frame</key><string>{{0,0},{1}}</string></dict>",
       "'frame' is not"},
      {"offset malformed",
       "<key>bad.png</key><dict><key>frame</key><string>{{0,0},{1,1}}</string><key>offset</"
       "key><true/></dict>",
       "'offset' is not"},
      {"sourceSize malformed",
       "<key>bad.png</key><dict><key>frame</key><string>{{0,0},{1,1}}</string><key>sourceSize</"
       "key><string>big</string></dict>",
       "'sourceSize' is not"},
      {"right edge outside", frame2("bad.png", "{{100,0},{29,10}}"),
       "outside the 128 x 64 texture"},
      {"bottom edge outside", frame2("bad.png", "{{0,60},{10,5}}"), "outside"},
      {"negative origin", frame2("bad.png", "{{-1,0},{10,10}}"), "outside"},
      {"empty rect", frame2("bad.png", "{{0,0},{0,10}}"), "outside"},
      {"rotated frame too tall", frame2("bad.png", "{{0,0},{65,10}}", true),
       "(rotated) lies outside"},
  };
  for (const Case& c : cases) {
    frames.removeAll();
    int added = frames.addSpriteFramesWithData(
        sheet(good + c.entry, format(2)), textures.addImage("sheets/duck0.png"), "broken.plist");
    // Only the good frame is counted. The bad one costs a single line that names the sheet, the
    // frame and the reason.
    EXPECT_EQ(added, 1) << c.what;
    EXPECT_TRUE(oneErrorWith({"broken.plist", "'bad.png'", c.reason})) << c.what;
    EXPECT_TRUE(frames.spriteFrameByName("good.png")) << c.what;
    EXPECT_FALSE(frames.spriteFrameByName("bad.png")) << c.what;
  }
  // Format 0 needs its four numbers.
  frames.removeAll();
  // No metadata is passed, so the sheet is read as format 0. The bad value is y, yet 'height' is
  // looked for in the message, so the line names more than the key at fault.
  frames.addSpriteFramesWithData(
      sheet("<key>bad.png</key><dict><key>x</key><integer>0</integer><key>y</key><string>zero</"
            "string>"
            "<key>width</key><integer>1</integer><key>height</key><integer>1</integer></dict>"),
      textures.addImage("sheets/duck0.png"), "old.plist");
  EXPECT_TRUE(oneErrorWith({"old.plist", "'bad.png'", "'height'"}));
  // A rotated frame that fits only when turned is accepted.
  frames.addSpriteFramesWithData(sheet(frame2("tall.png", "{{0,0},{64,100}}", true), format(2)),
                                 textures.addImage("sheets/duck0.png"), "turned.plist");
  // Turned, 64 by 100 covers 100 by 64, which reaches exactly to the lower edge: touching the
  // border is still inside.
  EXPECT_TRUE(frames.spriteFrameByName("tall.png"));
  EXPECT_TRUE(takeErrors().empty());
}

TEST_F(SpriteFrameCacheTest, UnusableSheetsAreReportedByName) {
  struct Case {
    const char* what;
    std::string text;
    const char* reason;
  } cases[] = {
      {"not XML", "{ \"frames\": {} }", "not XML"},
      {"binary", "bplist00....", "binary"},
      {"top level is an array", "<plist><array/></plist>", "no 'frames'"},
      {"frames missing", "<plist><dict><key>metadata</key><dict/></dict></plist>", "no 'frames'"},
      {"frames is a string", "<plist><dict><key>frames</key><string>x</string></dict></plist>",
       "no 'frames'"},
      {"unknown format", sheet(frame2("a.png", "{{0,0},{1,1}}"), format(7)),
       "unsupported format 7"},
  };
  // Each text replaces the last under the same file name. After a failure the cache must hold no
  // frames and must not count the sheet as loaded.
  for (const Case& c : cases) {
    write("res/sheets/bad.plist", c.text);
    EXPECT_FALSE(frames.addSpriteFramesWithFile("sheets/bad.plist")) << c.what;
    EXPECT_TRUE(oneErrorWith({"sheets/bad.plist", c.reason})) << c.what;
    EXPECT_EQ(frames.frameCount(), 0u) << c.what;
    EXPECT_FALSE(frames.isSheetLoaded("sheets/bad.plist")) << c.what;
  }
  EXPECT_FALSE(frames.addSpriteFramesWithFile("sheets/none.plist"));
  EXPECT_TRUE(oneErrorWith({"sheets/none.plist", "not found"}));

  // The sheet itself is sound, but names no texture, so sheets/nopic.png is expected beside it and
  // was never written.
  write("res/sheets/nopic.plist", sheet(frame2("a.png", "{{0,0},{1,1}}"), format(2)));
  EXPECT_FALSE(frames.addSpriteFramesWithFile("sheets/nopic.plist"));
  // The missing picture is the one line: the sheet's emptiness only follows from it.
  auto lines = takeErrors();
  // Stops the test unless there is exactly one line, as the next check reads the first element.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("sheets/nopic.png"), std::string::npos) << lines[0];
  EXPECT_EQ(frames.frameCount(), 0u);
}

TEST_F(SpriteFrameCacheTest, FirstSheetKeepsADuplicateNameAndRemovalIsPerSheet) {
  write("res/sheets/first.plist",
        sheet(frame2("shared.png", "{{0,0},{10,10}}") + frame2("one.png", "{{0,0},{5,5}}"),
              format(2) + "<key>textureFileName</key><string>duck0.png</string>"));
  write("res/sheets/second.plist",
        sheet(frame2("shared.png", "{{20,20},{10,10}}") + frame2("two.png", "{{0,0},{6,6}}"),
              format(2) + "<key>textureFileName</key><string>duck0.png</string>"));
  ASSERT_TRUE(frames.addSpriteFramesWithFile("sheets/first.plist"));
  ASSERT_TRUE(frames.addSpriteFramesWithFile("sheets/second.plist"));
  // The second sheet has the same name at 20,20. The origin 0,0 shows that the first sheet's frame
  // was kept, and the count is 3: shared.png, one.png and two.png.
  EXPECT_EQ(frames.spriteFrameByName("shared.png")->rect.origin, Vec2(0, 0));
  EXPECT_EQ(frames.frameCount(), 3u);

  frames.removeSpriteFramesFromFile("sheets/second.plist");
  // Its name is also in the second sheet, but the frame belongs to the first, so removing the
  // second must leave it.
  EXPECT_TRUE(frames.spriteFrameByName("shared.png"));
  EXPECT_TRUE(frames.spriteFrameByName("one.png"));
  EXPECT_FALSE(frames.spriteFrameByName("two.png"));
  EXPECT_FALSE(frames.isSheetLoaded("sheets/second.plist"));

  frames.removeSpriteFramesFromFile("sheets/first.plist");
  EXPECT_EQ(frames.frameCount(), 0u);
  // Removing a sheet that was never loaded does nothing and logs nothing.
  frames.removeSpriteFramesFromFile("sheets/never.plist");
  EXPECT_TRUE(takeErrors().empty());
}

TEST_F(SpriteFrameCacheTest, PurgeKeepsHeldFramesAndReloadRestoresTheOthers) {
  write("res/sheets/duck0.plist", fixture("duck0.plist"));
  ASSERT_TRUE(frames.addSpriteFramesWithFile("sheets/duck0.plist"));
  // This pointer is what makes the head count as used; the body is held by the cache alone.
  SpriteFramePtr held = frames.spriteFrameByName("duck_head.png");
  frames.removeUnusedSpriteFrames();
  EXPECT_EQ(frames.spriteFrameByName("duck_head.png"), held);
  EXPECT_FALSE(frames.spriteFrameByName("duck_body.png"));
  // With one frame gone the sheet no longer counts as loaded. If it did, adding it again would do
  // nothing and the body would stay lost.
  EXPECT_FALSE(frames.isSheetLoaded("sheets/duck0.plist"));

  ASSERT_TRUE(frames.addSpriteFramesWithFile("sheets/duck0.plist"));
  // The reload fills in the missing frame only; the one still held is kept as the same object, so
  // holders and cache do not drift apart.
  EXPECT_EQ(frames.spriteFrameByName("duck_head.png"), held);
  expectFrame(frames.spriteFrameByName("duck_body.png"), kBody, "body again");
  // Removing the sheet removes both frames, the reloaded one and the kept one.
  frames.removeSpriteFramesFromFile("sheets/duck0.plist");
  EXPECT_EQ(frames.frameCount(), 0u);
  EXPECT_EQ(held->rect, kHead.rect);  // the holder's frame stays valid

  // Once nothing holds the frames, the texture can be purged too.
  held.reset();
  textures.removeUnusedTextures();
  EXPECT_EQ(textures.textureCount(), 0u);
}

TEST_F(SpriteFrameCacheTest, AsyncLoadCompletesOnceOnTheFrameThread) {
  // The cases below share one cache and run in order, which is how the second one finds its sheet
  // already loaded.
  write("res/sheets/duck0.plist", fixture("duck0.plist"));
  write("res/sheets/nopic.plist", sheet(frame2("a.png", "{{0,0},{1,1}}"), format(2)));
  write("res/sheets/junk.plist", "junk");
  struct Case {
    const char* path;
    bool ok;
  } cases[] = {{"sheets/duck0.plist", true},
               {"sheets/duck0.plist", true},  // already loaded
               {"sheets/missing.plist", false},
               {"sheets/nopic.plist", false},
               {"sheets/junk.plist", false}};
  for (const Case& c : cases) {
    int calls = 0;
    // Starts as the opposite of what is expected, so a callback that never ran cannot pass for the
    // right result.
    bool result = !c.ok;
    std::thread::id ranOn;
    frames.addSpriteFramesWithFileAsync(c.path, [&](bool ok) {
      ++calls;
      result = ok;
      ranOn = std::this_thread::get_id();
    });
    // Also holds for a sheet already loaded or missing: the callback does not run inside the call.
    EXPECT_EQ(calls, 0) << c.path;
    // The sheet is read on one drain and its picture decoded by the next.
    for (int frame = 0; frame < 4; ++frame) engine::drainCompletions();
    EXPECT_EQ(calls, 1) << c.path;
    EXPECT_EQ(result, c.ok) << c.path;
    // The callback has to run on the thread that drains, so it can touch the caches and the scene
    // without locks.
    EXPECT_EQ(ranOn, std::this_thread::get_id()) << c.path;
    if (c.ok) {
      EXPECT_TRUE(takeErrors().empty()) << c.path;
    } else {
      auto lines = takeErrors();
      EXPECT_FALSE(lines.empty()) << c.path;
      // The line names the file at fault: the sheet, or the picture it names.
      const std::string named =
          c.path == std::string("sheets/nopic.plist") ? "sheets/nopic.png" : c.path;
      EXPECT_NE(lines.back().find(named), std::string::npos) << lines.back();
    }
  }
  expectFrame(frames.spriteFrameByName("duck_head.png"), kHead, "async head");
  // The sheet was asked for twice but has two frames, so the second request added nothing.
  EXPECT_EQ(frames.frameCount(), 2u);
}

TEST_F(SpriteFrameCacheTest, AsyncLoadsOfOneSheetShareItsTexture) {
  write("res/sheets/duck0.plist", fixture("duck0.plist"));
  int calls = 0;
  for (int i = 0; i < 2; ++i)
    frames.addSpriteFramesWithFileAsync("sheets/duck0.plist", [&](bool ok) {
      EXPECT_TRUE(ok);
      ++calls;
    });
  // Reads the sheet for both requests. Neither can complete yet, as the picture is still to be
  // decoded.
  engine::drainCompletions();
  EXPECT_EQ(calls, 0);
  // Both requests wait for the same picture, and it is being loaded once, not once for each.
  EXPECT_EQ(textures.loadingCount(), 1u);
  engine::drainCompletions();
  // The one decoded picture completes both requests in the same drain.
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(frames.frameCount(), 2u);
  EXPECT_EQ(textures.textureCount(), 1u);
}
