// The example armature on a stage: it animates under the director's frame step, its
// frame event arrives once per play, and a screenshot of it is kept for people to see.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/assets/FileUtils.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlBackend.h"
#include "engine/scene/ColorLayer.h"
#include "tests/support/Driver.h"
#include "tests/support/TestPaths.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

struct DuckStage {
  FileUtils files;
  TextureCache textures{files};
  SpriteFrameCache frames{textures, files};
  ArmatureDataManager registry{frames, files};
  testsupport::Driver driver;
  ScenePtr scene = Scene::create();
  ArmaturePtr duck;

  DuckStage() {
    files.setResourceRoot((fs::path(testsupport::fixturesDir()) / "armature").string());
    EXPECT_TRUE(registry.addArmatureFileInfo("duck.ExportJson"));
    duck = Armature::create("duck", registry);
    auto bg = ColorLayer::create(Color4B{235, 240, 250, 255});
    scene->addChild(bg, -1);
    if (duck) {
      duck->setPosition(100, 8);
      duck->setScale(0.8f);
      scene->addChild(duck);
    }
    driver.run(scene);
  }
};

// Where each bone sprite stands in the world.
std::vector<Vec2> spritePositions(Armature& a) {
  std::vector<Vec2> out;
  for (const auto& child : a.children()) out.push_back(child->nodeToWorldTransform().apply({0, 0}));
  return out;
}

}  // namespace

TEST(ArmatureShowcase, ExampleAnimatesCountsItsFrameEventAndIsPhotographed) {
  DuckStage s;
  ASSERT_TRUE(s.duck);
  int quacks = 0, completes = 0;
  s.duck->setFrameEventCallback([&](ArmatureBone&, const std::string& event, int, int) {
    if (event == "quack") ++quacks;
  });
  s.duck->setMovementEventCallback(
      [&](Armature& a, MovementEventType type, const std::string& name) {
        if (type != MovementEventType::Complete || name != "quack") return;
        // Play it again from the completion, three plays in all.
        if (++completes < 3) a.animation().play("quack");
      });

  s.duck->animation().play("idle");
  auto before = spritePositions(*s.duck);
  s.driver.step(15);
  EXPECT_NE(spritePositions(*s.duck), before) << "the idle movement moves the bones";
  EXPECT_EQ(quacks, 0) << "the idle movement has no frame event";

  s.duck->animation().play("quack");
  s.driver.advance(3.0f);
  EXPECT_EQ(completes, 3);
  EXPECT_EQ(quacks, 3) << "one frame event per play of the one-shot movement";

  // Mid-quack, on a 200 x 100 stage shown at 3x, for the record.
  s.duck->animation().play("quack");
  s.driver.step(8);
  OffscreenBackend backend(600, 300);
  Renderer renderer(backend, {200, 100});
  renderer.beginFrame(Color4B{0, 0, 0, 255});
  Director::instance().drawScene(renderer);
  fs::create_directories(testsupport::outDir());
  std::string shot = (fs::path(testsupport::outDir()) / "armature-duck.png").string();
  renderer.endFrame(shot);
  EXPECT_TRUE(fs::exists(shot));

  // The duck's own pixels differ from the background around its body.
  const Rect own = s.duck->contentRect();
  Vec2 p = renderer.worldToPixel(
      s.duck->convertToWorldSpace({own.midX(), own.minY() + own.size.height / 4}));
  Color4B body = backend.pixel(int(p.x), int(p.y));
  Color4B corner = backend.pixel(5, 5);
  EXPECT_NE(body, corner);
}
