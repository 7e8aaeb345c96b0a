// The common form of the end-of-level layers: a dark full-screen layer (no touches of its
// own) with a panel that drops in from above the screen, a hero armature on the panel with
// two shines turning behind it, and a home and a restart button. The first lift inside
// either button turns both off for good and runs that button's action. Positions on the
// panel are in the panel's own coordinates from its lower-left corner.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/scene/ColorLayer.h"
#include "src/app/common/Common.h"
#include "src/app/elements/CreateArmatureEx.h"

class ResultLayer : public engine::ColorLayer {
 public:
  static constexpr float kDropWait = 0.5f;

  const zq::PictureNodePtr& panel() const { return panel_; }
  const std::shared_ptr<CreateArmatureEx>& hero() const { return hero_; }
  const zq::PictureNodePtr& restartButton() const { return restartBtn_; }
  const zq::PictureNodePtr& homeButton() const { return homeBtn_; }
  // Pops a button in: shown, to scale 1.3 in 0.5 s (exponential out), then to 1 in 0.5 s
  // (back out).
  static void btnDoAction(const engine::NodePtr& button);
  // Hides restart and home and pops both in.
  void btnDoAction_();
  // Seconds the drop lasts after its wait, from the panel's start above the screen to
  // `target`, at `speed` units per second.
  float dropSeconds(engine::Vec2 target, float speed) const;

 protected:
  // What the home button does after its sound and the music stopped.
  enum class Home { Street, Title };
  struct Look {
    std::string panel;
    float panelY;  // the panel's construction y, from the screen centre
    std::string heroFile;
    std::string hero;
    float homeScale;
    Home home;
    bool pulse;  // the buttons breathe
  };

  ResultLayer();
  void build(const Look& look, std::function<void()> restartCall);
  // Puts the panel above the top edge and, after the wait, drops it to `target` with a
  // back-out ease at `speed`; then `landed`.
  void doAction(engine::Vec2 target, float speed, std::function<void()> landed);
  // All sounds and the music stopped, then the layer's own sound.
  static void playShowSound(const std::string& file);
  // A button that claims its touches and fires once on a lift inside it.
  void btnEvent(const zq::PictureNodePtr& button, void (ResultLayer::*action)());

 private:
  void clickHome();
  void clickRestart();
  void buttonsOff();

  Home home_ = Home::Street;
  std::function<void()> restartCall_;
  zq::PictureNodePtr panel_;
  std::shared_ptr<CreateArmatureEx> hero_;
  zq::PictureNodePtr restartBtn_;
  zq::PictureNodePtr homeBtn_;
};
