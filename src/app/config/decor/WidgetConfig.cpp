/*
 * Supplies the settings rows of the decorative widgets, one table per kind. Each getter builds its
 * table on the first call and then returns the same constant list, so references to rows stay
 * valid for the run.
 */
#include "src/app/config/decor/WidgetConfig.h"

namespace WidgetConfig {

const std::vector<WindmillRow>& getWidget_WindmillConfig() {
  // Rows are filled by position, here and in the tables below, so a field inserted or moved in a
  // row type shifts the values.
  static const std::vector<WindmillRow> rows = {
      {"1_bg1_4_1_1fengche1.png", "1_bg1_4_1_1fengche11.png"},
      {"1_bg1_4_1_1fengche2.png", "1_bg1_4_1_1fengche22.png"},
  };
  return rows;
}

const std::vector<FireflyRow>& getWidget_FireflyConfig() {
  // The three rows differ in picture only; they share the value 0.25.
  static const std::vector<FireflyRow> rows = {
      {"yinghuocong_1.png", 0.25f},
      {"yinghuocong_2.png", 0.25f},
      {"game1_XQ_bjxg8.png", 0.25f},
  };
  return rows;
}

const std::vector<LeafRow>& getWidget_LeafConfig() {
  // Braced pairs keep their smaller number first, as in {-30, 10}.
  static const std::vector<LeafRow> rows = {
      {"o_yezi.png",
       {0.2f, 0.5f},
       {-30, 10},
       {0.5f, 0.5f},
       {2, 5},
       {{1.1f, 1.5f}, {20, 30}, {1, 3}},
       {{5, 8}, {10, 50}}},
      {"1_bg1_4_1_2_hua.png",
       {0.7f, 1},
       {-20, 20},
       {0.5f, 0.5f},
       {2, 3},
       {{1.1f, 1.5f}, {10, 20}, {1, 2}},
       {{5, 8}, {10, 50}}},
  };
  return rows;
}

const std::vector<HangStarRow>& getWidget_HangStarConfig() {
  static const std::vector<HangStarRow> rows = {{"1_bg1_5_1xing1.png", "1_bg1_5_1xing2.png"}};
  return rows;
}

const std::vector<RibbonRow>& getWidget_RibbonConfig() {
  // The picture lists differ in length, six in the first row and ten in the second, so their size
  // has to be read from the row.
  static const std::vector<RibbonRow> rows = {
      {{"widget/cd1.png", "widget/cd2.png", "widget/cd3.png", "widget/cd4.png", "widget/cd5.png",
        "widget/cd6.png"},
       0.8f,
       {30, 30},
       {0.1f, 0.3f},
       200,
       150,
       100},
      {{"widget/xingxing01.png", "widget/xingxing1.png", "widget/xingxing02.png",
        "widget/xingxing2.png", "widget/xingxing03.png", "widget/xingxing3.png",
        "widget/xingxing04.png", "widget/xingxing4.png", "widget/xingxing05.png",
        "widget/xingxing5.png"},
       0.6f,
       {80, 80},
       {0.3f, 0.5f},
       200,
       150,
       100},
  };
  return rows;
}

}  // namespace WidgetConfig
