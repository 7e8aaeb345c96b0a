// A how-to-play tip: a full-screen black layer at alpha 50 (taking no touches itself),
// visible from construction, with a panel picture and a pulsing start button. The first
// tap on start (a lift inside it) hides the button, plays the button sound and runs show:
// the panel hides, a ready picture and then a GO picture pop up in the middle of the
// screen, and 1.7 s after the tap the tip hides and the running scene's startGame is
// called.
//
// The sequence runs as actions of the scene the tip is on, so hiding the tip does not stop
// it, and whatever stops that scene's actions (entering another scene) cancels it. The
// sequence holds the tip weakly: once a host has removed the tip its picture steps are
// skipped, and startGame is still called.
#pragma once

#include <memory>

#include "engine/scene/ColorLayer.h"
#include "src/app/common/Common.h"
#include "src/app/config/kit/TipConfig.h"

class BaseTip : public engine::ColorLayer {
 public:
  static std::shared_ptr<BaseTip> create(const TipConfig::TipSettings& config);

  // The start sequence (in place of a plain show).
  void show();

  const zq::PictureNodePtr& panel() const { return panel_; }
  const zq::PictureNodePtr& startButton() const { return start_; }
  // The ready and GO pictures, null until their turn comes.
  const zq::PictureNodePtr& readyPicture() const { return reday; }
  const zq::PictureNodePtr& goPicture() const { return go; }

 protected:
  BaseTip() = default;
  // Builds the layer, the panel and the start button (its tap holds the tip weakly).
  void init(const TipConfig::TipSettings& config);
  // A picture on the panel, for the kinds' own content.
  zq::PictureNodePtr addToPanel(const std::string& path, float x, float y, float scale = 1);
  template <class Tip>
  static std::shared_ptr<Tip> make(const TipConfig::TipSettings& config) {
    std::shared_ptr<Tip> tip(new Tip());
    tip->init(config);
    return tip;
  }

 private:
  void clickStart();
  // Adds a picture at the screen centre that pops from 0.3 to 0.9 and settles at 0.8.
  zq::PictureNodePtr popPicture(const std::string& path);

  bool open_ = true;
  zq::PictureNodePtr panel_;
  zq::PictureNodePtr start_;
  zq::PictureNodePtr reday;
  zq::PictureNodePtr go;
};
