// The cross-promotion view on a host stage: the host's answer to "isExpireDate" (scripted
// through the recording bridge), the corner icon's cycles, the panel's slide, the tiles'
// taps and the drag-scroll with its limits.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/HostBridge.h"
#include "src/app/config/kit/RecomConfig.h"
#include "src/app/elements/kit/RecomView.h"
#include "tests/support/KitDriver.h"

using testsupport::KitDriver;
using When = engine::RecordingHostBridge::When;

namespace {

engine::Size screen() { return engine::Director::instance().winSize(); }

// The "openapp" calls sent so far, by their package ids.
std::vector<std::string> opened(KitDriver& driver) {
  // Keeps the order of sending and is empty when no app was opened. Calls with other commands,
  // such as the "isExpireDate" question, are skipped.
  std::vector<std::string> pkgs;
  for (const auto& call : driver.bridge().calls())
    if (call.command == "openapp") pkgs.push_back(call.argument);
  return pkgs;
}

// A view on the stage with its panel open and landed.
std::shared_ptr<RecomView> openView(KitDriver& driver) {
  // The 1.3 s cover the half-second wait and the slide after it, so touches aimed at tiles meet a
  // panel at rest.
  auto view = RecomView::create();
  driver.place(view);
  view->clickShow();
  driver.advance(1.3f);
  return view;
}

// The world point of the scroll node's own box at that offset from its lower-left corner.
engine::Vec2 onScroll(const RecomView& view, float x, float y) {
  // The result depends on where the node is now, so a point taken before a scroll no longer marks
  // the same spot in the list afterwards.
  return view.scrollNode()->convertToWorldSpace({x, y});
}

}  // namespace

TEST(KitRecomView, TheHostsAnswerShowsOrHidesTheViewWhenItComes) {
  // Only the exact answer "false" hides the view. An unknown word, an empty answer or no answer at
  // all leaves it shown.
  const struct {
    When when;
    const char* answer;
    bool shown;
  } cases[] = {{When::Now, "true", true},  {When::Now, "false", false},
               {When::Now, "maybe", true}, {When::Now, "", true},
               {When::Never, "", true},    {When::Later, "false", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    KitDriver driver;
    // Scripted before the view exists, because the question has already been sent by the time
    // place() returns.
    driver.bridge().script("isExpireDate", c.when, c.answer);
    auto view = RecomView::create();
    driver.place(view);
    ASSERT_FALSE(driver.bridge().calls().empty());
    EXPECT_EQ(driver.bridge().calls().back().command, "isExpireDate");
    EXPECT_EQ(driver.bridge().calls().back().argument, "");
    if (c.when == When::Later) {
      // Node's own visibility is asked for here. The view's isVisible() tells whether the panel is
      // open, and is false on a freshly placed view.
      EXPECT_TRUE(view->Node::isVisible()) << "shown until the answer comes";
      EXPECT_EQ(driver.bridge().deliverPending(), 1);
    }
    EXPECT_EQ(view->Node::isVisible(), c.shown);
    EXPECT_EQ(view->localZOrder(), 1000);
  }
}

TEST(KitRecomView, ALateAnswerToAViewAlreadyRemovedDoesNothing) {
  KitDriver driver;
  driver.bridge().script("isExpireDate", When::Later, "false");
  auto view = RecomView::create();
  driver.place(view);
  std::weak_ptr<RecomView> weak = view;
  view->removeFromParent();
  // With the parent's and the test's references gone, the expiry check below shows that the
  // waiting answer does not keep the view alive.
  view.reset();
  driver.step();
  EXPECT_TRUE(weak.expired());
  // The answer is still delivered, one in count, after its view is gone. The step that follows
  // gives any late effect a frame to appear.
  EXPECT_EQ(driver.bridge().deliverPending(), 1);
  driver.step();
  EXPECT_EQ(driver.sceneName(), "HookStage");
}

TEST(KitRecomView, TheCornerIconCyclesEveryFiveSecondsAndBobsInItsCorner) {
  KitDriver driver;
  auto view = RecomView::create(3);
  // No icon is chosen until the view runs; placing it moves the index from -1 to 0.
  EXPECT_EQ(view->curIndex(), -1);
  driver.place(view);
  EXPECT_EQ(view->curIndex(), 0) << "the first step as soon as the view runs";
  EXPECT_FALSE(view->iconView()->isVisible());
  float low = 1e9f, high = -1e9f;
  // Twelve seconds at 60 frames a second. The steps fall at about 0, 5 and 10 s, so the index ends
  // at 2, well clear of the next change at 15 s. The extremes of y are gathered on the way, while
  // x must hold in every frame.
  for (int frame = 0; frame < 12 * 60; ++frame) {
    driver.step();
    low = std::min(low, view->iconView()->position().y);
    high = std::max(high, view->iconView()->position().y);
    EXPECT_FLOAT_EQ(view->iconView()->position().x, screen().width - 130);
  }
  EXPECT_NEAR(low, 25, 0.1f);
  EXPECT_NEAR(high, 35, 0.1f);
  view->showIconView();
  EXPECT_TRUE(view->iconView()->isVisible());
  EXPECT_EQ(view->curIndex(), 2) << "the third icon 12 s in";
  // Exactly one icon may be visible, the one at the current index.
  for (size_t i = 0; i < view->icons().size(); ++i)
    EXPECT_EQ(view->icons()[i]->isVisible(), i == 2);
  EXPECT_EQ(view->icons().size(), recom::weskosConfig().size());
  EXPECT_EQ(RecomView::create(9)->dir(), 1) << "an unknown corner is the first";
}

TEST(KitRecomView, ThePanelSlidesInAfterHalfASecondAndOutAgain) {
  KitDriver driver;
  auto view = RecomView::create();
  driver.place(view);
  const engine::Vec2 centre{screen().width / 2, screen().height / 2};
  EXPECT_FALSE(view->isVisible());
  // The closed panel waits one full screen width to the right of the centre: 0.5 + 1 = 1.5 widths.
  EXPECT_FLOAT_EQ(view->panel()->position().x, 1.5f * screen().width);
  // Tapped before showIconView(), to show that being hidden is enough to refuse the tap.
  driver.tapButton(view->icons()[0]);
  EXPECT_FALSE(view->isVisible()) << "the hidden icon takes no tap";
  view->showIconView();
  driver.tapButton(view->icons()[0]);
  EXPECT_TRUE(view->isVisible());
  // Just short of the half-second wait: the view already counts as open, but the panel has not
  // moved.
  driver.advance(0.45f);
  EXPECT_FLOAT_EQ(view->panel()->position().x, 1.5f * screen().width);
  // Now 1.25 s after the tap, which leaves up to 0.75 s for the slide itself.
  driver.advance(0.8f);
  EXPECT_EQ(view->panel()->position(), centre);
  driver.tapButton(view->closeButton());
  // The view must stay visible during the slide out, or the panel would vanish midway. It is
  // hidden only between 0.6 and 0.8 s after the tap.
  driver.advance(0.6f);
  EXPECT_TRUE(view->isVisible()) << "still sliding";
  driver.advance(0.2f);
  EXPECT_FALSE(view->isVisible());
  EXPECT_FLOAT_EQ(view->panel()->position().x, 1.5f * screen().width);
}

TEST(KitRecomView, ATileTapOpensItsAppButADragOrALiftOutsideOpensNothing) {
  KitDriver driver;
  auto view = openView(driver);
  ASSERT_EQ(view->view1().size(), 8u);
  EXPECT_TRUE(view->view2().empty()) << "the second group is built on its first opening";
  const zq::PictureNodePtr& tile = view->view1()[1];
  const engine::Vec2 at = KitDriver::ownCentre(tile);

  // A lift 60 units from the press, still on the tile, counts as a tap. The 100-unit drag further
  // down does not.
  driver.drag(at, {at.x, at.y + 60});
  driver.step();
  EXPECT_EQ(opened(driver),
            std::vector<std::string>{recom::appsConfig().at(view->config1()[1]).pkg_name});

  // Forgets the first opening, so an empty list below speaks for the later drags alone.
  driver.bridge().clear();
  // Read after the first drag, so the comparison does not depend on whether that one moved the
  // list.
  const float before = view->scrollNode()->position().y;
  // Ten steps of 10 units, centred on the tile, so that press and lift both land on it and only
  // the distance can rule out a tap.
  driver.drag({at.x, at.y - 50}, {at.x, at.y + 50}, 10);
  driver.step();
  EXPECT_TRUE(opened(driver).empty()) << "dragged 100 units and lifted on the same tile";
  EXPECT_NEAR(view->scrollNode()->position().y, before + 100, 0.5f) << "the list scrolled";
  EXPECT_TRUE(view->enterFlag());

  // The tile moved with the list, so its centre has to be worked out again before the next press.
  const engine::Vec2 moved = KitDriver::ownCentre(tile);
  driver.drag(moved, {moved.x + 150, moved.y});
  driver.step();
  EXPECT_TRUE(opened(driver).empty()) << "lifted outside the tile";
}

TEST(KitRecomView, ATileScrolledOutOfTheClippingRegionTakesNoTap) {
  KitDriver driver;
  auto view = openView(driver);
  const zq::PictureNodePtr& hidden = view->view1()[6];
  const engine::Vec2 at = KitDriver::ownCentre(hidden);
  const engine::Rect region = view->clip()->clippingRegion();
  // Guards the premise: if the tile's centre were inside the region, the tap would prove nothing.
  // Both sides of the comparison are in the clip node's own space.
  ASSERT_LT(view->clip()->convertToNodeSpace(at).y, region.origin.y) << "below the region";
  driver.tap(at);
  driver.step();
  EXPECT_TRUE(opened(driver).empty());
}

TEST(KitRecomView, TheListStopsBeyondItsLimitsAndFollowsTheOtherWayAtOnce) {
  KitDriver driver;
  auto view = openView(driver);
  auto scrollY = [&view] { return view->scrollNode()->position().y; };
  EXPECT_FLOAT_EQ(scrollY(), 20);
  const engine::Vec2 top = onScroll(*view, 600, 560);
  // Eight steps of 50 down from 20. The first reaches -30, past the limit of -20, and the other
  // seven are ignored. The limit is tested before a step and does not clamp it, so the overshoot
  // depends on the step size.
  driver.drag(top, {top.x, top.y - 400}, 8);
  EXPECT_FLOAT_EQ(scrollY(), -30) << "one step past -20, then no further down";
  const engine::Vec2 low = onScroll(*view, 600, 20);
  // Four steps of 10 take -30 to 10, so none of them is spent making up for the ignored travel.
  driver.drag(low, {low.x, low.y + 40}, 4);
  EXPECT_FLOAT_EQ(scrollY(), 10) << "up again at once";
  // The first drag goes from 10 to 410. The second adds one step of 50, reaching 460 because 410
  // is still under 420, and then stops. The third changes nothing.
  for (int i = 0; i < 3; ++i) {
    // Asked anew on each turn, because the node has moved since the last drag.
    const engine::Vec2 from = onScroll(*view, 600, 20);
    driver.drag(from, {from.x, from.y + 400}, 8);
  }
  EXPECT_FLOAT_EQ(scrollY(), 460) << "one step past 420, then no further up";
  const engine::Vec2 from = onScroll(*view, 600, 300);
  // A single step of 50 back from 460 gives 410, so the upper limit also blocks only the outward
  // direction.
  driver.drag(from, {from.x, from.y - 50}, 1);
  EXPECT_FLOAT_EQ(scrollY(), 410);
}

TEST(KitRecomView, SwitchingTabsLaysTheOtherGroupOutAndKeepsTheOffset) {
  KitDriver driver;
  auto view = openView(driver);
  const engine::Vec2 from = onScroll(*view, 600, 300);
  // Moves the list off its starting offset first; otherwise a reset on switching tabs would go
  // unnoticed.
  driver.drag(from, {from.x, from.y + 100}, 4);
  const float offset = view->scrollNode()->position().y;
  driver.tapButton(view->tab(2));
  driver.step();
  ASSERT_EQ(view->view2().size(), 8u);
  EXPECT_FLOAT_EQ(view->scrollNode()->position().y, offset);
  for (const auto& tile : view->view1()) EXPECT_FALSE(tile->isVisible());
  // Three tiles to a row, 202.5 apart across and 285 apart down, with two left for the last row.
  // For example, the fifth tile is at 120 + 202.5 = 322.5 and 547.5 - 285 = 262.5.
  const engine::Vec2 expected[] = {{120, 547.5f}, {322.5f, 547.5f}, {525, 547.5f},
                                   {120, 262.5f}, {322.5f, 262.5f}, {525, 262.5f},
                                   {120, -22.5f}, {322.5f, -22.5f}};
  for (size_t i = 0; i < 8; ++i) {
    EXPECT_TRUE(view->view2()[i]->isVisible());
    EXPECT_NEAR(view->view2()[i]->position().x, expected[i].x, 1e-3f);
    EXPECT_NEAR(view->view2()[i]->position().y, expected[i].y, 1e-3f);
  }
  driver.tapButton(view->tab(1));
  driver.step();
  EXPECT_TRUE(view->view1()[0]->isVisible());
  EXPECT_FALSE(view->view2()[0]->isVisible());
  EXPECT_FLOAT_EQ(view->scrollNode()->position().y, offset);
  // After the round trip the first group must take taps again, at the place where the kept offset
  // puts it.
  const engine::Vec2 at = KitDriver::ownCentre(view->view1()[0]);
  driver.tap(at);
  driver.step();
  EXPECT_EQ(opened(driver),
            std::vector<std::string>{recom::appsConfig().at(view->config1()[0]).pkg_name});
}
