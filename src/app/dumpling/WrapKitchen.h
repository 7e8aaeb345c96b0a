// The fill-and-fold step that the filling stage and the wrap node build and drive alike: the
// table with its backgrounds and drifting clouds, the filling bowl and the spoon, the plate
// with the five sheets and the fold armature, the dumpling bowl and the drag hint. The
// owner places the pieces on the table (a shift), says how the filling bowl is locked,
// whether sounds play, and what follows the fifth dumpling.
#pragma once

#include <array>
#include <memory>

#include "engine/base/Math.h"
#include "engine/scene/Node.h"
#include "src/app/common/Common.h"
#include "src/app/elements/CreateArmatureEx.h"
#include "src/app/tips/HandTip.h"

class WrapKitchen {
 public:
  static constexpr int MAX_DUMPLING_NUM = 5;

  // Starts the drag hint while it exists.
  void showhandTip();

  int skinNum = 0;
  zq::PictureNodePtr jzXian, spoon, spoonXian, jzPiWan, jzPiXian, jzWan;
  // The table background the pieces stand on.
  zq::PictureNodePtr table;
  std::array<zq::PictureNodePtr, MAX_DUMPLING_NUM + 1> jzSkin{};
  // Each sheet's tap counter.
  std::array<int, MAX_DUMPLING_NUM + 1> num{};
  CreateArmatureExPtr dumplingBone;
  std::array<zq::PictureNodePtr, MAX_DUMPLING_NUM + 1> dumpling{};
  std::shared_ptr<HandTip> handTip;

 protected:
  // Where the pieces stand: `shift` is added to every table position but the spoon's,
  // `spoonShift` to the spoon's.
  struct Placement {
    engine::Vec2 shift;
    engine::Vec2 spoonShift;
    bool withSounds;
  };
  explicit WrapKitchen(const Placement& placement) : placement_(placement) {}
  virtual ~WrapKitchen() = default;

  // Builds the pieces on `owner` and installs the handlers (they hold `owner` weakly).
  void buildWrap(engine::Node& owner);
  // The filling drag and the fold taps of sheet k.
  bool touchXian(const engine::TouchEvent& e);
  void touchJzSkin(int k);
  // The sparkle on the parent at (x, y), scale 0.95.
  void particle(const engine::NodePtr& parent, float x, float y);

  // False while the filling bowl refuses a new drag at its touch-down.
  virtual bool bowlOpen() const = 0;
  virtual void setBowlOpen(bool open) = 0;
  // What follows the fifth dumpling's flight start.
  virtual void lastDumpling() = 0;
  void playSound(const char* path) const;

 private:
  engine::Vec2 at(float x, float y) const { return engine::Vec2{x, y} + placement_.shift; }
  Placement placement_;
  engine::Node* owner_ = nullptr;
};
