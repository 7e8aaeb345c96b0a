// A filling in the bowl of the first sushi scene. Pressed, it shows its carried picture in
// place and asks the scene for a slot on the mat. With one, its touch goes off while the
// carried picture flies there in 0.4 s; on landing the picture goes back, the touch comes on
// and the scene hears of the filling (`foodSel` at a fixed point on the mat). Without one,
// the carried picture shows only while the filling is pressed.
#pragma once

#include <memory>

#include "src/app/gameobject/shushifood.h"

class sushifood : public shushifood {
 public:
  // The flight to the slot.
  static constexpr float kFlightSeconds = 0.4f;
  // Where every landed filling is reported, from the screen centre.
  static constexpr engine::Vec2 kLandingOffset{-100, -100};

  static std::shared_ptr<sushifood> create(const food::Record& record);

 protected:
  void onTouch(const engine::TouchEvent& event) override;

 private:
  friend class food;
  sushifood() = default;
  void fly(engine::Vec2 slot);
  void land();

  // True while the touch in progress was refused a slot.
  bool refused_ = false;
};
using sushifoodPtr = std::shared_ptr<sushifood>;
