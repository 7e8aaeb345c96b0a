// The how-to-play tip of its kind: BaseTip made with its settings record from TipConfig,
// plus its own pictures on the panel.
#pragma once

#include <memory>

#include "src/app/tips/kit/BaseTip.h"

class DqqTip : public BaseTip {
 public:
  static std::shared_ptr<DqqTip> create();

 private:
  friend class BaseTip;
  DqqTip() = default;
};
