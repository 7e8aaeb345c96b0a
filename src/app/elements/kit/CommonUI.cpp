/*
 * Turns taps on a home and a next button, and the device back key, into either the host's callback
 * or a built-in scene change. Creation stores both callbacks, then wires each button to its own
 * release method through one shared handler, and the back key to a third method. An empty callback
 * selects the built-in route, decided at the moment of the tap.
 */
#include "src/app/elements/kit/CommonUI.h"

#include "engine/audio/Audio.h"
#include "src/app/elements/RunningScene.h"
#include "src/app/elements/SceneMgr.h"
#include "src/config.h"

std::shared_ptr<CommonUI> CommonUI::create(const engine::NodePtr& superLayer, int zorder,
                                           std::function<void()> mainCallBack,
                                           std::function<void()> nextCallBack,
                                           std::optional<CommonUIBtnConfig> mainConfig,
                                           std::optional<CommonUIBtnConfig> nextConfig) {
  // Setup runs in init, not in the constructor, because weak_from_this gives an empty pointer
  // until a shared_ptr owns the object.
  std::shared_ptr<CommonUI> ui(new CommonUI());
  ui->init(superLayer, zorder, std::move(mainCallBack), std::move(nextCallBack),
           mainConfig.value_or(defaultMainConfig()), nextConfig.value_or(defaultNextConfig()));
  if (superLayer) superLayer->keepAlive(ui);
  return ui;
}

CommonUIBtnConfig CommonUI::defaultMainConfig() { return {"ui/1.png", 0.6f, true, 7, 93}; }

CommonUIBtnConfig CommonUI::defaultNextConfig() {
  return {"tarvolink_ui/Game2_tarvolink_ui5.png", 0.6f, true, 93, 93};
}

void CommonUI::init(const engine::NodePtr& superLayer, int zorder,
                    std::function<void()> mainCallBack, std::function<void()> nextCallBack,
                    const CommonUIBtnConfig& mainConfig, const CommonUIBtnConfig& nextConfig) {
  mainCallBack_ = std::move(mainCallBack);
  nextCallBack_ = std::move(nextCallBack);
  mainBtn_ = makeButton(superLayer, zorder, mainConfig, &CommonUI::releaseMain);
  nextBtn_ = makeButton(superLayer, zorder, nextConfig, &CommonUI::releaseNext);
  std::weak_ptr<CommonUI> weak = weak_from_this();
  zq::registerBackKey(superLayer, [weak] {
    if (auto ui = weak.lock()) ui->back();
  });
}

zq::PictureNodePtr CommonUI::makeButton(const engine::NodePtr& layer, int zorder,
                                        const CommonUIBtnConfig& config,
                                        void (CommonUI::*release)()) {
  // Percentages count from the coordinate origin: on a screen 1000 wide, xPercent 7 gives x = 70
  // and 93 gives 930.
  zq::PictureNodePtr button = zq::sprite(config.path, CONFIG_SCREEN_WIDTH * config.xPercent / 100,
                                         CONFIG_SCREEN_HEIGHT * config.yPercent / 100);
  button->setVisible(config.visible);
  button->setScale(config.scale.value_or(1.2f));
  if (layer) layer->addChild(button, zorder);
  std::weak_ptr<CommonUI> weak = weak_from_this();
  // Held weakly because a strong handle inside the button's own touch handler would keep the
  // button alive through itself.
  engine::NodeWeak weakButton = button;
  zq::touchEvent2(button, [weak, weakButton, release](const engine::TouchEvent& e) {
    auto ui = weak.lock();
    engine::NodePtr touched = weakButton.lock();
    if (!ui || !touched) return false;
    if (e.phase == engine::TouchPhase::Began) zq::btnShowAction1(touched, 0.6f);
    if (zq::isRelease(e)) ((*ui).*release)();
    return true;
  });
  return button;
}

void CommonUI::touchEnable(bool mainFlag, bool nextFlag) {
  mainBtn_->setTouchEnabled(mainFlag);
  nextBtn_->setTouchEnabled(nextFlag);
}

// Touch goes off first, so neither button can fire again while the scene changes; a host that
// stays on the scene must call touchEnable to use them again. stopAll comes before the click
// sound, which it would otherwise cut off.
void CommonUI::releaseMain() {
  touchEnable(false, false);
  zq::audio().stopAll();
  zq::playBtnSound();
  if (mainCallBack_)
    mainCallBack_();
  else
    snack::enterSceneFrom(mainBtn_.get(), "SelScene", nlohmann::json::array(), "MOVEINB", 0.5f);
}

void CommonUI::releaseNext() {
  touchEnable(false, false);
  zq::playBtnSound();
  if (nextCallBack_)
    nextCallBack_();
  else if (snack::stageScene(nextBtn_.get()) != nullptr && ::SceneMgr != nullptr)
    ::SceneMgr->enterNext();
}

// Shares the home button's callback, but without one it enters StartScene where that button enters
// SelScene.
void CommonUI::back() {
  zq::playBtnSound();
  if (mainCallBack_)
    mainCallBack_();
  else
    snack::enterSceneFrom(mainBtn_.get(), "StartScene", nlohmann::json::array(), "MOVEINB", 0.5f);
}
