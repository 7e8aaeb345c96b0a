// The ribbon shower: how many pieces a burst emits on the result layers' band, the bands and
// densities that give none, the life of every piece (its band, drift, fall, fade and
// removal), the pieces a non-positive fall speed would make, and rows the table lacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "src/app/utils/decor/Widget_Ribbon.h"
#include "tests/support/DecorDriver.h"

using engine::Rect;
using testsupport::DecorDriver;

namespace {

// The band the result layers give both showers on the 1136-wide design screen.
const Rect kBand{0, 640, 1136, 150};
constexpr float kDensity = 0.6f;
constexpr float kFall = 400;
constexpr float kSpeed = 280;
constexpr double kFrame = 1.0 / 60;

class RibbonShower : public ::testing::Test {
 protected:
  DecorDriver driver{"GalleryWidgets"};
};

}  // namespace

TEST_F(RibbonShower, ABurstOnTheResultBandEmitsTheWholePartOfItsCount) {
  struct Case {
    int row;
    Rect band;
    float density;
    size_t pieces;
  };
  const Case cases[] = {
      {1, kBand, kDensity, 111},              // 37 x 5 x 0.6, with floating point
      {2, kBand, kDensity, 8},                // 14 x 1 x 0.6 = 8.4
      {1, {0, 0, 29.4f, 29.4f}, 1, 0},        // under one cell, after adding 0.5
      {1, {0, 0, 29.5f, 29.5f}, 1, 1},        // one cell exactly
      {2, {0, 0, 1136, 79.4f}, kDensity, 0},  // lower than one cell
      {1, kBand, 0, 0},                       // density 0
      {1, {0, 0, 30, 30}, 8.4f, 8},           // a fractional count of one cell
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << c.row << ", " << c.band.size.width << " x "
                                    << c.band.size.height << ", density " << c.density);
    auto shower = Ribbon::create(c.row, c.band, c.density, kFall, kSpeed);
    ASSERT_TRUE(shower);
    driver.place(shower);
    EXPECT_TRUE(shower->children().empty()) << "nothing before the first burst";
    EXPECT_EQ(size_t(shower->burstCount()), c.pieces);
    shower->genRibbon_();
    EXPECT_EQ(shower->children().size(), c.pieces);
    shower->removeFromParent();
  }
}

TEST_F(RibbonShower, EveryPieceFallsFromTheBandFadesAndIsGoneByItsLifetime) {
  for (int row : {1, 2}) {
    SCOPED_TRACE(row);
    auto shower = Ribbon::create(row, kBand, kDensity, kFall, kSpeed);
    ASSERT_TRUE(shower);
    driver.place(shower);
    shower->genRibbon_();
    struct Piece {
      std::weak_ptr<engine::Node> node;
      engine::Vec2 born, last;
      float rotation = 0;
      uint8_t opacity = 255;
      double gone = -1;
    };
    std::vector<Piece> pieces;
    for (const auto& child : shower->children()) {
      EXPECT_FLOAT_EQ(child->scale(), shower->config().scale);
      EXPECT_TRUE(kBand.containsPoint(child->position()));
      EXPECT_GE(child->rotation(), 1);
      EXPECT_LE(child->rotation(), 360);
      pieces.push_back({child, child->position(), child->position(), child->rotation()});
    }
    const double start = driver.now();
    bool spun = false;
    while (driver.now() < start + 2.2) {
      driver.step();
      for (Piece& p : pieces) {
        auto node = p.node.lock();
        if (!node || !node->parent()) {
          if (p.gone < 0) p.gone = driver.now() - start;
          continue;
        }
        spun = spun || node->rotation() != p.rotation;
        p.last = node->position();
        p.opacity = node->opacity();
      }
    }
    EXPECT_TRUE(spun);
    EXPECT_TRUE(shower->children().empty()) << "every piece removed itself, with no new burst";
    for (const Piece& p : pieces) {
      EXPECT_GE(p.gone, 0.98 - kFrame);
      EXPECT_LE(p.gone, 2.07 + 2 * kFrame);
      EXPECT_LT(p.opacity, 128) << "faded out before it went";
      EXPECT_NEAR(p.last.x, p.born.x, 100 + 1);
      const double fell = p.born.y - p.last.y;
      EXPECT_GT(fell, 0);
      EXPECT_LE(fell, 475);
      EXPECT_GE(p.last.y, 165 - 1);
    }
  }
}

TEST_F(RibbonShower, EachPieceDrawsItsOwnLook) {
  auto shower = Ribbon::create(1, kBand, kDensity, kFall, kSpeed);
  ASSERT_TRUE(shower);
  driver.place(shower);
  shower->genRibbon_();
  std::vector<float> xs, angles;
  for (const auto& child : shower->children()) {
    xs.push_back(child->position().x);
    angles.push_back(child->rotation());
  }
  std::sort(xs.begin(), xs.end());
  std::sort(angles.begin(), angles.end());
  EXPECT_GT(std::unique(xs.begin(), xs.end()) - xs.begin(), 100);
  EXPECT_GT(std::unique(angles.begin(), angles.end()) - angles.begin(), 100);
}

TEST_F(RibbonShower, APieceWhoseFallSpeedIsNotAboveZeroIsNotEmitted) {
  // Speeds from -150 to -50: no piece at all.
  auto none = Ribbon::create(1, kBand, kDensity, kFall, -100);
  ASSERT_TRUE(none);
  driver.place(none);
  none->genRibbon_();
  EXPECT_TRUE(none->children().empty());
  EXPECT_TRUE(driver.logContains("not emitted"));
  // Speeds from -20 to 80: only the pieces that can fall.
  auto some = Ribbon::create(1, kBand, kDensity, kFall, 30);
  ASSERT_TRUE(some);
  driver.place(some);
  some->genRibbon_();
  EXPECT_GT(some->children().size(), 0u);
  EXPECT_LT(some->children().size(), 111u);
}

TEST_F(RibbonShower, ARowTheTableLacksBuildsNothing) {
  for (int useIdx : {0, 3, -1}) {
    SCOPED_TRACE(useIdx);
    driver.clearLog();
    EXPECT_FALSE(Ribbon::create(useIdx, kBand, kDensity, kFall, kSpeed));
    EXPECT_TRUE(driver.logContains("Ribbon: no row " + std::to_string(useIdx)));
  }
}
