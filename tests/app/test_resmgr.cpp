// The scene resource loader: stage order, one completion per request, unloading.
#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "src/app/AppMgr.h"
#include "src/app/common/CommonPath.h"
#include "src/app/elements/ResMgr.h"
#include "tests/support/GameDriver.h"

using nlohmann::json;
using testsupport::GameDriver;

namespace {

class ResMgrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    res_ =
        std::filesystem::temp_directory_path() / ("snack_resmgr_res_" + std::to_string(getpid()));
    std::filesystem::remove_all(res_);
    bones_ = testsupport::addFixtureArmatures(res_, {"r/a", "r/b", "r/c"});
    GameDriver::Options options;
    options.extraSearchPaths = {res_.string()};
    game_ = std::make_unique<GameDriver>(options);
    game_->boot();
  }
  void TearDown() override {
    game_.reset();
    std::filesystem::remove_all(res_);
  }
  bool registered(const std::string& file) const {
    return BoneMgr->isRegistered(zq::getPicPath(file));
  }

  std::filesystem::path res_;
  std::vector<std::string> bones_;
  std::unique_ptr<GameDriver> game_;
};

TEST_F(ResMgrTest, EmptyRequestCompletesInsideTheCall) {
  int done = 0;
  ResMgr->addSceneRes({}, {}, [&] { ++done; });
  EXPECT_EQ(done, 1);
}

TEST_F(ResMgrTest, ArmatureFilesStartOnlyAfterTheLastSheet) {
  // Frames an armature file alone takes to load.
  int alone = 0, aloneFrames = 0;
  ResMgr->addSceneRes({bones_[0]}, {}, [&] { ++alone; });
  while (alone == 0 && aloneFrames < 30) {
    game_->step();
    ++aloneFrames;
  }
  ASSERT_EQ(alone, 1);

  // Sheet then armature file: the file is not in before the sheet, and it takes its own full
  // load time after the sheet is in.
  int done = 0, frame = 0, sheetFrame = -1;
  const std::string sheet = zq::getPicPath("r/c/duck0.plist");
  ResMgr->addSceneRes({bones_[1]}, {"r/c/duck0"}, [&] { ++done; });
  while (done == 0 && frame < 60) {
    game_->step();
    ++frame;
    if (sheetFrame < 0 && engine::SpriteFrameCache::instance().isSheetLoaded(sheet))
      sheetFrame = frame;
    if (sheetFrame < 0) {
      EXPECT_FALSE(registered(bones_[1])) << "frame " << frame;
    }
  }
  ASSERT_EQ(done, 1);
  ASSERT_GT(sheetFrame, 0);
  EXPECT_GE(frame - sheetFrame, aloneFrames);
  EXPECT_TRUE(registered(bones_[1]));
  game_->step(5);
  EXPECT_EQ(done, 1);
}

TEST_F(ResMgrTest, CompletionComesOnceAfterTheLastFileOfEachOverlappingRequest) {
  int first = 0, second = 0;
  bool earlyFirst = false;
  ResMgr->addSceneRes(bones_, {}, [&] {
    ++first;
    for (const std::string& b : bones_) earlyFirst |= !registered(b);
  });
  game_->step();
  ResMgr->addSceneRes({bones_[2], "r/missing.ExportJson"}, {"r/missing"}, [&] { ++second; });
  game_->step(6);
  EXPECT_EQ(first, 1);
  EXPECT_FALSE(earlyFirst) << "completed before its last file";
  EXPECT_EQ(second, 1) << "a request with missing files still completes, once";
}

TEST_F(ResMgrTest, RemoveSceneResUnloadsWhatTheClassListsAndNothingWithoutLists) {
  SceneClass listed{"Listed", nullptr,
                    [this](const json&) { return std::vector<std::string>{bones_[0]}; },
                    [](const json&) { return std::vector<std::string>{"r/b/duck0"}; }};
  SceneClass bare{"Bare", nullptr, nullptr, nullptr};
  int done = 0;
  ResMgr->addSceneRes({bones_[0]}, {"r/b/duck0"}, [&] { ++done; });
  // A fresh process loads the sheet, its texture, the armature file and the sheet it names
  // in turn, one completion round a frame.
  for (int i = 0; i < 20 && done == 0; ++i) game_->step();
  ASSERT_EQ(done, 1);
  const std::string sheet = zq::getPicPath("r/b/duck0.plist");
  ResMgr->removeSceneRes(bare);
  EXPECT_TRUE(registered(bones_[0]));
  EXPECT_TRUE(engine::SpriteFrameCache::instance().isSheetLoaded(sheet));
  ResMgr->removeSceneRes(listed, json::array());
  EXPECT_FALSE(registered(bones_[0]));
  EXPECT_FALSE(engine::SpriteFrameCache::instance().isSheetLoaded(sheet));
}

}  // namespace

namespace {

TEST_F(ResMgrTest, ASheetIsCutFromTheImageOfItsOwnBaseName) {
  // The sheet names "duck0.png" inside, and one lies beside it: the loader still takes the
  // image named by the sheet's base name, and unloading drops that image.
  const auto folder = res_ / "phone_en_pic" / "r" / "s";
  std::filesystem::create_directories(folder);
  const auto from = res_ / "phone_en_pic" / "r" / "a";
  std::filesystem::copy_file(from / "duck0.plist", folder / "skin.plist");
  std::filesystem::copy_file(from / "duck0.png", folder / "skin.png");
  std::filesystem::copy_file(from / "duck0.png", folder / "duck0.png");
  engine::SpriteFrameCache::instance().removeAll();  // frames of the same names from earlier tests
  int done = 0;
  ResMgr->addSceneRes({}, {"r/s/skin"}, [&] { ++done; });
  for (int i = 0; i < 10 && done == 0; ++i) game_->step();
  ASSERT_EQ(done, 1);
  const std::string sheet = zq::getPicPath("r/s/skin.plist");
  ASSERT_TRUE(engine::SpriteFrameCache::instance().isSheetLoaded(sheet));
  engine::TexturePtr image =
      engine::TextureCache::instance().textureForKey(zq::getPicPath("r/s/skin.png"));
  ASSERT_TRUE(image);
  engine::SpriteFramePtr body =
      engine::SpriteFrameCache::instance().spriteFrameByName("duck_body.png");
  ASSERT_TRUE(body);
  EXPECT_EQ(body->texture, image);
  SceneClass skinned{"Skinned", nullptr, nullptr,
                     [](const json&) { return std::vector<std::string>{"r/s/skin"}; }};
  ResMgr->removeSceneRes(skinned, json::array());
  EXPECT_FALSE(engine::SpriteFrameCache::instance().isSheetLoaded(sheet));
}

}  // namespace
