// The beehive: a picture on a node of its host with a swarm of bees around it. A tap on the
// hive sends every bee away and back; the hive takes the next tap 10 s later. The host node
// keeps the manager alive from the moment the hive is built until that node is cleaned up
// (leaves the stage), so the caller need not keep the handle; the hive's handler and the
// re-arming call hold it weakly and do nothing once it is gone.
// Armature file: the manager registers kArmatureFile for its bees while it is made; the
// owner registers nothing.
#pragma once

#include <memory>
#include <vector>

#include "engine/scene/Node.h"
#include "src/app/utils/decor/Bee1.h"
#include "src/app/utils/decor/CritterRecord.h"

// Where the hive goes on the host node.
struct BeeBoxConfig {
  float posx = 0, posy = 0;
  int zorder = 0;
};

// The hive settings of genBees.
struct BeeHiveRecord {
  int mgrType = 0;
  BeeBoxConfig boxConfig;
  std::vector<CritterRecord> beesConfig;
};

class Bee1Mgr : public std::enable_shared_from_this<Bee1Mgr> {
 public:
  static constexpr int TYPE_HIVE = 1;
  static constexpr int STATE_NORMAL = 1;
  static constexpr int STATE_FLYING = 2;
  // Seconds after a tap before the hive takes the next one.
  static constexpr float kRearmSeconds = 10;
  static constexpr const char* kArmatureFile = "common/game1_3_2bee/game1_3_2bee.ExportJson";
  static constexpr const char* kHivePicture = "1_fx1_3_2.png";

  // Registers the bee armature file again.
  static std::shared_ptr<Bee1Mgr> create();

  // Keeps the host node and, for mgrType 1, builds the hive and its bees on it.
  void genBees(const engine::NodePtr& node, const BeeHiveRecord& settings);
  // The hive, its touch handler and one bee per record, each at its zorder; from then on
  // the host node keeps the manager alive.
  void genBeesType1(const BeeHiveRecord& settings);
  // Sends every bee away (only in the normal state) and re-arms 10 s later.
  void touchAllMove();

  int state() const { return state_; }
  const engine::NodePtr& hive() const { return hive_; }
  const std::vector<std::shared_ptr<Bee1>>& bees() const { return bees_; }

 private:
  Bee1Mgr();

  std::weak_ptr<engine::Node> host_;
  engine::NodePtr hive_;
  std::vector<std::shared_ptr<Bee1>> bees_;
  int state_ = STATE_NORMAL;
};
