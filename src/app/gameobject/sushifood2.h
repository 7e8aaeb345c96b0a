// A drag source of the first sushi scene (rice or nori): a fully transparent picture over
// the rice in the bucket or the nori sheet. Pressed, it shows its carried picture, which
// follows the finger; let go, it tells the scene where the carried picture's centre was
// (`foodSel`) and goes back.
#pragma once

#include <memory>

#include "src/app/gameobject/shushifood.h"

class sushifood2 : public shushifood {
 public:
  static std::shared_ptr<sushifood2> create(const food::Record& record);

 protected:
  void onTouch(const engine::TouchEvent& event) override;

 private:
  friend class food;
  sushifood2() = default;
};
using sushifood2Ptr = std::shared_ptr<sushifood2>;
