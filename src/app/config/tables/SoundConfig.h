// The sounds of a quiz-style game. Paths are relative to the sound folder, as the sound
// helpers of zq take them.
#pragma once

#include <string>
#include <vector>

namespace SoundConfig {

struct Sound {
  std::string name;
};

struct TimedSound {
  std::string name;
  float time = 0;  // the length in seconds
};

// A tip's voice line; its path is `pic_name`.
struct TipSound {
  std::string pic_name;
  float time = 0;  // the length in seconds
};

// The voice line that opens each kind of game, and those of the selection scene in order.
struct GameStartTipSound {
  TipSound toy, connectLine, countNum, equalNum, imageFull, imageFull2, imageFull3, regularOrder;
  std::vector<TipSound> selScene;
};

// Every table is built on first use.
const std::vector<Sound>& answerRightSound();
const std::vector<Sound>& answerErrorSound();
const std::vector<Sound>& gameMusic();  // background music
// The mascot's voice lines.
const std::vector<TimedSound>& weskoSound();
const GameStartTipSound& gameStartTipSound();

}  // namespace SoundConfig
