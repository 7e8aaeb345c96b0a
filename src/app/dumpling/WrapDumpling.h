// The fill-and-fold step of the dumpling kitchen as a plain node, to be hosted inside a
// scene: the pieces stand on the table without the wide-screen shift and 50 units lower
// (the spoon excepted), no sound plays, the filling bowl is locked by switching its touch
// off, and after the fifth dumpling nothing follows. The host loads the fold armature's
// file, owns the entry and the exit, and calls showhandTip when the drag hint should start.
#pragma once

#include <memory>

#include "engine/scene/Node.h"
#include "src/app/dumpling/WrapKitchen.h"

class WrapDumpling : public engine::Node, public WrapKitchen {
 public:
  static std::shared_ptr<WrapDumpling> create();

  using WrapKitchen::particle;
  using WrapKitchen::touchJzSkin;
  using WrapKitchen::touchXian;

 private:
  WrapDumpling() : WrapKitchen(Placement{{0, -50}, {0, 0}, false}) {}
  bool bowlOpen() const override { return true; }
  void setBowlOpen(bool open) override { jzXian->setTouchEnabled(open); }
  void lastDumpling() override {}
};
