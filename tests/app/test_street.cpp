// The street scene in the booted game, driven by real touches: its depths, the start
// position and the arrows, the voice of a fresh visit, the arrow scroll, the street drag,
// the shop signs with the touch lock while a shop opens, and a screenshot of a fresh visit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/app/App.h"
#include "engine/assets/FileUtils.h"
#include "engine/render/Texture.h"
#include "engine/scene/Sprite.h"
#include "tests/app/test_street_support.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestPaths.h"
#include "tests/support/WindowEvents.h"

namespace {

using engine::Vec2;
using streettest::StreetGame;

// The helpers ask street() each time instead of keeping a reference, because a test may enter a
// second street, as the resize test does.
class Street : public StreetGame {
 protected:
  // A world point on the sign's left part, clear of its keeper.
  Vec2 signPoint(const std::string& key) {
    for (const auto& shop : street().shopobj) {
      if (shop.animalName != key) continue;
      // The point lies 15 % from the sign's left edge and half-way up, in the sign's own units,
      // then goes to world space. It therefore fits the street's scroll at the time of the call
      // and must be taken again once the street has moved.
      const engine::Size size = shop.sign->contentSize();
      return shop.sign->convertToWorldSpace({size.width * 0.15f, size.height * 0.5f});
    }
    // Records the failure and goes on with the origin, so further checks of the same test may fail
    // as a consequence.
    ADD_FAILURE() << "no sign " << key;
    return {};
  }
  const SelScene::Keeper& keeper(const std::string& key) {
    // The reference points into bgBone, so it must not be kept beyond the street it came from.
    for (const auto& k : street().bgBone)
      if (k.animalName == key) return k;
    // A reference needs a real keeper behind it, so an unknown key throws here, where signPoint
    // can still return a point.
    throw std::runtime_error("no keeper " + key);
  }
  bool reacting(const std::string& key) {
    return keeper(key).bone->curState() == BoneStandTouch::kTouching;
  }
  // A point of the street with nothing in front that keeps touches (the sky's top).
  static Vec2 openStreet() { return {560, 600}; }
  // Puts the street at x as a finished scroll would leave it.
  void placeStreet(float x) {
    // Nothing here checks the range, so callers must pass an x between -rightLimit and 0. The
    // arrows are told the same x through button().
    street().topNode->setPositionX(x);
    street().button(x);
  }
  // Index of the child among the street layer's children in drawing order.
  int drawIndex(const engine::NodePtr& child) {
    // A node that is not a child of the layer gives the number of children, one past the last
    // index, and would count as drawn in front of everything.
    const auto& kids = street().topNode->children();
    return int(std::find(kids.begin(), kids.end(), child) - kids.begin());
  }
};

TEST_F(Street, FreshVisitStartsAtTheLeftEndAndPlaysItsVoiceAfterOneSecond) {
  bootStreet();
  EXPECT_FLOAT_EQ(streetX(), 0);
  EXPECT_FALSE(street().leftArrow->isVisible());
  EXPECT_TRUE(street().rightArrow->isVisible());
  EXPECT_TRUE(street().foodname.empty());
  // The command is searched for anywhere in the list, since its place among the commands sent
  // since boot is not part of the check.
  const auto& commands = game->hostCommands();
  EXPECT_NE(std::find(commands.begin(), commands.end(), "hideb"), commands.end());

  // The checks at 0.9 s and at 1.1 s bracket the delay of one second, with a tenth of a second to
  // spare on either side.
  game->advance(0.9f);
  EXPECT_EQ(game->effectsPlayed("music_en/cook_sy/sy_3.ogg"), 0);
  game->advance(0.2f);
  EXPECT_EQ(game->effectsPlayed("music_en/cook_sy/sy_3.ogg"), 1);

  // The customers live on their own: all four walk or stand at first.
  game->advance(3);
  for (const auto& a : street().customer->animals) {
    EXPECT_TRUE(a->actState == "walk" || a->actState == "idle" || a->actState == "eat") << a->label;
  }

  const std::string shot = std::string(testsupport::outDir()) + "/street-fresh.png";
  // Only the fact that a picture came back is checked; it is not compared with a reference, the
  // file is there to be looked at.
  EXPECT_FALSE(testsupport::takeScreenshot(1136, 640, shot).empty());
}

TEST_F(Street, CustomersWalkInFrontOfTheUpperShopsAndBehindTheLowerShopsAndPlants) {
  bootStreet();
  SelScene& s = street();
  // Signs, keepers, plants and customers are compared by index in one child list, so equal depths
  // are settled by the real drawing order too.
  const int crowd = drawIndex(s.customer);
  EXPECT_EQ(s.customer->localZOrder(), SelScene::customerLayer);
  EXPECT_EQ(s.customer->position(), (Vec2{1100, 0}));
  for (const auto& shop : s.shopobj) {
    // The table of the next test gives these two signs depth 0 and the other two depth 5, so the
    // customers have to sort between them.
    const bool upper = shop.animalName == "fry" || shop.animalName == "noodle";
    if (upper) {
      EXPECT_LT(drawIndex(shop.sign), crowd) << shop.animalName << " is drawn behind the customers";
    } else {
      EXPECT_GT(drawIndex(shop.sign), crowd)
          << shop.animalName << " is drawn in front of the customers";
    }
  }
  for (const auto& k : s.bgBone) {
    const bool upper = k.animalName == "fry" || k.animalName == "noodle";
    // One comparison covers both directions: an upper keeper must have the smaller index, and for
    // a lower one the false on the left demands that it has not.
    EXPECT_EQ(upper, drawIndex(k.bone) < crowd) << k.animalName << "'s keeper";
  }
  int plants = 0;
  for (const auto& child : s.topNode->children())
    if (child->localZOrder() == SelScene::plantLayer) {
      ++plants;
      EXPECT_GT(drawIndex(child), crowd);
    }
  // Without this count the loop would pass on a street with no plants. Nine is also the number of
  // rows at depth 10 in the picture table of the next test.
  EXPECT_EQ(plants, 9);
}

// The picture file a street-layer child shows ("" for other nodes).
std::string pictureOf(const engine::NodePtr& node) {
  // The checks run in order, so a node of another type, a missing sprite and a missing texture all
  // give "", which ends with none of the table's names. Callers compare only the end of the key
  // because a path may stand before the name.
  auto* picture = dynamic_cast<zq::PictureNode*>(node.get());
  if (!picture || !picture->sprite || !picture->sprite->texture()) return "";
  return picture->sprite->texture()->key();
}

TEST_F(Street, PiecesStandWhereTheirTablesPlaceThem) {
  bootStreet();
  SelScene& s = street();
  const engine::Size screen = game->director().winSize();
  const float cy = screen.height / 2;

  EXPECT_EQ(s.topNode->localZOrder(), -1);
  EXPECT_EQ(s.homeBtn->localZOrder(), SelScene::topZ);
  EXPECT_EQ(s.homeBtn->position(), (Vec2{0.1f * screen.width, 0.9f * screen.height}));
  // The home button and the arrows hang on the scene and not on topNode, so a scroll, which moves
  // topNode, leaves them at their place on the screen.
  EXPECT_EQ(s.homeBtn->parent(), &s);
  for (const auto& [arrow, x] :
       {std::pair{s.leftArrow, 60.0f}, {s.rightArrow, screen.width - 60}}) {
    EXPECT_EQ(arrow->parent(), &s);
    EXPECT_EQ(arrow->localZOrder(), 0);
    EXPECT_FLOAT_EQ(arrow->scale(), 0.7f);
    EXPECT_FLOAT_EQ(arrow->position().y, cy);
    // The arrow is already moving when it is measured. The bob goes up to 10 units sideways, so x
    // gets that tolerance while y is compared without one.
    EXPECT_NEAR(arrow->position().x, x, 10.01f) << "within its bob";
  }

  // The sky and the two halves by their bottom-left corners; the street's scroll range.
  const engine::NodePtr sky = s.topNode->findByName("sky");
  const engine::NodePtr left = s.topNode->findByName("bgLeft");
  const engine::NodePtr right = s.topNode->findByName("bgRight");
  // Stops the test before a missing piece is dereferenced below.
  ASSERT_TRUE(sky && left && right);
  EXPECT_EQ(sky->localZOrder(), SelScene::skyLayer);
  // The bounding box gives the corner whatever the anchor point of the piece is; position() would
  // depend on it.
  EXPECT_EQ(sky->boundingBox().origin, (Vec2{0, 315}));
  EXPECT_EQ(left->localZOrder(), SelScene::bgLayer);
  EXPECT_EQ(left->boundingBox().origin, (Vec2{0, 0}));
  EXPECT_EQ(right->localZOrder(), SelScene::bgLayer);
  EXPECT_EQ(right->boundingBox().origin, (Vec2{left->contentSize().width, 0}));
  // The limit is the part of the street that does not fit on the screen. Two halves of 1200 each,
  // for example, on a screen 1136 wide would give 1264, and topNode's x would then run from 0 down
  // to -1264.
  EXPECT_FLOAT_EQ(s.rightLimit,
                  left->contentSize().width + right->contentSize().width - screen.width);

  // Signs: kitchen, place, depth and scale.
  struct SignRow {
    const char* key;
    const char* kitchen;
    const char* picture;
    Vec2 pos;
    int depth;
  };
  const SignRow signs[] = {
      {"fry", "FryScene", "cook_xzyx/2cook_xzyz_06.png", {280, 415}, 0},
      {"sushi", "SushiScene", "cook_xzyx/2cook_xzyz_07.png", {520, 170}, 5},
      {"noodle", "NoodleScene", "cook_xzyx/2cook_xzyz_08.png", {690, 400}, 0},
      {"dumpling", "DumplingScene", "cook_xzyx/2cook_xzyz_09.png", {1000, 180}, 5},
  };
  // With the count fixed at four and each of the four different keys found below, there is no room
  // for an extra or a doubled sign. The order of the signs is left open.
  ASSERT_EQ(s.shopobj.size(), 4u);
  for (const SignRow& row : signs) {
    auto it = std::find_if(s.shopobj.begin(), s.shopobj.end(), [&](const SelScene::ShopSign& sign) {
      return sign.animalName == row.key;
    });
    ASSERT_NE(it, s.shopobj.end()) << row.key;
    EXPECT_EQ(it->sceneName, row.kitchen);
    EXPECT_TRUE(pictureOf(it->sign).ends_with(row.picture)) << row.key;
    EXPECT_EQ(it->sign->position(), row.pos) << row.key;
    EXPECT_EQ(it->sign->localZOrder(), row.depth) << row.key;
    EXPECT_FLOAT_EQ(it->sign->scale(), 0.9f) << row.key;
  }

  // Keepers in their table's order.
  struct KeeperRow {
    const char* key;
    Vec2 pos;
    int depth;
  };
  const KeeperRow keepers[] = {{"noodle", {780, 330}, 0},
                               {"fry", {350, 330}, 0},
                               {"sushi", {300, 100}, 5},
                               {"dumpling", {800, 100}, 5}};
  // The loop indexes bgBone directly, so a wrong count has to end the test here. Unlike the signs,
  // the keepers are compared by position in the list, which makes their order part of the check.
  ASSERT_EQ(s.bgBone.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    const SelScene::Keeper& k = s.bgBone[i];
    EXPECT_EQ(k.animalName, keepers[i].key) << i;
    EXPECT_EQ(k.bone->parent(), s.topNode.get());
    EXPECT_EQ(k.bone->position(), keepers[i].pos) << k.animalName;
    EXPECT_EQ(k.bone->localZOrder(), keepers[i].depth) << k.animalName;
    EXPECT_FLOAT_EQ(k.bone->getScale(), 0.9f) << k.animalName;
  }

  // Decorations and plants, each picture at its place and depth.
  struct PictureRow {
    const char* picture;
    Vec2 pos;
    int depth;
  };
  const PictureRow pictures[] = {
      {"cook_xzyx/2cook_xzyz_10.png", {80, 320}, 0},
      {"cook_xzyx/2cook_xzyz_09_1.png", {700, 100}, 5},
      {"cook_xzyx/2cook_xzyz_12.png", {45, 65}, 10},
      {"cook_xzyx/2cook_xzyz_11.png", {100, 65}, 10},
      {"cook_xzyx/2cook_xzyz_13.png", {120, 65}, 10},
      {"cook_xzyx/2cook_xzyz_14.png", {150, 50}, 10},
      {"cook_xzyx/2cook_xzyz_15.png", {1200, 35}, 10},
      {"cook_xzyx/2cook_xzyz_16.png", {1150, 35}, 10},
      {"cook_xzyx/2cook_xzyz_18.png", {2280, 100}, 10},
      {"cook_xzyx/2cook_xzyz_17.png", {2205, 65}, 10},
      {"cook_xzyx/2cook_xzyz_19.png", {2150, 55}, 10},
  };
  for (const PictureRow& row : pictures) {
    // The count catches what the comparisons alone would miss: a picture that is absent is never
    // compared, and one placed twice gives 2. The whole name must match at the end, so the row
    // ending in _09_1.png does not pick up the dumpling sign's _09.png.
    int found = 0;
    for (const auto& child : s.topNode->children()) {
      if (!pictureOf(child).ends_with(row.picture)) continue;
      ++found;
      EXPECT_EQ(child->position(), row.pos) << row.picture;
      EXPECT_EQ(child->localZOrder(), row.depth) << row.picture;
    }
    EXPECT_EQ(found, 1) << row.picture;
  }
}

TEST_F(Street, ArrowsBobOutwardQuicklyAndBackSlowly) {
  bootStreet();
  SelScene& s = street();
  const float w = game->director().winSize().width;
  // Over two whole bobs (1.5 s) each arrow spends a third of the time going outward.
  struct Track {
    // The bounds start at the wrong extremes so that the first frame replaces both; out and back
    // count frames, not bobs.
    zq::PictureNodePtr arrow;
    float home, outward;  // x at rest, and the sign of the outward move
    float lo = 1e9f, hi = -1e9f;
    int out = 0, back = 0;
  };
  Track tracks[] = {{s.leftArrow, 60, -1}, {s.rightArrow, w - 60, 1}};
  // Read before the first step, so that the move of the first frame is counted as well.
  float prev[2] = {s.leftArrow->position().x, s.rightArrow->position().x};
  // 90 frames of 1/60 s make the 1.5 s. Because these are whole bobs, the phase in which the
  // arrows are caught at the start does not matter.
  for (int f = 0; f < 90; ++f) {
    game->step(1);
    for (int i = 0; i < 2; ++i) {
      Track& t = tracks[i];
      const float x = t.arrow->position().x;
      t.lo = std::min(t.lo, x);
      t.hi = std::max(t.hi, x);
      // Multiplying by the sign makes outward positive for both arrows: the left one going from 60
      // to 59 gives -1 * -1 = 1. A frame without movement counts for neither direction.
      if ((x - prev[i]) * t.outward > 0) ++t.out;
      if ((x - prev[i]) * t.outward < 0) ++t.back;
      prev[i] = x;
    }
  }
  for (const Track& t : tracks) {
    // The rest position is the inner end of the bob, so it is the highest x of the left arrow (60,
    // going out to 50) and the lowest of the right one (1076 on a screen 1136 wide, going out to
    // 1086).
    EXPECT_NEAR(t.outward < 0 ? t.hi : t.lo, t.home, 0.5f);
    EXPECT_NEAR(t.outward < 0 ? t.lo : t.hi, t.home + 10 * t.outward, 0.5f);
    // Each bob of 0.75 s takes 15 frames out and 30 back, which makes 30 and 60 for two. The 3
    // frames of tolerance take up those in which the direction turns.
    EXPECT_NEAR(t.out, 30, 3);
    EXPECT_NEAR(t.back, 60, 3);
  }
}

TEST_F(Street, CloudsDriftLeftAtTheirSpeedsWhileTheOthersStay) {
  bootStreet();
  SelScene& s = street();
  const engine::Size screen = game->director().winSize();
  const float cx = screen.width / 2, cy = screen.height / 2;
  struct CloudRow {
    const char* picture;
    Vec2 pos;
    float drift;
  };
  const CloudRow rows[] = {
      {"cook_xzyx/2cook_xzyz_02.png", {70, 350}, 0},
      {"cook_xzyx/2cook_xzyz_03.png", {1580, 370}, 0},
      {"cook_cc_fry/3cook_cc_19.png", {cx, cy + 200}, 7},
      {"cook_cc_fry/3cook_cc_19.png", {cx + 400, cy + 300}, 5},
      {"cook_xzyx/2cook_xzyz_04.png", {1800, cy + 120}, 20},
      {"cook_xzyx/2cook_xzyz_04.png", {2400, cy + 240}, 15},
  };
  std::vector<engine::NodePtr> clouds;
  for (const auto& child : s.topNode->children())
    if (child->localZOrder() == SelScene::cloudLayer) clouds.push_back(child);
  ASSERT_EQ(clouds.size(), 6u);
  std::vector<float> before;
  for (const CloudRow& row : rows) {
    auto it = std::find_if(clouds.begin(), clouds.end(), [&](const engine::NodePtr& c) {
      // Two pictures appear twice in the table, so the height is needed to tell their clouds
      // apart. It can be compared exactly because the drift is only sideways.
      return pictureOf(c).ends_with(row.picture) && c->position().y == row.pos.y;
    });
    ASSERT_NE(it, clouds.end()) << row.picture << " at y " << row.pos.y;
    // Filled in the order of the rows, so before[i] belongs to rows[i] in the second loop.
    before.push_back((*it)->position().x);
    if (row.drift == 0) {
      EXPECT_EQ((*it)->position().x, row.pos.x) << row.picture;
    } else {
      EXPECT_LE((*it)->position().x, row.pos.x) << row.picture;
      // The clouds have been drifting since the scene started, so up to 5 s of travel are allowed:
      // the cloud with speed 20 may be anywhere from 1800 down to just above 1700.
      EXPECT_GT((*it)->position().x, row.pos.x - row.drift * 5) << row.picture;
    }
  }
  game->advance(2);
  for (size_t i = 0; i < 6; ++i) {
    auto it = std::find_if(clouds.begin(), clouds.end(), [&](const engine::NodePtr& c) {
      return pictureOf(c).ends_with(rows[i].picture) && c->position().y == rows[i].pos.y;
    });
    ASSERT_NE(it, clouds.end());
    // In 2 s a speed of 20 gives 40 units and a speed of 0 none. The half unit of tolerance is
    // more than the fastest cloud travels in one frame, 20/60 or about 0.33.
    EXPECT_NEAR(before[i] - (*it)->position().x, rows[i].drift * 2, 0.5f) << rows[i].picture;
  }
}

TEST_F(Street, ArrowScrollsAtConstantSpeedAndTakesNoTouchMeanwhile) {
  bootStreet();
  SelScene& s = street();
  // The return scroll below is started from -900, which must lie inside the street.
  ASSERT_GT(s.rightLimit, 900);
  game->tap(s.rightArrow);
  const float scroll = s.rightLimit / SelScene::screemSpeed;
  game->advance(scroll / 2);
  const float halfway = streetX();
  // Constant speed means half the way in half the time. The tolerance is two frames of travel: 900
  // units in 0.5 s, as below, is 1800 a second, so 60 units.
  EXPECT_NEAR(halfway, -s.rightLimit / 2, SelScene::screemSpeed / 30);
  EXPECT_FALSE(s.touchflag);

  // Neither a second arrow tap nor a drag changes the scroll.
  game->tap(s.rightArrow);
  game->drag(openStreet(), openStreet() + Vec2{300, 0});
  // The extra tenth of a second makes sure that the last frame of the scroll has run.
  game->advance(scroll / 2 + 0.1f);
  // The street ends on the limit itself, so neither the second tap nor the drag by 300 added to
  // the scroll or cut it short.
  EXPECT_FLOAT_EQ(streetX(), -s.rightLimit);
  EXPECT_FALSE(s.rightArrow->isVisible());
  EXPECT_TRUE(s.leftArrow->isVisible());
  EXPECT_TRUE(s.touchflag);

  // From -900 back to the left end takes 0.5 s.
  placeStreet(-900);
  game->tap(s.leftArrow);
  game->advance(0.4f);
  // At 1800 units a second, 0.4 s cover 720 of the 900 and leave the street near -180. The bound
  // of -100 leaves room for the frames the tap itself may take.
  EXPECT_LT(streetX(), -100);
  EXPECT_TRUE(s.rightArrow->isTouchEnabled() == false && s.leftArrow->isTouchEnabled() == false);
  game->advance(0.15f);
  EXPECT_FLOAT_EQ(streetX(), 0);
  EXPECT_FALSE(s.leftArrow->isVisible());
  EXPECT_TRUE(s.leftArrow->isTouchEnabled() && s.rightArrow->isTouchEnabled());
}

// The window resized 1136 x 640 -> 1024 x 768 -> 1136 x 640 while the street runs, the
// events arriving as SDL sends them: the street is shown whole at 1024 x 768 (bars above and
// below) and its arrows take the clicks where they are drawn; back at 1136 x 640 every button
// is in its place. A street built at 1024 x 768 is laid out 853.3 wide and, once the window is
// back at 1136 x 640, shown whole too, its arrows still taking the clicks where they are drawn.
TEST_F(Street, AResizedWindowShowsTheStreetWholeAndItsButtonsTakeTheClicksWhereDrawn) {
  bootStreet();
  engine::AppOptions options;
  options.headless = true;
  // The app takes the resource root of the game already booted, so both read the same files.
  options.resourceRoot = engine::FileUtils::instance().resourceRoot();
  engine::App app(options);
  ASSERT_TRUE(app.init());
  auto frames = [&app](int n) {
    // A failed ASSERT_TRUE leaves only this lambda, not the test, and it compiles here only
    // because the lambda returns nothing.
    for (int i = 0; i < n; ++i) ASSERT_TRUE(app.frame(1.0f / 60));
  };
  // A click on the arrow, at the window point where the arrow's centre is drawn.
  auto clickArrow = [&](const zq::PictureNodePtr& arrow) {
    // The fit is worked out anew for each click, as window and design size change during the test.
    // 1136 x 640 in a window of 1024 x 768 shrinks by 1024/1136, about 0.90, to a height of about
    // 577, which leaves bars of about 96 above and below.
    const engine::ViewFit fit =
        engine::fitView(game->director().shownDesignSize(), app.windowSize());
    testsupport::clickWindow(app, fit.toOutput(testsupport::Driver::ownCentre(arrow)));
  };
  auto scrollDone = [&](float x) {
    // Both conditions are needed: touchflag is still true before the click takes effect, and x
    // alone does not tell that touches are accepted again. After 240 frames, 4 s, the wait gives
    // up and the return value is false.
    for (int i = 0; i < 240 && !(street().touchflag && streetX() == x); ++i) frames(1);
    return street().touchflag && streetX() == x;
  };
  SelScene& s = street();
  // Adding the screen width back gives the full width of the street, which does not depend on the
  // window and serves as the measure for both layouts below.
  const float streetWidth = s.rightLimit + 1136;

  testsupport::resizeWindow(app, 1024, 768);
  frames(1);
  // The running street keeps the design size it was laid out for; only the fit to the window
  // changes.
  EXPECT_EQ(game->director().shownDesignSize(), engine::Size(1136, 640));
  clickArrow(s.rightArrow);
  EXPECT_TRUE(scrollDone(-s.rightLimit)) << "the right arrow took the click";
  clickArrow(s.leftArrow);
  EXPECT_TRUE(scrollDone(0)) << "the left arrow took the click";

  testsupport::resizeWindow(app, 1136, 640);
  frames(1);
  EXPECT_NEAR(s.leftArrow->position().x, 60, SelScene::bobDistance + 0.1f);
  EXPECT_NEAR(s.rightArrow->position().x, 1136 - 60, SelScene::bobDistance + 0.1f);
  EXPECT_FLOAT_EQ(s.rightArrow->position().y, 320);
  // A tenth of 1136 and, for y, nine tenths of 640, the same place as before the window was
  // resized.
  EXPECT_FLOAT_EQ(s.homeBtn->position().x, 113.6f);
  EXPECT_FLOAT_EQ(s.homeBtn->position().y, 576);
  EXPECT_FLOAT_EQ(s.rightLimit, streetWidth - 1136);
  clickArrow(s.rightArrow);
  EXPECT_TRUE(scrollDone(-s.rightLimit));

  // A street built at 1024 x 768.
  testsupport::resizeWindow(app, 1024, 768);
  ASSERT_TRUE(enterStreet(""));
  // From here on s names the street that was left, so the checks on the new one go through this
  // reference.
  SelScene& narrow = street();
  // The height stays 640 and the width follows the shape of the window: 1024 * 640 / 768 = 853.3.
  // The scroll range grows by what the screen lost, 1136 - 853.3 = 282.7.
  const float width = 1024.0f * 640 / 768;
  EXPECT_NEAR(game->director().shownDesignSize().width, width, 1e-3f);
  EXPECT_NEAR(narrow.rightArrow->position().x, width - 60, SelScene::bobDistance + 0.1f);
  EXPECT_NEAR(narrow.rightLimit, streetWidth - width, 1e-3f);
  testsupport::resizeWindow(app, 1136, 640);
  frames(1);
  clickArrow(narrow.rightArrow);
  // The target is the limit of the narrow layout, although the window is wide again by now.
  EXPECT_TRUE(scrollDone(-narrow.rightLimit)) << "the right arrow of the narrow street";
}

TEST_F(Street, DragMovesTheStreetAndDropsMovesPastItsLimits) {
  bootStreet();
  SelScene& s = street();
  // The street follows the finger one to one, so 200 units of drag give exactly -200.
  game->drag(openStreet(), openStreet() - Vec2{200, 0});
  EXPECT_FLOAT_EQ(streetX(), -200);
  EXPECT_TRUE(s.leftArrow->isVisible() && s.rightArrow->isVisible());

  // A move that would pass the left end leaves the street where it was, while the arrows
  // already show as for the attempted position.
  placeStreet(-15);
  ASSERT_TRUE(s.leftArrow->isVisible());
  // -15 + 20 = 5 lies past the left end, and the move is dropped whole rather than cut to 0. It
  // has to come as one move: of two moves by 10, the first would be accepted and leave the street
  // at -5.
  game->drag(openStreet(), openStreet() + Vec2{20, 0}, 1);
  EXPECT_FLOAT_EQ(streetX(), -15);
  EXPECT_FALSE(s.leftArrow->isVisible());

  placeStreet(-s.rightLimit + 5);
  game->drag(openStreet(), openStreet() - Vec2{10, 0}, 1);
  // The attempted position was 5 units past the right end, so here too the street stays where it
  // was put.
  EXPECT_FLOAT_EQ(streetX(), -s.rightLimit + 5);
}

TEST_F(Street, PressingASignAndDraggingScrollsAndOpensNothing) {
  bootStreet();
  const Vec2 from = signPoint("sushi");
  game->drag(from, from - Vec2{120, 0});
  EXPECT_FLOAT_EQ(streetX(), -120);
  // The wait is longer than the 1.8 s between a sign's release and its entry request, so a shop
  // opened by mistake would show in the checks that follow.
  game->advance(2.5f);
  EXPECT_EQ(street().touchLocks.top(), nullptr);
  EXPECT_FALSE(reacting("sushi"));
  EXPECT_EQ(game->sceneName(), "SelScene");
}

TEST_F(Street, SignReleasedOneUnitAwayOpensNothing) {
  bootStreet();
  const Vec2 at = signPoint("fry");
  game->press(at);
  // One unit is enough to turn the tap into something else: a sign opens its shop only if the
  // release comes where the press was.
  game->release(at + Vec2{1, 0});
  game->advance(2.5f);
  EXPECT_EQ(street().touchLocks.top(), nullptr);
  EXPECT_FALSE(reacting("fry"));
  EXPECT_EQ(game->effectsPlayed("common/box_click.ogg"), 0);
  EXPECT_EQ(game->sceneName(), "SelScene");
  // The flag has to be down again after a release that opens nothing, or the other signs would go
  // on refusing touches.
  EXPECT_FALSE(street().shopFlag);
}

TEST_F(Street, ASignPressWhileAnotherSignHoldsTheTouchIsNotTaken) {
  bootStreet();
  SelScene& s = street();
  // The fry sign holds a touch pressed at its point.
  const Vec2 held = signPoint("fry");
  // The held touch is written straight into the two fields the signs share, with no real press
  // behind it, so the tap on the sushi sign is the only touch that could change them.
  s.shopFlag = true;
  s.pressPoint = held;
  game->tap(signPoint("sushi"));
  game->advance(2.5f);
  // The refused sign must not clear the flag on its own release, nor put its own point over the
  // holder's.
  EXPECT_TRUE(s.shopFlag) << "the holding sign's touch is still down";
  EXPECT_EQ(s.pressPoint, held);
  EXPECT_EQ(s.touchLocks.top(), nullptr);
  EXPECT_EQ(game->effectsPlayed("common/box_click.ogg"), 0);
  EXPECT_FALSE(reacting("sushi"));
  EXPECT_EQ(game->sceneName(), "SelScene");
}

struct ShopCase {
  const char* key;
  const char* kitchen;
  const char* voice;
};

class SignTap : public Street, public ::testing::WithParamInterface<ShopCase> {};

TEST_P(SignTap, OpensItsKitchenThroughTheLoadingSceneAndItsKeeperReacts) {
  const ShopCase& c = GetParam();
  bootStreet();
  // Holding the pointer keeps the street alive, so no later scene can take its address and pass
  // for it in the comparison below.
  engine::ScenePtr streetScene = game->scene();
  game->tap(signPoint(c.key));
  game->step(2);
  EXPECT_NE(street().touchLocks.top(), nullptr);
  EXPECT_EQ(game->effectsPlayed("common/box_click.ogg"), 1);
  EXPECT_TRUE(reacting(c.key));
  EXPECT_EQ(game->effectsPlayed(c.voice), 1);
  for (const auto& k : street().bgBone) {
    if (k.animalName != c.key) {
      EXPECT_FALSE(reacting(k.animalName)) << k.animalName;
    }
  }

  // The entry request comes 1.8 s after the release, through the loading scene.
  game->advance(1.7f);
  EXPECT_EQ(game->scene(), streetScene);
  EXPECT_FALSE(game->director().isInTransition());
  for (int i = 0; i < 60 && !game->sceneName().starts_with("LoadingScene"); ++i) game->step(1);
  EXPECT_TRUE(game->sceneName().starts_with("LoadingScene"));
  EXPECT_TRUE(game->waitForScene(c.kitchen, 15));
}

// The last argument names each case after its key, so a failure shows "fry" and not an index. Keys
// must therefore be unique and consist of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Shops, SignTap,
    ::testing::Values(ShopCase{"fry", "FryScene", "music_en/cook_sy/sy_5.ogg"},
                      ShopCase{"sushi", "SushiScene", "music_en/cook_sy/sy_6.ogg"},
                      ShopCase{"noodle", "NoodleScene", "music_en/cook_sy/sy_4.ogg"},
                      ShopCase{"dumpling", "DumplingScene", "music_en/cook_sy/sy_7.ogg"}),
    [](const auto& info) { return std::string(info.param.key); });

TEST_F(Street, WhileAShopOpensNothingElseTakesATouchUntilTheStreetIsReplaced) {
  bootStreet();
  SelScene& s = street();
  game->tap(signPoint("fry"));
  game->step(2);
  // Taken after the fry sign's own click, so that any later rise comes from a touch that should
  // have been ignored.
  const int clicks = game->effectsPlayed("common/box_click.ogg");

  // Another sign, an arrow, a keeper, the home button and a drag: none of them act.
  game->tap(signPoint("sushi"));
  game->tap(s.rightArrow);
  game->tap(keeper("noodle").bone->boneTouchNodes().front());
  game->tap(s.homeBtn);
  game->drag(openStreet(), openStreet() - Vec2{200, 0});
  game->step(2);
  EXPECT_FLOAT_EQ(streetX(), 0);
  EXPECT_FALSE(reacting("sushi"));
  EXPECT_FALSE(reacting("noodle"));
  // The lock works through touchLocks and leaves touchflag alone; a false here would mean that the
  // right arrow had started a scroll.
  EXPECT_TRUE(s.touchflag);
  EXPECT_EQ(game->effectsPlayed("common/box_click.ogg"), clicks);
  EXPECT_EQ(game->effectsPlayed("common/click2.ogg"), 0);

  // After the request the lock stays: a tap on another sign in the frames before the
  // loading scene appears starts no second change.
  engine::ScenePtr streetScene = game->scene();
  // The time bound ends the loop if the street is never replaced. The scene pointer keeps the
  // street alive, so s stays valid for the check in each round.
  while (game->scene() == streetScene && game->director().totalTime() < 10) {
    if (s.touchLocks.top() == nullptr) {
      ADD_FAILURE() << "the lock went before the street was replaced";
    }
    game->tap(signPoint("noodle"));
  }
  EXPECT_TRUE(game->waitForScene("FryScene", 15));
  // A second change started by one of the noodle taps would have time to replace the kitchen
  // during this wait.
  game->advance(5);
  EXPECT_EQ(game->sceneName(), "FryScene");
}

TEST_F(Street, BackKeyStillWorksDuringTheLock) {
  bootStreet();
  game->tap(signPoint("dumpling"));
  game->step(2);
  // The back key is not a touch, so the lock held by the opening shop does not stop it and the
  // host still gets its command.
  game->pressBack();
  game->step(1);
  const auto& commands = game->hostCommands();
  EXPECT_NE(std::find(commands.begin(), commands.end(), "quit"), commands.end());
}

TEST_F(Street, AKeeperAlreadyReactingIsNotRestartedBySignTap) {
  bootStreet();
  game->tap(keeper("sushi").bone->boneTouchNodes().front());
  game->step(2);
  ASSERT_TRUE(reacting("sushi"));
  ASSERT_EQ(game->effectsPlayed("music_en/cook_sy/sy_6.ogg"), 1);
  game->tap(signPoint("sushi"));
  game->step(2);
  // The count stays at 1 because the keeper was already reacting, while the lock checked next
  // shows that the sign's tap was taken and the shop still opens.
  EXPECT_EQ(game->effectsPlayed("music_en/cook_sy/sy_6.ogg"), 1);
  EXPECT_NE(street().touchLocks.top(), nullptr);
}

// A visit with each dish id, from a kitchen through the scene manager.
// The clock second seeds the game's random source, and so decides the seat.
struct DishCase {
  const char* dish;
  int64_t clock;
};

class DishVisit : public Street, public ::testing::WithParamInterface<DishCase> {};

TEST_P(DishVisit, StartsNearTheNewlyServedCustomerAndPlaysNoStreetVoice) {
  const char* dish = GetParam().dish;
  GameDriver::Options options;
  options.firstScene = "FryScene";
  options.clockSeconds = GetParam().clock;
  bootWith(options);
  ASSERT_TRUE(game->waitForScene("FryScene"));
  ASSERT_TRUE(enterStreet(dish));
  SelScene& s = street();
  EXPECT_EQ(s.foodname, dish);
  const int seat = s.customer->eatDeskNum;
  // 0 is what eatDeskNum holds when no customer was newly seated, as in the last test; the checks
  // below need a real seat.
  ASSERT_GE(seat, 1);
  const bool leftTables = seat == 1 || seat == 2 || seat == 5 || seat == 6;
  EXPECT_EQ(s.customer->getPosInWorld(), leftTables ? 1 : 0);
  // For seats 1, 2, 5 and 6 the street starts 350 units short of its right end, for the others
  // exactly at it. With a limit of 1264, for example, that would be -914 and -1264.
  EXPECT_FLOAT_EQ(streetX(), -s.rightLimit + (leftTables ? 350.0f : 0.0f)) << "seat " << seat;
  EXPECT_EQ(CUSTOMER["1"]["foodname"], dish);
  // Writes the seat into the test report, so that a run shows which seats the chosen clock values
  // led to.
  RecordProperty("seat", seat);
  EXPECT_EQ(CUSTOMER["1"]["desknum"], seat);
  game->advance(2);
  // Two seconds are well past the one second after which a fresh visit plays this voice.
  EXPECT_EQ(game->effectsPlayed("music_en/cook_sy/sy_3.ogg"), 0);
}

INSTANTIATE_TEST_SUITE_P(Dishes, DishVisit,
                         ::testing::Values(DishCase{"dumpling", 1000}, DishCase{"noodle", 1001},
                                           DishCase{"sushi", 1002}, DishCase{"fry", 1003},
                                           DishCase{"carrot", 1004}, DishCase{"eggplant", 1005},
                                           DishCase{"fry", 1006}, DishCase{"noodle", 1007}),
                         [](const auto& info) {
                           // The clock is part of the name because fry and noodle occur twice and
                           // test names must be unique.
                           return std::string(info.param.dish) + "_" +
                                  std::to_string(info.param.clock);
                         });

TEST_F(Street, VisitWithEveryCustomerEatingStartsAtTheRightEnd) {
  // All four records are filled before the boot, at desks 1, 3, 5 and 7, so no customer is left to
  // take the noodle dish.
  for (int n = 1; n <= 4; ++n)
    CUSTOMER[std::to_string(n)] = {{"desknum", 2 * n - 1}, {"foodname", "sushi"}, {"num", 12}};
  bootKitchen();
  ASSERT_TRUE(enterStreet("noodle"));
  EXPECT_EQ(street().customer->eatDeskNum, 0);
  // Without a newly served customer there is no shift by 350, even though desks 1 and 5 are taken.
  EXPECT_FLOAT_EQ(streetX(), -street().rightLimit);
  EXPECT_TRUE(street().rightArrow->isVisible() == false && street().leftArrow->isVisible());
}

}  // namespace
