// The scene manager: when the loading scene comes first, the release of the scenes left
// behind, enterNext, enterSel, overlapping changes and failed loads.
#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/assets/FileUtils.h"
#include "engine/assets/TextureCache.h"
#include "src/app/AppMgr.h"
#include "src/app/common/Common.h"
#include "src/app/common/CommonPath.h"
#include "src/app/elements/SceneMgr.h"
#include "src/app/scenes/LoadingScene.h"
#include "tests/support/GameDriver.h"

using nlohmann::json;
using testsupport::GameDriver;

namespace {

// Which probe scenes entered the stage, in order, and when.
struct EnterRecord {
  std::string name;
  double time;
};
std::vector<EnterRecord>& enterLog() {
  static std::vector<EnterRecord> log;
  return log;
}

// A scene with one child, that notes each time it enters the stage.
class ProbeScene : public GameScene {
 public:
  explicit ProbeScene(const std::string& nodeName) {
    setName(nodeName);
    addChild(engine::Node::create(), 0, "content");
  }
  void onEnter() override {
    GameScene::onEnter();
    enterLog().push_back({name(), engine::Director::instance().totalTime()});
  }
};

void registerProbe(const std::string& name, std::vector<std::string> bones = {},
                   std::vector<std::string> plists = {}, std::string nodeName = "") {
  if (nodeName.empty()) nodeName = name;
  SceneClass sceneClass{name,
                        [nodeName](const SceneEntry&) -> engine::ScenePtr {
                          return std::make_shared<ProbeScene>(nodeName);
                        },
                        nullptr, nullptr};
  if (!bones.empty()) sceneClass.boneList = [bones](const json&) { return bones; };
  if (!plists.empty()) sceneClass.plistList = [plists](const json&) { return plists; };
  registerScene(sceneClass);
}

SceneEntry entry(const std::string& name, const std::string& transition = "", float seconds = 0) {
  SceneEntry e;
  e.name = name;
  e.transition = transition;
  e.seconds = seconds;
  return e;
}

class SceneMgrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    enterLog().clear();
    res_ =
        std::filesystem::temp_directory_path() / ("snack_scenemgr_res_" + std::to_string(getpid()));
    std::filesystem::remove_all(res_);
    bones_ = testsupport::addFixtureArmatures(res_, {"probe/a", "probe/b", "probe/c"});
    registerProbe("ProbeA", {bones_[0]});
    registerProbe("ProbeB", {bones_[1]});
    registerProbe("ProbePlain");
    GameDriver::Options options;
    options.extraSearchPaths = {res_.string()};
    game_ = std::make_unique<GameDriver>(options);
    game_->boot();
    ASSERT_TRUE(game_->waitForScene("StartScene"));
  }
  void TearDown() override {
    game_.reset();
    std::filesystem::remove_all(res_);
  }
  // The running scene as the manager tells it apart: its fullname, else its node name.
  std::string runningKind() const {
    auto* scene = dynamic_cast<GameScene*>(engine::Director::instance().runningScene().get());
    if (scene && !scene->fullname.empty()) return scene->fullname;
    return game_->sceneName();
  }
  // Steps until the running scene changes (at most `frames` frames); returns its kind.
  std::string nextScene(int frames = 120) {
    const engine::Scene* before = engine::Director::instance().runningScene().get();
    for (int i = 0; i < frames && engine::Director::instance().runningScene().get() == before; ++i)
      game_->step();
    return runningKind();
  }
  std::vector<std::string> entered() const {
    std::vector<std::string> names;
    for (const auto& r : enterLog()) names.push_back(r.name);
    return names;
  }

  std::filesystem::path res_;
  std::vector<std::string> bones_;
  std::unique_ptr<GameDriver> game_;
};

TEST_F(SceneMgrTest, LoadingSceneComesFirstExceptFromItselfOrWhenNotWanted) {
  // From a game scene without a short name (the title stand-in): through the loading scene.
  SceneMgr->enterScene("ProbeA");
  EXPECT_EQ(nextScene(), "LoadingScene");
  // The loading scene's own request enters the list directly.
  game_->advance(3.2f);
  EXPECT_EQ(runningKind(), "ProbeA");
  // With the flag off: directly.
  SceneMgr->enterScenes({entry("ProbeB")}, false);
  EXPECT_EQ(nextScene(), "ProbeB");
  // From a scene made directly by the engine, which has no short name: through loading.
  game_->run(engine::Scene::create());
  SceneMgr->enterScene("ProbeA");
  EXPECT_EQ(nextScene(), "LoadingScene");
  EXPECT_EQ(entered(), (std::vector<std::string>{"ProbeA", "ProbeB"}));
}

TEST_F(SceneMgrTest, LeftScenesAreReleasedAfterTheTransitionPlusAFewHundredthsOfASecond) {
  struct Case {
    const char* transition;
    float seconds;
    double delay;
  };
  const Case cases[] = {{"", 0, 0.05}, {"FADEDOWN", 1, 1.05}, {"MOVEINB", 0.5f, 0.55}};
  for (const Case& c : cases) {
    SceneMgr->enterScenes({entry("ProbeA")}, false);
    ASSERT_EQ(nextScene(), "ProbeA");
    game_->advance(0.2f);
    engine::ScenePtr left = engine::Director::instance().runningScene();
    enterLog().clear();
    SceneMgr->enterScenes({entry("ProbePlain", c.transition, c.seconds)}, false);
    while (enterLog().empty()) game_->step();
    const double entered = enterLog().back().time;
    while (left->childByName("content") != nullptr &&
           engine::Director::instance().totalTime() < entered + 3)
      game_->step();
    const double released = engine::Director::instance().totalTime() - entered;
    EXPECT_GE(released, c.delay - 1e-6) << c.transition;
    EXPECT_LE(released, c.delay + 2.5 / 60) << c.transition;
    for (const auto& held : SceneMgr->removeScenes) EXPECT_NE(held.scene, left) << c.transition;
  }
}

TEST_F(SceneMgrTest, SceneNamedLikeTheRunningOneIsReleasedOnlyByALaterChange) {
  registerProbe("Twin1", {}, {}, "Twin");
  registerProbe("Twin2", {}, {}, "Twin");
  SceneMgr->enterScenes({entry("Twin1")}, false);
  game_->step(3);
  engine::ScenePtr first = engine::Director::instance().runningScene();
  SceneMgr->enterScenes({entry("Twin2")}, false);
  game_->advance(0.5f);
  EXPECT_NE(first->childByName("content"), nullptr);
  ASSERT_EQ(SceneMgr->removeScenes.size(), 1u);
  EXPECT_EQ(SceneMgr->removeScenes[0].scene, first);
  SceneMgr->enterScenes({entry("ProbePlain")}, false);
  game_->advance(0.5f);
  EXPECT_EQ(first->childByName("content"), nullptr);
  EXPECT_TRUE(SceneMgr->removeScenes.empty());
}

// A change that begins while the previous change's release is still pending cancels that
// release: the scene left behind stays waiting and goes with the new change's release.
TEST_F(SceneMgrTest, PendingReleaseCancelledByANewChangeHappensAfterTheNewReplacement) {
  SceneMgr->enterScenes({entry("ProbeA")}, false);
  ASSERT_EQ(nextScene(), "ProbeA");
  game_->advance(0.2f);
  engine::ScenePtr left = engine::Director::instance().runningScene();
  enterLog().clear();
  SceneMgr->enterScenes({entry("ProbePlain")}, false);
  while (enterLog().empty()) game_->step();
  // Less than the 0.05-s release delay has passed: ask for the next scene now.
  SceneMgr->enterScenes({entry("ProbeB", "FADEDOWN", 1)}, false);
  while (enterLog().size() < 2) game_->step();
  const double entered = enterLog().back().time;
  ASSERT_NE(left->childByName("content"), nullptr) << "the cancelled release did not run";
  ASSERT_EQ(SceneMgr->removeScenes.size(), 2u);
  EXPECT_EQ(SceneMgr->removeScenes[0].scene, left);
  while (left->childByName("content") != nullptr &&
         engine::Director::instance().totalTime() < entered + 3)
    game_->step();
  EXPECT_NEAR(engine::Director::instance().totalTime() - entered, 1.05, 2.5 / 60);
  EXPECT_TRUE(SceneMgr->removeScenes.empty());
  EXPECT_FALSE(BoneMgr->isRegistered(zq::getPicPath(bones_[0])));
  EXPECT_TRUE(BoneMgr->isRegistered(zq::getPicPath(bones_[1])));
}

TEST_F(SceneMgrTest, EnterNextWalksTheListAndStopsAtItsEnd) {
  SceneMgr->enterScenes({entry("ProbeA"), entry("ProbeB", "FADEDOWN", 1)}, false);
  ASSERT_EQ(nextScene(), "ProbeA");
  EXPECT_TRUE(SceneMgr->isFirstScene());
  EXPECT_FALSE(SceneMgr->isLastScene());
  SceneMgr->enterNext();
  game_->step();
  EXPECT_TRUE(engine::Director::instance().isInTransition()) << "the entry's own transition";
  game_->advance(1.2f);
  EXPECT_EQ(runningKind(), "ProbeB");
  EXPECT_TRUE(SceneMgr->isLastScene());
  SceneMgr->enterNext();
  game_->advance(0.5f);
  EXPECT_EQ(runningKind(), "ProbeB");
  EXPECT_EQ(entered(), (std::vector<std::string>{"ProbeA", "ProbeB"}));
}

TEST_F(SceneMgrTest, EnterSelSendsShowfAfterAskingForTheStreet) {
  game_->host().clear();
  SceneMgr->enterSel();
  const auto commands = game_->hostCommands();
  ASSERT_FALSE(commands.empty());
  EXPECT_EQ(commands.back(), "showf");
  EXPECT_EQ(nextScene(), "LoadingScene");
  game_->advance(3.2f);
  EXPECT_TRUE(game_->waitForScene("SelScene"));
}

// Two changes whose loads overlap: each shows its own scene once, no scene replaces itself,
// and the one left behind is released.
TEST_F(SceneMgrTest, OverlappingChangesEachShowTheirOwnSceneOnce) {
  SceneMgr->enterScenes({entry("ProbeA")}, false);
  game_->step();  // the first change's files are still loading
  SceneMgr->enterScenes({entry("ProbeB")}, false);
  game_->advance(1);
  EXPECT_EQ(entered(), (std::vector<std::string>{"ProbeA", "ProbeB"}));
  EXPECT_EQ(runningKind(), "ProbeB");
  ASSERT_EQ(SceneMgr->existScenes.size(), 1u);
  EXPECT_EQ(SceneMgr->existScenes[0].entry.name, "ProbeB");
  EXPECT_TRUE(SceneMgr->removeScenes.empty());
  EXPECT_FALSE(BoneMgr->isRegistered(zq::getPicPath(bones_[0])))
      << "the files of the scene left behind are unloaded";
  EXPECT_TRUE(BoneMgr->isRegistered(zq::getPicPath(bones_[1])));
}

// A double tap on the title: two requests through the loading scene enter the list once.
TEST_F(SceneMgrTest, DoubleRequestFromTheTitleEntersTheSceneOnce) {
  SceneMgr->enterScene("ProbeA", json::array(), "FADEDOWN", 1);
  SceneMgr->enterScene("ProbeA", json::array(), "FADEDOWN", 1);
  game_->advance(6);
  EXPECT_EQ(entered(), std::vector<std::string>{"ProbeA"});
  EXPECT_EQ(runningKind(), "ProbeA");
}

TEST_F(SceneMgrTest, FailedLoadsStillCompleteTheChange) {
  registerProbe("ProbeMissing", {"nothere/missing.ExportJson"}, {"nothere/sheet"});
  SceneMgr->enterScenes({entry("ProbeMissing")}, false);
  EXPECT_EQ(nextScene(10), "ProbeMissing");
  EXPECT_TRUE(game_->logContains("missing.ExportJson"));
}

TEST_F(SceneMgrTest, PicturesOfAnEarlierVisitAreLoadedDuringTheLoadingSceneAndReleasedAsBefore) {
  const char* const picture = "cook_xzyx/2cook_xzyz_01.png";
  registerScene(SceneClass{"ProbePicture",
                           [picture](const SceneEntry&) -> engine::ScenePtr {
                             auto scene = std::make_shared<ProbeScene>("ProbePicture");
                             scene->addChild(zq::sprite(picture));
                             return scene;
                           },
                           nullptr, nullptr});
  engine::TextureCache& textures = engine::TextureCache::instance();
  const std::string key = textures.keyFor(zq::getPicPath(picture));
  const auto cached = [&] { return textures.textureForKey(key) != nullptr; };
  // Steps through the loading scene's wait; whether the picture was cached half-way.
  const auto cachedDuringLoading = [&](const std::string& name) {
    SceneMgr->enterScene(name);
    EXPECT_EQ(nextScene(), "LoadingScene");
    game_->advance(1.5f);
    const bool during = cached();
    EXPECT_EQ(nextScene(240), name);
    game_->advance(0.5f);
    return during;
  };
  EXPECT_FALSE(cachedDuringLoading("ProbePicture")) << "a first visit has nothing to load ahead";
  EXPECT_TRUE(cached());
  // Left: its picture is purged after the release, as ever.
  EXPECT_FALSE(cachedDuringLoading("ProbePlain"));
  EXPECT_FALSE(cached());
  EXPECT_TRUE(cachedDuringLoading("ProbePicture")) << "the second visit finds it loaded";
  EXPECT_FALSE(cachedDuringLoading("ProbePlain"));
  EXPECT_FALSE(cached()) << "what was loaded ahead goes when its scene is left";
  EXPECT_EQ(entered(),
            (std::vector<std::string>{"ProbePicture", "ProbePlain", "ProbePicture", "ProbePlain"}));
}

TEST_F(SceneMgrTest, MissingSceneAtTheIndexPrintsRunningSceneNil) {
  SceneMgr->replaceWithIndex(5, entry("ProbeA"));
  EXPECT_TRUE(game_->logContains("running scene nil"));
  EXPECT_EQ(game_->sceneName(), "StartScene");
}

}  // namespace
