// The art tool: `art generate OUT` writes the placeholder resource tree, `art check ROOT`
// lists what a resource tree lacks against the contract. `--contract DIR` reads another
// contract folder.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/art/Check.h"
#include "tools/art/Contract.h"
#include "tools/art/Generate.h"

namespace {

// Returns 2 so that callers can tell a wrong command line from a failed run, which exits with 1.
int usage() {
  std::fprintf(stderr,
               "usage: art generate OUT [--contract DIR]\n"
               "       art check ROOT [--contract DIR]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string contractDir = art::defaultContractDir();
  // The option and its value are cut out wherever they stand, so `--contract D check R` leaves
  // just `check R`. Only the first one is taken; a second stays in the list and fails the count
  // below.
  for (size_t i = 0; i < args.size(); ++i)
    if (args[i] == "--contract") {
      if (i + 1 >= args.size()) return usage();
      contractDir = args[i + 1];
      args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
      break;
    }
  if (args.size() != 2 || (args[0] != "generate" && args[0] != "check")) return usage();

  art::Contract contract;
  std::string error;
  // Both commands need the contract, so a load failure ends the run before any output is written.
  if (!art::loadContractDir(contractDir, &contract, &error)) {
    std::fprintf(stderr, "art: %s\n", error.c_str());
    return 1;
  }
  if (args[0] == "generate") {
    art::GenerateReport report;
    if (!art::generateTree(contract, args[1], &error, &report)) {
      std::fprintf(stderr, "art: %s\n", error.c_str());
      return 1;
    }
    std::printf("art: wrote %d files under %s in %.2f s\n", report.files, args[1].c_str(),
                report.seconds);
    return 0;
  }
  std::vector<std::string> problems = art::checkTree(contract, args[1]);
  for (const std::string& line : problems) std::printf("%s\n", line.c_str());
  // Problems go to standard output, one per line, and finding at least one makes the exit code 1.
  return problems.empty() ? 0 : 1;
}
