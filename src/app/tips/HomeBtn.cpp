#include "src/app/tips/HomeBtn.h"

#include "engine/audio/Audio.h"
#include "src/app/config/CookConfig.h"
#include "src/app/elements/SceneMgr.h"
#include "src/config.h"

zq::PictureNodePtr HomeBtn::create(const std::string& sceneName, std::function<void()> callback) {
  zq::PictureNodePtr button = zq::sprite("ui/cook_ui_06.png");
  button->setPosition(CONFIG_SCREEN_WIDTH * 0.08f, CONFIG_SCREEN_HEIGHT * 0.89f);
  button->setScale(0.9f);
  zq::touchEvent1(button, [sceneName, callback = std::move(callback)](const engine::TouchEvent&) {
    goHome(sceneName);
    if (callback) callback();
  });
  zq::registerBackKey(button, [sceneName] { goHome(sceneName); });
  return button;
}

void HomeBtn::goHome(const std::string& sceneName) {
  zq::audio().stopAll();
  zq::playSound("common/click2.ogg");
  CookConfig::playFixedMusic(CookConfig::kTitleMusic);
  if (SceneMgr) SceneMgr->enterScene(sceneName, nlohmann::json::array(), "FADEDOWN", 1);
}
