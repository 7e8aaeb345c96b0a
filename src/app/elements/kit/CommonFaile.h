// The full-screen fail layer: a dark layer carrying the cross-promotion view; `shows`
// brings in an again and a back button, a runner crossing the screen back and forth and a
// looping sound. Again enters the running scene afresh, back the street; the first
// accepted tap on either closes both for good. The loop stops with the buttons, or when the
// layer leaves the scene.
#pragma once

#include <memory>

#include "engine/scene/ColorLayer.h"
#include "src/app/common/Common.h"
#include "src/app/elements/CreateArmatureEx.h"
#include "src/app/elements/kit/KitLayer.h"
#include "src/app/elements/kit/RecomView.h"

class CommonFaile : public engine::ColorLayer {
 public:
  static constexpr float kRunSeconds = 6;
  static constexpr const char* kLoop = "sound/cyb_12.ogg";

  static std::shared_ptr<CommonFaile> create();
  // The fail show: the view's corner icon, the buttons, the runner and the loop.
  void shows();
  // The runner's endless run across the screen and back (12 s a lap).
  void move();

  const std::shared_ptr<RecomView>& recomView() const { return recom_; }
  const zq::PictureNodePtr& againButton() const { return again_; }
  const zq::PictureNodePtr& backButton() const { return back_; }
  const std::shared_ptr<CreateArmatureEx>& runner() const { return runner_; }
  // The handle of the playing loop; -1 when none plays.
  int loopSound() const { return loopSound_.id(); }

  void onExit() override;

 private:
  CommonFaile();
  void build();
  // A hidden pulsing button at (x, 0.55 cy) whose tap runs `action` once the guard lets it.
  zq::PictureNodePtr makeButton(const std::string& path, float x, void (CommonFaile::*action)());
  void clickAgain();
  void clickBack();

  std::shared_ptr<RecomView> recom_;
  zq::PictureNodePtr again_;
  zq::PictureNodePtr back_;
  std::shared_ptr<CreateArmatureEx> runner_;
  bool open_ = true;
  kit::LoopSound loopSound_;
};
