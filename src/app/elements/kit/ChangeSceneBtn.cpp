/*
 * Puts a left and a right arrow on a node, each swaying sideways and leading to its own scene once
 * armed. create builds and places the arrows, but they react to taps only after start.
 */
#include "src/app/elements/kit/ChangeSceneBtn.h"

#include "engine/audio/Audio.h"
#include "engine/director/Director.h"
#include "src/app/elements/RunningScene.h"

std::shared_ptr<Button> Button::create(const engine::NodePtr& superNode, int zorder,
                                       std::string preName, std::string nextName) {
  std::shared_ptr<Button> button(new Button());
  button->preName = std::move(preName);
  button->nextName = std::move(nextName);
  const engine::Size screen = engine::Director::instance().winSize();
  button->leftBtn = zq::sprite("ui/game_tovu_3_ui4.png", 30, screen.height / 2);
  button->rightBtn = zq::sprite("ui/game_tovu_3_ui3.png", screen.width - 30, screen.height / 2);
  for (const auto& arrow : {button->leftBtn, button->rightBtn}) {
    arrow->setScale(0.8f);
    if (superNode) superNode->addChild(arrow, zorder);
  }
  // The tap handlers hold the button weakly, so the parent has to keep it alive; otherwise taps
  // would do nothing once the caller drops its pointer.
  if (superNode) superNode->keepAlive(button);
  repeatBtn(button->leftBtn, -7);
  repeatBtn(button->rightBtn, 7);
  return button;
}

void Button::repeatBtn(const engine::NodePtr& sprite, float dis) {
  zq::lrMoveBy(sprite, 1.5f, dis);
}

void Button::start() {
  arm(leftBtn, &Button::preName);
  arm(rightBtn, &Button::nextName);
}

// The member pointer is read at the tap, so a scene name changed after start still takes effect.
void Button::arm(const zq::PictureNodePtr& arrow, std::string Button::*scene) {
  std::weak_ptr<Button> weak = weak_from_this();
  engine::NodeWeak weakArrow = arrow;
  zq::touchEvent1(arrow, [weak, weakArrow, scene](const engine::TouchEvent&) {
    auto button = weak.lock();
    engine::NodePtr tapped = weakArrow.lock();
    if (!button || !tapped) return;
    // Touch goes off first, so a second tap on this arrow cannot ask for the change again.
    tapped->setTouchEnabled(false);
    zq::audio().stopAll();
    zq::playBtnSound();
    snack::enterSceneFrom(tapped.get(), (*button).*scene, nlohmann::json::array(), "MOVEINB", 0.5f);
  });
}
