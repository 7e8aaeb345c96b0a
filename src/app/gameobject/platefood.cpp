/*
 * Builds a plate with six hidden spots, which check reveals in order as pieces land, telling the
 * scene when the last one is down.
 */
#include "src/app/gameobject/platefood.h"

#include <cmath>

#include "src/app/config/CookConfig.h"
#include "src/app/elements/RunningScene.h"
#include "src/app/gameobject/sushibone.h"

std::shared_ptr<platefood> platefood::create() {
  std::shared_ptr<platefood> self(new platefood());
  self->build();
  return self;
}

// Two columns, the right one first, in rows 80 apart: spot 1 is at (150, 90), spot 2 at (70, 90)
// and spot 6 at (70, 250).
engine::Vec2 platefood::spotPlace(int i) {
  return {70.0f + float(i % 2) * 80.0f, 10.0f + std::ceil(float(i) / 2.0f) * 80.0f};
}

void platefood::build() {
  picture = zq::sprite(kPicture);
  addChild(picture, 0, "platePicture");
  for (int i = 1; i <= kSpots; ++i) {
    const engine::Vec2 place = spotPlace(i);
    zq::PictureNodePtr spot = zq::sprite(kSpotPicture, place.x, place.y);
    spot->setScale(kSpotScale);
    spot->setVisible(false);
    picture->addChild(spot, 0, "spot" + std::to_string(i));
    spots.push_back(spot);
  }
}

bool platefood::check(const engine::TouchEvent& event) {
  if (num > kSpots) return false;
  if (!cascadeBoundingBoxWorld().containsPoint({event.x, event.y})) return false;
  CookConfig::playFixedSound("music_en/cook_yx/cc_5.ogg");
  spots[size_t(num - 1)]->setVisible(true);
  // The count goes up for each accepted piece, so after the sixth it is 7, the check at the top
  // refuses more, and the finish is scheduled once.
  if (num++ == kSpots)
    snack::stageDelay(this, kFinishDelay, [this] {
      snack::callScene<SushiPlateCalls>(this, [](SushiPlateCalls& s) { s.sushiFinish(); });
    });
  return true;
}
