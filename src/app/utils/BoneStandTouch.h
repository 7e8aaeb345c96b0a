// Record-driven characters that stand idle and react to a tap with a movement and a sound.
// BoneStandTouch is the one the scenes place; StandTouchStand switches to a second idle
// movement for good after its first reaction; CommonArmature is a plain node holding an
// armature, with a second, hovering reaction.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "src/app/elements/CreateArmatureEx.h"

// The settings of one touchable standing armature.
struct StandTouchRecord {
  std::string name;  // armature name (its file is registered by the scene)
  float posx = 0, posy = 0;
  float scale = 1;    // logical scale
  std::string stand;  // idle movement; "" for none
  std::string touch;  // reaction movement; "" never reacts
  std::string sound;  // effect played on each reaction; "" for none
  // Bones that get a touch area each; absent: one area over the whole armature.
  std::optional<std::vector<std::string>> touchNodeCf;
  bool sawllow = false;    // the touch areas let touches pass on to the nodes below
  std::string touchStand;  // StandTouchStand: the second idle movement
  std::string path;        // CommonArmature: the armature file, registered again
  nlohmann::json extra;    // fields of the scene's own; the classes ignore them
};

class BoneStandTouch : public CreateArmatureEx {
 public:
  static constexpr int kStanding = 1;
  static constexpr int kTouching = 2;

  // A character from the record, placed, scaled, idle and touchable.
  static std::shared_ptr<BoneStandTouch> create(const StandTouchRecord& record);

  // The reaction, as if tapped: ignored while reacting or when the record has none.
  void touch();
  // Back to the idle movement (nothing when the record has none).
  void stand();

  const StandTouchRecord& config() const { return config_; }
  // 0 at first, then kStanding or kTouching.
  int curState() const { return curState_; }
  // The whole-box area (null when the record names bones).
  const engine::NodePtr& touchNode() const { return touchNode_; }
  // The bone areas made from touchNodeCf, in list order (missing bones left out).
  const std::vector<engine::NodePtr>& boneTouchNodes() const { return boneTouchNodes_; }

 private:
  BoneStandTouch() = default;

  StandTouchRecord config_;
  int curState_ = 0;
  engine::NodePtr touchNode_;
  std::vector<engine::NodePtr> boneTouchNodes_;
};

class StandTouchStand : public CreateArmatureEx {
 public:
  static constexpr int kStanding = 1;
  static constexpr int kTouching = 2;
  static constexpr int kTouchStanding = 3;

  static std::shared_ptr<StandTouchStand> create(const StandTouchRecord& record);

  // Plays the second idle movement for good; no tap is taken afterwards.
  void touchStand();
  // The reaction: ignored while reacting or once in the second idle.
  void touch();
  // Back to the idle movement (nothing when the record has none).
  void stand();

  const StandTouchRecord& config() const { return config_; }
  int curState() const { return curState_; }
  const engine::NodePtr& touchNode() const { return touchNode_; }

 private:
  StandTouchStand() = default;

  StandTouchRecord config_;
  int curState_ = 0;
  engine::NodePtr touchNode_;
};

class CommonArmature : public engine::Node {
 public:
  // Registers the record's file again, builds the armature as a child and makes it
  // touchable (touches pass on). The node is not placed: the caller places it, and
  // touch2 takes (posx, posy) as its home.
  static std::shared_ptr<CommonArmature> create(const StandTouchRecord& record);

  // Back to the idle movement.
  void stand();
  // The reaction movement; ignored while it is the movement last asked for.
  void touch();
  // The hovering reaction (4.8 s): the node rises 4 units and comes back; taps are
  // ignored until it ends.
  void touch2();
  // Mirrors the armature.
  void flipX();

  const StandTouchRecord& config() const { return config_; }
  const std::string& playname() const { return playname_; }
  const CreateArmatureExPtr& armature() const { return armature_; }

 private:
  CommonArmature() = default;

  StandTouchRecord config_;
  std::string playname_;
  CreateArmatureExPtr armature_;
};
