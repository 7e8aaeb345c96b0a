/*
 * Builds a plate as a stack of pictures and empties it from the top down, either by half and then
 * all, or by repeated nextState calls; both ways end in startGoing.
 */
#include "src/app/gameobject/deskfood.h"

#include "engine/action/Actions.h"
#include "src/app/config/CookConfig.h"

namespace {
const char* const kBiteSound = "music_en/cook_yx/c_1.ogg";
}

deskfoodPtr deskfood::create(const std::string& config) {
  deskfoodPtr plate(new deskfood());
  plate->config = config.empty() ? "dumpling" : config;
  for (const std::string& path : CookConfig::foodPictures(plate->config)) {
    zq::PictureNodePtr picture = zq::sprite(path);
    plate->addChild(picture, 0);
    plate->foodState.push_back(picture);
  }
  return plate;
}

void deskfood::half() { foodState[2]->setVisible(false); }

// Hides only the remains, so half must have run first or the full portion stays in view.
void deskfood::all() {
  foodState[1]->setVisible(false);
  startGoing();
}

// With three pictures, foodnum 1 hides index 2 and foodnum 2 hides index 1, which starts the
// going; a further call only plays the sound.
void deskfood::nextState() {
  CookConfig::playFixedSound(kBiteSound);
  const int count = int(foodState.size());
  if (foodnum >= count) return;
  foodState[size_t(count - foodnum)]->setVisible(false);
  ++foodnum;
  if (foodnum == count) startGoing();
}

void deskfood::startGoing() {
  engine::NodeWeak weakPlate = foodState[0];
  scheduleOnce(
      [weakPlate] {
        if (engine::NodePtr plate = weakPlate.lock())
          plate->runAction(engine::FadeTo::create(kFadeTime, 0));
      },
      kFadeDelay);
  scheduleOnce([this] { removeFromParent(true); }, kRemoveDelay);
}
