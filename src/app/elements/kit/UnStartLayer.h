// A tap-to-start layer: a dark full-screen layer (no touches of its own) with a pulsing
// start button. A touch-down on the button hides it and plays the ready and go pictures
// with their sounds; 1.8 s after the tap the layer hides and calls the host back.
#pragma once

#include <functional>
#include <memory>

#include "engine/scene/ColorLayer.h"
#include "src/app/common/Common.h"

class UnStartLayer : public engine::ColorLayer {
 public:
  static constexpr float kReadySeconds = 1.0f;
  static constexpr float kGoSeconds = 0.8f;

  static std::shared_ptr<UnStartLayer> create(std::function<void()> callBack);
  // The ready and go sequence on the layer, then `callBack`.
  void countdownStart(std::function<void()> callBack);

  const zq::PictureNodePtr& startButton() const { return startBtn_; }
  const zq::PictureNodePtr& readyPicture() const { return ready_; }
  const zq::PictureNodePtr& goPicture() const { return go_; }

 private:
  UnStartLayer();
  void build(std::function<void()> callBack);
  // Shows the picture and grows it to 0.5 at full opacity in `time`.
  static void appear(const zq::PictureNodePtr& picture, float time);

  zq::PictureNodePtr ready_;
  zq::PictureNodePtr go_;
  zq::PictureNodePtr startBtn_;
};
