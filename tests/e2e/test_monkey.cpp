// A seeded monkey let loose on the game: one case for the title, the street, every step of
// every kitchen (played up to the step with the kitchens' play helpers) and each gallery
// page. Each case plays rounds: a fresh game driven to its place, then random events there
// (and wherever they lead, for a while). It fails on an error line, on a driver failure
// (a crash or a sanitizer report ends the process), and on live heap that keeps growing from
// round to round. SNACK_MONKEY_SEED and SNACK_MONKEY_EVENTS (the events of all cases
// together) raise the run by hand; a failure prints how to replay it.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "src/app/AppMgr.h"
#include "src/gallery/GalleryPage.h"
#include "tests/support/GameDriver.h"
#include "tests/support/KitchenSteps.h"
#include "tests/support/Monkey.h"

namespace {

using testsupport::GameDriver;
using testsupport::KitchenStep;
using testsupport::Monkey;

// Where a case lets the monkey loose: a first scene, and in a kitchen a step.
struct Place {
  std::string name;
  std::string firstScene;
  bool kitchen = false;
  KitchenStep step;
};

// The case's name in test listings, in place of the bytes of its parameter.
void PrintTo(const Place& place, std::ostream* out) { *out << place.name; }

std::vector<Place> places() {
  std::vector<Place> all = {{"title", "StartScene", false, {}}, {"street", "SelScene", false, {}}};
  for (const KitchenStep& step : testsupport::kitchenSteps())
    all.push_back({step.kitchen + "_" + std::to_string(step.index) + "_" + step.step, "SelScene",
                   true, step});
  for (const char* page : {"GalleryCritters", "GalleryWalkers", "GalleryWidgets",
                           "GalleryCreatures", "GalleryDialogs", "GalleryResults"})
    all.push_back({page, page, false, {}});
  return all;
}

// The events of all cases together when SNACK_MONKEY_EVENTS is unset: small enough that the
// sanitizer build runs each case in a few seconds.
constexpr long kDefaultEvents = 6000;
// A round's events: about a third of the case's, between these.
constexpr long kShortestRound = 20, kLongestRound = 500;
// Events the monkey may spend away from its place before the round ends.
constexpr int kAwayEvents = 60;
// Growth of the live heap between the second round's end and the last one's (the shared
// caches emptied) that counts as memory that keeps growing: rounds differ by some KiB, and
// a million events grow it by about 200 KiB in all.
constexpr size_t kHeapGrowthBound = 1u << 20;

// Drives a fresh game to the place; "" when it is there, else what went wrong.
std::string reach(GameDriver& game, const Place& place, engine::Random& random) {
  game.boot();
  if (!game.waitForScene(place.firstScene, 15)) return "the first scene did not run";
  if (!place.kitchen) return "";
  if (!testsupport::openKitchen(game, place.step.kitchen)) return "the kitchen did not open";
  if (!testsupport::playToStep(game, place.step, random)) return "the step was not reached";
  return "";
}

class MonkeyRun : public ::testing::TestWithParam<Place> {
 protected:
  void SetUp() override {
    registerGalleryScenes();
    CUSTOMER = nlohmann::json::object();
  }
  void TearDown() override { CUSTOMER = nlohmann::json::object(); }
};

TEST_P(MonkeyRun, RandomPlayWritesNoErrorAndHoldsItsMemory) {
  const Place& place = GetParam();
  const testsupport::MonkeySettings settings = testsupport::monkeySettings(kDefaultEvents);
  const long cases = long(places().size());
  const long events = std::max(1L, (settings.events + cases - 1) / cases);
  const uint64_t seed = testsupport::mixSeed(settings.seed, place.name);
  engine::Random plan(seed);
  const long roundEvents = std::clamp(events / 3, kShortestRound, kLongestRound);
  const std::string replay =
      "replay (in the build folder): SNACK_MONKEY_SEED=" + std::to_string(settings.seed) +
      " SNACK_MONKEY_EVENTS=" + std::to_string(settings.events) +
      " SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy tests/test_e2e"
      " --gtest_filter='*MonkeyRun*/" +
      place.name + "'";

  long done = 0;
  int round = 0;
  std::set<std::string> scenes;
  std::vector<size_t> heap;
  while (done < events) {
    const long length =
        std::min(events - done, long(plan.range(int(roundEvents / 2), int(roundEvents * 3 / 2))));
    CUSTOMER = nlohmann::json::object();
    {
      GameDriver::Options options;
      options.firstScene = place.firstScene;
      options.clockSeconds = 1000 + plan.range(0, 1 << 20);
      GameDriver game(options);
      Monkey monkey(game, testsupport::mixSeed(seed, uint64_t(round)));
      const std::string problem = reach(game, place, monkey.random());
      ASSERT_EQ(problem, "") << "round " << round << ", scene " << game.sceneName() << "\n"
                             << replay;
      const std::string home = game.sceneName();
      std::string error = monkey.newError();
      ASSERT_EQ(error, "") << "while reaching the place, round " << round << "\n" << replay;

      std::deque<std::string> recent;
      int away = 0;
      for (long i = 0; i < length; ++i, ++done) {
        recent.push_back(std::to_string(done) + ": " + monkey.event() + " (" + game.sceneName() +
                         ")");
        if (recent.size() > 12) recent.pop_front();
        scenes.insert(game.sceneName());
        error = monkey.newError();
        if (!error.empty() || HasFailure()) {
          std::ostringstream last;
          for (const std::string& line : recent) last << "  " << line << "\n";
          FAIL() << (error.empty() ? "a driver failure" : error) << "\nround " << round
                 << ", event " << done << "; the last events:\n"
                 << last.str() << replay;
        }
        // Log lines of this round are not needed once checked; they would grow the heap.
        game.clearLog();
        away = game.sceneName() == home ? 0 : away + 1;
        if (away > kAwayEvents) {
          ++done;
          break;
        }
      }
    }
    heap.push_back(testsupport::liveHeapWithoutCaches());
    ++round;
  }

  std::ostringstream seen;
  for (const std::string& scene : scenes) seen << " " << scene;
  std::ostringstream heapLine;
  for (size_t bytes : heap) heapLine << " " << bytes / 1024;
  std::cout << "monkey " << place.name << ": " << done << " events, " << round << " rounds, seed "
            << seed << ", scenes:" << seen.str() << "\n  live heap after "
            << "each round (KiB):" << heapLine.str() << "\n";

  if (heap.size() >= 3) {
    const size_t warm = heap[1], last = heap.back();
    EXPECT_LE(last, warm + kHeapGrowthBound) << "the live heap grew from " << warm << " to " << last
                                             << " bytes over " << round << " rounds\n"
                                             << replay;
  }
}

INSTANTIATE_TEST_SUITE_P(Places, MonkeyRun, ::testing::ValuesIn(places()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
