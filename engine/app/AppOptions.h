// The application's options, read from the command line, and the screen-size rule.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Math.h"

namespace engine {

// A tap scripted on the command line: pressed at `seconds` of game time at a design point,
// released on the next frame.
struct ScriptedTap {
  double seconds = 0;
  Vec2 point;
  bool operator==(const ScriptedTap&) const = default;
};

struct AppOptions {
  std::string program;                  // the program's file name (from argv[0])
  std::string resourceRoot;             // --res DIR: the folder holding res/; "" = the default
  std::string language;                 // --lang CODE; "" = the system's language
  bool headless = false;                // --headless: offscreen picture, virtual clock
  std::optional<double> seconds;        // --seconds N: run length (headless default: 5 s)
  std::string screenshot;               // --screenshot FILE: PNG of the last frame
  std::vector<double> screenshotTimes;  // --screenshot-at T,T,...: more PNGs at those times
  std::string scene;                    // --scene NAME: the scene to enter first
  std::optional<uint64_t> seed;         // --seed N: the random seed
  std::vector<ScriptedTap> taps;        // --tap T:X:Y,...: headless taps at design points
  bool help = false;                    // --help
  std::string error;                    // why the command line was refused ("" = accepted)
};

// Reads the command line (argv[0] is the program). Never throws: a bad option, a missing or
// malformed value sets `error` to one line that names it.
AppOptions parseCommandLine(int argc, const char* const* argv);
// The usage text printed by --help.
std::string commandLineHelp(std::string_view program);
// What the program does before it opens any device: for a refused command line it logs the
// one error line and gives 2, for --help it prints the usage text and gives 0; otherwise
// nothing (the program goes on).
std::optional<int> handleHelpOrError(const AppOptions& options);

// The longest run --seconds accepts: the frame count at 60 frames a second stays far inside a
// 64-bit integer (larger values would overflow it).
inline constexpr double kMaxRunSeconds = 1e12;

// The design height every scene is laid out for.
inline constexpr float kDesignHeight = 640;
// The window the application opens by default, in pixels.
inline constexpr int kDefaultWindowWidth = 1136;
inline constexpr int kDefaultWindowHeight = 640;

// Fixed-height design size for a frame: the height stays `designHeight` and the width follows
// the frame's aspect (width = frame width x designHeight / frame height). A frame that is not
// positive and finite gives the default 1136 x 640.
Size fixedHeightDesignSize(Size frame, float designHeight = kDesignHeight);

// The file name of the screenshot taken at `seconds` for the final screenshot `path`
// ("out/a.png", 1.5 -> "out/a-1.5s.png").
std::string timedScreenshotPath(const std::string& path, double seconds);

// The resource root used when --res is not given: beside the executable if a res/ tree is
// installed there (a real tree), else the build folder's generated placeholder tree, else the
// working directory.
std::string defaultResourceRoot();

}  // namespace engine
