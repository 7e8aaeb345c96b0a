// A 3-2-1 countdown of big digits placed into a host's node: each digit pops in with its
// sound and stays 1.3 s, then the closing sound plays (3.9 s in all). There is no callback.
//
// A plain object kept alive by the host's node until that node is cleaned up (leaves the
// stage), so the caller need not keep the handle; the countdown's steps run as actions of
// the first digit and hold the object weakly, doing nothing once it is gone.
#pragma once

#include <array>
#include <memory>

#include "src/app/common/Common.h"

class CountDown : public std::enable_shared_from_this<CountDown> {
 public:
  static constexpr float kDigitSeconds = 1.3f;

  // The three digits go into `superNode` at `zorder`, at the screen centre, hidden.
  static std::shared_ptr<CountDown> create(const engine::NodePtr& superNode, int zorder);
  // Runs the countdown once.
  void start();
  // The digit nodes 3, 2 and 1.
  const std::array<zq::PictureNodePtr, 3>& nums() const { return nums_; }

 private:
  CountDown() = default;
  void showDigit(size_t k);

  std::array<zq::PictureNodePtr, 3> nums_;
};
