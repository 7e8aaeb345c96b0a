// The command line: the input, cut at each NUL byte, is the argument list after the program
// name. Any arguments are accepted with sane values or refused with a reason, never thrown.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/app/AppOptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args{"snackstreet"};
  std::string current;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.push_back(current);
      current.clear();
    } else {
      current += char(data[i]);
    }
  }
  args.push_back(current);
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());

  const engine::AppOptions o = engine::parseCommandLine(int(argv.size()), argv.data());
  if (o.program != "snackstreet") __builtin_trap();
  if (!o.error.empty()) return 0;
  auto usable = [](double v) { return std::isfinite(v) && v >= 0; };
  if (o.seconds && !usable(*o.seconds)) __builtin_trap();
  if (!o.screenshotTimes.empty() && o.screenshot.empty()) __builtin_trap();
  for (double t : o.screenshotTimes) {
    if (!usable(t)) __builtin_trap();
    engine::timedScreenshotPath(o.screenshot, t);
  }
  for (const engine::ScriptedTap& tap : o.taps)
    if (!usable(tap.seconds) || !usable(tap.point.x) || !usable(tap.point.y)) __builtin_trap();
  if (o.help && engine::commandLineHelp(o.program).empty()) __builtin_trap();
  return 0;
}
