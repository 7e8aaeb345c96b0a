#include "src/app/scenes/LogoScene.h"

#include "src/app/common/Common.h"
#include "src/app/elements/SceneMgr.h"

std::vector<std::string> LogoScene::boneList(const nlohmann::json&) { return {}; }

std::shared_ptr<LogoScene> LogoScene::create(const SceneEntry&) {
  return std::make_shared<LogoScene>();
}

LogoScene::LogoScene() {
  zq::initSceneName(*this, "LogoScene");
  // The scene is not yet held by a pointer here: place the background, then add it.
  addChild(zq::initbg(nullptr, "logo/logo.png"), 0);
}

void LogoScene::onEnter() {
  GameScene::onEnter();
  zq::commonHostCall("hideb", "");
  scheduleOnce([] { ::SceneMgr->enterScenes({SceneEntry{"StartScene"}}, false); }, kLogoSeconds);
}

void registerLogoScene() {
  // What the logo shows: decoded ahead of its build.
  std::vector<std::string> pictures = {
      "logo/logo.png",
  };
  registerScene(SceneClass{
      "LogoScene",
      [](const SceneEntry& entry) -> engine::ScenePtr { return LogoScene::create(entry); },
      [](const nlohmann::json& args) { return LogoScene::boneList(args); }, nullptr, true,
      std::move(pictures)});
}
