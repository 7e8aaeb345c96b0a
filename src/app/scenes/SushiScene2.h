// The second scene of the sushi dish (module "SushiScene2"; the scene itself is named
// "SushiScene", like the first). The first scene builds it through its stage change. Five
// taps on the knife cut the roll into six pieces; the player drags them one by one onto the
// plate, and the sixth takes the dish "sushi" back to the street.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "src/app/common/Common.h"
#include "src/app/gameobject/platefood.h"
#include "src/app/gameobject/sushianimal2.h"
#include "src/app/gameobject/sushibone.h"
#include "src/app/scenes/KitchenScene.h"

class SushiScene2 : public KitchenScene, public SushiPlateCalls {
 public:
  // The dish the street serves.
  static constexpr const char* kDish = "sushi";
  // How far inside the screen's right edge the screen fit brings the plate.
  static constexpr float kFitMargin = 10;

  // The hint hand's file and the roll's file.
  static std::vector<std::string> boneList(const nlohmann::json& args = nlohmann::json::array());
  static std::shared_ptr<SushiScene2> create();

  // Stops all sound and plays the street's music.
  void onExit() override;

  bool check(const engine::TouchEvent& event) override;
  bool whetherCanTouch() override;
  // "showf", then the street with the dish.
  void sushiFinish() override;
  // The burst at (cx, cy), scale 1.5.
  void playParticle() override;

  platefoodPtr plate;
  sushianimal2Ptr cutter;
  // The shift the screen fit gave the board, the plate and the cutter (0: none).
  float fitShift = 0;

 private:
  SushiScene2() = default;
  void build();
  // When the plate's right edge passes the screen width, the board's shadow, the board, the
  // plate and the cutter move left until it lies kFitMargin inside.
  void fitScreen(const std::vector<engine::NodePtr>& moved);
};

// Registers SushiScene2 with the scene registry under its module name.
void registerSushiScene2();
