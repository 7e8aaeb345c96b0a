// A change through the loading scene, timed on the virtual clock: the 3-s wait, the files
// of the requested scene loading only after it (and after the loading scene's own file is
// unloaded), the dots stopping when the list is requested, the requested transition and the
// release of the loading scene after the replacement.
#include <gtest/gtest.h>
#include <unistd.h>

#include "src/app/AppMgr.h"
#include "src/app/common/Common.h"
#include "src/app/common/CommonPath.h"
#include "src/app/elements/CreateArmatureEx.h"
#include "src/app/elements/SceneMgr.h"
#include "src/app/scenes/LoadingScene.h"
#include "tests/support/GameDriver.h"

using nlohmann::json;
using testsupport::GameDriver;

namespace {

const char* const kLoadingFile = "loading/Game_glimtrove_loading/Game_glimtrove_loading.ExportJson";

class Target : public GameScene {
 public:
  Target() {
    setName("Target");
    addChild(engine::Node::create());
  }
};

class LoadingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    res_ =
        std::filesystem::temp_directory_path() / ("snack_loading_res_" + std::to_string(getpid()));
    std::filesystem::remove_all(res_);
    targetFile_ = testsupport::addFixtureArmatures(res_, {"target"})[0];
    std::vector<std::string> bones = {targetFile_};
    registerScene(SceneClass{
        "Target", [](const SceneEntry&) -> engine::ScenePtr { return std::make_shared<Target>(); },
        [bones](const json&) { return bones; }, nullptr});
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
  bool registered(const std::string& file) const {
    return BoneMgr->isRegistered(zq::getPicPath(file));
  }
  double now() const { return engine::Director::instance().totalTime(); }

  std::filesystem::path res_;
  std::string targetFile_;
  std::unique_ptr<GameDriver> game_;
};

TEST_F(LoadingTest, ChangeThroughTheLoadingSceneFollowsItsTimings) {
  engine::Director& director = engine::Director::instance();
  SceneMgr->enterScene("Target", json::array({"dish"}), "FADEDOWN", 1);

  // The loading scene replaces the title at once, without a transition.
  std::shared_ptr<LoadingScene> loading;
  for (int i = 0; i < 30 && !loading; ++i) {
    game_->step();
    loading = std::dynamic_pointer_cast<LoadingScene>(director.runningScene());
  }
  ASSERT_NE(loading, nullptr);
  EXPECT_FALSE(director.isInTransition());
  EXPECT_EQ(loading->fullname, "LoadingScene");
  ASSERT_EQ(loading->args.size(), 1u);
  EXPECT_EQ(loading->args[0].name, "Target");
  EXPECT_EQ(loading->args[0].args, json::array({"dish"}));
  EXPECT_TRUE(registered(kLoadingFile));
  const double shown = now();

  // The dots jump while the scene waits; the requested files are not touched yet.
  ASSERT_EQ(loading->loadingTable.size(), 3u);
  const engine::NodePtr dot = loading->loadingTable[0];
  const float rest = dot->position().y;
  float highest = rest;
  while (now() < shown + LoadingScene::START_LOAD_TIME - 2.0 / 60) {
    game_->step();
    highest = std::max(highest, dot->position().y);
    ASSERT_FALSE(registered(targetFile_)) << "at " << now() - shown << " s";
    ASSERT_EQ(director.runningScene(), loading);
  }
  EXPECT_GT(highest, rest + 20) << "the dots jump about 28 units";

  // After the wait the list is asked for: the loading scene's own file goes first, its dot
  // loop stops (the armature keeps playing), then the requested files load.
  bool sawUnloadBeforeLoad = false;
  while (!registered(targetFile_) && now() < shown + 5) {
    game_->step();
    if (!registered(kLoadingFile) && !registered(targetFile_)) sawUnloadBeforeLoad = true;
  }
  const double requested = now() - shown;
  EXPECT_GE(requested, LoadingScene::START_LOAD_TIME);
  EXPECT_TRUE(sawUnloadBeforeLoad);
  EXPECT_EQ(loading->numberOfRunningActions(), 0) << "the dot loop and the wait are stopped";
  EXPECT_TRUE(loading->armature->getCurrentMovementID() == "glimtrove_loading01");

  // The requested scene comes in with its own transition; the loading scene is released
  // 1.05 s after the replacement.
  while (director.incomingScene() == nullptr && now() < shown + 6) game_->step();
  ASSERT_TRUE(director.isInTransition() || director.incomingScene() != nullptr);
  game_->step();
  const double replaced = now();
  const size_t before = loading->children().size();
  EXPECT_GT(before, 0u);
  while (!loading->children().empty() && now() < replaced + 3) game_->step();
  EXPECT_NEAR(now() - replaced, 1.05, 2.5 / 60);
  EXPECT_EQ(game_->sceneName(), "Target");
}

}  // namespace

TEST_F(LoadingTest, LoadingScenesMadeInDifferentSecondsDifferInNameNotInFullname) {
  const auto first = LoadingScene::create(SceneEntry{"LoadingScene", json::array(), "", 0});
  game_->advance(1.0f);
  const auto second = LoadingScene::create(SceneEntry{"LoadingScene", json::array(), "", 0});
  const auto same = LoadingScene::create(SceneEntry{"LoadingScene", json::array(), "", 0});
  EXPECT_EQ(first->fullname, "LoadingScene");
  EXPECT_EQ(second->fullname, "LoadingScene");
  EXPECT_NE(first->name(), second->name());
  EXPECT_EQ(second->name(), same->name()) << "made in the same second";
  EXPECT_EQ(first->name().rfind("LoadingScene", 0), 0u);
}

// The layout of the loading scene on a 1136 x 640 screen: background in the centre, the
// bottom picture, three dots to its right and the armature above them.
TEST_F(LoadingTest, LayoutPlacesThePicturesDotsAndArmature) {
  const engine::Size win = engine::Director::instance().winSize();
  const float cx = win.width / 2, cy = win.height / 2, h = win.height;
  const auto scene = LoadingScene::create(SceneEntry{"LoadingScene", json::array(), "", 0});
  auto pictureKey = [](const engine::NodePtr& node) -> std::string {
    auto picture = std::dynamic_pointer_cast<zq::PictureNode>(node);
    if (!picture || !picture->sprite || !picture->sprite->texture()) return "";
    return picture->sprite->texture()->key();
  };
  auto endsWith = [](const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
  };

  struct Expect {
    engine::NodePtr node;
    const char* file;
    float x, y;
  };
  ASSERT_EQ(scene->loadingTable.size(), 3u);
  const Expect expects[] = {
      {scene->bg, "loading/loading_1.png", cx, cy},
      {scene->star1, "loading/loading_2.png", cx, 0.12f * h},
      {scene->loadingTable[0], "loading/loading_bg_2.png", cx + 170, 0.1f * h},
      {scene->loadingTable[1], "loading/loading_bg_3.png", cx + 190, 0.1f * h},
      {scene->loadingTable[2], "loading/loading_bg_4.png", cx + 210, 0.1f * h},
  };
  for (const Expect& e : expects) {
    ASSERT_NE(e.node, nullptr) << e.file;
    EXPECT_EQ(e.node->parent(), scene.get()) << e.file;
    EXPECT_TRUE(endsWith(pictureKey(e.node), e.file)) << pictureKey(e.node) << " for " << e.file;
    EXPECT_FLOAT_EQ(e.node->position().x, e.x) << e.file;
    EXPECT_FLOAT_EQ(e.node->position().y, e.y) << e.file;
  }
  ASSERT_NE(scene->armature, nullptr);
  EXPECT_EQ(scene->armature->parent(), scene.get());
  EXPECT_FLOAT_EQ(scene->armature->position().x, cx);
  EXPECT_FLOAT_EQ(scene->armature->position().y, cy - 20);
  EXPECT_EQ(scene->armature->localZOrder(), 3);
  EXPECT_FLOAT_EQ(scene->armature->getScale(), 0.9f);
}
