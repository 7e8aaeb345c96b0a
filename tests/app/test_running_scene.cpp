// Calls from a scene's objects into their own scene, and the work that belongs to a scene
// (a delay on a child node, a scene change, a load completion) once Home was pressed.
#include <gtest/gtest.h>
#include <unistd.h>

#include "src/app/elements/ResMgr.h"
#include "src/app/elements/RunningScene.h"
#include "src/app/elements/SceneMgr.h"
#include "src/app/tips/HomeBtn.h"
#include "tests/support/GameDriver.h"

using nlohmann::json;
using testsupport::GameDriver;

namespace {

// What the probe kitchen offers its objects.
struct KitchenCalls {
  virtual ~KitchenCalls() = default;
  virtual void served() = 0;
};

class ProbeKitchen : public GameScene, public KitchenCalls {
 public:
  ProbeKitchen() { setName("ProbeKitchen"); }
  void served() override { ++servings; }
  int servings = 0;
};

SceneClass probeClass(const std::string& name, std::function<engine::ScenePtr()> make,
                      std::vector<std::string> bones = {}) {
  SceneClass sceneClass{name, [make](const SceneEntry&) { return make(); }, nullptr, nullptr};
  if (!bones.empty()) sceneClass.boneList = [bones](const json&) { return bones; };
  return sceneClass;
}

class RunningSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    acted_ = 0;
    res_ = std::filesystem::temp_directory_path() /
           ("snack_running_scene_res_" + std::to_string(getpid()));
    std::filesystem::remove_all(res_);
    bones_ = testsupport::addFixtureArmatures(res_, {"probe/kitchen2"});
    registerScene(probeClass("ProbeKitchen", [] { return std::make_shared<ProbeKitchen>(); }));
    registerScene(probeClass("ProbeNext", [this] {
      ++acted_;
      auto scene = std::make_shared<GameScene>();
      scene->setName("ProbeNext");
      return scene;
    }));
    GameDriver::Options options;
    options.extraSearchPaths = {res_.string()};
    game_ = std::make_unique<GameDriver>(options);
    game_->boot();
    ASSERT_TRUE(game_->waitForScene("StartScene"));
    SceneMgr->enterScenes({SceneEntry{"ProbeKitchen", json::array(), "", 0, nullptr}}, false);
    ASSERT_TRUE(game_->waitForScene("ProbeKitchen"));
    kitchen_ = std::dynamic_pointer_cast<ProbeKitchen>(game_->scene());
    ASSERT_TRUE(kitchen_);
    object_ = engine::Node::create();
    kitchen_->addChild(object_);
  }
  void TearDown() override {
    object_.reset();
    kitchen_.reset();
    game_.reset();
    std::filesystem::remove_all(res_);
  }

  std::filesystem::path res_;
  std::vector<std::string> bones_;
  std::unique_ptr<GameDriver> game_;
  std::shared_ptr<ProbeKitchen> kitchen_;
  engine::NodePtr object_;
  // How often the work under test acted (the next scene built counts as its change).
  int acted_ = 0;
};

TEST_F(RunningSceneTest, ObjectsReachTheInterfaceOfTheirOwnStageScene) {
  snack::callScene<KitchenCalls>(object_.get(), [](KitchenCalls& s) { s.served(); });
  EXPECT_EQ(kitchen_->servings, 1);
  EXPECT_EQ(snack::sceneOf<KitchenCalls>(object_.get()), kitchen_.get());

  // A scene that does not offer the interface: one error line, nothing called.
  game_->clearLog();
  auto plain = engine::Scene::create();
  plain->setName("Plain");
  auto stranger = engine::Node::create();
  plain->addChild(stranger);
  game_->run(plain);
  snack::callScene<KitchenCalls>(stranger.get(), [](KitchenCalls& s) { s.served(); });
  ASSERT_EQ(game_->logLines().size(), 1u);
  EXPECT_TRUE(game_->logContains("\"Plain\" does not offer")) << game_->logLines()[0];
  EXPECT_TRUE(game_->logContains("KitchenCalls")) << game_->logLines()[0];

  // The kitchen is no longer on stage: its object reaches nothing, silently.
  game_->clearLog();
  EXPECT_EQ(snack::sceneOf<KitchenCalls>(object_.get()), nullptr);
  EXPECT_EQ(snack::sceneOf<KitchenCalls>(engine::Node::create().get()), nullptr);
  EXPECT_TRUE(game_->logLines().empty());
  EXPECT_EQ(kitchen_->servings, 1);
}

// Each kind of work that belongs to the kitchen, started just before the child taps Home
// (or not): it acts without Home and does nothing after it.
TEST_F(RunningSceneTest, WorkOfTheKitchenDoesNothingOnceHomeWasPressed) {
  struct Case {
    const char* what;
    std::function<void(engine::Node* object)> start;
  };
  const Case cases[] = {
      {"a delay on a child node",
       [this](engine::Node* object) { snack::stageDelay(object, 0, [this] { ++acted_; }); }},
      {"a scheduled scene change",
       [](engine::Node* object) {
         object->scheduleOnce([object] { snack::enterSceneFrom(object, "ProbeNext"); }, 0);
       }},
      {"a completed load",
       [this](engine::Node* object) {
         ::ResMgr->addSceneRes(bones_, {}, snack::whileOnStage(object, [this] { ++acted_; }));
       }},
  };
  for (bool home : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (home ? " after Home" : " without Home"));
      TearDown();
      SetUp();
      c.start(object_.get());
      if (home) {
        HomeBtn::goHome("StartScene");
        EXPECT_TRUE(game_->waitForScene("StartScene", 15));
      }
      // Long enough for a change through the loading scene to build its scene.
      game_->advance(5);
      EXPECT_EQ(acted_, home ? 0 : 1);
      if (home) {
        EXPECT_EQ(game_->sceneName(), "StartScene");
      }
    }
  }
}

// A scene the director replaces straight away (a stage change inside a dish) is being left
// from the request on; the scene coming in is not.
TEST_F(RunningSceneTest, DirectReplacementLeavesTheOutgoingSceneAtOnce) {
  auto next = std::make_shared<ProbeKitchen>();
  auto nextObject = engine::Node::create();
  next->addChild(nextObject);
  engine::Director::instance().replaceScene(next);
  EXPECT_TRUE(SceneMgr->isLeaving(kitchen_.get()));
  EXPECT_EQ(snack::sceneOf<KitchenCalls>(object_.get()), nullptr);
  game_->step();
  EXPECT_EQ(snack::sceneOf<KitchenCalls>(nextObject.get()), next.get());
  EXPECT_EQ(snack::sceneOf<KitchenCalls>(object_.get()), nullptr);
}

}  // namespace

namespace {

// Without the game's managers (an object tested on its own scene) the director alone tells
// whether the scene is on stage.
TEST(RunningSceneAlone, ObjectsReachTheirSceneWithoutASceneManager) {
  testsupport::Driver driver;
  ASSERT_EQ(SceneMgr, nullptr);
  auto kitchen = std::make_shared<ProbeKitchen>();
  auto object = engine::Node::create();
  kitchen->addChild(object);
  EXPECT_EQ(snack::sceneOf<KitchenCalls>(object.get()), nullptr) << "not on stage yet";
  driver.run(kitchen);
  snack::callScene<KitchenCalls>(object.get(), [](KitchenCalls& s) { s.served(); });
  EXPECT_EQ(kitchen->servings, 1);
  driver.director().replaceScene(engine::Scene::create());
  EXPECT_EQ(snack::sceneOf<KitchenCalls>(object.get()), nullptr) << "being replaced";
}

}  // namespace
