// The full-screen win layer: a dark layer carrying the cross-promotion view, a pulsing OK
// button back to the street (live from construction), an animal playing its win movement,
// and, on `startShow`, two coins popping in 0.7 s apart and endless confetti.
#pragma once

#include <array>
#include <memory>

#include "engine/scene/ColorLayer.h"
#include "src/app/common/Common.h"
#include "src/app/elements/CreateArmatureEx.h"
#include "src/app/elements/kit/KitLayer.h"
#include "src/app/elements/kit/RecomView.h"

class CommonWin : public engine::ColorLayer {
 public:
  static constexpr float DELAY_SHOW = 0.7f;
  static constexpr int WIN_GOLD = 2;

  static std::shared_ptr<CommonWin> create();
  // The win show: the sound, the view's corner icon, the showers, the coins, the pending gold.
  void startShow();
  // Pops one coin in around its scale, then lets it breathe.
  void showCoin(const zq::PictureNodePtr& coin);
  // One burst of both showers, then again every 3 s.
  void addRibbon();

  const std::shared_ptr<RecomView>& recomView() const { return recom_; }
  const zq::PictureNodePtr& okButton() const { return ok_; }
  const std::shared_ptr<CreateArmatureEx>& animal() const { return animal_; }
  const zq::PictureNodePtr& coin(int k) const { return coins_[size_t(k - 1)]; }
  const kit::Showers& showers() const { return *showers_; }

 private:
  CommonWin();
  void build();
  void clickOk();

  std::shared_ptr<RecomView> recom_;
  zq::PictureNodePtr ok_;
  std::shared_ptr<CreateArmatureEx> animal_;
  std::array<zq::PictureNodePtr, 2> coins_;
  std::unique_ptr<kit::Showers> showers_;
};
