// The hatching chick: an egg grows at the node's origin; a tap on the full-grown egg
// hatches a chick that wanders in short walks, standing still and pecking between them,
// and after 6 to 18 s fades away, whereupon a new egg grows. It starts itself each time it
// enters the stage.
// Armature files: it registers kEggFile and kChickFile itself; the owner registers nothing.
#pragma once

#include <memory>

#include "engine/action/Action.h"
#include "engine/scene/Node.h"
#include "src/app/elements/CreateArmatureEx.h"

// The chick's settings.
struct ChickRecord {
  // The scale of the full-grown egg and of the chick.
  float scale = 1;
};

class Chick : public engine::Node {
 public:
  static constexpr int STATE_NONE = 0;
  static constexpr int STATE_EGG = 1;
  static constexpr int STATE_BIRTH = 2;
  static constexpr const char* kEggFile = "animal/chick/Game1_1_1_dan.ExportJson";
  static constexpr const char* kChickFile = "animal/chick/Game1_1_1_xiaoji_dz.ExportJson";
  static constexpr const char* kHatchSound = "learn/sound_xiaoji_dw.ogg";
  // Seconds the egg grows.
  static constexpr float kGrowSeconds = 1.5f;
  // Seconds of the chick's fade at the end of its life.
  static constexpr float kFadeSeconds = 0.5f;

  // Registers both armature files and builds the egg and the chick.
  static std::shared_ptr<Chick> create(const ChickRecord& record);

  void onEnter() override;
  // Grows a new egg. Whatever cycle ran before (the egg's growth, the chick's walks, its
  // life timer) is stopped first, so a re-entry does not double it.
  void start();
  // The hatch (the egg's "xiaoshi" frame event): the chick shows and wanders.
  void xiaoshiFrameEvent_();
  // The end of the chick's life.
  void timeOver();

  void doStand();
  void doMove();
  void doEat();
  // The steps of the walking cycle: walk, stand still, peck.
  void move_();
  void stand_();
  void eat_();

  int state() const { return state_; }
  const CreateArmatureExPtr& egg() const { return egg_; }
  const CreateArmatureExPtr& chick() const { return chick_; }

 private:
  explicit Chick(const ChickRecord& record);
  void init();
  // Runs the walking-cycle step on the chick, then calls `next` on this object.
  void chickStep(const engine::ActionPtr& action, void (Chick::*next)());
  // Puts the chick back at the origin, hidden, its actions stopped.
  void putChickAway();

  ChickRecord record_;
  CreateArmatureExPtr egg_;
  CreateArmatureExPtr chick_;
  int state_ = STATE_NONE;
};
