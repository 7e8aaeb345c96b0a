// The named scene transitions and the factory that makes them by name.
//
// Names (matched without regard to case):
//   FADE       a colour (default black) covers the old scene in t/2, then uncovers the new one
//   CROSSFADE  the old scene fades out over the new one
//   MOVEINL/R/T/B   the new scene moves in from the left/right/top/bottom over the old one
//   SLIDEINL/R/T/B  the new scene pushes the old one out, both moving together
//   FADETR     the old scene's tiles shrink away in a wave from bottom-left to top-right
//   FADEBL     the same wave from top-right to bottom-left
//   FADEUP     the old scene's rows collapse from the bottom row upwards
//   FADEDOWN   the old scene's rows collapse from the top row downwards
// The new scene is drawn live; CROSSFADE and the tile fades draw the old scene from a picture
// taken on their first frame. The tile fades draw the new scene only around the tiles not shown
// whole (not at all while every tile is whole): the whole tiles overwrite the rest.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string_view>

#include "engine/director/Transition.h"

namespace engine {

// The transition of that name lasting `seconds`; `extra` is the colour of FADE ([r, g, b]).
// Null when `seconds` <= 0 (nothing to animate) or when the name is unknown (one error line).
std::shared_ptr<Transition> makeTransition(std::string_view name, float seconds,
                                           const nlohmann::json& extra = nullptr);

// Whether makeTransition knows the name.
bool isTransitionName(std::string_view name);

// Replaces the director's running scene through the named transition, at the next step; at
// once (still at the next step) when the name is empty or unknown, `seconds` <= 0, or no scene
// runs yet.
void replaceSceneWithTransition(ScenePtr scene, std::string_view name, float seconds,
                                const nlohmann::json& extra = nullptr);

}  // namespace engine
