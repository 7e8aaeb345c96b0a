// The pictures a scene shows are decoded ahead: on a first visit too, from the lists the scene
// classes give, so that no picture is decoded on the frame thread while a scene opens.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/armature/ArmatureDataManager.h"
#include "engine/assets/FileUtils.h"
#include "engine/assets/TextureCache.h"
#include "engine/director/Director.h"
#include "src/app/AppMgr.h"
#include "src/app/common/Common.h"
#include "src/app/common/CommonPath.h"
#include "src/app/config/SceneRegistry.h"
#include "src/app/elements/SceneMgr.h"
#include "tests/support/GameDriver.h"

namespace {

using testsupport::GameDriver;

engine::TextureCache& textures() { return engine::TextureCache::instance(); }

bool cached(const std::string& picture) {
  return textures().textureForKey(textures().keyFor(zq::getPicPath(picture))) != nullptr;
}

class ScenePictures : public ::testing::Test {
 protected:
  void SetUp() override {
    game.boot();
    ASSERT_TRUE(game.waitForScene("StartScene"));
  }
  // Asks for `name` (through the loading scene) and waits until it is on stage alone.
  void enter(const std::string& name) {
    SceneMgr->enterScene(name);
    ASSERT_TRUE(game.stepUntil(
        [&] { return game.sceneName() == name && !engine::Director::instance().incomingScene(); }));
  }
  GameDriver game;
};

// The walk of a player: the street, each kitchen and back, the title. From the request to a
// second after the scene shows, nothing is decoded on the frame thread.
TEST_F(ScenePictures, NoPictureIsDecodedOnTheFrameThreadWhileAShopOrTheStreetOpens) {
  for (const char* name : {"SelScene", "FryScene", "SelScene", "SushiScene", "SelScene",
                           "NoodleScene", "SelScene", "DumplingScene", "SelScene", "StartScene"}) {
    const size_t before = textures().callerDecodes();
    enter(name);
    game.advance(1);
    EXPECT_EQ(textures().callerDecodes(), before) << name;
  }
}

// A kitchen's later steps are scenes it shows itself: their pictures come in with the first,
// and their armature files are read ahead of the registration the step change makes at once.
TEST_F(ScenePictures, AKitchenLoadsThePicturesOfTheStepsItLeadsToAndDropsThemWhenLeft) {
  struct Kitchen {
    const char* first;
    std::vector<const char*> later;
  };
  for (const Kitchen& kitchen :
       {Kitchen{"FryScene", {"FryScene2"}}, Kitchen{"SushiScene", {"SushiScene2"}},
        Kitchen{"DumplingScene", {"DumplingScene2", "DumplingScene3"}}}) {
    enter(kitchen.first);
    std::vector<std::string> pictures;
    for (const char* later : kitchen.later) {
      const SceneClass* sceneClass = findSceneClass(later);
      ASSERT_NE(sceneClass, nullptr) << later;
      ASSERT_FALSE(sceneClass->pictures.empty()) << later;
      pictures.insert(pictures.end(), sceneClass->pictures.begin(), sceneClass->pictures.end());
    }
    for (const std::string& picture : pictures) EXPECT_TRUE(cached(picture)) << picture;
    EXPECT_GT(BoneMgr->readAheadCount(), 0u) << "the later steps' armature files are read";
    enter("SelScene");
    game.advance(1);
    EXPECT_EQ(BoneMgr->readAheadCount(), 0u);
    const std::vector<std::string>& street = findSceneClass("SelScene")->pictures;
    for (const std::string& picture : pictures) {
      if (std::find(street.begin(), street.end(), picture) != street.end()) continue;
      EXPECT_FALSE(cached(picture)) << picture << " stays after the kitchen was left";
    }
  }
}

// A change through the loading scene loads the pictures of the scenes behind it once the scene
// left has been released, so that the pictures of both are never held at once; they are still
// in before the scene behind it is built.
TEST_F(ScenePictures, TheScenesBehindTheLoadingSceneLoadOnceTheSceneLeftIsGone) {
  enter("FryScene");
  // A picture only the street shows, and one only the kitchen shows.
  const auto listed = [](const std::vector<const char*>& scenes, const std::string& picture) {
    for (const char* name : scenes) {
      const std::vector<std::string>& pictures = findSceneClass(name)->pictures;
      if (std::find(pictures.begin(), pictures.end(), picture) != pictures.end()) return true;
    }
    return false;
  };
  std::string streetOnly, kitchenOnly;
  for (const std::string& picture : findSceneClass("SelScene")->pictures)
    if (streetOnly.empty() && !listed({"FryScene", "FryScene2", "LoadingScene"}, picture))
      streetOnly = picture;
  for (const std::string& picture : findSceneClass("FryScene")->pictures)
    if (kitchenOnly.empty() && !listed({"SelScene", "LoadingScene"}, picture))
      kitchenOnly = picture;
  ASSERT_FALSE(streetOnly.empty());
  ASSERT_FALSE(kitchenOnly.empty());
  ASSERT_TRUE(cached(kitchenOnly));
  ASSERT_FALSE(cached(streetOnly));

  const size_t before = textures().callerDecodes();
  SceneMgr->enterScene("SelScene");
  bool both = false;
  ASSERT_TRUE(game.stepUntil([&] {
    both = both || (cached(streetOnly) && cached(kitchenOnly));
    return game.sceneName() == "SelScene" && !engine::Director::instance().incomingScene();
  }));
  EXPECT_FALSE(both) << streetOnly << " was loaded while " << kitchenOnly << " was held";
  EXPECT_TRUE(cached(streetOnly));
  EXPECT_EQ(textures().callerDecodes(), before);
}

// Every picture a scene class lists is in the art tree, and a chain of scenes that lead to
// one another is followed once.
TEST_F(ScenePictures, ListedPicturesExistAndALoopOfLeadsEnds) {
  registerAllScenes();
  for (const char* name : {"LoadingScene", "StartScene", "MainScene", "LogoScene", "SelScene",
                           "FryScene", "FryScene2", "SushiScene", "SushiScene2", "NoodleScene",
                           "DumplingScene", "DumplingScene2", "DumplingScene3"}) {
    const SceneClass* sceneClass = findSceneClass(name);
    ASSERT_NE(sceneClass, nullptr) << name;
    EXPECT_FALSE(sceneClass->pictures.empty()) << name;
    for (const std::string& picture : sceneClass->pictures)
      EXPECT_FALSE(
          engine::FileUtils::instance().fullPathForFilename(zq::getPicPath(picture)).empty())
          << name << ": " << picture;
  }
  const auto loopScene = [](const std::string& name, const std::string& next,
                            const std::string& picture) {
    return SceneClass{name,
                      [name](const SceneEntry&) -> engine::ScenePtr {
                        auto scene = std::make_shared<GameScene>();
                        scene->setName(name);
                        return scene;
                      },
                      nullptr,
                      nullptr,
                      true,
                      {picture},
                      {next}};
  };
  registerScene(loopScene("LoopA", "LoopB", "cook_xzyx/2cook_xzyz_02.png"));
  registerScene(loopScene("LoopB", "LoopA", "cook_xzyx/2cook_xzyz_03.png"));
  enter("LoopA");
  EXPECT_TRUE(cached("cook_xzyx/2cook_xzyz_02.png"));
  EXPECT_TRUE(cached("cook_xzyx/2cook_xzyz_03.png")) << "LoopB's, through the lead";
}

}  // namespace
