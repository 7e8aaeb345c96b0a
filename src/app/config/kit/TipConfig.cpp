/*
 * Holds the picture and armature names of four tips in function-local statics, handed out by const
 * reference, so repeated calls reach the same objects.
 */
#include "src/app/config/kit/TipConfig.h"

namespace TipConfig {

namespace {

// All four tip tables use this start button picture, so a change here reaches each of them.
const char* const kStart = "tarvolink_ui/Game2_tarvolink_ui8.png";

}  // namespace

const std::string& boneList() {
  static const std::string file = "tarvolink_ts_ui/game_pindle_SZ2/game_pindle_SZ2.ExportJson";
  return file;
}

const CybTable& cybConfig() {
  // Strings fill the members by position. The last one, the finger armature's name, equals the
  // base name of the file in boneList().
  static const CybTable table{
      {"tarvolink_ts_ui/tarvolink_ts_ui_cyb2.png", kStart},
      {"guesscoinscene/tarvolink_zyb/tarvolink_zyb_bg6.png",
       "guesscoinscene/tarvolink_zyb/tarvolink_zyb_bg7.png", "game_pindle_SZ2"}};
  return table;
}

const CzqTable& czqConfig() {
  // The finger picture comes first here and the armature name second, following the order of
  // CzqSprite.
  static const CzqTable table{
      {"tarvolink_ts_ui/tarvolink_ts_ui_czq2.png", kStart},
      {"tarvolink_ts_ui/tarvolink_ts_ui_czq1_1.png", "game_pindle_SZ2", "sz"}};
  return table;
}

const DqqTable& dqqConfig() {
  static const DqqTable table{{"tarvolink_ts_ui/tarvolink_ts_ui_daqq2.png", kStart},
                              {"tarvolink_ts_ui/tarvolink_ts_ui_daqq1.png"}};
  return table;
}

const DqxTable& dqxConfig() {
  static const DqxTable table{
      {"tarvolink_ts_ui/tarvolink_ts_ui_dqq2.png", kStart},
      {"tarvolink_ts_ui/tarvolink_ts_ui_dqq1.png", "tarvolink_ts_ui/tarvolink_ts_ui02.png"}};
  return table;
}

}  // namespace TipConfig
