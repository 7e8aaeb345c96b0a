// A home button and a next button placed by percentages of the screen into a host layer,
// with the device back key on that layer. A lift anywhere after a touch-down on a button
// fires it (there is no inside test) and turns both buttons off; each touch-down adds a
// forever pulse to the touched button.
//
// A plain object kept alive by the host's layer until that layer is cleaned up (leaves the
// stage), so the caller need not keep the handle; the buttons' and the back key's handlers
// hold it weakly and do nothing once it is gone. A callback must not hold the layer
// strongly.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "src/app/common/Common.h"

// A button's settings record.
struct CommonUIBtnConfig {
  std::string path;
  std::optional<float> scale;  // 1.2 when absent
  bool visible = true;
  float xPercent = 0;
  float yPercent = 0;
};

class CommonUI : public std::enable_shared_from_this<CommonUI> {
 public:
  // A record passed replaces the default of its button whole.
  static std::shared_ptr<CommonUI> create(const engine::NodePtr& superLayer, int zorder,
                                          std::function<void()> mainCallBack = {},
                                          std::function<void()> nextCallBack = {},
                                          std::optional<CommonUIBtnConfig> mainConfig = {},
                                          std::optional<CommonUIBtnConfig> nextConfig = {});

  const zq::PictureNodePtr& getMainBtn() const { return mainBtn_; }
  const zq::PictureNodePtr& getNextBtn() const { return nextBtn_; }
  // Switches each button's touch on or off.
  void touchEnable(bool mainFlag, bool nextFlag);

  static CommonUIBtnConfig defaultMainConfig();
  static CommonUIBtnConfig defaultNextConfig();

 private:
  CommonUI() = default;
  void init(const engine::NodePtr& superLayer, int zorder, std::function<void()> mainCallBack,
            std::function<void()> nextCallBack, const CommonUIBtnConfig& mainConfig,
            const CommonUIBtnConfig& nextConfig);
  // The button from its record, in the layer; its handler calls `release` on this object.
  zq::PictureNodePtr makeButton(const engine::NodePtr& layer, int zorder,
                                const CommonUIBtnConfig& config, void (CommonUI::*release)());
  void releaseMain();
  void releaseNext();
  void back();

  std::function<void()> mainCallBack_;
  std::function<void()> nextCallBack_;
  zq::PictureNodePtr mainBtn_;
  zq::PictureNodePtr nextBtn_;
};
