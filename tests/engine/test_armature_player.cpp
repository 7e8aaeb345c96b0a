// Armature JSON reading, keyframe easing and the animation player (no scene graph).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/armature/ArmatureAnimation.h"
#include "engine/armature/ArmatureData.h"
#include "engine/armature/TweenEasing.h"
#include "tests/support/TestPaths.h"

using namespace engine;

namespace {

// Binary mode hands the parser the file's bytes unchanged. A file that cannot be opened gives an
// empty string, which then fails as invalid JSON.
std::string readFixture(const std::string& name) {
  std::ifstream in(std::string(testsupport::fixturesDir()) + "/armature/" + name, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Records a failure with the parser's message but still returns the null pointer, so tests that
// look inside the file assert it first.
std::shared_ptr<ArmatureFileData> parseOrFail(const std::string& text) {
  std::string error;
  auto file = parseArmatureJson(text, "test.ExportJson", &error);
  EXPECT_TRUE(file) << error;
  return file;
}

// A player for the first armature and animation of a file.
struct Player {
  std::shared_ptr<ArmatureFileData> file;
  std::unique_ptr<ArmatureAnimation> anim;
  std::vector<std::string> log;  // "start:idle", "frame:head:quack:8", ...

  explicit Player(const std::string& text) : file(parseOrFail(text)) {
    // A failed parse has already been recorded; the tiny armature lets the rest of the test run
    // without dereferencing null. It has no animation, hence the null passed below.
    if (!file) file = parseOrFail(R"({"armature_data":[{"name":"empty"}]})");
    anim = std::make_unique<ArmatureAnimation>(
        file->armatures.at(0), file->animations.empty() ? nullptr : file->animations[0]);
    // Both callbacks capture this, so a Player has to stay where it was built: moving it would
    // leave them writing to the old object's log.
    anim->setMovementEventCallback([this](MovementEventType t, const std::string& m) {
      const char* kind = t == MovementEventType::Start      ? "start"
                         : t == MovementEventType::Complete ? "complete"
                                                            : "loop";
      log.push_back(std::string(kind) + ":" + m);
    });
    anim->setFrameEventCallback([this](int bone, const std::string& e, int origin, int) {
      // The event brings a bone index, which is turned into the bone's name so that expectations
      // read plainly. The current frame is left out of the log; only the key's own frame is kept.
      log.push_back("frame:" + this->file->armatures[0]->bones[size_t(bone)].name + ":" + e + ":" +
                    std::to_string(origin));
    });
  }
  // The checked at() turns an index outside the pose into an exception, so a misspelt bone name
  // does not read stray memory.
  const BonePose& bone(const std::string& name) const {
    return anim->pose().at(size_t(file->armatures[0]->boneIndex(name)));
  }
  // Advances by a number of 1/60 s steps.
  void steps(int n) {
    // At speed scale 1 and a movement scale of 1, each step is one tick.
    for (int i = 0; i < n; ++i) anim->update(1.0f / 60);
  }
};

// One bone track: a list of keys written as JSON objects.
std::string track(const std::string& bone, const std::string& keys, float delay = 0) {
  // The keys are pasted in as raw JSON, so several are separated by commas. track("b",
  // R"({"fi":0})") gives an object named "b" with "dl" 0.000000 and one key in its frame_data.
  return R"({"name":")" + bone + R"(","dl":)" + std::to_string(delay) + R"(,"frame_data":[)" +
         keys + "]}";
}

// drTW = dr - 1 makes the timeline position equal the tick count, which keeps expectations plain.
std::string movement(const std::string& name, int dr, bool loop, int to, const std::string& tracks,
                     int drTW = 0, float sc = 1, int twE = 0) {
  // A drTW of 0 means that none is given, and the timeline then runs from 0 to dr - 1 over dr
  // ticks. With dr 11 and drTW 0, one tick moves 10/11 of a frame; with drTW 10 it moves a whole
  // one.
  return R"({"name":")" + name + R"(","dr":)" + std::to_string(dr) + R"(,"lp":)" +
         (loop ? "true" : "false") + R"(,"to":)" + std::to_string(to) + R"(,"drTW":)" +
         std::to_string(drTW) + R"(,"twE":)" + std::to_string(twE) + R"(,"sc":)" +
         std::to_string(sc) + R"(,"mov_bone_data":[)" + tracks + "]}";
}

// A file with the given bones and movements (armature "rig", version 1.6).
std::string rig(const std::string& bones, const std::string& movements) {
  // The armature and the animation share the name "rig", and Player takes the first of each.
  return R"({"armature_data":[{"name":"rig","version":1.6,"bone_data":[)" + bones +
         R"(]}],"animation_data":[{"name":"rig","mov_data":[)" + movements + "]}]}";
}

// The values must hold at least one field: they are followed by a comma, so an empty string would
// leave two commas in a row and break the JSON.
std::string bone(const std::string& name, const std::string& parent, const std::string& values,
                 int displays = 1) {
  std::string d;
  // Pictures are named after the bone and a running number, so bone "b" with two displays gets
  // b0.png and b1.png. Each has a neutral skin, which leaves the placement to the bone alone.
  for (int i = 0; i < displays; ++i)
    d += std::string(i ? "," : "") + R"({"name":")" + name + std::to_string(i) +
         R"(.png","displayType":0,"skin_data":[{"x":0,"y":0,"cX":1,"cY":1,"kX":0,"kY":0}]})";
  return R"({"name":")" + name + R"(","parent":")" + parent + R"(",)" + values +
         R"(,"display_data":[)" + d + "]}";
}

// Tighter than most pixel checks need; tests that chain several matrices use 1e-3 instead.
constexpr float kEps = 1e-4f;

}  // namespace

// ---- reader -------------------------------------------------------------------------------

TEST(ArmatureReader, ReadsTheExampleFile) {
  auto file = parseOrFail(readFixture("duck.ExportJson"));
  ASSERT_TRUE(file);
  ASSERT_EQ(file->armatures.size(), 1u);
  const ArmatureData& arm = *file->armatures[0];
  EXPECT_EQ(arm.name, "duck");
  EXPECT_FLOAT_EQ(arm.version, 1.6f);
  ASSERT_EQ(arm.bones.size(), 2u);
  EXPECT_EQ(arm.bones[0].name, "body");
  // The parent is stored as an index into the bones, so 0 is the body.
  EXPECT_EQ(arm.bones[1].parent, 0);
  EXPECT_FLOAT_EQ(arm.bones[1].setup.y, 55);
  EXPECT_EQ(arm.bones[1].z, 1);
  // The frame name keeps its extension for looking up the sprite frame, while the texture name
  // drops it.
  EXPECT_EQ(arm.bones[1].displays.at(0).frameName, "duck_head.png");
  EXPECT_EQ(arm.bones[1].displays.at(0).textureName, "duck_head");

  const AnimationData& anim = *file->animations.at(0);
  ASSERT_EQ(anim.movementCount(), 2);
  const MovementData& idle = anim.movements[0];
  EXPECT_EQ(idle.name, "idle");
  EXPECT_EQ(idle.duration, 30);
  EXPECT_TRUE(idle.loop);
  EXPECT_FLOAT_EQ(idle.scale, 0.5f);
  const MovementData& quack = anim.movements[1];
  EXPECT_FALSE(quack.loop);
  EXPECT_EQ(quack.durationTo, 6);
  // The track is looked up by bone name and its keys by position, so at(1) is the second key,
  // whose frame happens to be 8.
  const FrameData& key8 = quack.boneTrack("head")->frames.at(1);
  EXPECT_EQ(key8.frameIndex, 8);
  EXPECT_EQ(key8.event, "quack");
  EXPECT_EQ(key8.easing, 1);
  EXPECT_TRUE(key8.hasColor);
  EXPECT_EQ(key8.color, (Color4B{255, 220, 220, 255}));

  ASSERT_EQ(file->textures.size(), 2u);
  EXPECT_FLOAT_EQ(file->textures[1].pivotY, 0.1f);
  EXPECT_EQ(file->sheetFiles, std::vector<std::string>{"duck0.plist"});
  EXPECT_EQ(file->sheetImages, std::vector<std::string>{"duck0.png"});
}

TEST(ArmatureReader, ContentScaleMultipliesPositionsOnly) {
  // Scale 2 doubles each x and y: the setup (3, 4) becomes (6, 8), the skin (1, 2) becomes (2, 4)
  // and the key's x of 5 becomes 10. The scale and skew values are ratios and angles, so they come
  // through as written.
  std::string text = R"({"content_scale":2,"armature_data":[{"name":"a","version":1.6,"bone_data":[
    {"name":"b","x":3,"y":4,"cX":1.5,"kX":0.2,"display_data":[{"name":"p.png","skin_data":[{"x":1,"y":2,"cX":1,"cY":1,"kX":0,"kY":0}]}]}]}],
    "animation_data":[{"name":"a","mov_data":[{"name":"m","dr":2,"mov_bone_data":[{"name":"b","frame_data":[{"fi":0,"x":5,"y":6,"cX":2}]}]}]}]})";
  auto file = parseOrFail(text);
  ASSERT_TRUE(file);
  const BoneData& b = file->armatures[0]->bones[0];
  EXPECT_FLOAT_EQ(b.setup.x, 6);
  EXPECT_FLOAT_EQ(b.setup.y, 8);
  EXPECT_FLOAT_EQ(b.setup.cX, 1.5f);
  EXPECT_FLOAT_EQ(b.setup.kX, 0.2f);
  EXPECT_FLOAT_EQ(b.displays[0].skin.x, 2);
  EXPECT_FLOAT_EQ(b.displays[0].skin.y, 4);
  const FrameData& f = file->animations[0]->movements[0].bones[0].frames[0];
  EXPECT_FLOAT_EQ(f.value.x, 10);
  EXPECT_FLOAT_EQ(f.value.cX, 2);
}

TEST(ArmatureReader, OrdersBonesParentsFirstAndAcceptsABom) {
  // The bones are listed child first, hand, arm, root, behind a three-byte UTF-8 byte order mark
  // that the JSON grammar does not allow for.
  std::string text =
      "\xEF\xBB\xBF" + rig(bone("hand", "arm", R"("x":1)") + "," + bone("arm", "root", R"("x":1)") +
                               "," + bone("root", "", R"("x":1)"),
                           movement("m", 1, true, 0, ""));
  auto file = parseOrFail(text);
  ASSERT_TRUE(file);
  const auto& bones = file->armatures[0]->bones;
  ASSERT_EQ(bones.size(), 3u);
  // After sorting, each parent's index is lower than its child's, so a pose can be built in one
  // pass with the parent ready. The parent indexes refer to the new order, not the file's.
  EXPECT_EQ(bones[0].name, "root");
  EXPECT_EQ(bones[1].name, "arm");
  EXPECT_EQ(bones[2].name, "hand");
  EXPECT_EQ(bones[2].parent, 1);
  EXPECT_EQ(bones[1].parent, 0);
}

TEST(ArmatureReader, LegacyFilesUseDurationsAndAbsoluteValues) {
  // In this form "dr" is how long a key lasts, not where it is. Starts are running sums: the first
  // key is at 0, the second at 2, and the closing copy at 2 + 4 = 6.
  std::string text = R"({"armature_data":[{"name":"old","version":0.2,"bone_data":[
    {"name":"b","x":10,"y":0,"z":3,"cX":2,"cY":1,"kX":0,"kY":0,"display_data":[]}]}],
    "animation_data":[{"name":"old","mov_data":[{"name":"m","dr":6,"mov_bone_data":[{"name":"b","frame_data":[
      {"dr":2,"x":10,"cX":2,"z":3},{"dr":4,"x":14,"cX":3,"z":3}]}]}]}]})";
  auto file = parseOrFail(text);
  ASSERT_TRUE(file);
  const auto& frames = file->animations[0]->movements[0].bones[0].frames;
  ASSERT_EQ(frames.size(), 3u);  // a copy of the last key closes the track
  EXPECT_EQ(frames[0].frameIndex, 0);
  EXPECT_EQ(frames[1].frameIndex, 2);
  EXPECT_EQ(frames[2].frameIndex, 6);
  // Stored relative to the setup values so the bone ends where the file says.
  EXPECT_FLOAT_EQ(frames[1].value.x, 4);
  EXPECT_FLOAT_EQ(frames[1].value.cX, 2);
  EXPECT_EQ(frames[1].z, 0);
}

TEST(ArmatureReader, ColourReadFromVersionOnePointOneInObjectOrArrayForm) {
  // The version is pasted in as a bare number, so the same colour text can be read under different
  // versions.
  auto make = [](const char* version, const char* color) {
    return std::string(R"({"armature_data":[{"name":"a","version":)") + version +
           R"(,"bone_data":[{"name":"b"}]}],"animation_data":[{"name":"a","mov_data":[{"name":"m","dr":1,"mov_bone_data":[{"name":"b","frame_data":[{"fi":0,"color":)" +
           color + "}]}]}]}]}";
  };
  // Returns a copy of the first key, so the checks do not depend on references into the file.
  auto first = [](const std::shared_ptr<ArmatureFileData>& f) {
    return f->animations[0]->movements[0].bones[0].frames[0];
  };
  auto modern = parseOrFail(make("1.6", R"({"a":128,"r":10,"g":20,"b":30})"));
  ASSERT_TRUE(modern);
  EXPECT_TRUE(first(modern).hasColor);
  EXPECT_EQ(first(modern).color, (Color4B{10, 20, 30, 128}));
  auto wrapped = parseOrFail(make("1.6", R"([{"a":1,"r":2,"g":3,"b":4}])"));
  ASSERT_TRUE(wrapped);
  // The array form holds one object. The file lists alpha first, while Color4B takes it last, so
  // 1, 2, 3, 4 becomes {2, 3, 4, 1}.
  EXPECT_EQ(first(wrapped).color, (Color4B{2, 3, 4, 1}));
  auto old = parseOrFail(make("1.0", R"({"a":128,"r":10,"g":20,"b":30})"));
  ASSERT_TRUE(old);
  // Below version 1.1 the colour is ignored without an error, and the key is treated as having
  // none.
  EXPECT_FALSE(first(old).hasColor);
}

TEST(ArmatureReader, OldFilesUnwrapSkewJumps) {
  // From 3.0 to -3.0 is a change of 6 radians, nearly a full turn. Moving the earlier key down by
  // 2 pi gives about -3.283, which leaves only 0.283 to travel, so the bone takes the short way
  // round.
  std::string text = R"({"armature_data":[{"name":"a","version":0.5,"bone_data":[{"name":"b"}]}],
    "animation_data":[{"name":"a","mov_data":[{"name":"m","dr":11,"mov_bone_data":[{"name":"b","frame_data":[
      {"fi":0,"kX":3.0},{"fi":10,"kX":-3.0}]}]}]}]})";
  auto file = parseOrFail(text);
  ASSERT_TRUE(file);
  const auto& frames = file->animations[0]->movements[0].bones[0].frames;
  EXPECT_NEAR(frames[0].value.kX, 3.0f - 2 * kPi, kEps);
  // The last key stays as the file has it; the earlier one is shifted to meet it.
  EXPECT_FLOAT_EQ(frames[1].value.kX, -3.0f);
}

TEST(ArmatureReader, MalformedFilesGiveOneErrorLine) {
  struct Case {
    const char* what;
    std::string text;
    const char* expect;  // part of the error line
  };
  std::string bigFrame =
      rig(bone("b", "", R"("x":0)"), movement("m", 10, true, 0, track("b", R"({"fi":99999999})")));
  // The two large numbers fail at different stages: 1e999 does not fit a double, so the JSON
  // itself is refused, while 1e300 parses but does not fit a float. In the legacy case the two
  // durations of 900000 add up to 1800000, so the sum must be checked as well as the single
  // values. A bone that is its own parent counts as a cycle of one.
  const Case cases[] = {
      {"not JSON", "{armature", "not valid JSON"},
      {"empty", "", "not valid JSON"},
      {"top level array", "[1,2]", "expected an object"},
      {"no armature_data", R"({"animation_data":[]})", "no armature_data"},
      {"bone_data not an array", R"({"armature_data":[{"name":"a","bone_data":5}]})",
       "bone_data: expected an array"},
      {"x is a string", rig(bone("b", "", R"("x":"3")"), ""), "bone_data[0].x: expected a number"},
      {"name is a number", R"({"armature_data":[{"name":7}]})", "name: expected a string"},
      {"missing parent", rig(bone("b", "ghost", R"("x":0)"), ""), "missing parent 'ghost'"},
      {"parent cycle", rig(bone("a", "b", R"("x":0)") + "," + bone("b", "a", R"("x":0)"), ""),
       "parent cycle"},
      {"self parent", rig(bone("a", "a", R"("x":0)"), ""), "parent cycle"},
      {"duplicate bone", rig(bone("a", "", R"("x":0)") + "," + bone("a", "", R"("x":1)"), ""),
       "appears twice"},
      {"enormous dr", rig(bone("b", "", R"("x":0)"), movement("m", 2000000000, true, 0, "")),
       "dr: value"},
      {"negative dr", rig(bone("b", "", R"("x":0)"), movement("m", -5, true, 0, "")),
       "out of range"},
      {"enormous fi", bigFrame, "fi: value"},
      {"number beyond double range", rig(bone("b", "", R"("x":1e999)"), ""), "not valid JSON"},
      {"huge float", rig(bone("b", "", R"("x":1e300)"), ""), "x: number out of range"},
      {"easing params not numbers",
       rig(bone("b", "", R"("x":0)"),
           movement("m", 2, true, 0, track("b", R"({"fi":0,"twEP":["a"]})"))),
       "twEP[0]"},
      {"unknown display type",
       R"({"armature_data":[{"name":"a","bone_data":[{"name":"b","display_data":[{"displayType":7}]}]}]})",
       "displayType"},
      {"frame not an object",
       rig(bone("b", "", R"("x":0)"), movement("m", 2, true, 0, track("b", "3"))),
       "frame_data[0]: expected an object"},
      {"negative speed", rig(bone("b", "", R"("x":0)"), movement("m", 2, true, 0, "", 0, -1)),
       "negative speed"},
      {"legacy durations past the limit",
       R"({"armature_data":[{"name":"a","version":0.1,"bone_data":[{"name":"b"}]}],"animation_data":[{"name":"a","mov_data":[{"name":"m","dr":1,"mov_bone_data":[{"name":"b","frame_data":[{"dr":900000},{"dr":900000}]}]}]}]})",
       "past the limit"},
  };
  for (const Case& c : cases) {
    std::string error;
    auto file = parseArmatureJson(c.text, "bad.ExportJson", &error);
    EXPECT_FALSE(file) << c.what;
    // Each message must name the file and the place in it and stay on one line, so that a single
    // log entry is enough to find the fault.
    EXPECT_NE(error.find("armature file 'bad.ExportJson'"), std::string::npos)
        << c.what << ": " << error;
    EXPECT_NE(error.find(c.expect), std::string::npos) << c.what << ": " << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << c.what;
  }
}

TEST(ArmatureReader, DisplayNamesMapToFrames) {
  // The sheet's frames are named with .png, so another extension is swapped for it and a missing
  // one is added. An empty name stays empty and does not become ".png".
  EXPECT_EQ(displayFrameName("head.png"), "head.png");
  EXPECT_EQ(displayFrameName("head.jpg"), "head.png");
  EXPECT_EQ(displayFrameName("head"), "head.png");
  EXPECT_EQ(displayFrameName(""), "");
  // Only the extension goes; the folder part belongs to the name.
  EXPECT_EQ(displayTextureName("parts/head.png"), "parts/head");
}

// ---- easing -------------------------------------------------------------------------------

TEST(ArmatureEasing, CurvesByEasingId) {
  struct Case {
    int id;
    float t, expect;
  };
  // The sample points tell similar curves apart. Id 1 at 0.5 is 1 - cos(pi/4) = 0.2929, and id 15
  // at 0.75 is 1 - 16 x 0.25^5 = 0.984375. Id 16 at 0.5 is 2^-5 - 0.001 = 0.03025; the same
  // formula at 0 gives about -0.00002, outside the tolerance, so the end point needs its own case,
  // as does id 17 at 1. Id 23 at 0.15 uses a default period of 0.3. Ids 99, 31 and -2 fall back to
  // the curve of id 3.
  const Case cases[] = {
      {0, 0.5f, 0.5f},         {1, 0.5f, 0.2928932f},   {2, 0.5f, 0.7071068f},
      {3, 0.25f, 0.1464466f},  {4, 0.5f, 0.25f},        {5, 0.5f, 0.75f},
      {6, 0.25f, 0.125f},      {7, 0.5f, 0.125f},       {8, 0.5f, 0.875f},
      {10, 0.5f, 0.0625f},     {13, 0.5f, 0.03125f},    {15, 0.75f, 0.984375f},
      {16, 0.5f, 0.03025f},    {16, 0.0f, 0.0f},        {17, 0.5f, 0.96875f},
      {17, 1.0f, 1.0f},        {19, 0.5f, 0.1339746f},  {20, 0.5f, 0.8660254f},
      {22, 0.0f, 0.0f},        {23, 1.0f, 1.0f},        {23, 0.15f, 1.3535534f},
      {25, 0.5f, -0.0876975f}, {26, 0.5f, 1.0876975f},  {28, 0.5f, 0.234375f},
      {29, 0.5f, 0.765625f},   {30, 0.25f, 0.1171875f}, {10000, 0.3f, 0.3f},
      {99, 0.25f, 0.1464466f}, {31, 0.25f, 0.1464466f}, {-2, 0.25f, 0.1464466f},
  };
  const std::vector<float> none;
  for (const Case& c : cases)
    EXPECT_NEAR(tweenEase(c.id, c.t, none), c.expect, 1e-5f) << "id " << c.id << " t " << c.t;
}

// The custom curve takes its four values from positions 1, 3, 5 and 7 of the list. At t = 0.5 the
// cubic weights are 1/8, 3/8, 3/8 and 1/8, so 0, 1, 1, 1 add up to 7/8.
TEST(ArmatureEasing, ParametersShapeElasticAndCustomCurves) {
  // Elastic out with period 0.4 at t = 0.1: 2^-1 sin((0.1 - 0.1) 2pi/0.4) + 1 = 1.
  EXPECT_NEAR(tweenEase(23, 0.1f, {0.4f}), 1.0f, 1e-5f);
  // Here the sine is at its peak, because (0.2 - 0.1) x 2 pi / 0.4 is pi/2, so the curve
  // overshoots to 0.25 + 1 = 1.25. Results above 1 are legitimate and must not be clamped.
  EXPECT_NEAR(tweenEase(23, 0.2f, {0.4f}), 0.25f * std::sin(0.1f * 2 * kPi / 0.4f) + 1, 1e-5f);
  // Custom cubic through the odd parameters: 0, 1, 1, 1 at t = 0.5 gives 0.875.
  EXPECT_NEAR(tweenEase(-1, 0.5f, {0, 0, 0, 1, 0, 1, 0, 1}), 0.875f, 1e-5f);
  // Too few parameters: linear.
  EXPECT_NEAR(tweenEase(-1, 0.3f, {0, 1}), 0.3f, 1e-6f);
}

// ---- pose ---------------------------------------------------------------------------------

TEST(ArmaturePose, FirstMovementFirstKeyShowsBeforePlay) {
  // Building the player already applies the first key of the first movement, so a fresh armature
  // has a visible pose. That does not count as playing: the current movement's name is still
  // empty.
  Player p(readFixture("duck.ExportJson"));
  EXPECT_EQ(p.anim->currentMovementID(), "");
  EXPECT_EQ(p.anim->movementCount(), 2);
  EXPECT_EQ(p.bone("head").displayIndex, 0);
  EXPECT_FLOAT_EQ(p.bone("head").world.x, 4);
  EXPECT_FLOAT_EQ(p.bone("head").world.y, 55);
}

TEST(ArmaturePose, NestedScaledBonesAtAChosenTick) {
  Player p(readFixture("duck.ExportJson"));
  p.anim->play("idle");
  // idle: sc 0.5, 30 ticks a pass, position = 29 * ticks / 30. Position 7.5 is halfway
  // between keys 0 and 15.
  float ticks = 7.5f * 30 / 29;
  p.anim->update(ticks / 30);
  const BonePose& body = p.bone("body");
  EXPECT_NEAR(body.world.y, -1, kEps);
  EXPECT_NEAR(body.world.cX, 1.015f, kEps);
  EXPECT_NEAR(body.world.cY, 0.985f, kEps);
  const BonePose& head = p.bone("head");
  // The head's position goes through the body's matrix; its skew eases sine in-out (0.5).
  EXPECT_NEAR(head.world.x, 1.015f * 4, kEps);
  EXPECT_NEAR(head.world.y, 0.985f * 55 - 1, kEps);
  EXPECT_NEAR(head.world.kX, 0.1745f * 0.5f, kEps);
  EXPECT_NEAR(head.world.kY, -0.1745f * 0.5f, kEps);
  // World scale is the product along the chain, here the body's 1.015 times the head's own 1.
  EXPECT_NEAR(head.world.cX, 1.015f, kEps);
}

TEST(ArmaturePose, SkewedParentsComposePositionThroughMatrixAndAddSkews) {
  // Each bone has unequal scales and skews, so swapped axes, a wrong order of multiplication or a
  // missed parent would change the numbers.
  std::string bones = bone("root", "", R"("x":10,"y":20,"kX":0.3,"kY":0.1,"cX":2,"cY":3)") + "," +
                      bone("arm", "root", R"("x":5,"y":7,"kX":0.2,"kY":-0.2,"cX":0.5,"cY":1)") +
                      "," + bone("hand", "arm", R"("x":1,"y":0)");
  std::string keys0 = R"({"fi":0,"x":0,"y":0},{"fi":10,"x":4,"y":0})";
  Player p(rig(bones, movement("m", 11, false, 0,
                               track("root", R"({"fi":0},{"fi":10})") + "," + track("arm", keys0) +
                                   "," + track("hand", R"({"fi":0})"),
                               10)));
  p.anim->play("m");
  // The timeline is one frame a tick, so at position 5 the arm's key value is halfway from 0 to 4.
  // Added to its setup x of 5 it gives the 7 used below; its y is 7 as well.
  p.steps(5);  // position 5: arm frame x = 2
  const BonePose& root = p.bone("root");
  EXPECT_NEAR(root.world.x, 10, kEps);
  // The root's matrix entries: the x axis is the x scale turned by kY, and the y axis is the y
  // scale leaning by kX. With them the arm lands at about (30.136, 41.460).
  float a = 2 * std::cos(0.1f), b = 2 * std::sin(0.1f), c = 3 * std::sin(0.3f),
        d = 3 * std::cos(0.3f);
  const BonePose& arm = p.bone("arm");
  EXPECT_NEAR(arm.world.x, a * 7 + c * 7 + 10, 1e-3f);
  EXPECT_NEAR(arm.world.y, b * 7 + d * 7 + 20, 1e-3f);
  // Skews add, 0.3 + 0.2 and 0.1 - 0.2, while scales multiply, 2 x 0.5 and 3 x 1. The sums are
  // kept as plain numbers beside the matrix.
  EXPECT_NEAR(arm.world.kX, 0.5f, kEps);
  EXPECT_NEAR(arm.world.kY, -0.1f, kEps);
  EXPECT_NEAR(arm.world.cX, 1.0f, kEps);
  EXPECT_NEAR(arm.world.cY, 3.0f, kEps);
  const BonePose& hand = p.bone("hand");
  // The hand at (1, 0) of the arm: the arm's x axis is cX (cos kY, sin kY) = (cos -0.1, sin -0.1).
  EXPECT_NEAR(hand.world.x, arm.world.x + std::cos(-0.1f), 1e-3f);
  EXPECT_NEAR(hand.world.y, arm.world.y + std::sin(-0.1f), 1e-3f);
  // The hand has no skew or scale of its own, so its matrix carries the arm's world values: 3 x
  // sin(0.5), about 1.438.
  EXPECT_NEAR(hand.matrix.c, 3 * std::sin(0.5f), 1e-4f);
}

TEST(ArmaturePose, StepKeysAndNoTweenHoldUntilTheNextKey) {
  // Two ways of holding are covered: key 0 switches tweening off and key 10 uses easing id 10000.
  // The key at 20 has neither, so its segment is linear.
  std::string keys =
      R"({"fi":0,"x":0,"tweenFrame":false},{"fi":10,"x":10,"twE":10000},{"fi":20,"x":20},{"fi":30,"x":30})";
  Player p(rig(bone("b", "", R"("x":0)"), movement("m", 31, false, 0, track("b", keys), 30)));
  p.anim->play("m");
  // Frame 9 is the last one before the change and 11 is just past it, so any creep towards 10
  // would show.
  p.steps(9);
  EXPECT_FLOAT_EQ(p.bone("b").world.x, 0);
  p.steps(2);  // 11
  EXPECT_FLOAT_EQ(p.bone("b").world.x, 10);
  p.steps(8);  // 19
  EXPECT_FLOAT_EQ(p.bone("b").world.x, 10);
  p.steps(6);  // 25: linear segment
  EXPECT_NEAR(p.bone("b").world.x, 25, kEps);
}

TEST(ArmaturePose, MovementEasingAppliesWhereTheKeyIsLinear) {
  // The keys name no easing, so the movement's twE of 4 takes effect. Halfway, its square curve
  // gives 0.5 x 0.5 = 0.25 of the distance of 10.
  std::string keys = R"({"fi":0,"x":0},{"fi":10,"x":10})";
  Player p(rig(bone("b", "", R"("x":0)"), movement("m", 11, false, 0, track("b", keys), 10, 1, 4)));
  p.anim->play("m");
  p.steps(5);
  EXPECT_NEAR(p.bone("b").world.x, 2.5f, kEps);  // quad in at 0.5
}

TEST(ArmaturePose, DisplayIndexMinusOneHidesAndAbsentBonesAreHidden) {
  std::string keys = R"({"fi":0,"dI":0,"x":0},{"fi":10,"dI":-1,"x":10},{"fi":20,"dI":1,"x":20})";
  Player p(rig(bone("b", "", R"("x":0)", 2) + "," + bone("other", "", R"("x":0)"),
               movement("m", 21, false, 0, track("b", keys), 20)));
  // "other" has no track in the movement, so it is hidden from the start, even though it has a
  // display of its own.
  EXPECT_EQ(p.bone("other").displayIndex, -1);
  p.anim->play("m");
  p.steps(5);
  EXPECT_EQ(p.bone("b").displayIndex, 0);
  // Towards a hidden key the visible key's values are held.
  EXPECT_FLOAT_EQ(p.bone("b").world.x, 0);
  p.steps(10);  // 15
  // On the way out of a hidden key there is no picture to move smoothly, so the bone already takes
  // the values of the next key, x 20, and waits there unseen. When display 1 appears it is in
  // place at once.
  EXPECT_EQ(p.bone("b").displayIndex, -1);
  EXPECT_FLOAT_EQ(p.bone("b").world.x, 20);
  p.steps(6);  // 21: end
  EXPECT_EQ(p.bone("b").displayIndex, 1);
  EXPECT_EQ(p.bone("other").displayIndex, -1);
}

TEST(ArmaturePose, ColourInterpolatesOnlyWhereAKeyHasColour) {
  std::string keys =
      R"({"fi":0,"color":{"a":255,"r":255,"g":255,"b":255}},{"fi":10,"color":{"a":55,"r":55,"g":255,"b":255}},{"fi":20},{"fi":30})";
  Player p(rig(bone("b", "", R"("x":0)"), movement("m", 31, false, 0, track("b", keys), 30)));
  p.anim->play("m");
  // Halfway from 255 to 55 is 155, for red and alpha alike. Color4B lists alpha last, while the
  // keys list it first.
  p.steps(5);
  EXPECT_EQ(p.bone("b").color, (Color4B{155, 255, 255, 155}));
  p.steps(10);  // 15: only key 10 has colour, the other end counts as white
  EXPECT_EQ(p.bone("b").color, (Color4B{155, 255, 255, 155}));
  // At 19 the colour is nine tenths of the way from 55 back to white: 55 + 0.9 x 200 = 235.
  // Nothing is applied past key 20, so 235 is what remains, not 255.
  p.steps(4);  // 19
  EXPECT_EQ(p.bone("b").color, (Color4B{235, 255, 255, 235}));
  p.steps(6);  // 25: neither key has colour, so the last applied colour persists
  EXPECT_EQ(p.bone("b").color, (Color4B{235, 255, 255, 235}));
}

TEST(ArmaturePose, BlendInEasesFromTheCurrentPose) {
  Player p(readFixture("duck.ExportJson"));
  p.anim->play("idle");
  // Frame 15 is the key where the head's tilt is greatest, which gives the blend a clear distance
  // to cover.
  p.anim->gotoAndPause(15);
  float from = p.bone("head").tween.kX;
  ASSERT_NEAR(from, 0.1745f, kEps);
  p.anim->play("quack");                             // to = 6, sc = 1
  EXPECT_NEAR(p.bone("head").tween.kX, from, kEps);  // nothing moves inside play
  p.steps(3);
  // Three of six blend ticks are half the way, and the blend follows a sine-out curve: sin(pi/4)
  // is about 0.707, so 0.293 of the old tilt is left, roughly 0.051.
  EXPECT_NEAR(p.bone("head").tween.kX, from * (1 - std::sin(kPi / 4)), 1e-3f);
  // The start event waits for the blend to finish, so nothing has been sent at its halfway point.
  EXPECT_TRUE(p.log.empty());
  p.steps(3);
  EXPECT_EQ(p.log, std::vector<std::string>{"start:quack"});
}

// The blend is skipped in effect when the movement is already the current one: the tilt of more
// than 0.3 drops to 0 inside play, and the blend ticks then run from the first key to itself.
TEST(ArmaturePose, ReplayingTheSameMovementShowsItsFirstKeyAtOnce) {
  Player p(readFixture("duck.ExportJson"));
  p.anim->play("quack", 0);
  p.steps(8);
  ASSERT_GT(std::fabs(p.bone("head").tween.kX), 0.3f);
  p.anim->play("quack");  // blend 6 from its own first key
  EXPECT_NEAR(p.bone("head").tween.kX, 0, kEps);
  p.steps(2);
  EXPECT_NEAR(p.bone("head").tween.kX, 0, kEps);
}

// ---- playback and events -------------------------------------------------------------------

TEST(ArmaturePlayback, LoopingMovementSendsStartThenLoopCompleteEachPass) {
  Player p(readFixture("duck.ExportJson"));
  p.anim->play("idle");
  EXPECT_TRUE(p.log.empty());  // nothing is delivered inside play
  // A pass is 30 ticks at 30 ticks a second, or 60 steps. Loops end at steps 60 and 120, and step
  // 150 is in the middle of the third pass.
  p.steps(150);                // 2.5 passes of one second
  EXPECT_EQ(p.log, (std::vector<std::string>{"start:idle", "loop:idle", "loop:idle"}));
  EXPECT_TRUE(p.anim->isPlaying());
  EXPECT_EQ(p.anim->currentMovementID(), "idle");
}

TEST(ArmaturePlayback, OneShotSendsStartFrameEventAndCompleteThenHoldsItsLastPose) {
  Player p(readFixture("duck.ExportJson"));
  p.anim->play("quack", 0);
  // The movement takes 20 ticks, so after 19 the completion must still be outstanding.
  p.steps(19);
  EXPECT_EQ(p.log, (std::vector<std::string>{"start:quack", "frame:head:quack:8"}));
  p.steps(1);
  EXPECT_EQ(p.log.back(), "complete:quack");
  // The extra steps show that completion is sent once. The frame stays at 19, the last of the 20
  // counted from 0, and the head stays visible.
  p.steps(100);
  EXPECT_EQ(p.log.size(), 3u);
  EXPECT_TRUE(p.anim->isComplete());
  EXPECT_EQ(p.anim->currentFrame(), 19);
  EXPECT_EQ(p.bone("head").displayIndex, 0);
}

TEST(ArmaturePlayback, FileBlendMakesTheMovementLastLonger) {
  Player p(readFixture("duck.ExportJson"));
  p.anim->play("quack");  // 6 blend ticks, then 20 ticks
  // The completion belongs at step 6 + 20 = 26, so at 25 the last entry is still the frame event.
  p.steps(25);
  EXPECT_EQ(p.log.back(), "frame:head:quack:8");
  p.steps(1);
  EXPECT_EQ(p.log.back(), "complete:quack");
}

TEST(ArmaturePlayback, NewPlayCutsTheOldMovementOffWithoutCompletion) {
  Player p(readFixture("duck.ExportJson"));
  p.anim->play("quack", 0);
  // Ten steps are half of "quack": its key at 8 has been reached, but its end has not.
  p.steps(10);
  p.anim->play("idle");
  p.steps(100);
  for (const auto& line : p.log) EXPECT_NE(line, "complete:quack");
  EXPECT_EQ(p.log.back(), "loop:idle");
}

TEST(ArmaturePlayback, PlayFromAFrameEventDropsTheRestOfThatTick) {
  // The event key is the last one: its frame event and the completion come in one tick.
  std::string keys = R"({"fi":0},{"fi":9,"evt":"end"})";
  // Movement "n" has a single key without an event, so whatever is logged after the switch comes
  // from its own start.
  Player p(
      rig(bone("b", "", R"("x":0)"), movement("m", 10, false, 0, track("b", keys)) + "," +
                                         movement("n", 10, true, 0, track("b", R"({"fi":0})"))));
  // This replaces the callback set by Player, so these entries carry no bone name. Calling play
  // from inside it changes the movement while the player is still working through the tick.
  p.anim->setFrameEventCallback([&](int, const std::string& e, int, int) {
    p.log.push_back("frame:" + e);
    p.anim->play("n");
  });
  p.anim->play("m");
  p.steps(10);
  // "complete:m" was due in the same tick but is dropped, and "start:n" does not slip in either;
  // it comes with the next update.
  EXPECT_EQ(p.log, (std::vector<std::string>{"start:m", "frame:end"}));
  p.steps(1);
  EXPECT_EQ(p.log.back(), "start:n");
}

TEST(ArmaturePlayback, FrameEventsComeBeforeMovementEventsOfTheSameTick) {
  std::string keys = R"({"fi":0,"evt":"first"},{"fi":4})";
  // With the event on key 0, the first tick has both a frame event and the start to send, which
  // fixes their order.
  Player p(rig(bone("b", "", R"("x":0)"), movement("m", 5, false, 0, track("b", keys))));
  p.anim->play("m");
  p.steps(1);
  EXPECT_EQ(p.log, (std::vector<std::string>{"frame:b:first:0", "start:m"}));
}

TEST(ArmaturePlayback, SpeedScaleChangesDurations) {
  struct Case {
    float speed;
    int stepsToComplete;
  };
  // The step counts are 20 divided by the speed: 10 at double speed and 40 at half.
  for (Case c : {Case{1, 20}, Case{2, 10}, Case{0.5f, 40}}) {
    Player p(readFixture("duck.ExportJson"));
    p.anim->setSpeedScale(c.speed);
    p.anim->play("quack", 0);
    int n = 0;
    while (p.log.empty() || p.log.back() != "complete:quack") {
      p.steps(1);
      // A completion that never comes would loop forever; the cap turns that into a test failure.
      ASSERT_LT(++n, 1000);
    }
    EXPECT_EQ(n, c.stepsToComplete) << "speed " << c.speed;
  }
}

TEST(ArmaturePlayback, GotoFrameJumpsWithoutEvents) {
  Player p(readFixture("duck.ExportJson"));
  p.anim->play("quack", 0);
  // The jump is made before any update, so the start has not been sent yet, and jumping past key 8
  // does not make up for its event.
  p.anim->gotoAndPause(12);
  EXPECT_EQ(p.anim->currentFrame(), 12);
  EXPECT_FALSE(p.anim->isPlaying());
  p.steps(30);
  EXPECT_TRUE(p.log.empty());  // paused, and the skipped key 8 does not fire
  EXPECT_EQ(p.anim->currentFrame(), 12);
  p.anim->gotoAndPlay(2);
  p.steps(7);  // reaches 8
  // Only keys passed by playing fire. The jump back to 2 puts key 8 ahead again, and no start is
  // sent for resuming partway through.
  EXPECT_EQ(p.log, std::vector<std::string>{"frame:head:quack:8"});
  p.steps(20);
  EXPECT_EQ(p.log.back(), "complete:quack");
}

TEST(ArmaturePlayback, StopHoldsThePose) {
  Player p(readFixture("duck.ExportJson"));
  p.anim->play("quack", 0);
  // Nine steps are past key 8, so its event is already in the log and the pose is between keys
  // when it is frozen.
  p.steps(9);
  float kx = p.bone("head").tween.kX;
  p.anim->stop();
  p.steps(60);
  EXPECT_FLOAT_EQ(p.bone("head").tween.kX, kx);
  // Stopping is not completing: sixty further steps add neither a completion nor anything else.
  EXPECT_EQ(p.log, (std::vector<std::string>{"start:quack", "frame:head:quack:8"}));
}

TEST(ArmaturePlayback, FrameEventFiresOncePerPassEvenWhenATickSkipsItsKey) {
  std::string keys = R"({"fi":0},{"fi":5,"evt":"tap"},{"fi":19})";
  struct Case {
    float dt;
    int updates;
    int expectedTaps;
  };
  // 20 ticks a pass at 60 ticks a second.
  for (Case c : {Case{1.0f / 60, 60, 3}, Case{0.9f, 1, 3}, Case{0.25f, 4, 3}}) {
    Player p(rig(bone("b", "", R"("x":0)"), movement("m", 20, true, 0, track("b", keys))));
    p.anim->play("m");
    for (int i = 0; i < c.updates; ++i) p.anim->update(c.dt);
    int taps = 0;
    // The comparison adds 0 or 1, so other events in the log do not count.
    for (const auto& line : p.log) taps += line == "frame:b:tap:5";
    EXPECT_EQ(taps, c.expectedTaps) << "dt " << c.dt;
  }
}

TEST(ArmaturePlayback, KeyAtOrPastDurationNeverFires) {
  // A duration of 10 has frames 0 to 9, so a key at 10 lies outside the movement, even though the
  // completion comes at tick 10.
  std::string keys = R"({"fi":0},{"fi":10,"evt":"never"})";
  Player p(rig(bone("b", "", R"("x":0)"), movement("m", 10, false, 0, track("b", keys))));
  p.anim->play("m");
  p.steps(20);
  EXPECT_EQ(p.log, (std::vector<std::string>{"start:m", "complete:m"}));
}

TEST(ArmaturePlayback, PlayListPlaysEachElementOnceWithItsOwnEvents) {
  Player p(readFixture("duck.ExportJson"));
  // The list order is by index, so "quack" (1) comes before "idle" (0). Within a list "idle" ends
  // with a completion although its file marks it as looping. Together they need 20 + 60 steps, and
  // the rest of the 200 show that nothing starts over.
  p.anim->playWithIndexes({1, 0}, 0, false);
  p.steps(200);
  EXPECT_EQ(p.log, (std::vector<std::string>{"start:quack", "frame:head:quack:8", "complete:quack",
                                             "start:idle", "complete:idle"}));
  EXPECT_EQ(p.anim->currentMovementID(), "idle");
  EXPECT_TRUE(p.anim->isComplete());
}

TEST(ArmaturePlayback, LoopingPlayListStartsOver) {
  Player p(readFixture("duck.ExportJson"));
  p.anim->playWithNames({"quack", "quack"}, 0, true);
  // Completions fall at steps 20, 40 and 60, and step 61 sends the fourth start. Having the same
  // name twice must not merge two elements into one.
  p.steps(61);
  int starts = 0, completes = 0;
  for (const auto& line : p.log) {
    starts += line == "start:quack";
    completes += line == "complete:quack";
  }
  EXPECT_EQ(completes, 3);
  EXPECT_EQ(starts, 4);
}

TEST(ArmaturePlayback, UnknownMovementsAndStallsChangeNothing) {
  Player p(readFixture("duck.ExportJson"));
  p.anim->play("idle");
  // An unknown name or index leaves the playing movement alone, without even rewinding it.
  p.anim->play("nope");
  p.anim->playWithIndex(7);
  EXPECT_EQ(p.anim->currentMovementID(), "idle");
  // Neither the long nor the negative update moves time, so the start is still to come and arrives
  // with the first ordinary step. An update of 0.9 s, used in another test, is still accepted.
  p.anim->update(2.0f);  // a stall: ignored
  p.anim->update(-1.0f);
  EXPECT_TRUE(p.log.empty());
  p.steps(1);
  EXPECT_EQ(p.log, std::vector<std::string>{"start:idle"});
}

TEST(ArmaturePlayback, StaticMovementSendsNoEvents) {
  // A duration of 0 leaves no time to pass: the key's x of 3 is applied, but no start, loop or
  // completion follows.
  Player p(rig(bone("b", "", R"("x":0)"),
               movement("still", 0, false, 0, track("b", R"({"fi":0,"x":3})"))));
  p.anim->play("still");
  p.steps(100);
  EXPECT_TRUE(p.log.empty());
  EXPECT_FLOAT_EQ(p.bone("b").world.x, 3);
}

TEST(ArmaturePlayback, DelayedTrackRunsAheadWhenLooping) {
  // The keys make x equal to the timeline position, so the offset can be read straight from the
  // bone.
  std::string keys = R"({"fi":0,"x":0},{"fi":10,"x":10})";
  Player p(rig(bone("b", "", R"("x":0)"), movement("m", 11, true, 0, track("b", keys, 0.5f))));
  p.anim->play("m");
  p.steps(1);
  // Starts at 1 - 0.5 of the pass: position 5 plus one tick of 10/11.
  EXPECT_NEAR(p.bone("b").world.x, 10 * (0.5f + 1.0f / 11), 1e-3f);
}
