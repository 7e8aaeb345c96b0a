/*
 * Builds the home button and holds the one leaving routine that its tap and the back key share.
 */
#include "src/app/tips/HomeBtn.h"

#include "engine/audio/Audio.h"
#include "engine/director/Director.h"
#include "src/app/config/CookConfig.h"
#include "src/app/elements/SceneMgr.h"

zq::PictureNodePtr HomeBtn::create(const std::string& sceneName, std::function<void()> callback) {
  zq::PictureNodePtr button = zq::sprite("ui/cook_ui_06.png");
  // The screen as it is now: the design width follows the window's aspect, also after a
  // resize.
  const engine::Size screen = engine::Director::instance().winSize();
  button->setPosition(screen.width * 0.08f, screen.height * 0.89f);
  button->setScale(0.9f);
  // Both handlers copy the scene name, since the reference parameter may be gone when they fire.
  zq::touchEvent1(button, [sceneName, callback = std::move(callback)](const engine::TouchEvent&) {
    goHome(sceneName);
    if (callback) callback();
  });
  zq::registerBackKey(button, [sceneName] { goHome(sceneName); });
  return button;
}

void HomeBtn::goHome(const std::string& sceneName) {
  // Must come first: run later, it would also cut off the click and the title music started below.
  zq::audio().stopAll();
  zq::playSound("common/click2.ogg");
  CookConfig::playFixedMusic(CookConfig::kTitleMusic);
  // Without a scene manager the sounds still change but the scene stays.
  if (SceneMgr) SceneMgr->enterScene(sceneName, nlohmann::json::array(), "FADEDOWN", 1);
}
