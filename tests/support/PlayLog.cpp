/*
 * Gathers a game's host and audio logs into comparable text, and saves numbered step screenshots.
 */
#include "tests/support/PlayLog.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/Screenshot.h"
#include "tests/support/TestPaths.h"

namespace testsupport {

PlayLog playLog(GameDriver& game) {
  PlayLog log;
  log.host = game.hostCommands();
  for (const auto& r : game.audio().records())
    log.audio.push_back(std::string(engine::audioRecordName(r.what)) + " " + r.path);
  return log;
}

void StepShots::operator()(const std::string& step) {
  if (!on_) return;
  ++count_;
  // Counted up beforehand, so the first is 01; the padding keeps names in order up to 99.
  const std::string number = (count_ < 10 ? "0" : "") + std::to_string(count_);
  const std::string path =
      (std::filesystem::path(outDir()) / (prefix_ + "_" + number + "_" + step + ".png")).string();
  // EXPECT, not ASSERT: a failed picture is reported and the play goes on.
  EXPECT_FALSE(takeScreenshot(1136, 640, path).empty()) << path;
}

}  // namespace testsupport
