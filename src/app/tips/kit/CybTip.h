// The how-to-play tip of its kind: BaseTip made with its settings record from TipConfig,
// plus its own pictures on the panel.
#pragma once

#include <memory>

#include "src/app/tips/kit/BaseTip.h"

class CybTip : public BaseTip {
 public:
  static std::shared_ptr<CybTip> create();

 private:
  friend class BaseTip;
  CybTip() = default;
};
