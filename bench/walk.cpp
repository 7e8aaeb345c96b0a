// The whole walk of the game, twice over (pixel fill off, then on), in rounds: the
// title, the street, and every kitchen whose sign the street shows, each opened by a tap on
// its sign and played to its dish through touches only (the test driver's play helpers: every
// step of every kitchen, the noodle kitchen's three phases included), back to the street with
// the dish, and home to the title. The game runs on the headless driver with the placeholder
// art and the virtual clock; each frame is drawn into an offscreen software back-end. With the
// pixel fill off a frame's cost is the game's own (input, actions, updates, completions, the
// draw-list build and the texture uploads); with it on, the software rasteriser's too.
//
// Background loads run on the worker threads as in the game (not the tests' deterministic
// mode, whose drain would wait for them inside a frame). While any of them is under way the
// walk waits out the rest of a 60 Hz frame, as a real frame loop would; that wait is not
// counted.
//
// A frame's cost is the frame thread's CPU time for it. A frame belongs to a scene's entry
// from the frame in which that scene comes on stage to kEntryFrames frames later; every
// other frame is one of that scene's steady frames. Prints, for each mode, a table with per
// scene its entries (first visit and later visits apart) and its steady frames: median, p99
// and max frame cost, frames over 16.7 ms and 33 ms, and pictures decoded on the frame thread;
// then each kitchen's steps and how often the touches reached them, the resident memory at
// the end of the mode and the peak.
#include <cxxabi.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "engine/base/Tasks.h"
#include "engine/director/Director.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlBackend.h"
#include "src/app/scenes/DumplingScene.h"
#include "src/app/scenes/DumplingScene2.h"
#include "src/app/scenes/DumplingScene3.h"
#include "src/app/scenes/SelScene.h"
#include "src/app/scenes/StartScene.h"
#include "tests/support/DumplingPlay.h"
#include "tests/support/FryPlay.h"
#include "tests/support/GameDriver.h"
#include "tests/support/NoodleKitchen.h"
#include "tests/support/SushiSteps.h"

namespace {

// Rounds of the walk with the pixel fill off and on (a filled frame costs some 10 ms of
// software rasterising; one round keeps the run within a few minutes). `--rounds N` sets both.
constexpr int kRoundsUnfilled = 2;
constexpr int kRoundsFilled = 1;
constexpr int kEntryFrames = 30;
constexpr float kStaySeconds = 3;
constexpr double kFrameBudgetMs = 1000.0 / 60;

// CPU time of the calling thread, in milliseconds.
double threadMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Resident memory now, in MB.
double residentMb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

struct Frames {
  std::vector<double> ms;
  int visits = 0;
  // Pictures decoded on the frame thread (nothing had loaded them ahead).
  size_t decodes = 0;
};

// A kitchen's steps, each played by touches; a step answers whether what it waits for came.
struct Step {
  const char* name;
  std::function<bool(testsupport::GameDriver&)> play;
};

std::vector<Step> kitchenSteps(const std::string& kitchen) {
  namespace dumpling = testsupport::dumpling;
  namespace fry = testsupport::fry;
  using testsupport::GameDriver;
  // The dish done, the way back to the street starts (the dumplings are served first).
  auto loadingStarts = [](GameDriver& game) {
    return game.stepUntil([&] { return game.sceneName().starts_with("LoadingScene"); }, 15);
  };
  if (kitchen == "FryScene")
    return {
        {"pick the meat", [](GameDriver& g) { return fry::pick(g, "meat"); }},
        {"four cuts, the pan: FryScene2",
         [](GameDriver& g) {
           fry::cutAll(g);
           return fry::panToStage2(g);
         }},
        {"stove and oil",
         [](GameDriver& g) {
           fry::stoveOn(g);
           return fry::pourOil(g);
         }},
        {"five stirs, the plate", [](GameDriver& g) { return fry::stirAndServe(g); }},
    };
  if (kitchen == "SushiScene")
    return {
        {"rice, nori, fillings, roll",
         [](GameDriver& g) {
           testsupport::SushiSteps steps(g);
           steps.toFillings();
           for (const char* filling : {"shrimp", "egg", "cuke"}) steps.tapFilling(filling);
           steps.roll();
           steps.openToStage2();
           return steps.onStage2();
         }},
        {"five cuts: SushiScene2",
         [](GameDriver& g) {
           testsupport::SushiSteps steps(g);
           steps.cutAll();
           return g.find("pieceArea1") != nullptr;
         }},
        {"six pieces on the plate",
         [loadingStarts](GameDriver& g) {
           testsupport::SushiSteps steps(g);
           for (int piece = 1; piece <= 6; ++piece) steps.dragPiece(piece, steps.platePoint());
           return loadingStarts(g);
         }},
    };
  if (kitchen == "NoodleScene")
    return {
        {"phase 1: cup, pour, stir",
         [](GameDriver& g) {
           testsupport::NoodleKitchen k(g);
           if (!k.waitForCup()) return false;
           k.dragCup(k.bowl());
           g.advance(1.2f);
           if (!k.waitForSpoon()) return false;
           g.advance(1);
           k.stir(6);
           return true;
         }},
        {"phase 2: the crank",
         [](GameDriver& g) {
           testsupport::NoodleKitchen k(g);
           if (!k.waitForCrank()) return false;
           k.turnCrank(9);
           return true;
         }},
        {"phase 3: sauce and toppings",
         [loadingStarts](GameDriver& g) {
           testsupport::NoodleKitchen k(g);
           if (!k.waitForBottles()) return false;
           k.dragBottle(2, k.noodles());
           g.advance(1);
           if (!k.waitForToppings()) return false;
           k.tapTopping(1);
           k.tapTopping(3);
           k.turnPage(2);
           k.tapTopping(5);
           k.tapTopping(6);
           return loadingStarts(g);
         }},
    };
  if (kitchen == "DumplingScene")
    return {
        {"five sheets rolled: DumplingScene2",
         [](GameDriver& g) { return dumpling::playRolling(g); }},
        {"five dumplings filled: DumplingScene3",
         [](GameDriver& g) { return dumpling::playFilling(g); }},
        {"water, stove, dumplings, ladle, served",
         [loadingStarts](GameDriver& g) {
           if (!dumpling::pourWater(g)) return false;
           dumpling::tapSwitch(g);
           if (!dumpling::waitForTray(g)) return false;
           for (int i = 1; i <= 5; ++i) dumpling::dropDumpling(g, i);
           dumpling::turnLadle(g, 270);
           if (!dumpling::waitForCooked(g)) return false;
           dumpling::tapSwitch(g);
           return loadingStarts(g);
         }},
    };
  return {};
}

class Walk {
 public:
  Walk(bool fill, int rounds) : fill_(fill), rounds_(rounds) {
    backend_.setPixelFill(fill);
    // As the game's own back-end: a picture's pixels are not kept twice.
    backend_.setFreeUploadedPixels(true);
    game_.setAroundFrame([this](const std::function<void()>& step) { frame(step); });
    engine::setDeterministicTasks(false);
  }
  ~Walk() {
    engine::Director::instance().setDrawHook(nullptr);
    // The pictures this back-end uploaded have no pixels of their own any more: the next
    // walk, on a back-end of its own, decodes its pictures afresh.
    engine::SpriteFrameCache::instance().removeAll();
    engine::TextureCache::instance().removeAll();
  }

  void run() {
    const double t0 = threadMs();
    game_.app().run();
    note(threadMs() - t0);
    drawEveryFrame();
    game_.step();
    waitFor("StartScene");
    for (int round = 0; round < rounds_; ++round) {
      stay(kStaySeconds);
      game_.tap(dynamic_cast<StartScene&>(*game_.scene()).btn);
      waitFor("SelScene");
      stay(kStaySeconds);
      for (const std::string& kitchen : kitchens()) {
        tapSign(kitchen);
        waitFor(kitchen);
        play(kitchen);
        waitFor("SelScene");
        stay(kStaySeconds);
      }
      game_.tap(street().homeBtn);
      waitFor("StartScene");
    }
    endMb_ = residentMb();
    for (const std::string& line : game_.logLines())
      undrawable_ += line.starts_with("Renderer: ") && line.find("texture") != std::string::npos;
  }

  void print() const {
    std::printf(
        "walk, pixel fill %s: %d rounds of title, street, every kitchen played by touches "
        "and back; %.0f s a stay\n",
        fill_ ? "ON" : "off", rounds_, kStaySeconds);
    std::printf(
        "frame cost = the frame thread's CPU time in ms (step, draw-list build, uploads%s);"
        " entry = %d frames; %d frames drawn\n\n",
        fill_ ? ", pixel fill" : "", kEntryFrames, drawn_);
    std::printf("%-16s %-13s %6s %7s %9s %9s %9s %7s %7s %8s\n", "scene", "frames", "visits",
                "frames", "median", "p99", "max", ">16.7", ">33", "decodes");
    for (const auto& [key, frames] : rows_) printRow(key.first, key.second, frames);
    std::printf("\nkitchen steps played by touches (reached / tried):\n");
    for (const Reached& r : reached_)
      std::printf("  %-14s %-42s %d/%d\n", r.kitchen.c_str(), r.step.c_str(), r.reached, r.tried);
    std::printf(
        "\nresident memory at the end of the walk %.1f MB; textures the back-end could "
        "not draw %zu\n\n",
        endMb_, undrawable_);
  }

 private:
  // The scene coming on stage, else the running one.
  static engine::Scene* onStage() {
    const engine::Director& director = engine::Director::instance();
    return director.incomingScene() ? director.incomingScene().get()
                                    : director.runningScene().get();
  }
  // The scene's class (a kitchen's later steps carry the kitchen's own scene name).
  static std::string nameOf(const engine::Scene* scene) {
    if (scene == nullptr) return "none (boot)";
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(*scene).name(), nullptr, nullptr, &status);
    std::string result = status == 0 && name ? name : scene->name();
    std::free(name);
    return result;
  }

  // Every frame draws the scene into the offscreen back-end, as the game's frame loop does.
  void drawEveryFrame() {
    engine::Director::instance().setDrawHook([this] {
      ++drawn_;
      renderer_.beginFrame({0, 0, 0, 255});
      engine::Director::instance().drawScene(renderer_);
      renderer_.endFrame();
    });
  }

  SelScene& street() { return dynamic_cast<SelScene&>(*game_.scene()); }

  // The kitchens the street's signs open, in the street's order.
  std::vector<std::string> kitchens() {
    std::vector<std::string> names;
    for (const SelScene::ShopSign& shop : street().shopobj) names.push_back(shop.sceneName);
    return names;
  }

  // Plays the kitchen's steps in order until one does not reach what it waits for; then
  // goes home (the home button, else the back key) to the street.
  void play(const std::string& kitchen) {
    const std::vector<Step> steps = kitchenSteps(kitchen);
    bool served = !steps.empty();
    for (const Step& step : steps) {
      Reached& counts = reachedOf(kitchen, step.name);
      ++counts.tried;
      if (!step.play(game_)) {
        served = false;
        break;
      }
      ++counts.reached;
    }
    if (served) return;
    if (engine::NodePtr home = game_.find("homeBtn"))
      game_.tap(home);
    else
      game_.pressBack();
  }

  // A tap on the sign of the shop that opens `kitchen` (where the street test taps it).
  void tapSign(const std::string& kitchen) {
    for (const SelScene::ShopSign& shop : street().shopobj) {
      if (shop.sceneName != kitchen) continue;
      const engine::Size size = shop.sign->contentSize();
      game_.tap(shop.sign->convertToWorldSpace({size.width * 0.15f, size.height * 0.5f}));
    }
  }

  // One timed frame (every frame the driver steps, the play helpers' too); a frame while
  // background work runs lasts at least a 60 Hz frame.
  void frame(const std::function<void()>& step) {
    const auto wall = std::chrono::steady_clock::now();
    const engine::Scene* before = onStage();
    const bool background = engine::pendingTasks() > 0;
    const size_t decodes = engine::TextureCache::instance().callerDecodes();
    const double t0 = threadMs();
    step();
    const double ms = threadMs() - t0;
    const size_t decoded = engine::TextureCache::instance().callerDecodes() - decodes;
    if (onStage() != before)
      note(ms, decoded);
    else
      record(ms, decoded);
    const double wallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall).count();
    if (background && wallMs < kFrameBudgetMs)
      std::this_thread::sleep_for(
          std::chrono::duration<double, std::milli>(kFrameBudgetMs - wallMs));
  }

  // A scene came on stage in the frame that cost `ms`: its entry starts.
  void note(double ms, size_t decoded = 0) {
    scene_ = nameOf(onStage());
    const bool first = seen_.insert(scene_).second;
    entry_ = first ? "entry (first)" : "entry (again)";
    ++rows_[{scene_, entry_}].visits;
    entryLeft_ = kEntryFrames;
    record(ms, decoded);
  }

  void record(double ms, size_t decoded) {
    Frames& row = rows_[{scene_, entryLeft_ > 0 ? entry_ : std::string("steady")}];
    if (entryLeft_ > 0) --entryLeft_;
    row.ms.push_back(ms);
    row.decodes += decoded;
  }

  void waitFor(const std::string& name) {
    for (int i = 0; i < 60 * 30 && !(game_.sceneName() == name && !transitionRuns()); ++i)
      game_.step();
  }
  static bool transitionRuns() { return engine::Director::instance().incomingScene() != nullptr; }
  void stay(float seconds) { game_.advance(seconds); }

  static void printRow(const std::string& scene, const std::string& kind, Frames frames) {
    std::vector<double>& v = frames.ms;
    if (v.empty()) return;
    std::sort(v.begin(), v.end());
    const auto over = [&v](double limit) {
      return std::count_if(v.begin(), v.end(), [limit](double x) { return x > limit; });
    };
    std::printf("%-16s %-13s %6d %7zu %9.3f %9.3f %9.3f %7td %7td %8zu\n", scene.c_str(),
                kind.c_str(), frames.visits, v.size(), v[v.size() / 2],
                v[std::min(v.size() - 1, v.size() * 99 / 100)], v.back(), over(16.7), over(33),
                frames.decodes);
  }

  bool fill_;
  int rounds_;
  testsupport::GameDriver game_;
  engine::OffscreenBackend backend_{1136, 640};
  engine::Renderer renderer_{backend_, engine::Director::instance().winSize()};
  // (scene, entry (first) / entry (again) / steady) -> its frames.
  std::map<std::pair<std::string, std::string>, Frames> rows_;
  std::set<std::string> seen_;
  std::string scene_ = "none (boot)";
  std::string entry_;
  int entryLeft_ = 0;
  int drawn_ = 0;
  // How often each kitchen step was tried and reached, in the order of play.
  struct Reached {
    std::string kitchen, step;
    int reached = 0, tried = 0;
  };
  std::vector<Reached> reached_;
  Reached& reachedOf(const std::string& kitchen, const std::string& step) {
    for (Reached& r : reached_)
      if (r.kitchen == kitchen && r.step == step) return r;
    return reached_.emplace_back(Reached{kitchen, step});
  }
  double endMb_ = 0;
  size_t undrawable_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc == 3 && std::string(argv[1]) == "--rounds" ? std::atoi(argv[2]) : 0;
  for (const bool fill : {false, true}) {
    Walk walk(fill, rounds > 0 ? rounds : fill ? kRoundsFilled : kRoundsUnfilled);
    walk.run();
    walk.print();
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("peak RSS %.1f MB\n", double(usage.ru_maxrss) / 1024);
  return 0;
}
