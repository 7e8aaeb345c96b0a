// The cross-promotion view: a corner icon that cycles through the sibling apps' icons with
// shines and a bob, and a panel that slides in on a tap on it, with two tabs of app tiles
// in a vertical drag-scroll area. Lifting a finger on a tile without having dragged it
// more than 80 units asks the host to open that app ("openapp"). At construction the host
// is asked whether the view may show ("isExpireDate"): "true" shows it, "false" hides it,
// anything else leaves it shown; an answer reaching a view already gone does nothing.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/ClipRect.h"
#include "engine/scene/ColorLayer.h"
#include "src/app/common/Common.h"

class RecomView : public engine::Node {
 public:
  using Tiles = std::vector<zq::PictureNodePtr>;

  // dir picks the corner: 1 top right, 2 top left, 3 bottom right, 4 bottom left; any other
  // value is taken as 1.
  static std::shared_ptr<RecomView> create(int dir = 1);

  void showIconView();
  void hideIconView();
  // Opens the panel (also the corner icon's tap); closes it (also the close button's tap).
  void clickShow();
  void clickHide();
  // Shows the group's tiles (built from `configs` the first time) and hides the other's.
  void openView1(const std::vector<std::string>& configs);
  void openView2(const std::vector<std::string>& configs);
  void closeView1();
  void closeRaloView();
  // Tiles for the codes, on the scroll node.
  Tiles newViews(const std::vector<std::string>& configs);
  // Lays the tiles out in the three-column grid.
  void resetPos(const Tiles& views);
  // True while the panel layer is shown (open or sliding).
  bool isVisible() const;

  int dir() const { return dir_; }
  bool enterFlag() const { return enterFlag_; }
  const std::vector<std::string>& config1() const { return config1_; }
  const std::vector<std::string>& config2() const { return config2_; }
  const engine::NodePtr& iconView() const { return iconView_; }
  const Tiles& icons() const { return icons_; }
  // The shown icon (0-based), -1 before the first cycle step.
  int curIndex() const { return curIndex_; }
  const zq::PictureNodePtr& panel() const { return panel_; }
  const engine::ColorLayerPtr& panelLayer() const { return panelLayer_; }
  const engine::ClipRectPtr& clip() const { return clip_; }
  const engine::NodePtr& scrollNode() const { return scroll_; }
  const zq::PictureNodePtr& tab(int k) const { return k == 1 ? tab1_ : tab2_; }
  const zq::PictureNodePtr& closeButton() const { return close_; }
  const Tiles& view1() const { return view1_; }
  const Tiles& view2() const { return view2_; }

 private:
  RecomView() = default;
  void build(int dir);
  void initIconView();
  void initRecomView();
  void startShineAction();
  void nextIcon();
  // A tab's tap: its group's tiles opened and laid out.
  void openFirstTab();
  void openSecondTab();
  bool scrollTouch(const engine::TouchEvent& e);
  // Whether a world point lies inside the clipping region (where tiles are seen).
  bool inClip(engine::Vec2 world) const;
  void openGroup(Tiles& shown, Tiles& hidden, const std::vector<std::string>& configs);

  int dir_ = 1;
  bool enterFlag_ = true;
  float beginTouchy_ = 0;
  std::vector<std::string> config1_, config2_;
  std::string word1_, word2_;
  engine::NodePtr iconView_;
  std::vector<zq::PictureNodePtr> shines_;
  Tiles icons_;
  int curIndex_ = -1;
  engine::ColorLayerPtr panelLayer_;
  zq::PictureNodePtr panel_;
  engine::ClipRectPtr clip_;
  engine::NodePtr scroll_;
  zq::PictureNodePtr tabFrame_, tab1_, tab2_, close_;
  Tiles view1_, view2_;
};
