/*
 * Gives critters a shared way to run replaceable timed behaviour, to react to a touch's release
 * and to turn distances into whole seconds or steps. A behaviour's actions are found again by tag
 * alone: runInCycle() marks them, stopCycle() removes what carries the mark, and replaceCycle()
 * does both in that order. The running actions live on the node, so the helpers keep no record of
 * them.
 */
#include "src/app/utils/decor/DecorCommon.h"

#include <algorithm>
#include <cmath>

#include "engine/action/Actions.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "src/app/AppMgr.h"
#include "src/app/common/CommonAction.h"
#include "src/app/common/CommonPath.h"
#include "src/app/common/CommonTouch.h"

namespace decor {

namespace {

// Longer trips than about thirty years would not fit a timed action's float clock anyway.
constexpr double kLongestTrip = 1e9;
// The tag of lane 0 of a node's cycle; lane n has the tag kCycleTag + n.
constexpr int kCycleTag = 0x5EC0;

int cycleTag(int lane) { return kCycleTag + lane; }

}  // namespace

engine::ArmatureDataManager& boneRegistry() {
  return BoneMgr ? *BoneMgr : engine::ArmatureDataManager::instance();
}

void reregisterArmatureFile(const std::string& picturePath) {
  const std::string file = zq::getPicPath(picturePath);
  boneRegistry().removeArmatureFileInfo(file);
  boneRegistry().addArmatureFileInfo(file);
}

void unregisterArmatureFile(const std::string& picturePath) {
  boneRegistry().removeArmatureFileInfo(zq::getPicPath(picturePath));
}

engine::ActionPtr delayedCall(float seconds, std::function<void()> call) {
  return zq::sequence(
      {engine::DelayTime::create(seconds), engine::CallFunc::create(std::move(call))});
}

// One lane can hold several actions under the same tag, as Fish2's dash and fade do, so a single
// stop by tag may not empty it.
void stopCycle(engine::Node& node, int lane) {
  // A stopped action leaves the node's list at once, so this ends.
  while (node.actionByTag(cycleTag(lane))) node.stopActionByTag(cycleTag(lane));
}

void runInCycle(engine::Node& node, engine::ActionPtr action, int lane) {
  if (!action) return;
  action->setTag(cycleTag(lane));
  node.runAction(std::move(action));
}

// A null action leaves the lane empty: the old cycle is stopped and nothing follows it.
void replaceCycle(engine::Node& node, engine::ActionPtr action, int lane) {
  stopCycle(node, lane);
  runInCycle(node, std::move(action), lane);
}

bool cycleRuns(const engine::Node& node, int lane) { return node.actionByTag(cycleTag(lane)); }

bool isRelease(const engine::TouchEvent& event) {
  return event.name == "ended" || event.name == "cancelled";
}

void installReleaseTap(const engine::NodePtr& area,
                       std::function<void(const engine::TouchEvent&)> onRelease, bool passThrough) {
  if (!area) return;
  zq::touchEvent2(area, [onRelease = std::move(onRelease)](const engine::TouchEvent& e) {
    if (e.name == "began") return true;
    if (isRelease(e) && onRelease) onRelease(e);
    return false;
  });
  if (passThrough) area->setTouchSwallowEnabled(false);
}

bool checkSpeed(const std::string& className, float speed) {
  if (std::isfinite(speed) && speed > 0) return true;
  engine::logError(className + ": moveSpeed must be above 0 (got " + std::to_string(speed) +
                   "); the critter stays unstarted");
  return false;
}

float tripSeconds(float x, float destx, float speed) {
  // From 100 to -250 at 100 units per second gives floor(3.5) = 3 s; a trip shorter than one
  // second's travel gives 0.
  return float(std::min(kLongestTrip, std::floor(std::fabs(double(destx) - x) / speed)));
}

long long stepCount(float x, float destx, float step) {
  // The cap also covers a step of 0: the quotient is then infinite, or NaN when the distance is 0
  // too, and std::min returns its first argument when the second is NaN. The cast thus gets a
  // value that fits.
  return (long long)std::min(kLongestTrip, std::floor(std::fabs(double(destx) - x) / step));
}

}  // namespace decor
