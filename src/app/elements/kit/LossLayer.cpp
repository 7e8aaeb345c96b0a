/*
 * Builds the result panel hidden, then on showResult reveals it, drops it and starts the hero from
 * the landing callback.
 */
#include "src/app/elements/kit/LossLayer.h"

std::shared_ptr<LossLayer> LossLayer::create(std::function<void()> restartCall) {
  std::shared_ptr<LossLayer> layer(new LossLayer());
  layer->build({"ui/pindle_sb.png", 20, "common/game_pindle_lose/game_pindle_lose.ExportJson",
                "game_pindle_lose", 0.55f, Home::Title, true},
               std::move(restartCall));
  layer->setVisible(false);
  return layer;
}

void LossLayer::showResult() {
  if (isVisible()) stopAllActions();
  setVisible(true);
  // The landing place is worked out from where the panel stands at the call: from y 400 it lands
  // at 300.
  const engine::Vec2 place = panel()->position();
  std::weak_ptr<LossLayer> weak = weakSelf<LossLayer>();
  doAction({place.x, place.y - kDropBelow}, kDropSpeed, [weak] {
    if (auto layer = weak.lock()) layer->hero()->play("lose");
  });
  playShowSound("losslayer/yxjs.ogg");
}
