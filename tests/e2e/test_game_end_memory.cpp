// A game's end lets go of everything its scenes held, also when it ends in the first frames
// of a scene change (the scenes left behind just released, their pictures not freed yet):
// the live heap after its end, with the shared picture caches emptied, is what a game that
// ended in a steady scene leaves.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "src/app/AppMgr.h"
#include "tests/support/GameDriver.h"
#include "tests/support/Monkey.h"

namespace {

using testsupport::GameDriver;

// What a game's end may leave on the heap beyond the baseline: games differ by some tens of
// KiB; one picture left behind is a few MiB.
constexpr long kSlackBytes = 512 << 10;

// Plays a fresh game in the street: with `frames` >= 0 presses the street's home button and
// ends the game that many frames later, else ends it in the street. Returns the live heap
// after the end, the shared picture caches emptied.
size_t heapAfterGame(int frames) {
  CUSTOMER = nlohmann::json::object();
  {
    GameDriver::Options options;
    options.firstScene = "SelScene";
    GameDriver game(options);
    game.boot();
    EXPECT_TRUE(game.waitForScene("SelScene", 15));
    game.step(30);
    if (frames >= 0) {
      const engine::NodePtr home = game.find("homeBtn");
      EXPECT_TRUE(home);
      if (home) game.tapButton(home);
      game.step(frames);
    }
  }
  CUSTOMER = nlohmann::json::object();
  return testsupport::liveHeapWithoutCaches();
}

class GameEndMemory : public ::testing::Test {
 protected:
  void TearDown() override { CUSTOMER = nlohmann::json::object(); }
};

TEST_F(GameEndMemory, AGameEndedAnyFrameAfterLeavingTheStreetHoldsNothing) {
  // Warm-up games: what the first games leave for good (statics, the allocator's own) is in
  // the baseline.
  heapAfterGame(-1);
  heapAfterGame(20);
  const long base = long(heapAfterGame(-1));
  std::ostringstream table;
  bool over = false;
  for (int frames = 0; frames <= 12; ++frames) {
    const long extra = long(heapAfterGame(frames)) - base;
    table << "  " << frames << " frames after the press: " << extra / 1024 << " KiB\n";
    over = over || extra > kSlackBytes;
  }
  EXPECT_FALSE(over) << "live heap beyond the game ended in the street:\n" << table.str();
}

}  // namespace
