// The widget table: plain rows of the decoration widgets, one list per widget, each list
// indexed from 1 (rowAt).
#pragma once

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Math.h"
#include "engine/base/Random.h"

namespace WidgetConfig {

// A {min, max} pair of a row.
struct Range {
  float min = 0;
  float max = 0;
};

// A ribbon shower's look.
struct RibbonRow {
  std::vector<std::string> pathTbl;
  float scale = 1;
  engine::Size placeSize;
  // Seconds per quarter turn of a piece's spin.
  Range rotateTime;
  float offX_variance = 0;
  float offY_variance = 0;
  float speed_variance = 0;
};

// A windmill's body and turning head.
struct WindmillRow {
  std::string body;
  std::string head;
};

// A firefly's picture and spawn scale.
struct FireflyRow {
  std::string path;
  float scale = 1;
};

// A falling leaf's picture (under "widget/") and the ranges its motions draw from.
struct LeafRow {
  std::string path;
  Range scale, rotate, anchor_x, anchor_y;
  // Seconds per half-swing, swing angle in degrees, easing exponent.
  struct Swing {
    Range durations, angles, rates;
  } swing_param;
  // Seconds per flip, tilt of the flip in degrees.
  struct Inversion3D {
    Range durations, angleXs;
  } inversion3D_param;
};

// A hanging star's rope and star pictures.
struct HangStarRow {
  std::string rope;
  std::string star;
};

const std::vector<WindmillRow>& getWidget_WindmillConfig();
const std::vector<FireflyRow>& getWidget_FireflyConfig();
const std::vector<LeafRow>& getWidget_LeafConfig();
const std::vector<HangStarRow>& getWidget_HangStarConfig();
const std::vector<RibbonRow>& getWidget_RibbonConfig();

// Row `index` (from 1) of a list; null, with an error line naming `who`, when the list has
// no such row.
template <class Row>
const Row* rowAt(const std::vector<Row>& rows, int index, const std::string& who) {
  if (index >= 1 && size_t(index) <= rows.size()) return &rows[size_t(index) - 1];
  engine::logError(who + ": no row " + std::to_string(index) + " in its table (rows 1 to " +
                   std::to_string(rows.size()) + ")");
  return nullptr;
}

// The row of an index picked uniformly from `indices`; null, with an error line naming
// `who`, for an empty list or an index the list has no row for.
template <class Row>
const Row* pickRow(const std::vector<Row>& rows, const std::vector<int>& indices,
                   const std::string& who) {
  if (indices.empty()) {
    engine::logError(who + ": no rows to pick from");
    return nullptr;
  }
  const int pick = engine::globalRandom().range(0, int(indices.size()) - 1);
  return rowAt(rows, indices[size_t(pick)], who);
}

}  // namespace WidgetConfig
