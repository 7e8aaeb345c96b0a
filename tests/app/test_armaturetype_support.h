// Shared set-up of the armature-type tests: a headless driver with a running scene, the
// "critter" fixture armature registered in the shared registry, sound files under a
// temporary resource folder and the game's audio on the recording back-end.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/armature/ArmatureDataManager.h"
#include "engine/assets/FileUtils.h"
#include "engine/audio/Audio.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Math.h"
#include "engine/scene/Node.h"
#include "src/app/common/CommonSound.h"
#include "tests/support/Driver.h"
#include "tests/support/TestPaths.h"

namespace armtest {

namespace fs = std::filesystem;

// The fixture armature's file, by absolute path.
inline std::string critterFile() {
  return (fs::path(testsupport::fixturesDir()) / "armature_types" / "critter.ExportJson").string();
}

class ArmatureTypeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() /
           ("snack-armtype-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::path audioFixtures = fs::path(testsupport::fixturesDir()) / "audio";
    for (const char* sound :
         {"common/click1.ogg", "common/click2.ogg", "cook_yx/xzyx_bg.ogg", "test/react.ogg"}) {
      fs::path target = root / "music_en" / sound;
      fs::create_directories(target.parent_path());
      fs::copy_file(audioFixtures / "tone.ogg", target);
    }
    previousPaths = engine::FileUtils::instance().searchPaths();
    engine::FileUtils::instance().addSearchPath(root.string(), true);
    backend = std::make_shared<engine::RecordingAudioBackend>();
    zq::setAudio(std::make_shared<engine::Audio>(backend));
    ASSERT_TRUE(engine::ArmatureDataManager::instance().addArmatureFileInfo(critterFile()));
    scene = engine::Scene::create();
    driver.run(scene);
  }
  void TearDown() override {
    engine::ArmatureDataManager::instance().removeArmatureFileInfo(critterFile());
    zq::setAudio(nullptr);
    engine::FileUtils::instance().setSearchPaths(previousPaths);
    std::error_code ec;
    fs::remove_all(root, ec);
  }

  // Steps frames and lets loaded sounds start.
  void step(int frames = 1) {
    driver.step(frames);
    zq::audio().update();
  }
  // Effects started so far (their file names, without the folder).
  std::vector<std::string> effectsPlayed() const {
    return played(engine::AudioRecord::What::PlayEffect);
  }
  std::vector<std::string> musicPlayed() const {
    return played(engine::AudioRecord::What::PlayMusic);
  }
  std::vector<std::string> played(engine::AudioRecord::What what) const {
    std::vector<std::string> out;
    for (const auto& r : backend->records())
      if (r.what == what)
        out.push_back(fs::path(r.path).parent_path().filename().string() + "/" +
                      fs::path(r.path).filename().string());
    return out;
  }
  size_t count(engine::AudioRecord::What what) const { return played(what).size(); }

  // A full-screen node behind everything that counts the touches that reach it.
  engine::NodePtr addBackstop(int* began) {
    auto node = engine::Node::create();
    node->setContentSize({4000, 4000});
    node->setPosition(-2000, -2000);
    node->setTouchHandler([began](const engine::TouchEvent& e) {
      if (e.name == "began") ++*began;
      return true;
    });
    node->setTouchEnabled(true);
    scene->addChild(node, -100);
    return node;
  }

  testsupport::Driver driver;
  engine::ScenePtr scene;
  std::shared_ptr<engine::RecordingAudioBackend> backend;
  fs::path root;
  std::vector<std::string> previousPaths;
};

// A test with the placeholder hint-hand armature registered for its length (the title's and
// the kitchens' hint hands both play it).
class HandArmatureTest : public ArmatureTypeTest {
 protected:
  static std::string handFile() {
    return (fs::path(testsupport::artRoot()) /
            "phone_en_pic/ui/Game_belmira_xzyx_sj/Game_belmira_xzyx_sj.ExportJson")
        .string();
  }
  void SetUp() override {
    ArmatureTypeTest::SetUp();
    ASSERT_TRUE(engine::ArmatureDataManager::instance().addArmatureFileInfo(handFile()));
  }
  void TearDown() override {
    engine::ArmatureDataManager::instance().removeArmatureFileInfo(handFile());
    ArmatureTypeTest::TearDown();
  }
};

// World box of a node's own rectangle.
inline engine::Rect worldBox(const engine::Node& node) {
  engine::Size s = node.contentSize();
  return node.nodeToWorldTransform().applyRect({0, 0, s.width, s.height});
}

}  // namespace armtest
