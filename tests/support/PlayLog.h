// What a play-through leaves behind, for comparing two runs with one seed, and the numbered
// screenshots of its steps under out/.
#pragma once

#include <string>
#include <vector>

#include "tests/support/GameDriver.h"

namespace testsupport {

struct PlayLog {
  // The host commands, in order.
  std::vector<std::string> host;
  // One line per audio record: what and file. Not the frame: a run that draws screenshots
  // reaches its later scenes a few frames apart from one that does not.
  std::vector<std::string> audio;
};

// The host and audio logs of the game so far.
PlayLog playLog(GameDriver& game);

// Screenshots named "<prefix>_NN_<step>.png" under out/, numbered from 01; nothing when off.
class StepShots {
 public:
  StepShots(std::string prefix, bool on) : prefix_(std::move(prefix)), on_(on) {}
  // Takes the next screenshot (1136 x 640); a test failure when it cannot be written.
  void operator()(const std::string& step);

 private:
  std::string prefix_;
  bool on_;
  int count_ = 0;
};

}  // namespace testsupport
