// Pictures, scene pieces, table and number utilities, and the literal text of values.
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/particle/ParticleSystem.h"
#include "src/app/MyApp.h"
#include "src/app/common/Common.h"
#include "src/app/elements/CreateArmatureEx.h"
#include "tests/app/test_zq_support.h"
#include "tests/support/Driver.h"

namespace {

using nlohmann::json;
using zqtest::PictureFiles;
using zqtest::TempResources;

// Shared set-up for the picture tests. The factories under test take a file name relative to a
// language folder, so a test first adds its pictures under names such as "phone_en_pic/a.png" and
// then asks for "a.png".
class ZqPictures : public ::testing::Test {
 protected:
  testsupport::Driver driver;
  TempResources res;
  // This member is built from res, so it has to be declared after it. Members are destroyed in
  // reverse order, which means the picture files go before the folder they refer to.
  PictureFiles pics{res};
};

// Each constructor that makes a picture from a file: the wrapper takes 0.75 of the
// picture's size, a centred anchor, and holds the picture at its centre at scale 0.75.
TEST_F(ZqPictures, WrapperTakesThreeQuartersOfThePictureAndCentresIt) {
  // The two shapes, one wide and one tall, catch swapped axes: 100 x 60 becomes 75 x 45 and 40 x
  // 200 becomes 30 x 150 at factor 0.75.
  pics.add("phone_en_pic/ui/a.png", 100, 60);
  pics.add("phone_en_pic/ui/tall.png", 40, 200);
  using Maker = zq::PictureNodePtr (*)(const std::string&, std::optional<float>,
                                       std::optional<float>, const zq::SpriteParams&);
  // The four factories share one signature, so one loop can hold them to the same contract. A new
  // factory with these parameters can be covered by adding a row.
  const std::vector<std::pair<const char*, Maker>> makers = {
      {"sprite", zq::sprite},
      {"getPackSprite", zq::getPackSprite},
      {"getUnPackSprite", zq::getUnPackSprite},
      {"graySprite", zq::graySprite},
  };
  struct Case {
    const char* file;
    engine::Size wrapper;
  };
  // The last row names a picture that was not added. Its factory must still return a node with one
  // child, with both wrapper sides at zero, so callers can place it without a null check.
  const Case cases[] = {
      {"ui/a.png", {75, 45}},
      {"ui/tall.png", {30, 150}},
      {"ui/missing.png", {0, 0}},
  };
  for (const auto& [makerName, make] : makers) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(makerName) + " " + c.file);
      // Default arguments do not travel with a function pointer, so all four parameters are passed
      // here, with empty optionals for the coordinates.
      zq::PictureNodePtr node = make(c.file, {}, {}, {});
      ASSERT_TRUE(node);
      EXPECT_EQ(node->contentSize(), c.wrapper);
      EXPECT_EQ(node->anchorPoint(), engine::Vec2(0.5f, 0.5f));
      EXPECT_EQ(node->position(), engine::Vec2(0, 0));
      EXPECT_TRUE(node->isCascadeOpacityEnabled());
      EXPECT_TRUE(node->isCascadeColorEnabled());
      // This check is fatal because the lines below index the child list and dereference the
      // sprite.
      ASSERT_EQ(node->children().size(), 1u);
      ASSERT_TRUE(node->sprite);
      EXPECT_EQ(node->children()[0], node->sprite);
      // The child sits at half the wrapper's size, not half the picture's: for the 100 x 60
      // picture that is (37.5, 22.5).
      EXPECT_EQ(node->sprite->position(), engine::Vec2(c.wrapper.width / 2, c.wrapper.height / 2));
      EXPECT_FLOAT_EQ(node->sprite->scaleX(), 0.75f);
      EXPECT_FLOAT_EQ(node->sprite->scaleY(), 0.75f);
      EXPECT_EQ(node->sprite->localZOrder(), 0);
    }
  }
}

TEST_F(ZqPictures, PicturePathGoesThroughTheLanguageFolder) {
  // Each picture exists in one folder alone, so the first request resolves to French and the
  // second has to fall back to English.
  pics.add("phone_fr_pic/ui/a.png", 10, 10);
  pics.add("phone_en_pic/ui/b.png", 10, 10);
  engine::setLanguageOverride("fr");
  zq::sprite("ui/a.png");
  zq::sprite("ui/b.png");
  // The recorded list is compared whole, so an extra request, or the two in another order, fails
  // the test too.
  EXPECT_EQ(pics.requested,
            (std::vector<std::string>{"phone_fr_pic/ui/a.png", "phone_en_pic/ui/b.png"}));
}

TEST_F(ZqPictures, PlacedOnlyWhenBothCoordinatesAreGiven) {
  pics.add("phone_en_pic/a.png", 100, 60);
  // With x given and y left out, the x is dropped as well, and the node stays at (0, 0) rather
  // than going to (100, 0).
  EXPECT_EQ(zq::sprite("a.png", 100)->position(), engine::Vec2(0, 0));
  EXPECT_EQ(zq::sprite("a.png", 100, 50)->position(), engine::Vec2(100, 50));
  EXPECT_EQ(zq::sprite("a.png", 0, 0)->position(), engine::Vec2(0, 0));
}

TEST_F(ZqPictures, ForcedSizeIsTakenBeforeTheWrapperMeasures) {
  pics.add("phone_en_pic/a.png", 100, 60);
  // The forced size replaces 100 x 60 before the factor is applied, giving 200 x 0.75 = 150 and 40
  // x 0.75 = 30. If the wrapper measured first, it would stay at 75 x 45.
  zq::PictureNodePtr node = zq::sprite("a.png", {}, {}, zq::SpriteParams{engine::Size(200, 40)});
  EXPECT_EQ(node->contentSize(), engine::Size(150, 30));
}

TEST_F(ZqPictures, LaterChangeOfThePictureDoesNotResizeTheWrapper) {
  pics.add("phone_en_pic/a.png", 100, 60);
  zq::PictureNodePtr node = zq::sprite("a.png");
  // The wrapper takes its size once, at creation. A wrapper that followed the picture would now
  // read 300 x 300, and layouts based on the first size would shift.
  node->sprite->setContentSize({400, 400});
  EXPECT_EQ(node->contentSize(), engine::Size(75, 45));
}

TEST_F(ZqPictures, OpacityColourAndFlipReachThePicture) {
  pics.add("phone_en_pic/a.png", 100, 60);
  zq::PictureNodePtr node = zq::sprite("a.png", 10, 20);
  node->setOpacity(0);
  // The displayed value is what the picture ends up with after the wrapper's opacity has cascaded
  // down. It is read instead of the sprite's own opacity, which the call on the wrapper does not
  // address.
  EXPECT_EQ(node->sprite->displayedOpacity(), 0);
  node->setOpacity(128);
  EXPECT_EQ(node->sprite->displayedOpacity(), 128);
  node->setColor({255, 0, 0});
  EXPECT_EQ(node->sprite->displayedColor(), (engine::Color3B{255, 0, 0}));

  // Flipping is passed on to the inner picture and read back through the wrapper. The wrapper
  // keeps scale 1, its size and its anchor, so a flip cannot disturb code that scales or places
  // the node.
  node->setFlippedX(true);
  EXPECT_TRUE(node->sprite->isFlippedX());
  EXPECT_TRUE(node->isFlippedX());
  EXPECT_FALSE(node->sprite->isFlippedY());
  EXPECT_EQ(node->contentSize(), engine::Size(75, 45));
  EXPECT_EQ(node->anchorPoint(), engine::Vec2(0.5f, 0.5f));
  EXPECT_EQ(node->scaleX(), 1.0f);
  node->setFlippedX(false);
  EXPECT_FALSE(node->sprite->isFlippedX());
}

TEST_F(ZqPictures, GrayPictureMultipliesWithALaterColour) {
  pics.add("phone_en_pic/a.png", 10, 10);
  zq::PictureNodePtr node = zq::graySprite("a.png");
  // The gray tint sits on the inner picture, leaving the wrapper's own colour free for callers.
  EXPECT_EQ(node->sprite->displayedColor(), (engine::Color3B{166, 166, 166}));
  // The two tints multiply per channel. Red keeps 166 because 255 changes nothing, and blue drops
  // to 0. If gray were held as the wrapper's colour, this call would overwrite it and red would
  // show 255.
  node->setColor({255, 128, 0});
  // 166 x 128 / 255 rounds to 83.
  const engine::Color3B shown = node->sprite->displayedColor();
  EXPECT_EQ(shown.r, 166);
  EXPECT_NEAR(shown.g, 83, 1);
  EXPECT_EQ(shown.b, 0);
}

TEST_F(ZqPictures, SheetFrameWrapperAndEmptyForUnknownFrame) {
  // The texture is 8 x 8 while the frame claims 40 x 20. The expected 30 x 15 wrapper therefore
  // shows that the size is taken from the frame and not from its texture.
  auto frame = std::make_shared<engine::SpriteFrame>();
  frame->texture =
      engine::Texture::fromPixels(8, 8, std::vector<uint8_t>(8 * 8 * 4, 255), "sheet.png");
  frame->rect = {0, 0, 40, 20};
  frame->originalSize = {40, 20};
  // The lookup is global and the lambda captures a local by reference, so the previous lookup must
  // be put back before this test ends. The checks in between are non-fatal, which lets the restore
  // run even when one of them fails.
  const auto old = engine::setSpriteFrameLookup(
      [&](const std::string& name) { return name == "f_1.png" ? frame : nullptr; });
  EXPECT_EQ(zq::getPlistSprite("f_1.png")->contentSize(), engine::Size(30, 15));
  EXPECT_EQ(zq::getPlistSprite("nope.png")->contentSize(), engine::Size(0, 0));
  engine::setSpriteFrameLookup(old);
  // No path lookup for frame names.
  EXPECT_TRUE(pics.requested.empty());
}

TEST_F(ZqPictures, EmptyNodeWrapperMeasuresThreeQuarters) {
  // This wrapper holds a plain node of the given size instead of a sprite. The sprite member stays
  // empty, and picture() is the way to reach the child.
  zq::PictureNodePtr node = zq::getNode(100, 60);
  EXPECT_EQ(node->contentSize(), engine::Size(75, 45));
  EXPECT_EQ(node->position(), engine::Vec2(0, 0));
  EXPECT_FALSE(node->sprite);
  ASSERT_TRUE(node->picture());
  EXPECT_EQ(node->picture()->contentSize(), engine::Size(100, 60));
  EXPECT_EQ(node->picture()->anchorPoint(), engine::Vec2(0.5f, 0.5f));
  // Half of the 75 x 45 wrapper, the same centring rule as for a real picture.
  EXPECT_EQ(node->picture()->position(), engine::Vec2(37.5f, 22.5f));
  node->setFlippedX(true);  // nothing to flip: harmless
  EXPECT_FALSE(node->isFlippedX());
}

TEST_F(ZqPictures, StretchedBackgroundsFillTheDesignNode) {
  pics.add("phone_en_pic/bg.png", 800, 600);  // wrapper 600 x 450
  const engine::Size win = engine::Director::instance().winSize();
  const engine::Vec2 centre(win.width / 2, win.height / 2);
  engine::NodePtr parent = engine::Node::create();

  // The returned node has the fixed size 1387 x 640 and is centred on the window, with the
  // stretched picture as its one child.
  engine::NodePtr full = zq::initbg1(parent, "bg.png");
  EXPECT_EQ(full->parent(), parent.get());
  EXPECT_EQ(full->contentSize(), engine::Size(1387, 640));
  EXPECT_EQ(full->anchorPoint(), engine::Vec2(0.5f, 0.5f));
  EXPECT_EQ(full->position(), centre);
  EXPECT_TRUE(full->isCascadeOpacityEnabled());
  ASSERT_EQ(full->children().size(), 1u);
  engine::NodePtr pic = full->children()[0];
  EXPECT_EQ(pic->position(), engine::Vec2(1387.0f / 2, 320));
  // Size times scale is what reaches the screen, so the product is checked. From a width of 600
  // the factor is 1387 / 600, about 2.31, and from a height of 450 it is 640 / 450, about 1.42.
  // The picture's proportions are not kept.
  EXPECT_FLOAT_EQ(pic->contentSize().width * pic->scaleX(), 1387);
  EXPECT_FLOAT_EQ(pic->contentSize().height * pic->scaleY(), 640);

  // A null parent is accepted: the node comes back unattached and the caller decides where to add
  // it.
  engine::NodePtr wide = zq::initbg2(nullptr, "bg.png", 0, 1000, 500);
  EXPECT_EQ(wide->parent(), nullptr);
  EXPECT_EQ(wide->contentSize(), engine::Size(1000, 500));
  engine::NodePtr pic2 = wide->children()[0];
  EXPECT_FLOAT_EQ(pic2->contentSize().width * pic2->scaleX(), 1000);
  // In contrast to initbg1, this variant stretches the width alone. The height given as 500 sets
  // the node's size but leaves the picture's vertical scale at 1.
  EXPECT_FLOAT_EQ(pic2->scaleY(), 1);

  // The unstretched variant returns the picture wrapper itself, centred on the window, with the
  // last argument used as the z order.
  zq::PictureNodePtr plain = zq::initbg(parent, "bg.png", 3);
  EXPECT_EQ(plain->parent(), parent.get());
  EXPECT_EQ(plain->localZOrder(), 3);
  EXPECT_EQ(plain->position(), centre);

  // A missing background shows nothing and keeps a finite scale.
  engine::NodePtr none = zq::initbg1(parent, "missing.png");
  // The missing picture is zero wide, so 1387 divided by its width has no finite result. The scale
  // is expected to stay at 1 instead.
  EXPECT_FLOAT_EQ(none->children()[0]->scaleX(), 1);
}

TEST_F(ZqPictures, ScaleHelperAppliesTheScaleFactor) {
  engine::NodePtr node = engine::Node::create();
  // Callers pass a logical scale, and the helper multiplies it by the factor: 2 x 0.75 = 1.5.
  zq::setScale(node, 2);
  EXPECT_FLOAT_EQ(node->scaleX(), 1.5f);
  EXPECT_FLOAT_EQ(node->scaleY(), 1.5f);
  EXPECT_FLOAT_EQ(zq::getScaleFactor(), 0.75f);
}

TEST_F(ZqPictures, ClearTableSpritesHidesAndRemovesEveryNode) {
  engine::NodePtr layer = engine::Node::create();
  std::vector<engine::NodePtr> nodes;
  for (int i = 0; i < 3; ++i) {
    nodes.push_back(engine::Node::create());
    layer->addChild(nodes.back());
  }
  // This node is on the layer but not in the list, so it shows that the helper removes the listed
  // nodes and does not empty the layer.
  engine::NodePtr keep = engine::Node::create();
  layer->addChild(keep);
  // A null entry goes between real ones, because the helper has to skip it and still reach the
  // nodes after it.
  nodes.insert(nodes.begin() + 1, nullptr);
  zq::clearTableSprites(layer, nodes);
  ASSERT_EQ(layer->children().size(), 1u);
  EXPECT_EQ(layer->children()[0], keep);
  // Removal from the layer does not destroy a node that a shared pointer still holds, so its
  // visibility can be read here. Other holders of such a node see it hidden as well.
  for (const auto& n : nodes) {
    if (n) {
      EXPECT_FALSE(n->isVisible());
    }
  }
}

TEST_F(ZqPictures, AddSpriteFramesCallsTheHandlerOnceTheTextureHasLoaded) {
  std::vector<std::string> loaded;
  zq::addSpriteFrames("phone_en_pic/sheet.png",
                      [&](const std::string& path) { loaded.push_back(path); });
  // A null handler is allowed. The load goes ahead and nothing is called when it ends.
  zq::addSpriteFrames("phone_en_pic/other.png", nullptr);
  // The handler must not run inside the call itself. Code that needs the frames has to wait for
  // the handler, which here arrives within two driver steps.
  EXPECT_TRUE(loaded.empty());
  driver.step(2);
  EXPECT_EQ(loaded, std::vector<std::string>{"phone_en_pic/sheet.png"});
}

TEST(ZqScenes, NewSceneIsNamedByItsNameAndTheClockSeconds) {
  // The clock is read on both sides of the creation, so a second that ticks over in between cannot
  // fail the test.
  const long long before = static_cast<long long>(std::time(nullptr));
  std::shared_ptr<GameScene> scene = zq::newScene("LoadingScene");
  const long long after = static_cast<long long>(std::time(nullptr));
  EXPECT_EQ(scene->fullname, "LoadingScene");
  const std::string name = scene->name();
  // A search that may start only at index 0 works as a prefix test.
  ASSERT_EQ(name.rfind("LoadingScene", 0), 0u);
  const std::string digits = name.substr(std::string("LoadingScene").size());
  ASSERT_FALSE(digits.empty());
  // The digits are checked first because stoll accepts a sign and stops quietly at the first other
  // character, so "17x" would pass as 17.
  EXPECT_EQ(digits.find_first_not_of("0123456789"), std::string::npos);
  const long long seconds = std::stoll(digits);
  EXPECT_GE(seconds, before);
  EXPECT_LE(seconds, after);
}

TEST(ZqScenes, SceneEnterAndExitReachItsOwnHandlers) {
  // The probe calls the base handler first and records afterwards, so an event in the list also
  // means the base handler returned.
  struct Probe : GameScene {
    std::vector<std::string> events;
    void onEnter() override {
      GameScene::onEnter();
      events.push_back("enter");
    }
    void onExit() override {
      GameScene::onExit();
      events.push_back("exit");
    }
  };
  testsupport::Driver driver;
  auto probe = std::make_shared<Probe>();
  // newScene takes just a name and returns a GameScene, so a scene of a derived type is created by
  // hand and named through this function.
  zq::initSceneName(*probe, "LogoScene");
  driver.run(probe);
  // Running a second scene is what makes the first one exit. The local pointer keeps the probe
  // alive, so its events can still be read afterwards.
  driver.run(zq::newScene("Other"));
  driver.step();
  EXPECT_EQ(probe->fullname, "LogoScene");
  EXPECT_EQ(probe->events, (std::vector<std::string>{"enter", "exit"}));
}

TEST(ZqScenes, ParticleIsAddedPlacedAndPlaysItsSound) {
  testsupport::Driver driver;
  TempResources res;
  zqtest::RecordedAudio audio;
  res.copyFixture("particle/sparkle.plist", "phone_en_pic/particles/spark.plist");
  res.copyFixture("particle/spark.png", "phone_en_pic/particles/spark.png");
  // The caller does not pass this sound to particle(). The file has to be in place because the
  // function picks it by itself.
  res.copyFixture("audio/tone.ogg", "music_en/cook_yx/cc_6.ogg");
  auto scene = zq::newScene("S");
  driver.run(scene);
  zq::particle("particles/spark.plist", scene, 30, 40, 2);
  ASSERT_EQ(scene->children().size(), 1u);
  auto emitter = std::dynamic_pointer_cast<engine::ParticleSystem>(scene->children()[0]);
  ASSERT_TRUE(emitter);
  EXPECT_EQ(emitter->localZOrder(), 100);
  EXPECT_EQ(emitter->position(), engine::Vec2(30, 40));
  // The scale is applied as given. Unlike zq::setScale, it is not multiplied by 0.75, which would
  // have made it 1.5.
  EXPECT_FLOAT_EQ(emitter->scaleX(), 2);
  EXPECT_TRUE(emitter->isAutoRemoveOnFinish());
  // Sounds start on an audio frame and not inside the call, so the list of playing effects is read
  // after one.
  audio.frame();
  const auto playing = audio.backend->effectsPlaying();
  ASSERT_EQ(playing.size(), 1u);
  EXPECT_EQ(playing.begin()->second, res.full("music_en/cook_yx/cc_6.ogg").string());

  // A missing description adds nothing.
  zq::particle("particles/none.plist", scene);
  EXPECT_EQ(scene->children().size(), 1u);
}

TEST(ZqScenes, ArmatureOfARegisteredNameAtLogicalScaleOne) {
  testsupport::Driver driver;
  const std::string file = std::string(testsupport::fixturesDir()) + "/armature/duck.ExportJson";
  // The armature data must be registered before zq::armature can build from the name "duck".
  ASSERT_TRUE(engine::ArmatureDataManager::instance().addArmatureFileInfo(file));
  std::shared_ptr<CreateArmatureEx> duck = zq::armature("duck");
  ASSERT_TRUE(duck);
  ASSERT_TRUE(duck->armature());
  EXPECT_EQ(duck->armature()->armatureName(), "duck");
  // Two scales are in play. getScale reports the logical value 1, while the node underneath is
  // drawn at 0.75. The qualified call reads the base node's own value, whatever the derived class
  // declares under that name.
  EXPECT_FLOAT_EQ(duck->getScale(), 1);
  EXPECT_FLOAT_EQ(duck->engine::Node::scaleX(), 0.75f);
  // The manager is one instance for the whole process, so the data is taken out again to keep
  // later tests independent.
  engine::ArmatureDataManager::instance().removeArmatureFileInfo(file);
}

TEST(ZqSheets, ChangeSkinSwapsTheSheetWithTexturesFoundByThePictureRule) {
  testsupport::Driver driver;
  TempResources res;
  engine::setLanguageOverride("fr");
  // Both sheets name "duck0.png" as their texture, which is nowhere: the texture is the
  // picture of the sheet's own base name. The French sheet has only the English texture.
  res.copyFixture("armature/duck0.plist", "phone_en_pic/skins/blue.plist");
  res.copyFixture("armature/duck0.png", "phone_en_pic/skins/blue.png");
  // The red sheet has its frame list in the French folder and its texture in the English one. The
  // two paths must be resolved separately, because reusing the folder of the frame list would miss
  // the texture.
  res.copyFixture("armature/duck0.plist", "phone_fr_pic/skins/red.plist");
  res.copyFixture("armature/duck0.png", "phone_en_pic/skins/red.png");
  engine::SpriteFrameCache& frames = engine::SpriteFrameCache::instance();
  engine::TextureCache& textures = engine::TextureCache::instance();
  // Earlier tests of this process may have loaded frames of the same names.
  frames.removeAll();

  // No new sheet: the old one is loaded again.
  zq::changeSkin("skins/blue");
  engine::SpriteFramePtr body = frames.spriteFrameByName("duck_body.png");
  ASSERT_TRUE(body);
  // Both sheets are copies of one fixture and have the same frame names, so the texture a frame
  // points to is what tells them apart.
  EXPECT_EQ(body->texture, textures.textureForKey("phone_en_pic/skins/blue.png"));

  // The first argument is the sheet to drop and the second the one to load.
  zq::changeSkin("skins/blue", "skins/red");
  body = frames.spriteFrameByName("duck_body.png");
  ASSERT_TRUE(body);  // the old sheet's frames were removed, so the new sheet's stand
  EXPECT_EQ(body->texture, textures.textureForKey("phone_en_pic/skins/red.png"));
  // Dropping a sheet also takes its texture out of the cache and not just its frames.
  EXPECT_EQ(textures.textureForKey("phone_en_pic/skins/blue.png"), nullptr);

  // The clean-up uses the resolved paths, French for the list and English for the texture, since
  // those are the keys they were stored under.
  frames.removeSpriteFramesFromFile("phone_fr_pic/skins/red.plist");
  textures.removeTexture("phone_en_pic/skins/red.png");
  EXPECT_FALSE(frames.spriteFrameByName("duck_body.png"));
}

TEST(ZqSheets, SkinReplaceShowsTheLanguagePictureInTheBone) {
  testsupport::Driver driver;
  TempResources res;
  engine::setLanguageOverride("fr");
  const std::string file = std::string(testsupport::fixturesDir()) + "/armature/duck.ExportJson";
  ASSERT_TRUE(engine::ArmatureDataManager::instance().addArmatureFileInfo(file));
  // The patch is in the French folder alone, so the check on the texture key below also covers the
  // language lookup.
  res.copyFixture("armature/duck0.png", "phone_fr_pic/skins/patch.png");
  std::shared_ptr<CreateArmatureEx> duck = zq::armature("duck");
  ASSERT_TRUE(duck && duck->armature());
  // The last argument is the name of the bone whose picture is replaced, and the picture path goes
  // through the language lookup.
  zq::skinReplace(*duck->armature(), "skins/patch.png", "body");
  engine::ArmatureBone* bone = duck->armature()->bone("body");
  ASSERT_TRUE(bone);
  EXPECT_EQ(bone->displaySprite().texture(),
            engine::TextureCache::instance().textureForKey("phone_fr_pic/skins/patch.png"));
  // The log is emptied first, so that an earlier line cannot satisfy the check for "tail".
  driver.clearLog();
  zq::skinReplace(*duck->armature(), "skins/patch.png", "tail");
  EXPECT_TRUE(driver.logContains("tail"));
  engine::TextureCache::instance().removeTexture("phone_fr_pic/skins/patch.png");
  engine::ArmatureDataManager::instance().removeArmatureFileInfo(file);
}

// ---- tables and numbers -------------------------------------------------------------------

TEST(ZqTables, ContainmentAndCounting) {
  EXPECT_TRUE(zq::tableContain(std::vector<int>{1, 2, 3}, 2));
  EXPECT_FALSE(zq::tableContain(std::vector<int>{1, 2, 3}, 4));
  EXPECT_FALSE(zq::tableContain(std::vector<int>{}, 0));
  // For maps and objects the values are searched, not the keys: 5 is found under "a".
  EXPECT_TRUE(zq::tableContain(std::map<std::string, int>{{"a", 5}}, 5));
  EXPECT_FALSE(zq::tableContain(std::map<std::string, int>{{"a", 5}}, 7));
  EXPECT_TRUE(zq::tableContain(json{{"k", "v"}}, "v"));
  EXPECT_TRUE(zq::tableContain(json::array({1, "x"}), "x"));
  EXPECT_FALSE(zq::tableContain(json::array({1, "x"}), 2));

  // The list mixes a full record, one without "n" and a bare number. The search has to pass over
  // entries that lack the field or are no records at all.
  const json people = json::array({{{"name", "deer"}, {"n", 1}}, {{"name", "cow"}}, 5});
  EXPECT_TRUE(zq::tableContainWithName(people, "cow", "name"));
  EXPECT_FALSE(zq::tableContainWithName(people, "lion", "name"));
  // A number is not matched against text, and the value 1 stored under "n" does not count when
  // "name" is asked for.
  EXPECT_FALSE(zq::tableContainWithName(people, 1, "name"));
  EXPECT_TRUE(zq::tableContainWithName(people, 1, "n"));

  EXPECT_FALSE(zq::tableContainPos(std::vector<engine::Vec2>{}, {1, 2}));
  EXPECT_TRUE(zq::tableContainPos(std::vector<engine::Vec2>{{3, 4}, {1, 2}}, {1, 2}));
  // The order of the coordinates matters: (2, 1) is not (1, 2).
  EXPECT_FALSE(zq::tableContainPos(std::vector<engine::Vec2>{{2, 1}}, {1, 2}));
  EXPECT_FALSE(zq::tableContainPos(json::array(), json::array({1, 2})));
  // The first two numbers decide, so {1, 2, 9} matches {1, 2} although it is longer.
  EXPECT_TRUE(zq::tableContainPos(json::array({{3, 4}, {1, 2, 9}}), json::array({1, 2})));
  EXPECT_FALSE(zq::tableContainPos(json::array({{1}}), json::array({1, 2})));

  // A null value and a null pointer both count as zero entries, so callers need no check of their
  // own.
  EXPECT_EQ(zq::countTB(json()), 0u);
  EXPECT_EQ(zq::countTB(static_cast<const json*>(nullptr)), 0u);
  EXPECT_EQ(zq::countTB(json{{"a", 1}, {"b", 2}}), 2u);
  EXPECT_EQ(zq::countTB(json::array({1, 2, 3})), 3u);
  EXPECT_EQ(zq::countTB(std::map<int, int>{{1, 1}}), 1u);

  json original = {{"list", {1, 2}}, {"n", 3}};
  json copy = zq::shallowcopy(original);
  EXPECT_EQ(copy, original);
  // A change at the top level of the copy must not reach the original. Nested lists are not
  // changed here, so this test says nothing about sharing below the top level.
  copy["n"] = 4;
  EXPECT_EQ(original["n"], 3);
  EXPECT_EQ(zq::shallowcopy(json(7)), 7);
}

TEST(ZqTables, RoundingCutsNegativesTowardsZero) {
  // Halves go up for positive input, 2.5 to 3, but -2.7 gives -2 where ordinary rounding gives -3.
  // The last row needs a result wider than 32 bits, and a double still holds the .5 exactly at
  // that size.
  const std::pair<double, double> cases[] = {
      {2.5, 3},   {2.49, 2}, {-2.7, -2},
      {-2.5, -2}, {0, 0},    {0.5, 1},
      {7, 7},     {-0.4, 0}, {1e15 + 0.5, 1e15 + 1},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(zq::getRounding(in), out) << in;
}

TEST(ZqTables, RandomIndexNoRepeatDrawsDistinctNumbers) {
  // A fixed seed makes the draws repeat from run to run.
  engine::globalRandom().reseed(42);
  std::vector<int> all = zq::randomIndexNoRepeat(5);
  std::vector<int> sorted = all;
  std::sort(sorted.begin(), sorted.end());
  // Without a count, the result holds each number from 1 to n once. Numbering starts at 1, so a
  // caller indexing a vector must subtract one.
  EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5}));

  std::set<std::vector<int>> orders;
  for (int i = 0; i < 50; ++i) {
    std::vector<int> two = zq::randomIndexNoRepeat(5, 2);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_NE(two[0], two[1]);
    for (int v : two) {
      EXPECT_GE(v, 1);
      EXPECT_LE(v, 5);
    }
    orders.insert(two);
  }
  // Order counts in this set, so 5 x 4 = 20 pairs are possible. Fifty draws yielding more than
  // five of them rule out a constant or nearly constant answer.
  EXPECT_GT(orders.size(), 5u);  // not one fixed pair

  engine::globalRandom().reseed(9);
  const std::vector<int> a = zq::randomIndexNoRepeat(8);
  // Reseeding with the same number must give the same order, which holds as long as the function
  // draws from the global generator and nowhere else.
  engine::globalRandom().reseed(9);
  EXPECT_EQ(zq::randomIndexNoRepeat(8), a);

  EXPECT_TRUE(zq::randomIndexNoRepeat(0).empty());
  EXPECT_EQ(zq::randomIndexNoRepeat(1), std::vector<int>{1});
}

TEST(ZqTables, RandomIndexNoRepeatHoldsTooLargeCountToN) {
  testsupport::Driver driver;
  // There are no five distinct numbers in 1 to 3, so the count is cut to three and the function
  // leaves a line in the log.
  std::vector<int> three = zq::randomIndexNoRepeat(3, 5);
  std::sort(three.begin(), three.end());
  EXPECT_EQ(three, (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(driver.logContains("randomIndexNoRepeat"));
}

// ---- serialize / unserialize ----------------------------------------------------------------

TEST(ZqSerialize, OnePairTableIsThreeLines) {
  const std::optional<std::string> text = zq::serialize(json{{"key", 1}});
  ASSERT_TRUE(text);
  // The comma after the last pair is part of the format, and the reader insists on it.
  EXPECT_EQ(*text, "{\n[\"key\"]=1,\n}");
  const std::optional<json> back = zq::unserialize(*text);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, (json{{"key", 1}}));
}

TEST(ZqSerialize, ScalarsAreWrittenAsLiterals) {
  // Fractions are written with 14 significant digits, and a whole 3.0 loses its point. A newline
  // becomes a backslash followed by a real newline. Control characters become three-digit decimal
  // escapes, such as \009 for a tab. Lists are written with explicit keys from 1.
  const std::pair<json, std::string> cases[] = {
      {3, "3"},
      {3.0, "3"},
      {0.5, "0.5"},
      {-2.25, "-2.25"},
      {1.0 / 3.0, "0.33333333333333"},
      {1e20, "1e+20"},
      {true, "true"},
      {false, "false"},
      {"hi", "\"hi\""},
      {"a\"b\\c\nd", "\"a\\\"b\\\\c\\\nd\""},
      {std::string("t\tz\001\x7f", 5), "\"t\\009z\\001\\127\""},
      {json::array({1, "x"}), "{\n[1]=1,\n[2]=\"x\",\n}"},
  };
  for (const auto& [value, text] : cases) {
    const std::optional<std::string> out = zq::serialize(value);
    ASSERT_TRUE(out) << value.dump();
    EXPECT_EQ(*out, text) << value.dump();
  }
  // Null has no literal, so the result is empty instead of a text.
  EXPECT_FALSE(zq::serialize(json()));
}

TEST(ZqSerialize, ValuesReadBackAsTheyWere) {
  // The 18-digit integer would lose digits in the 14-digit form for fractions, so whole numbers
  // must be written in full. The \x01 string is split because a C++ hex escape would swallow the
  // 9. When written out, its escape needs all three digits, since \19 would read as character 19.
  // The explicit length 8 keeps the text after the null byte.
  const json cases[] = {
      0,
      -7,
      123456789012345678LL,
      2.5,
      -0.125,
      1e20,
      1.5e-7,
      true,
      "",
      "plain",
      std::string("nul\0byte", 8),
      "quote\" backslash\\ newline\n cr\r tab\t bell\a 1\0012",
      "\x01"
      "9 escape then digit",
      "caf\xc3\xa9",
      json{{"a", 1}, {"b", json::array({1, 2, json{{"c", "d"}}})}, {"e", json{{"f", false}}}},
      json::array({json::array({1}), json::array({json::array({2})})}),
      json{{"1", "text key that looks like a number stays a record"}, {"x", 1}},
  };
  for (const json& value : cases) {
    const std::optional<std::string> text = zq::serialize(value);
    ASSERT_TRUE(text) << value.dump();
    const std::optional<json> back = zq::unserialize(*text);
    ASSERT_TRUE(back) << *text;
    EXPECT_EQ(*back, value) << *text;
  }
}

TEST(ZqSerialize, TablesReadByKeys) {
  struct Case {
    const char* text;
    json value;
  };
  // Keys that run from 1 without a gap give an array, in whatever order they appear. A gap or a
  // key of another kind gives an object, with its keys turned into text. An empty table reads as
  // an object, a repeated key keeps its last value, and \65 is a decimal escape for "A".
  const Case cases[] = {
      {"{\n}", json::object()},
      {"{[2]=\"b\",[1]=\"a\",}", json::array({"a", "b"})},
      {"{[1]=1,[3]=3,}", json{{"1", 1}, {"3", 3}}},
      {"{[1]=1,[\"x\"]=2,}", json{{"1", 1}, {"x", 2}}},
      {"{[true]=1,[1.5]=2,}", json{{"true", 1}, {"1.5", 2}}},
      {"{[\"a\"]=1,[\"a\"]=2,}", json{{"a", 2}}},
      {"  { [ \"a\" ] = 1 ,\n\t}  ", json{{"a", 1}}},
      {"\"esc \\n \\t \\65 \\' done\"", "esc \n \t A ' done"},
      {"-0.5", -0.5},
      {".5", 0.5},
  };
  for (const Case& c : cases) {
    // The string_view picks the overload that parses text. Another overload takes a json value and
    // first looks at its kind.
    const std::optional<json> back = zq::unserialize(std::string_view(c.text));
    ASSERT_TRUE(back) << c.text;
    EXPECT_EQ(*back, c.value) << c.text;
  }
}

TEST(ZqSerialize, TextThatIsNoLiteralGivesNothingAndRunsNothing) {
  const std::filesystem::path marker =
      std::filesystem::temp_directory_path() / "zq-unserialize-ran";
  // A marker left by an earlier run is removed, so its presence at the end could come only from
  // this one.
  std::filesystem::remove(marker);
  const std::string command = "os.execute(\"touch " + marker.string() + "\")";
  const std::string deep = std::string(zq::kSerializeMaxDepth + 1, '{');
  // The reader accepts a narrow subset of table syntax. It refuses hexadecimal numbers, bare-name
  // keys, positional items, a missing last comma and anything left over after the value. "\300"
  // fails because 300 does not fit in a byte.
  const std::string cases[] = {
      "",
      "   ",
      "nil",
      "abc",
      command,
      "{[\"a\"]=" + command + ",}",
      "return 1",
      "1 2",
      "1,",
      "1x",
      "1.2.3",
      "0x10",
      "1e",
      "-",
      "--",
      "tru",
      "trueish",
      "\"open",
      "\"line\nbreak\"",
      "\"bad \\q escape\"",
      "\"\\300\"",
      "{",
      "{[1]=1",
      "{[1]=1}",
      "{[\"a\"]1,}",
      "{[\"a\"]=,}",
      "{[]=1,}",
      "{[{}]=1,}",
      "{a=1,}",
      "{1,2,}",
      "}",
      deep,
  };
  for (const std::string& text : cases)
    EXPECT_FALSE(zq::unserialize(std::string_view(text))) << text;
  EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST(ZqSerialize, NestingUpToTheLimitReadsBack) {
  json value = 1;
  // The number itself counts as the first level, so the loop adds one array fewer than the limit.
  // With a limit of 3 the value would be [[1]].
  for (int i = 1; i < zq::kSerializeMaxDepth; ++i) value = json::array({value});
  const std::optional<std::string> text = zq::serialize(value);
  ASSERT_TRUE(text);
  const std::optional<json> back = zq::unserialize(*text);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, value);
}

TEST(ZqSerialize, OversizedTextGivesNothing) {
  // The text is the valid literal 1 followed by blanks, and trailing blanks are otherwise
  // accepted. Its length, one byte over the limit, is what gets it refused.
  std::string text(zq::kUnserializeMaxBytes + 1, ' ');
  text[0] = '1';
  EXPECT_FALSE(zq::unserialize(std::string_view(text)));
}

TEST(ZqSerialize, DynamicValuesAreReadByKind) {
  // Null and the empty text both give nothing. Numbers and booleans come back unchanged, and a
  // text is parsed as a literal.
  EXPECT_FALSE(zq::unserialize(json()));
  EXPECT_FALSE(zq::unserialize(json("")));
  EXPECT_EQ(zq::unserialize(json(2.5)), json(2.5));
  EXPECT_EQ(zq::unserialize(json(12)), json(12));
  EXPECT_EQ(zq::unserialize(json(true)), json(true));
  EXPECT_EQ(zq::unserialize(json("{[\"a\"]=1,}")), (json{{"a", 1}}));
}

TEST(ZqSerialize, UnsupportedKindsFailWithTheirMessage) {
  testsupport::Driver driver;
  // Runs the call and returns the message of the assertion it raises. A call that raises none
  // yields "no failure", which then shows up in the comparison.
  const auto failure = [](auto&& fn) -> std::string {
    try {
      fn();
    } catch (const GameAssertError& e) {
      return e.what();
    }
    return "no failure";
  };
  EXPECT_EQ(failure([] { zq::unserialize(json{{"a", 1}}); }), "can not unserialize a table type.");
  EXPECT_EQ(failure([] { zq::unserialize(json::array()); }), "can not unserialize a table type.");
  EXPECT_EQ(failure([] {
              zq::serialize(json::binary({1, 2}));
            }),
            "can not serialize a userdata type.");
  // The bad number sits inside a table, so the failure has to come out of the nested value and end
  // the whole call instead of leaving a partial text.
  EXPECT_EQ(failure([] {
              zq::serialize(json{{"nan", std::nan("")}});
            }),
            "can not serialize a non-finite number type.");
  // The message goes to the log as well as into the exception.
  EXPECT_TRUE(driver.logContains("can not unserialize a table type."));
}

}  // namespace
