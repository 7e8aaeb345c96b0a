// The level-passed layer: built hidden; showResult drops its panel in like the loss layer
// and, when it lands, the stars of the show pop in 0.7 s apart with their sound, the
// confetti showers start and the hero plays "win"; a jingle repeats every 3 s. With a next
// callback the next button shows and calls it.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "src/app/elements/kit/KitLayer.h"
#include "src/app/elements/kit/ResultLayer.h"

class PassLayer : public ResultLayer {
 public:
  static constexpr float kDropSpeed = 550;
  static constexpr float kDropBelow = 100;
  static constexpr float kStarStep = 0.7f;
  static constexpr int kMaxStars = 3;
  struct StarPlace {
    float x, y, rotation;
  };
  static const std::array<StarPlace, 3> StarConfig;

  static std::shared_ptr<PassLayer> create(std::function<void()> restartCall = {});
  // Shows the layer with startNum stars (held to 0..3) and, with nextCall, the next button.
  void showResult(int startNum, std::function<void()> nextCall = {});
  // Gives the node a slow pulse: to its scale + 0.1 in 3 s and back, for ever.
  static void btnScaleTo(const engine::NodePtr& node);

  int startNum() const { return startNum_; }
  const zq::PictureNodePtr& nextButton() const { return nextBtn_; }
  // The stars of the shows so far.
  const std::vector<zq::PictureNodePtr>& stars() const { return stars_; }
  const kit::Showers& showers() const { return *showers_; }

 private:
  PassLayer() = default;
  void buildPass();
  void landed();
  void addStar_();
  void addStar(int k);
  void addRibbon();

  int startNum_ = 0;
  zq::PictureNodePtr nextBtn_;
  std::vector<zq::PictureNodePtr> stars_;
  std::unique_ptr<kit::Showers> showers_;
};
