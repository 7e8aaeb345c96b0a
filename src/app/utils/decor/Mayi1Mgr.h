// The ant manager: makes groups of ants on a node of its owner and tests the touch events
// its owner forwards: a release on any ant of a group makes the whole group cry.
// Armature file: the manager registers kArmatureFile for its ants; onExit unregisters it.
#pragma once

#include <memory>
#include <vector>

#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Node.h"
#include "src/app/utils/decor/CritterRecord.h"
#include "src/app/utils/decor/Mayi1.h"

// One group to make.
struct MayiGroupRecord {
  int mgrType = 0;
  int mayiCount = 0;
  std::vector<CritterRecord> mayiConfig;
};

class Mayi1Mgr {
 public:
  static constexpr int TYPE_THREE_SEQ = 1;
  // The ant armature file the manager registers (a picture path).
  static constexpr const char* kArmatureFile = "common/game1_2_2ant/game1_2_2ant.ExportJson";

  // Registers the ant armature file again.
  Mayi1Mgr();

  // Makes a group on the node when mgrType is 1; otherwise nothing.
  void genMayis(const engine::NodePtr& node, const MayiGroupRecord& group);
  // The mgrType 1 group: one ant per record, added at its zorder. A list shorter than
  // mayiCount makes nothing (an error line).
  void genMayiType1(const engine::NodePtr& node, const MayiGroupRecord& group);
  // A touch event of the owner's handler; claims nothing.
  void touchEvent(const engine::TouchEvent& event);
  // Unregisters the ant armature file.
  void onExit();

  const std::vector<std::vector<std::shared_ptr<Mayi1>>>& groups() const { return groups_; }
  const std::vector<int>& groupTypes() const { return types_; }

 private:
  std::vector<std::vector<std::shared_ptr<Mayi1>>> groups_;
  std::vector<int> types_;
};
