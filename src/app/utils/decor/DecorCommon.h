// Pieces every critter of the decoration library shares: the armature-data registry, the
// family's tap rule on a touch area, and the trip arithmetic of the walkers.
#pragma once

#include <functional>
#include <string>

#include "engine/action/Action.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Node.h"

namespace engine {
class ArmatureDataManager;
}

namespace decor {

// The game's armature-data registry.
engine::ArmatureDataManager& boneRegistry();
// Unregisters, then registers the armature file at that picture path.
void reregisterArmatureFile(const std::string& picturePath);
// Unregisters the armature file at that picture path.
void unregisterArmatureFile(const std::string& picturePath);

// A timed action that waits `seconds`, then makes the call.
engine::ActionPtr delayedCall(float seconds, std::function<void()> call);

// True for the phases that end a touch ("ended", "cancelled").
bool isRelease(const engine::TouchEvent& event);

// The family's tap rule on a touch area: claim "began", ignore "moved", call `onRelease`
// on "ended" or "cancelled". With `passThrough` a claimed touch also goes on to the nodes
// under the area. The callback must hold its owner weakly.
void installReleaseTap(const engine::NodePtr& area,
                       std::function<void(const engine::TouchEvent&)> onRelease, bool passThrough);

// Whether a walker's speed can divide a distance: finite and above 0. Otherwise an error
// line names the class, and the caller leaves the critter unstarted.
bool checkSpeed(const std::string& className, float speed);
// Whole seconds of a trip from x to destx at `speed` units per second: floor(|destx - x| /
// speed), held to a count that fits the timed actions.
float tripSeconds(float x, float destx, float speed);
// Whole steps of `step` units from x to destx: floor(|destx - x| / step).
long long stepCount(float x, float destx, float step);

}  // namespace decor
