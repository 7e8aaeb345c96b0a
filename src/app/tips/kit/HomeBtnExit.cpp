/*
 * Shows a home button that carries its own confirmation panel as hidden children. A tap or the
 * back key leads to clickHome, which shows the panel, pauses the host scene and arms one guard for
 * each panel button. Those buttons go through shakeClose, which spends the guard and starts a
 * shake whose callback, tipsHide, hides the panel and resumes the scene. Yes also enters SelScene.
 */
#include "src/app/tips/kit/HomeBtnExit.h"

#include "engine/director/Director.h"
#include "src/app/elements/RunningScene.h"
#include "src/app/tips/kit/DialogSceneHooks.h"

std::shared_ptr<HomeBtnExit> HomeBtnExit::create() {
  std::shared_ptr<HomeBtnExit> button(new HomeBtnExit());
  button->init();
  return button;
}

void HomeBtnExit::init() {
  const engine::Size screen = engine::Director::instance().winSize();
  face_ = zq::sprite("tarvolink_ui/Game2_tarvolink_ui1.png");
  const engine::Size size = face_->contentSize();
  setContentSize(size);
  setAnchorPoint({0.5f, 0.5f});
  // The visible picture is the child face_, so opacity and colour set on this node must cascade to
  // reach it.
  setCascadeOpacityEnabled(true);
  setCascadeColorEnabled(true);
  face_->setPosition(size.width / 2, size.height / 2);
  addChild(face_);
  setPosition(0.07f * screen.width, 0.92f * screen.height);
  setScale(0.8f);

  dim_ = engine::ColorLayer::create(engine::Color4B{0, 0, 0, 10}, screen);
  dim_->setPosition(-0.02f * screen.width, -0.85f * screen.height);
  dim_->setVisible(false);
  addChild(dim_);
  panel_ = zq::sprite("ui/lumaq_ui_1.png", 1.2f * screen.width / 2, -0.9f * screen.height / 2);
  // As a child the panel also takes on the button's scale: 1.2 * 0.8 = 0.96 on screen.
  panel_->setScale(1.2f);
  panel_->setVisible(false);
  addChild(panel_);
  addPanelButton("close", "ui/lumaq_ui_01.png", 592, 365, "", &HomeBtnExit::clickClose);
  addPanelButton("no", "ui/lumaq_ui_9.png", 440, 135, "ui/lumaq_ui_18.png", &HomeBtnExit::clickNo);
  addPanelButton("yes", "ui/lumaq_ui_9.png", 290, 135, "ui/lumaq_ui_19.png",
                 &HomeBtnExit::clickYes);
  panel_->addChild(zq::sprite("ui/lumaq_ui_21.png", 365, 255));

  std::weak_ptr<HomeBtnExit> weak = weakSelf<HomeBtnExit>();
  zq::touchEvent1(self(), [weak](const engine::TouchEvent&) {
    if (auto button = weak.lock()) button->clickButton();
  });
}

zq::PictureNodePtr HomeBtnExit::addPanelButton(const std::string& name, const std::string& path,
                                               float x, float y, const std::string& caption,
                                               void (HomeBtnExit::*tap)()) {
  zq::PictureNodePtr button = zq::sprite(path, x, y);
  button->setName(name);
  // An empty caption, as close passes, adds no caption picture.
  if (!caption.empty()) button->addChild(zq::sprite(caption, 60, 24));
  panel_->addChild(button);
  std::weak_ptr<HomeBtnExit> weak = weakSelf<HomeBtnExit>();
  zq::touchEvent1(button, [weak, tap](const engine::TouchEvent&) {
    if (auto home = weak.lock()) ((*home).*tap)();
  });
  return button;
}

void HomeBtnExit::onEnter() {
  engine::Node::onEnter();
  std::weak_ptr<HomeBtnExit> weak = weakSelf<HomeBtnExit>();
  // The back key goes straight to clickHome, without the click sound and the touch lock of
  // clickButton.
  zq::registerBackKey(self(), [weak] {
    if (auto button = weak.lock()) button->clickHome();
  });
}

void HomeBtnExit::clickButton() {
  // Stays off while the panel is open; tipsHide turns it on again.
  setTouchEnabled(false);
  zq::playSound("common/click2.ogg");
  clickHome();
}

void HomeBtnExit::clickHome() {
  dim_->setVisible(true);
  panel_->setVisible(true);
  snack::callScene<hook::AllPause>(this, [](hook::AllPause& scene) { scene.allPause(); });
  // Armed again at each opening, or the panel buttons would work only the first time.
  isColse = isYes = isNo = true;
}

void HomeBtnExit::tipsHide() {
  // The callback may come when the button is no longer on a stage; then there is no scene to
  // resume.
  if (snack::stageScene(this) == nullptr) return;
  dim_->setVisible(false);
  setTouchEnabled(true);
  panel_->setVisible(false);
  snack::callScene<hook::AllResume>(this, [](hook::AllResume& scene) { scene.allResume(); });
}

// The guard is taken by reference so that the tap uses it up: of two quick taps on yes, the first
// gets true and the second false, with no second sound or shake.
bool HomeBtnExit::shakeClose(bool& guard) {
  if (!guard) return false;
  guard = false;
  zq::playBtnSound();
  std::weak_ptr<HomeBtnExit> weak = weakSelf<HomeBtnExit>();
  zq::touchShake1(self(), [weak] {
    if (auto button = weak.lock()) button->tipsHide();
  });
  return true;
}

void HomeBtnExit::clickClose() { shakeClose(isColse); }

void HomeBtnExit::clickNo() { shakeClose(isNo); }

void HomeBtnExit::clickYes() {
  // The scene change is asked for in the tap itself, not in the shake's callback, and only when
  // the guard was still armed.
  if (shakeClose(isYes))
    snack::enterSceneFrom(this, "SelScene", nlohmann::json::array(), "MOVEINB", 0.5f);
}
