/*
 * Builds groups of ants from records and turns one release into a reaction of the whole group.
 * groups_ and types_ run in parallel: genMayiType1 appends to both, and touchEvent reads them by
 * the same index. The constructor and onExit are the two ends of the armature file's registration.
 */
#include "src/app/utils/decor/Mayi1Mgr.h"

#include <algorithm>
#include <string>

#include "engine/base/Log.h"
#include "src/app/utils/decor/DecorCommon.h"

Mayi1Mgr::Mayi1Mgr() { decor::reregisterArmatureFile(kArmatureFile); }

void Mayi1Mgr::genMayis(const engine::NodePtr& node, const MayiGroupRecord& group) {
  if (group.mgrType == TYPE_THREE_SEQ) genMayiType1(node, group);
}

void Mayi1Mgr::genMayiType1(const engine::NodePtr& node, const MayiGroupRecord& group) {
  // Checked before the first ant is made, so a refused group leaves nothing on the node. Spare
  // records are fine: a count of 3 with 5 records uses the first three.
  if (!node || group.mayiCount < 0 || size_t(group.mayiCount) > group.mayiConfig.size()) {
    engine::logError("Mayi1Mgr: a group of " + std::to_string(group.mayiCount) + " ants needs " +
                     "a node and as many records (got " + std::to_string(group.mayiConfig.size()) +
                     ")");
    return;
  }
  std::vector<std::shared_ptr<Mayi1>> ants;
  for (int i = 0; i < group.mayiCount; ++i) {
    const CritterRecord& record = group.mayiConfig[size_t(i)];
    std::shared_ptr<Mayi1> ant = Mayi1::create(record);
    node->addChild(ant, record.zorder);
    ants.push_back(ant);
  }
  groups_.push_back(std::move(ants));
  types_.push_back(group.mgrType);
}

void Mayi1Mgr::touchEvent(const engine::TouchEvent& event) {
  if (!decor::isRelease(event)) return;
  for (size_t g = 0; g < groups_.size(); ++g) {
    if (types_[g] != TYPE_THREE_SEQ) continue;
    const auto& ants = groups_[g];
    const bool hit = std::any_of(ants.begin(), ants.end(), [&](const std::shared_ptr<Mayi1>& ant) {
      return ant->checkTouched(event.x, event.y);
    });
    if (!hit) continue;
    // Ants already crying ignore the call, so a second tap affects only those that walk or rest.
    // The outer loop goes on, so one release can set off several overlapping groups.
    for (const std::shared_ptr<Mayi1>& ant : ants) ant->touched();
  }
}

void Mayi1Mgr::onExit() { decor::unregisterArmatureFile(kArmatureFile); }
