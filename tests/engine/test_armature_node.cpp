// The armature node: display sprites posed from the bones, boxes, skins set by code,
// colour and visibility set by code, events through the node, and its per-frame update.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/armature/Armature.h"
#include "engine/assets/FileUtils.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "engine/base/Log.h"
#include "engine/base/Tasks.h"
#include "engine/director/Director.h"
#include "tests/support/TestPaths.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Absolute tolerance for the geometry checks: the expected values are whole or simple numbers,
// while the computed ones pass through several float matrix products.
constexpr float kEps = 1e-3f;

// Compares the six entries one by one, so a failure names the entry that differs; the caller's
// label tells which case or pose it came from.
void expectAffineNear(const Affine& got, const Affine& want, const char* what) {
  EXPECT_NEAR(got.a, want.a, kEps) << what;
  EXPECT_NEAR(got.b, want.b, kEps) << what;
  EXPECT_NEAR(got.c, want.c, kEps) << what;
  EXPECT_NEAR(got.d, want.d, kEps) << what;
  EXPECT_NEAR(got.tx, want.tx, kEps) << what;
  EXPECT_NEAR(got.ty, want.ty, kEps) << what;
}

void expectRectNear(const Rect& got, const Rect& want) {
  EXPECT_NEAR(got.origin.x, want.origin.x, kEps);
  EXPECT_NEAR(got.origin.y, want.origin.y, kEps);
  EXPECT_NEAR(got.size.width, want.size.width, kEps);
  EXPECT_NEAR(got.size.height, want.size.height, kEps);
}

// Gives a test its own resource folder with the duck armature already registered, and collects
// error lines, so that a test can check not only what fails but how often it is reported.
class ArmatureNode : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name make the folder unique, so tests run in parallel do not
    // overwrite each other's files. The files are copied because some tests add broken or extra
    // ones beside them.
    root = fs::temp_directory_path() /
           ("snack-armature-node-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier run with the same process id may have left, since copy_file fails on
    // a file that already exists.
    fs::remove_all(root);
    fs::create_directories(root);
    fs::path fixtures = fs::path(testsupport::fixturesDir()) / "armature";
    for (const char* f : {"duck.ExportJson", "duck0.plist", "duck0.png"})
      fs::copy_file(fixtures / f, root / f);
    files.setResourceRoot(root.string());
    // Installed before the duck is registered, so errors from loading it are counted too. The
    // lambda captures this fixture, so TearDown has to put the previous sink back before the
    // fixture is destroyed.
    previousSink = setLogSink([this](LogLevel level, std::string_view text) {
      std::lock_guard l(errorsMutex);
      // The text is copied into a string because a string_view does not own its characters. Lines
      // below Error level are dropped and do not affect the counts.
      if (level == LogLevel::Error) errors.emplace_back(text);
    });
    ASSERT_TRUE(registry.addArmatureFileInfo("duck.ExportJson"));
  }
  void TearDown() override {
    setLogSink(previousSink);
    std::error_code ec;
    // The error_code overload keeps a failed cleanup from throwing out of TearDown.
    fs::remove_all(root, ec);
  }
  ArmaturePtr duck() {
    auto a = Armature::create("duck", registry);
    // An ASSERT needs a function that returns void, so this only records the failure; callers
    // assert on the returned pointer before using it.
    EXPECT_TRUE(a);
    return a;
  }
  // The sprite transform the pose calls for: bone world x skin x -anchor, in the skeleton's
  // space (the node's own space).
  static Affine expectedDisplay(Armature& a, ArmatureBone& bone) {
    const Sprite& s = bone.displaySprite();
    // The anchor point is a fraction of the content size. With a size of 44 x 40 and an anchor y
    // of 0.1, the anchor lies 4 pixels above the bottom edge.
    Vec2 anchorPx{s.anchorPoint().x * s.contentSize().width,
                  s.anchorPoint().y * s.contentSize().height};
    const BoneData& bd = a.animation().armatureData()->bones[size_t(bone.index())];
    // Reads the skin of display 0, so the result holds only while the bone shows its first
    // display.
    Affine skin = boneMatrix(bd.displays[0].skin);
    // The rightmost factor applies first: the anchor moves to the origin, the skin places the
    // picture on the bone, and the bone's matrix places that in the armature.
    return bone.pose().matrix * skin * Affine::translation(-anchorPx.x, -anchorPx.y);
  }
  void steps(Armature& a, int n) {
    // Many small updates instead of one long one, so keys and events are passed the way they are
    // in a running game.
    for (int i = 0; i < n; ++i) a.update(1.0f / 60);
  }
  size_t errorCount() {
    std::lock_guard l(errorsMutex);
    return errors.size();
  }

  fs::path root;
  // The order of these four members matters: the later ones are built from the earlier ones, and
  // members are destroyed in reverse, so the registry goes before the caches it was given.
  FileUtils files;
  TextureCache textures{files};
  SpriteFrameCache frames{textures, files};
  ArmatureDataManager registry{frames, files};
  LogSink previousSink;
  std::mutex errorsMutex;
  std::vector<std::string> errors;
};

}  // namespace

// Uses plain TEST under a suite name of its own, as it needs no files and googletest does not
// allow TEST and TEST_F in one suite.
TEST(ArmatureNodeTransform, SpriteTransformsReproduceAnyMatrix) {
  struct Case {
    const char* what;
    Affine m;
  };
  const float c = std::cos(0.7f), s = std::sin(0.7f);
  // The harder cases are those that one rotation and two positive scales cannot express: the shear
  // has axes that are not perpendicular, the mirror has determinant -1, and flat x has determinant
  // 0, so it has no inverse.
  const Case cases[] = {
      {"identity", {1, 0, 0, 1, 5, 6}},
      {"rotation", {c, -s, s, c, 1, 2}},
      {"scale and rotation", {2 * c, -2 * s, 3 * s, 3 * c, 0, 0}},
      {"shear", {1.2f, 0.3f, -0.4f, 0.9f, -3, 4}},
      {"mirror", {-1, 0, 0, 1, 0, 0}},
      {"quarter turn", {0, -1, 1, 0, 7, 7}},
      {"flat x", {0, 0, 0.5f, 2, 1, 1}},
  };
  for (const Case& k : cases) {
    auto node = Node::create();
    node->setContentSize({30, 20});
    node->setAnchorPoint({0.25f, 0.75f});
    setNodeAnchorTransform(*node, k.m);
    // The matrix places the anchor, not the corner. For a 30 x 20 node anchored at (0.25, 0.75)
    // the anchor is at (7.5, 15), so that offset is taken off before the matrix applies.
    expectAffineNear(node->nodeToParentTransform(), k.m * Affine::translation(-7.5f, -15), k.what);
  }
}

TEST_F(ArmatureNode, UnknownNameGivesNullAndAnErrorLine) {
  EXPECT_FALSE(Armature::create("goose", registry));
  EXPECT_EQ(errorCount(), 1u);
}

// What only follows from a file that was reported is not reported again; a fault of its
// own still is.
TEST_F(ArmatureNode, LinesThatFollowFromAReportedFileAreNotRepeated) {
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // registry reads it.
  std::ofstream(root / "goose.ExportJson") << "not json";
  EXPECT_FALSE(registry.addArmatureFileInfo("goose.ExportJson"));
  EXPECT_EQ(errorCount(), 1u) << "the file";
  EXPECT_FALSE(Armature::create("goose", registry));
  EXPECT_EQ(errorCount(), 1u) << "the armature named for the file that did not read";
  // Unlike "goose", no reported file explains this missing name, so it earns a line of its own and
  // the count goes from 1 to 2.
  EXPECT_FALSE(Armature::create("swan", registry));
  EXPECT_EQ(errorCount(), 2u) << "no file was ever named for it";

  // The same armature from a file whose sheet is missing: its bones lack their frames.
  registry.removeArmatureFileInfo("duck.ExportJson");
  // This folder gets the duck's JSON but neither its plist nor its picture. Unregistering the duck
  // above also took its frames out of the cache, so they cannot stand in for the missing sheet.
  fs::create_directories(root / "nosheet");
  fs::copy_file(root / "duck.ExportJson", root / "nosheet/duck.ExportJson");
  ASSERT_TRUE(registry.addArmatureFileInfo("nosheet/duck.ExportJson"));
  EXPECT_EQ(errorCount(), 3u) << "the sheet";
  EXPECT_TRUE(Armature::create("duck", registry));
  EXPECT_EQ(errorCount(), 3u) << "no line per bone";

  // With its files whole again, frames that are gone are a fault of their own.
  registry.removeArmatureFileInfo("nosheet/duck.ExportJson");
  ASSERT_TRUE(registry.addArmatureFileInfo("duck.ExportJson"));
  // The file itself loaded without error this time, so nothing already reported accounts for the
  // missing frames.
  frames.removeSpriteFramesFromFile("duck0.plist");
  EXPECT_TRUE(Armature::create("duck", registry));
  EXPECT_GT(errorCount(), 3u);
}

TEST_F(ArmatureNode, DisplaysAreSpritesPlacedByTheirBones) {
  auto a = duck();
  ASSERT_TRUE(a);
  EXPECT_EQ(errorCount(), 0u);
  ArmatureBone* head = a->bone("head");
  ASSERT_TRUE(head);
  EXPECT_FALSE(a->bone("tail"));
  const Sprite& s = head->displaySprite();
  EXPECT_EQ(s.parent(), a.get());
  EXPECT_EQ(s.contentSize(), Size(44, 40));  // the frame's untrimmed size
  EXPECT_NEAR(s.anchorPoint().y, 0.1f, 1e-6f);
  // The armature is compared with its bones' sprites as a real parent, so this order is the one
  // that sorts the head among the armature's children.
  EXPECT_EQ(s.localZOrder(), 1);
  // The first pose's box: body x -40..40, y 0..60; head x -18..26, y 51..91.
  EXPECT_NEAR(a->contentSize().width, 80, kEps);
  EXPECT_NEAR(a->contentSize().height, 91, kEps);
  a->setPosition(100, 100);
  // The box spans the body and the head, x -40..40 and y 0..91; moved by (100, 100) it starts at
  // (60, 100).
  expectRectNear(a->displayBoundingBox(), Rect(60, 100, 80, 91));
  // Node space is the skeleton's: the boxes are measured from the skeleton origin.
  expectRectNear(head->displayBox(), Rect(-18, 51, 44, 40));
  expectRectNear(a->displayBoxInNodeSpace(), Rect(-40, 0, 80, 91));
  EXPECT_TRUE(a->isCascadeOpacityEnabled());
  EXPECT_TRUE(a->isCascadeColorEnabled());
}

TEST_F(ArmatureNode, NodeSpaceStartsAtTheSkeletonOrigin) {
  auto a = duck();
  ASSERT_TRUE(a);
  a->setPosition(100, 100);
  a->setRotation(90);
  a->setScale(0.5f);
  // A child at the node's origin sits on the point the position puts on the parent.
  auto child = Node::create();
  child->setPosition(10, 20);
  a->addChild(child);
  Vec2 at = child->convertToWorldSpace({0, 0});
  // The child's (10, 20) is halved to (5, 10), and the clockwise quarter turn makes it (10, -5),
  // which gives (110, 95). An origin at the box's corner would shift this result.
  EXPECT_NEAR(at.x, 100 + 0.5f * 20, kEps);
  EXPECT_NEAR(at.y, 100 - 0.5f * 10, kEps);
  // The own box is the first pose's box measured from the skeleton origin, and stays where
  // the armature shows.
  expectRectNear(a->contentRect(), Rect(-40, 0, 80, 91));
  expectRectNear(a->boundingBox(), a->displayBoundingBox());
}

TEST_F(ArmatureNode, BoneBoxFollowsThePose) {
  auto a = duck();
  ASSERT_TRUE(a);
  ArmatureBone& head = *a->bone("head");
  Rect before = head.displayBox();
  a->animation().play("quack", 0);
  a->animation().gotoAndPause(8);
  Affine want = expectedDisplay(*a, head);
  expectAffineNear(head.displaySprite().nodeToParentTransform(), want, "head at frame 8");
  // The box is the upright rectangle around the transformed 44 x 40 picture, so it is checked
  // against the same matrix as the sprite.
  expectRectNear(head.displayBox(), want.applyRect(Rect(0, 0, 44, 40)));
  EXPECT_NE(head.displayBox(), before);
  // Counter-clockwise tilt: the box grows wider than the picture.
  EXPECT_GT(head.displayBox().size.width, 44);
}

TEST_F(ArmatureNode, DisplayIndexMinusOneHidesTheSprite) {
  // The file lists no sheet of its own; its two pictures are frames of the duck's sheet, which
  // SetUp has already loaded. The eye shows display 0 from frame 0 and none from frame 5.
  std::ofstream(root / "blink.ExportJson")
      << R"({"armature_data":[{"name":"blink","version":1.6,"bone_data":[
      {"name":"eye","display_data":[{"name":"duck_head.png","displayType":0,"skin_data":[{"x":0,"y":0,"cX":1,"cY":1,"kX":0,"kY":0}]}]},
      {"name":"body","z":-1,"display_data":[{"name":"duck_body.png","displayType":0,"skin_data":[{"x":0,"y":0,"cX":1,"cY":1,"kX":0,"kY":0}]}]}]}],
    "animation_data":[{"name":"blink","mov_data":[{"name":"m","dr":11,"drTW":10,"lp":false,"mov_bone_data":[
      {"name":"eye","frame_data":[{"fi":0,"dI":0},{"fi":5,"dI":-1},{"fi":10,"dI":-1}]},
      {"name":"body","frame_data":[{"fi":0,"z":3}]}]}]}],"config_file_path":[]})";
  ASSERT_TRUE(registry.addArmatureFileInfo("blink.ExportJson"));
  auto a = Armature::create("blink", registry);
  ASSERT_TRUE(a);
  ArmatureBone& eye = *a->bone("eye");
  EXPECT_TRUE(eye.displaySprite().isVisible());
  // Nothing has been played yet, so the first key already counts in the pose set at creation: -1 +
  // 3 = 2.
  EXPECT_EQ(a->bone("body")->displaySprite().localZOrder(), 2);  // setup z plus the key's z
  a->animation().play("m");
  // Six steps carry the movement past the key at frame 5 but not to its end.
  steps(*a, 6);
  EXPECT_FALSE(eye.displaySprite().isVisible());
  EXPECT_EQ(eye.displayBox(), Rect());
  // The armature's box is the body alone now.
  expectRectNear(a->displayBoxInNodeSpace(), a->bone("body")->displayBox());
}

TEST_F(ArmatureNode, ReplacedSkinKeepsTheBoneTransform) {
  auto a = duck();
  ASSERT_TRUE(a);
  ArmatureBone& head = *a->bone("head");
  a->animation().play("quack", 0);
  steps(*a, 4);
  // Maps the sprite's anchor into the armature's space. The sprite's matrix starts from its
  // corner, so its translation changes with the picture's size, while this point should not.
  auto anchorPoint = [&] {
    const Sprite& s = head.displaySprite();
    Vec2 px{s.anchorPoint().x * s.contentSize().width, s.anchorPoint().y * s.contentSize().height};
    return s.nodeToParentTransform().apply(px);
  };
  Vec2 before = anchorPoint();
  // Four bytes a pixel, so 10 x 20 needs 800 bytes.
  auto texture = Texture::fromPixels(10, 20, std::vector<uint8_t>(10 * 20 * 4, 255), "picture");
  head.replaceDisplay(texture);
  EXPECT_EQ(head.displaySprite().contentSize(), Size(10, 20));
  EXPECT_EQ(head.displaySprite().texture(), texture);
  Vec2 after = anchorPoint();
  EXPECT_NEAR(after.x, before.x, kEps);
  EXPECT_NEAR(after.y, before.y, kEps);
  steps(*a, 4);  // the animation goes on moving the new picture
  // The expected matrix is built from the sprite's present size and anchor, so it already allows
  // for the smaller picture.
  expectAffineNear(head.displaySprite().nodeToParentTransform(), expectedDisplay(*a, head),
                   "replaced");
  EXPECT_EQ(head.displaySprite().texture(), texture);
}

TEST_F(ArmatureNode, ASkinReplacesTheDisplayItNamesOrTheCurrentOne) {
  // "duckface": the duck whose head has a second display (the body's picture), shown by
  // the movement "turned"; "idle" shows display 0.
  fs::copy_file(fs::path(testsupport::fixturesDir()) / "armature" / "duckface.ExportJson",
                root / "duckface.ExportJson");
  ASSERT_TRUE(registry.addArmatureFileInfo("duckface.ExportJson"));
  auto a = Armature::create("duckface", registry);
  ASSERT_TRUE(a);
  ArmatureBone& head = *a->bone("head");
  // Plays a movement and returns the size of the picture then shown. The sizes differ between
  // displays, so they tell which one is up; the return is a copy and stays valid after the next
  // change.
  auto show = [&](const char* movement) {
    a->animation().play(movement, 0);
    steps(*a, 2);
    return head.displaySprite().contentSize();
  };
  // The calls run from left to right, so "turned" is played last and display 1 is the current one
  // for the checks below.
  const Size face = show("idle"), turned = show("turned");
  ASSERT_EQ(head.displayIndex(), 1);
  ASSERT_NE(face, turned);
  auto picture = [](int w, int h) {
    return Texture::fromPixels(w, h, std::vector<uint8_t>(size_t(w * h * 4), 255), "picture");
  };

  // Replaces a display that is not on show: the sprite keeps its picture now, and the new one
  // appears once "idle" selects display 0.
  head.replaceDisplay(picture(10, 20), 0);
  EXPECT_EQ(head.displaySprite().contentSize(), turned) << "the shown display is not touched";
  EXPECT_EQ(show("idle"), Size(10, 20));

  // The last movement played was "idle", so the current display is 0: its 10 x 20 picture gives
  // way to this one, and display 1 keeps its own.
  head.replaceDisplay(picture(6, 6));
  EXPECT_EQ(head.displaySprite().contentSize(), Size(6, 6)) << "no index: the current display";
  EXPECT_EQ(show("turned"), turned);

  const size_t before = errorCount();
  // An explicit -1 does not mean the current display: it is refused with one error line, and both
  // displays keep their pictures.
  head.replaceDisplay(picture(8, 8), -1);
  EXPECT_EQ(errorCount(), before + 1);
  EXPECT_EQ(show("turned"), turned);
  EXPECT_EQ(show("idle"), Size(6, 6));
}

TEST_F(ArmatureNode, ColourOpacityAndVisibilitySetByCodeSurviveTheAnimation) {
  auto a = duck();
  ASSERT_TRUE(a);
  ArmatureBone& head = *a->bone("head");
  head.setDisplayColor({100, 200, 255});
  head.setDisplayOpacity(128);
  a->animation().play("quack", 0);
  a->animation().gotoAndPause(8);  // key 8 tints (255, 220, 220)
  const Sprite& s = head.displaySprite();
  a->update(0);  // the frame step poses the displays
  // The colour set by code and the key's tint are multiplied channel by channel: red 100 with 255
  // stays 100, and green 200 with 220 gives about 172.
  EXPECT_EQ(s.color(), (Color3B{100, mulChannel(200, 220), mulChannel(255, 220)}));
  EXPECT_EQ(s.opacity(), 128);
  ArmatureBone& body = *a->bone("body");
  body.setDisplayVisible(false);
  a->animation().gotoAndPlay(8);
  // Enough steps to run past the last key, with the body's pose applied again on the way; its
  // visibility set by code has to outlast that.
  steps(*a, 30);
  EXPECT_FALSE(body.displaySprite().isVisible());
  EXPECT_EQ(s.color(), (Color3B{100, 200, 255}));  // back to white at the last key
  EXPECT_EQ(s.opacity(), 128);
  // A sprite hidden by code is left out of the armature's box, just as one hidden by its display
  // index is.
  expectRectNear(a->displayBoxInNodeSpace(), head.displayBox());
  // Opacity of the armature cascades to its displays.
  a->setOpacity(100);
  // The sprite's own 128 is scaled by the armature's 100, about 50 of 255, as the cascade switched
  // on at creation requires.
  EXPECT_EQ(s.displayedOpacity(), mulChannel(128, 100));
}

TEST_F(ArmatureNode, EventsArriveThroughTheNode) {
  auto a = duck();
  ASSERT_TRUE(a);
  std::vector<std::string> log;
  a->setMovementEventCallback(
      [&](Armature& arm, MovementEventType type, const std::string& movement) {
        EXPECT_EQ(&arm, a.get());
        log.push_back((type == MovementEventType::Start      ? "start:"
                       : type == MovementEventType::Complete ? "complete:"
                                                             : "loop:") +
                      movement);
      });
  a->setFrameEventCallback(
      [&](ArmatureBone& bone, const std::string& event, int origin, int current) {
        log.push_back(bone.name() + ":" + event + ":" + std::to_string(origin) + ":" +
                      std::to_string(current));
      });
  a->animation().play("quack", 0);
  // Playing only queues the start event; it arrives with the first update, so a handler is not
  // called from inside play.
  EXPECT_TRUE(log.empty());
  steps(*a, 20);
  // The exact list also fixes the order and shows that the event at key 8 fires once, with origin
  // and current frame both 8.
  EXPECT_EQ(log, (std::vector<std::string>{"start:quack", "head:quack:8:8", "complete:quack"}));
}

TEST_F(ArmatureNode, AHandlerMayRemoveTheArmatureDuringItsUpdate) {
  auto parent = Node::create();
  // A plain pointer, because a counted one held here would keep the armature alive and the case
  // would not arise. After the inner block the parent holds the last reference.
  Armature* raw = nullptr;
  {
    auto a = duck();
    ASSERT_TRUE(a);
    parent->addChild(a);
    raw = a.get();
    // The handler captures nothing and uses the armature it is passed, since the local pointer is
    // gone by the time it runs.
    a->setMovementEventCallback([](Armature& arm, MovementEventType type, const std::string&) {
      if (type == MovementEventType::Start) arm.removeFromParent();
    });
    a->animation().play("idle");
  }
  raw->update(1.0f / 60);  // ends with the last reference; nothing is touched after it
  EXPECT_TRUE(parent->children().empty());
}

TEST_F(ArmatureNode, ArmatureKeepsPlayingAfterItsFileIsUnregistered) {
  auto a = duck();
  ASSERT_TRUE(a);
  auto child = Node::create();
  a->addChild(child, 99999);  // armatures carry children of their own
  registry.removeArmatureFileInfo("duck.ExportJson");
  // The frames have left the cache, so what follows can only work if the armature holds on to the
  // data and pictures it needs.
  EXPECT_FALSE(frames.spriteFrameByName("duck_head.png"));
  std::vector<std::string> log;
  a->setMovementEventCallback([&](Armature&, MovementEventType type, const std::string&) {
    log.push_back(type == MovementEventType::Complete ? "complete" : "other");
  });
  a->animation().play("quack", 0);
  steps(*a, 20);
  // Start comes first and is logged as "other", so the last entry is the one that shows the
  // movement reached its end.
  EXPECT_EQ(log.back(), "complete");
  EXPECT_EQ(a->bone("head")->displaySprite().contentSize(), Size(44, 40));
  EXPECT_EQ(child->parent(), a.get());
}

TEST_F(ArmatureNode, UpdatesItselfEachFrameOnStage) {
  auto scene = Scene::create();
  auto a = duck();
  ASSERT_TRUE(a);
  scene->addChild(a);
  std::vector<std::string> log;
  a->setMovementEventCallback([&](Armature&, MovementEventType type, const std::string& m) {
    if (type == MovementEventType::Start) log.push_back(m);
  });
  a->animation().play("idle");
  Director& director = Director::instance();
  director.runWithScene(scene);
  // The test does not call update itself; the director's steps have to reach the armature through
  // the running scene.
  for (int i = 0; i < 10; ++i) director.step(1.0f / 60);
  // One entry after ten frames shows that the start is reported once and not again on later
  // updates.
  EXPECT_EQ(log, std::vector<std::string>{"idle"});
  EXPECT_GT(a->animation().currentFrame(), 0);
  // The director is a shared instance that can outlive this test, while the handler writes to a
  // local log; off the scene, the armature gets no more updates from it.
  a->removeFromParent();
}
