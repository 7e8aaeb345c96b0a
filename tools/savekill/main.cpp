// savekill: kills the game's saving at random moments and checks what the next start finds.
//
//   savekill [--kills N] [--seed S] [--max-delay-us U] [--folder DIR]
//
// Each round forks a worker that starts the save files as the game does (bind, initFile) and
// then banks, wins and spends coins through GoldMgr without pause, noting each operation in
// a journal before it starts ("B <op> <coins>") and after it ends ("E <result>"). After a
// random delay the worker is killed with SIGKILL. The checker then
//   - decodes every ".dat" file in the folder under the key (every save must be whole),
//   - finds no ".bad-<n>" copy (nothing failed to read),
//   - starts the store again and finds no ".tmp" file left,
//   - reads the coins and checks the total (banked + pending) against the journal: it must
//     equal the last checked total plus the operations that ended, plus or minus nothing or
//     the one operation that was cut short. A coin counted twice breaks this.
// Every tenth round starts from an empty folder, so that the first saves are killed too.
// The result does not depend on timing: the delay only chooses where the kill lands.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/platform/StateStore.h"
#include "src/app/elements/GameStateMgr.h"
#include "src/app/elements/GoldMgr.h"
#include "src/config.h"

namespace fs = std::filesystem;

namespace {

struct Options {
  int kills = 200;
  uint64_t seed = 1;
  int maxDelayUs = 4000;
  fs::path folder;
};

const char* kJournal = "journal.txt";

void journal(int fd, const std::string& line) {
  const std::string text = line + "\n";
  if (::write(fd, text.data(), text.size()) != ssize_t(text.size())) _exit(4);
}

// The worker: runs until it is killed.
[[noreturn]] void work(const fs::path& folder, uint64_t seed) {
  engine::setLogSink([](engine::LogLevel, std::string_view) {});
  const int fd = ::open((folder / kJournal).c_str(), O_WRONLY | O_APPEND | O_CREAT, 0644);
  if (fd < 0) _exit(3);
  GameStateMgr::bind(folder, GAME_STATE_KEY);
  GameStateMgr::initFile();
  snack::GoldMgr gold;
  engine::Random random(seed);
  for (;;) {
    const int kind = random.range(0, 9);
    if (kind < 5) {
      const int coins = random.range(1, 50);
      journal(fd, "B add " + std::to_string(coins));
      gold.addWinGold(coins);
      journal(fd, "E 1");
    } else if (kind < 8) {
      journal(fd, "B refresh 0");
      gold.refresh();
      journal(fd, "E 1");
    } else {
      const int need = random.range(1, 100);
      journal(fd, "B reduce " + std::to_string(need));
      const bool spent = gold.reduce(need);
      journal(fd, std::string("E ") + (spent ? "1" : "0"));
    }
  }
}

struct Step {
  std::string op;
  long long coins = 0;
  bool ended = false;
  bool result = false;
};

std::vector<Step> readJournal(const fs::path& path) {
  std::vector<Step> steps;
  std::ifstream in(path);
  std::string word;
  while (in >> word) {
    if (word == "B") {
      Step s;
      in >> s.op >> s.coins;
      steps.push_back(s);
    } else if (word == "E" && !steps.empty()) {
      int result = 0;
      in >> result;
      steps.back().ended = true;
      steps.back().result = result != 0;
    }
  }
  return steps;
}

// The change of the coin total that an operation makes when it ends.
long long change(const Step& s) {
  if (s.op == "add") return s.coins;
  if (s.op == "reduce" && s.result) return -s.coins;
  return 0;
}

struct Tally {
  int kills = 0;
  int cutOperations = 0;  // kills that landed inside an operation
  int cutRefreshes = 0;   // ... inside a refresh or a reduce (which banks first)
  int leftTemporary = 0;  // kills that left a temporary save behind
  int firstStarts = 0;    // rounds that started from an empty folder
  int faults = 0;
};

// Checks the folder after a kill; returns the coin total it found (or -1 after a fault).
long long check(const fs::path& folder, long long lastTotal, size_t fromStep, Tally& tally,
                std::vector<std::string>& faults) {
  auto fault = [&](const std::string& what) {
    faults.push_back("kill " + std::to_string(tally.kills) + ": " + what);
    ++tally.faults;
  };
  bool temporary = false;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.ends_with(".tmp")) temporary = true;
    if (name.find(".bad-") != std::string::npos) fault(name + " was kept aside");
    if (!name.ends_with(".dat")) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    engine::StateError error = engine::StateError::None;
    const auto data = engine::decodeStateFile(bytes, GAME_STATE_KEY, error);
    if (!data || !engine::stateValueFromRecord(nlohmann::json{{"data", *data}}, GAME_STATE_KEY))
      fault(name + " is not whole (code " + std::to_string(int(error)) + ")");
  }
  if (temporary) ++tally.leftTemporary;

  // The next start.
  std::vector<std::string> errors;
  engine::setLogSink([&](engine::LogLevel level, std::string_view line) {
    if (level == engine::LogLevel::Error && line != "ERROR, load: 1") errors.emplace_back(line);
  });
  GameStateMgr::bind(folder, GAME_STATE_KEY);
  const nlohmann::json gold = GameStateMgr::getInt(GOLD_DAT, "gold");
  const nlohmann::json pending = GameStateMgr::getInt(GOLD_DAT, "win_gold");
  engine::setLogSink(nullptr);
  for (const auto& line : errors) fault("the start logged: " + line);
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename().string().ends_with(".tmp"))
      fault(entry.path().filename().string() + " was left after the start");
  if (!gold.is_number_integer() || !pending.is_number_integer()) {
    fault("the coins are not numbers");
    return -1;
  }
  const long long total = gold.get<long long>() + pending.get<long long>();
  if (gold.get<long long>() < 0 || pending.get<long long>() < 0) fault("negative coins");

  const std::vector<Step> steps = readJournal(folder / kJournal);
  long long expected = lastTotal;
  std::vector<long long> allowed;
  for (size_t i = fromStep; i < steps.size(); ++i) {
    const Step& s = steps[i];
    if (s.ended) {
      expected += change(s);
      continue;
    }
    ++tally.cutOperations;
    if (s.op != "add") ++tally.cutRefreshes;
    allowed.push_back(s.op == "add"      ? expected + s.coins
                      : s.op == "reduce" ? expected - s.coins
                                         : expected);
  }
  allowed.push_back(expected);
  bool ok = false;
  for (long long a : allowed) ok = ok || a == total;
  if (!ok) {
    std::ostringstream what;
    what << "coin total " << total << " (banked " << gold << ", pending " << pending
         << "), expected " << expected;
    if (allowed.size() > 1) what << " or " << allowed.front();
    fault(what.str());
  }
  return total;
}

bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (i + 1 >= argc) return false;
    const std::string v = argv[++i];
    if (a == "--kills")
      o.kills = std::atoi(v.c_str());
    else if (a == "--seed")
      o.seed = std::strtoull(v.c_str(), nullptr, 10);
    else if (a == "--max-delay-us")
      o.maxDelayUs = std::atoi(v.c_str());
    else if (a == "--folder")
      o.folder = v;
    else
      return false;
  }
  return o.kills > 0 && o.maxDelayUs > 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parse(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: savekill [--kills N] [--seed S] [--max-delay-us U] [--folder DIR]\n");
    return 2;
  }
  if (options.folder.empty())
    options.folder = fs::temp_directory_path() / ("savekill-" + std::to_string(getpid()));
  engine::Random random(options.seed);
  Tally tally;
  std::vector<std::string> faults;
  long long total = 0;
  size_t steps = 0;
  for (int round = 0; round < options.kills; ++round) {
    if (round % 10 == 0) {
      fs::remove_all(options.folder);
      fs::create_directories(options.folder);
      total = 0;
      steps = 0;
      ++tally.firstStarts;
    }
    const uint64_t workerSeed = options.seed * 100003 + uint64_t(round);
    const pid_t child = fork();
    if (child < 0) {
      std::perror("fork");
      return 1;
    }
    if (child == 0) work(options.folder, workerSeed);
    std::this_thread::sleep_for(std::chrono::microseconds(random.range(0, options.maxDelayUs)));
    ::kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFSIGNALED(status)) {
      std::fprintf(stderr, "the worker ended by itself (status %d)\n", status);
      return 1;
    }
    ++tally.kills;
    total = check(options.folder, total, steps, tally, faults);
    if (total < 0) break;
    steps = readJournal(options.folder / kJournal).size();
  }
  for (const auto& f : faults) std::printf("FAULT %s\n", f.c_str());
  std::printf(
      "kills %d, first starts %d, kills inside an operation %d (in a refresh or reduce %d), "
      "kills that left a temporary save %d, faults %d\n",
      tally.kills, tally.firstStarts, tally.cutOperations, tally.cutRefreshes, tally.leftTemporary,
      tally.faults);
  fs::remove_all(options.folder);
  return tally.faults == 0 ? 0 : 1;
}
