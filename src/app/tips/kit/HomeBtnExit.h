// A home button that first asks: a tap (a lift inside it) or the device back key opens a
// confirmation panel over a faint dimming layer and calls the running scene's allPause.
// Close and no shake the button and close the panel (allResume); yes does the same and at
// once enters the street. Each panel button has its own one-shot guard, opened each time
// the panel opens.
//
// The button is a picture node itself: the picture at its centre, the dimming layer and
// the panel its children, in the button's own coordinates. Closing the panel acts only
// while the button's scene is on stage and not being left, so the shake that ends after
// yes does not reach the scene that replaces it.
#pragma once

#include <memory>

#include "engine/scene/ColorLayer.h"
#include "src/app/common/Common.h"

class HomeBtnExit : public engine::Node {
 public:
  // The button at (0.07 W, 0.92 H), scale 0.8, panel closed; the host adds it to its scene.
  static std::shared_ptr<HomeBtnExit> create();

  // Opens the panel: dimming layer and panel shown, allPause, the three guards open.
  void clickHome();
  // Closes the panel: dimming layer hidden, the button's touch on, panel hidden, allResume.
  void tipsHide();
  // Arms the device back key (clickHome, without the click and with the button left on).
  void onEnter() override;

  const zq::PictureNodePtr& panel() const { return panel_; }
  const engine::ColorLayerPtr& dimmer() const { return dim_; }

  bool isColse = false;
  bool isYes = false;
  bool isNo = false;

 private:
  HomeBtnExit() = default;
  void init();
  // A panel button whose tap calls `tap` on this button while it lives.
  zq::PictureNodePtr addPanelButton(const std::string& name, const std::string& path, float x,
                                    float y, const std::string& caption,
                                    void (HomeBtnExit::*tap)());
  void clickButton();
  void clickClose();
  void clickNo();
  void clickYes();
  // Closes the guard; when it was open: the button sound and the shake that ends in
  // tipsHide. False when the guard was closed.
  bool shakeClose(bool& guard);

  zq::PictureNodePtr face_;
  engine::ColorLayerPtr dim_;
  zq::PictureNodePtr panel_;
};
