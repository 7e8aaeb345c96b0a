/*
 * Supplies the answer sounds, background music and voice lines of a quiz game as fixed lists of
 * paths, with a length in seconds for the voice lines. Each function keeps its list in a local
 * static built on the first call, so returned references stay usable afterwards. Nothing here
 * opens or plays a file.
 */
#include "src/app/config/tables/SoundConfig.h"

namespace SoundConfig {

const std::vector<Sound>& answerRightSound() {
  static const std::vector<Sound> sounds = {
      {"yx/game_yx_right1.ogg"}, {"yx/game_yx_right2.ogg"}, {"yx/game_yx_right3.ogg"}};
  return sounds;
}

const std::vector<Sound>& answerErrorSound() {
  // There are two wrong-answer sounds against three right-answer ones, so a random pick must be
  // bounded by the size of its own list.
  static const std::vector<Sound> sounds = {{"yx/game_yx_wrong1.ogg"}, {"yx/game_yx_wrong2.ogg"}};
  return sounds;
}

const std::vector<Sound>& gameMusic() {
  static const std::vector<Sound> sounds = {{"quib_yx/bg2.ogg"}, {"quib_yx/bg3.ogg"}};
  return sounds;
}

const std::vector<TimedSound>& weskoSound() {
  // Lengths are written by hand, so replacing a recording means updating its seconds too.
  static const std::vector<TimedSound> sounds = {
      {"quib_yx/quib2_sel_1.ogg", 2.5f}, {"quib_yx/quib2_sel_2.ogg", 2.5f},
      {"quib_yx/quib2_sel_3.ogg", 3.5f}, {"quib_yx/quib2_sel_4.ogg", 3.5f},
      {"quib_yx/quib2_sel_5.ogg", 4.1f}, {"quib_yx/quib2_sel_6.ogg", 3.5f},
      {"quib_yx/quib2_sel_7.ogg", 3.1f}};
  return sounds;
}

const GameStartTipSound& gameStartTipSound() {
  // Entries fill the members in declaration order, not by file number: toy gets quib2_play_6 and
  // countNum gets quib2_play_1. A member inserted midway would shift the later lines.
  static const GameStartTipSound tips = {{"quib_yx/quib2_play_6.ogg", 4.6f},
                                         {"quib_yx/quib2_play_7.ogg", 4},
                                         {"quib_yx/quib2_play_1.ogg", 4},
                                         {"quib_yx/quib2_play_5.ogg", 3.5f},
                                         {"quib_yx/quib2_play_2.ogg", 3.7f},
                                         {"quib_yx/quib2_play_3.ogg", 1.5f},
                                         {"quib_yx/quib2_play_4.ogg", 4},
                                         {"quib_yx/quib2_play_8.ogg", 3.3f},
                                         {{"quib_yx/quib2_sel_3.ogg", 3.5f},
                                          {"quib_yx/quib2_sel_4.ogg", 3.5f},
                                          {"quib_yx/quib2_sel_5.ogg", 4.1f},
                                          {"quib_yx/quib2_sel_6.ogg", 3.5f},
                                          {"quib_yx/quib2_sel_7.ogg", 2.7f}}};
  return tips;
}

}  // namespace SoundConfig
