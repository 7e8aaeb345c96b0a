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
// Unregisters, then registers the armature file at that picture path. A critter made
// before its armature file is registered logs an error and shows nothing, while its touch
// area still claims touches: each class's header names the files it needs and whether it
// registers them itself.
void reregisterArmatureFile(const std::string& picturePath);
// Unregisters the armature file at that picture path.
void unregisterArmatureFile(const std::string& picturePath);

// A timed action that waits `seconds`, then makes the call.
engine::ActionPtr delayedCall(float seconds, std::function<void()> call);

// A node's running cycle: the timed actions of a behaviour that chains itself (a roamer's
// walks, a critter's trip plan, a widget's swing). They carry a tag of their own, one per
// lane for a node that runs several independent cycles, so that a start-like entry point
// called again replaces the cycle instead of running a second one beside it.
//
// Stops every action of that lane of the node's cycle.
void stopCycle(engine::Node& node, int lane = 0);
// Runs the action on the node as part of that lane of its cycle, beside what already runs
// in it (a move that goes along with the cycle's plan).
void runInCycle(engine::Node& node, engine::ActionPtr action, int lane = 0);
// stopCycle, then runInCycle: the action becomes the whole of that lane. A chain's last step
// may call it for the next link: the link that calls it is then simply ended.
void replaceCycle(engine::Node& node, engine::ActionPtr action, int lane = 0);
// Whether an action of that lane of the node's cycle runs.
bool cycleRuns(const engine::Node& node, int lane = 0);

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
