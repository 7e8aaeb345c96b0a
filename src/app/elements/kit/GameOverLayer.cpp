/*
 * Builds the result panel with game-over settings and starts the hero, the sound and the drop at
 * once, so the caller has no separate show step.
 */
#include "src/app/elements/kit/GameOverLayer.h"

std::shared_ptr<GameOverLayer> GameOverLayer::create(std::function<void()> restartCall) {
  std::shared_ptr<GameOverLayer> layer(new GameOverLayer());
  layer->build({"ui/pindle_sb.png", -70, "common/game_pindle_lose/game_pindle_lose.ExportJson",
                "game_pindle_lose", 0.65f, Home::Street, false},
               std::move(restartCall));
  layer->hero()->play("lose");
  playShowSound("gameoverlayer/yxjs.ogg");
  // The target is the panel's own place, so it ends where build put it.
  layer->doAction(layer->panel()->position(), kDropSpeed, {});
  return layer;
}
