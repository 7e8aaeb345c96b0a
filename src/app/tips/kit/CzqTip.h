// The how-to-play tip of its kind: BaseTip made with its settings record from TipConfig,
// plus its own pictures on the panel.
#pragma once

#include <memory>

#include "src/app/tips/kit/BaseTip.h"

class CzqTip : public BaseTip {
 public:
  static std::shared_ptr<CzqTip> create();

 private:
  friend class BaseTip;
  CzqTip() = default;
};
