/*
 * Builds a corner icon and a sliding panel as two separate child trees of one node, and keeps both
 * alive with repeating actions and touch handlers. Construction runs in a fixed order: the app
 * lists and tab words are chosen first, because the icon and the panel are both made from them. A
 * tap on the icon runs clickShow, the close button runs clickHide, and the tabs swap two tile
 * groups that share one scroll node. Tiles and scroll node see the same touches and talk through
 * enterFlag_: a long drag clears it, and a tile opens its app only while it is set.
 */
#include "src/app/elements/kit/RecomView.h"

#include <cmath>

#include "engine/action/Actions.h"
#include "engine/director/Director.h"
#include "src/app/config/kit/RecomConfig.h"

namespace {

constexpr float s = SCALE_FACTOR;
constexpr int kShines = 10;
constexpr float kShineStep = 1.75f;
constexpr float kSlideSeconds = 0.7f;
// Limits for the scroll node's y, tested in scrollTouch; the node starts at 20, inside them.
constexpr float kScrollBottom = -20;
constexpr float kScrollTop = 420;

engine::Size screen() { return engine::Director::instance().winSize(); }

// Y grows upward, so the top corners subtract from the window height and the bottom ones use a
// plain 30. The default case serves corner 1.
engine::Vec2 iconPos(int dir) {
  const engine::Size win = screen();
  switch (dir) {
    case 2:
      return {30, win.height - 120};
    case 3:
      return {win.width - 130, 30};
    case 4:
      return {30, 30};
    default:
      return {win.width - 130, win.height - 120};
  }
}

void showTiles(const RecomView::Tiles& tiles, bool shown) {
  for (const auto& tile : tiles) tile->setVisible(shown);
}

}  // namespace

std::shared_ptr<RecomView> RecomView::create(int dir) {
  std::shared_ptr<RecomView> view(new RecomView());
  view->build(dir);
  return view;
}

// Runs after create has put the view in a shared_ptr, since weakSelf needs an owner. The host's
// answer may arrive later, so the callback holds the view weakly and changes nothing unless the
// answer is exactly "true" or "false".
void RecomView::build(int dir) {
  std::weak_ptr<RecomView> weak = weakSelf<RecomView>();
  zq::commonHostCall("isExpireDate", "", [weak](const std::string& answer) {
    auto view = weak.lock();
    if (!view) return;
    if (answer == "true") view->setVisible(true);
    if (answer == "false") view->setVisible(false);
  });
  dir_ = dir >= 1 && dir <= 4 ? dir : 1;
  setLocalZOrder(1000);
  // TYPE decides which app list comes first. Lists and words are swapped together, so that each
  // tab's word matches the tiles it opens.
  const bool mascotFirst = recom::TYPE == 1;
  config1_ = mascotFirst ? recom::weskosConfig() : recom::ralosConfig();
  config2_ = mascotFirst ? recom::ralosConfig() : recom::weskosConfig();
  word1_ = mascotFirst ? "recom/wesko.png" : "recom/ralo.png";
  word2_ = mascotFirst ? "recom/ralo.png" : "recom/wesko.png";
  initIconView();
  initRecomView();
  // The corner icon starts hidden and showIconView brings it up; this must follow initIconView,
  // which creates the node.
  hideIconView();
}

void RecomView::initIconView() {
  // Filled icons mean the corner is already built, so a second call adds no duplicate nodes or
  // actions.
  if (!icons_.empty()) return;
  const engine::Vec2 place = iconPos(dir_);
  iconView_ = engine::Node::create();
  iconView_->setContentSize({100, 100});
  iconView_->setPosition(place);
  addChild(iconView_);
  for (int i = 0; i < kShines; ++i) {
    zq::PictureNodePtr shine = zq::sprite("recom/logo_shine.png", 50, 50);
    iconView_->addChild(shine, -1);
    shines_.push_back(shine);
  }
  // The shines must exist by now, because the action's steps are made from shines_ at this moment.
  startShineAction();
  // The bob moves between absolute points 5 below and 5 above the place, so repeating it forever
  // cannot make the icon drift.
  iconView_->runAction(engine::RepeatForever::create(
      engine::Sequence::create({engine::MoveTo::create(1, {place.x, place.y - 5}),
                                engine::MoveTo::create(1, {place.x, place.y + 5})})));
  std::weak_ptr<RecomView> weak = weakSelf<RecomView>();
  for (const std::string& code : config1_) {
    zq::PictureNodePtr icon =
        zq::sprite("recom/icons/" + recom::appsConfig().at(code).name, 50, 50);
    icon->setScale(1.45f);
    // All icons are stacked in the same node and start hidden; nextIcon shows one at a time.
    icon->setVisible(false);
    iconView_->addChild(icon);
    zq::touchEvent1(icon, [weak](const engine::TouchEvent&) {
      if (auto view = weak.lock()) view->clickShow();
    });
    icons_.push_back(icon);
  }
  // The step comes before the delay, so the first icon appears as soon as the action runs and not
  // after a full CHANGE_ICON wait.
  runAction(engine::RepeatForever::create(
      engine::Sequence::create({engine::CallFunc::create([this] { nextIcon(); }),
                                engine::DelayTime::create(recom::CHANGE_ICON)})));
}

// Starts one shine every 1.75 s in an endless round. With ten shines a round lasts 17.5 s, while
// one shine takes 2 s to grow and fade, so neighbours overlap by 0.25 s and each has long finished
// when its turn returns.
void RecomView::startShineAction() {
  std::vector<engine::ActionPtr> steps;
  for (const zq::PictureNodePtr& shine : shines_) {
    steps.push_back(engine::CallFunc::create([shine = engine::NodeWeak(shine)] {
      engine::NodePtr node = shine.lock();
      if (!node) return;
      // The last run left the shine at scale 1.9 and fully faded, so both values are set back
      // before it plays again.
      node->setScale(1.2f);
      node->setOpacity(255);
      node->runAction(
          engine::Spawn::create({engine::ScaleTo::create(2, 1.9f), engine::FadeOut::create(2)}));
    }));
    steps.push_back(engine::DelayTime::create(kShineStep));
  }
  runAction(engine::RepeatForever::create(engine::Sequence::create(std::move(steps))));
}

// Moves the cycle on by one icon and wraps at the end: with three icons the index runs -1, 0, 1,
// 2, 0. The first call has no previous icon to hide, hence the separate branch.
void RecomView::nextIcon() {
  if (icons_.empty()) return;
  if (curIndex_ < 0) {
    curIndex_ = 0;
  } else {
    // Taken before the index changes, so it still refers to the old icon afterwards. With a single
    // icon, previous and current are the same node; it is hidden here and shown again at the end
    // of the method.
    const zq::PictureNodePtr& previous = icons_[size_t(curIndex_)];
    curIndex_ = (curIndex_ + 1) % int(icons_.size());
    previous->setVisible(false);
    previous->stopAllActions();
    icons_[size_t(curIndex_)]->stopAllActions();
    icons_[size_t(curIndex_)]->setLocalZOrder(1);
    previous->setLocalZOrder(0);
  }
  const zq::PictureNodePtr& current = icons_[size_t(curIndex_)];
  current->setPosition(50, 50);
  current->setVisible(true);
}

// Builds the panel from the outside in: dimming layer, panel picture, clip, scroll node, then tabs
// and close button. Tiles hang on the scroll node, so they move with it and are cut off by the
// clip.
void RecomView::initRecomView() {
  const engine::Size win = screen();
  panelLayer_ = engine::ColorLayer::create({0, 0, 0, 50});
  addChild(panelLayer_);
  panel_ = zq::sprite("recom/game_hutui_01.png", win.width / 2, win.height / 2);
  panelLayer_->addChild(panel_);
  clip_ = engine::ClipRect::create({0, 10, 900 * s, 750 * s});
  panel_->addChild(clip_);
  scroll_ = engine::Node::create();
  scroll_->setContentSize({1065 * s, 780 * s});
  scroll_->setPosition(0, 20);
  clip_->addChild(scroll_);
  zq::touchEvent2(scroll_, [this](const engine::TouchEvent& e) { return scrollTouch(e); });

  tabFrame_ = zq::sprite("recom/game_hutui_02.png", 940 * s, 530 * s);
  panel_->addChild(tabFrame_);
  std::weak_ptr<RecomView> weak = weakSelf<RecomView>();
  const float frameWidth = tabFrame_->contentSize().width;
  // Both tabs share this builder and differ in height, word and the member function to open. The
  // local captures by reference are used only during the call; the touch handler copies what it
  // needs later.
  auto makeTab = [&](float y, const std::string& word, void (RecomView::*open)()) {
    zq::PictureNodePtr tab = zq::sprite("recom/game_hutui_04.png", frameWidth / 2, y);
    const engine::Size size = tab->contentSize();
    tab->addChild(zq::sprite(word, size.width / 2, size.height / 2));
    tabFrame_->addChild(tab);
    zq::touchEvent1(tab, [weak, open](const engine::TouchEvent&) {
      if (auto view = weak.lock()) ((*view).*open)();
    });
    return tab;
  };
  tab1_ = makeTab(290 * s, word1_, &RecomView::openFirstTab);
  tab2_ = makeTab(140 * s, word2_, &RecomView::openSecondTab);
  close_ = zq::sprite("recom/game_hutui_13.png", 1060 * s, 760 * s);
  panel_->addChild(close_);
  zq::touchEvent1(close_, [weak](const engine::TouchEvent&) {
    if (auto view = weak.lock()) view->clickHide();
  });

  // Parks the panel's centre half a window beyond the right edge, for example at x 1500 in a
  // window 1000 wide. The first tab is filled here already, so the panel has tiles when it first
  // slides in.
  panel_->setPosition(1.5f * win.width, win.height / 2);
  openFirstTab();
  panelLayer_->setVisible(false);
}

void RecomView::openFirstTab() {
  // Opening comes before the layout, because the first opening creates the tiles that resetPos
  // places.
  openView1(config1_);
  resetPos(view1_);
}

void RecomView::openSecondTab() {
  openView2(config2_);
  resetPos(view2_);
}

bool RecomView::inClip(engine::Vec2 world) const {
  // The touch is in world coordinates and the region in the clip node's own, so the point is
  // converted before the test.
  return clip_->clippingRegion().containsPoint(clip_->convertToNodeSpace(world));
}

RecomView::Tiles RecomView::newViews(const std::vector<std::string>& configs) {
  Tiles tiles;
  std::weak_ptr<RecomView> weak = weakSelf<RecomView>();
  for (const std::string& code : configs) {
    zq::PictureNodePtr tile = zq::sprite("recom/views/" + recom::appsConfig().at(code).name);
    // The anchor is the middle of the top edge, so the y given by resetPos is where the tile's top
    // lies.
    tile->setAnchorPoint({0.5f, 1});
    scroll_->addChild(tile);
    engine::NodeWeak weakTile = tile;
    const std::string pkg = recom::appsConfig().at(code).pkg_name;
    // A tile takes a touch only where it can be seen (inside the clipping region) and
    // passes it on to the scroll node beneath.
    zq::touchEvent2(tile, [weak, weakTile, pkg](const engine::TouchEvent& e) {
      auto view = weak.lock();
      engine::NodePtr node = weakTile.lock();
      if (!view || !node) return false;
      if (e.phase == engine::TouchPhase::Began) return view->inClip({e.x, e.y});
      // The release must find enterFlag_ still as the drag left it: this check has to run before
      // scrollTouch sees the same release and sets the flag back to true.
      if (zq::isRelease(e) && view->enterFlag_ &&
          node->cascadeBoundingBoxWorld().containsPoint({e.x, e.y}))
        zq::commonHostCall("openapp", pkg);
      return true;
    });
    tile->setTouchSwallowEnabled(false);
    tiles.push_back(tile);
  }
  return tiles;
}

// Fills rows from left to right. Index 4, for instance, is column 1 and row 1, so it goes to x 160
// + 270 = 430 and y 730 - 380 = 350, both times s. The division i / 3 is done on integers, which
// gives whole rows.
void RecomView::resetPos(const Tiles& views) {
  for (size_t i = 0; i < views.size(); ++i) {
    const float column = float(i % 3), row = float(i / 3);
    views[i]->setPosition(160 * s + column * 270 * s, 730 * s - row * 380 * s);
  }
}

void RecomView::openGroup(Tiles& shown, Tiles& hidden, const std::vector<std::string>& configs) {
  // An empty group means not built yet. Once it has tiles, `configs` is no longer read, so passing
  // another list later does not change what is shown.
  if (shown.empty()) shown = newViews(configs);
  showTiles(shown, true);
  showTiles(hidden, false);
}

void RecomView::openView1(const std::vector<std::string>& configs) {
  openGroup(view1_, view2_, configs);
}

void RecomView::openView2(const std::vector<std::string>& configs) {
  openGroup(view2_, view1_, configs);
}

// Only hides the tiles; they stay on the scroll node and are reused at the next opening.
void RecomView::closeView1() { showTiles(view1_, false); }

void RecomView::closeRaloView() { showTiles(view2_, false); }

bool RecomView::scrollTouch(const engine::TouchEvent& e) {
  switch (e.phase) {
    case engine::TouchPhase::Began:
      beginTouchy_ = e.y;
      break;
    case engine::TouchPhase::Moved: {
      // Measured from where the finger went down, not from the last move. Once cleared, the flag
      // stays false until the touch ends, even if the finger comes back to its start.
      if (std::fabs(e.y - beginTouchy_) > recom::MAX_DISTANCE) enterFlag_ = false;
      const float step = e.y - e.prevY;
      const float y = scroll_->position().y;
      // The limit is checked before the step is added, so one step can carry the node past it:
      // from 415 a step of 10 gives 425. After that, further upward steps are refused and downward
      // ones still work.
      if (!((y < kScrollBottom && step < 0) || (y > kScrollTop && step > 0)))
        scroll_->setPosition(scroll_->position().x, y + step);
      break;
    }
    // Every phase other than Began and Moved ends the drag, which makes the next touch count as a
    // tap until it moves too far.
    default:
      enterFlag_ = true;
      beginTouchy_ = 0;
      break;
  }
  return true;
}

void RecomView::showIconView() { iconView_->setVisible(true); }

void RecomView::hideIconView() { iconView_->setVisible(false); }

// The dimming layer appears at once, the panel waits 0.5 s, is put back at its start on the right
// and slides in for 0.7 s, so opening takes 1.2 s in all.
void RecomView::clickShow() {
  const float width = screen().width, cy = screen().height / 2;
  panel_->runAction(engine::Sequence::create(
      {engine::CallFunc::create([this] { panelLayer_->setVisible(true); }),
       engine::DelayTime::create(0.5f), engine::CallFunc::create([this, width] {
         panel_->setPosition(1.5f * width, panel_->position().y);
       }),
       zq::newEasing(engine::MoveTo::create(kSlideSeconds, {width / 2, cy}), "BACKOUT")}));
}

// The layer is the panel's parent, so it is hidden only after the 0.7 s slide; hiding it sooner
// would cut the slide off.
void RecomView::clickHide() {
  const float width = screen().width, cy = screen().height / 2;
  panel_->runAction(engine::Sequence::create(
      {zq::newEasing(engine::MoveTo::create(kSlideSeconds, {1.5f * width, cy}), "BACKIN"),
       engine::CallFunc::create([this] { panelLayer_->setVisible(false); })}));
}

// Answers for the panel layer, not for the view node itself, whose own visibility the host's
// answer sets in build.
bool RecomView::isVisible() const { return panelLayer_->Node::isVisible(); }
