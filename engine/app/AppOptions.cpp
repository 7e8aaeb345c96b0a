/*
 * Turns the command line into an AppOptions value and works out what depends on it: the design
 * size, timed screenshot names and the default resource root. parseCommandLine walks the arguments
 * once, hands their values to strict text parsers, and stores the first problem in `error` instead
 * of throwing. handleHelpOrError takes that result next, so a refused line or a help request can
 * end the program before any device is opened. The functions share no state; only
 * defaultResourceRoot looks at the file system.
 */
#include "engine/app/AppOptions.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <system_error>

#include "engine/base/Log.h"

namespace engine {

namespace {

// A whole decimal number, finite and >= 0.
std::optional<double> parseSeconds(std::string_view s) {
  if (s.empty()) return std::nullopt;
  // strtod needs a terminated string, while the view may be a slice of a longer argument, such as
  // one item of a comma-separated list.
  const std::string text(s);
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(text.c_str(), &end);
  // The end test refuses trailing text ("5s") and input without digits ("."); errno reports values
  // outside the range of a double.
  if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(v) || v < 0) {
    return std::nullopt;
  }
  // strtod also reads hexadecimal and "inf"/"nan"; accept plain decimals only.
  for (char c : text) {
    // This also refuses signs, exponents and leading spaces, which strtod accepts: "+2" and "1e3"
    // both fail here.
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.')) return std::nullopt;
  }
  return v;
}

// from_chars takes no sign, space or prefix and reports overflow through `ec`. The pointer test
// makes sure the whole text was used, so "12x" is refused.
std::optional<uint64_t> parseSeed(std::string_view s) {
  uint64_t v = 0;
  const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

bool isLanguageText(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    // Only the characters are checked, not whether such a language exists. The cast matters
    // because isalnum is undefined for negative char values.
    const bool ok =
        std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' || c == '@';
    if (!ok) return false;
  }
  return true;
}

// %g keeps six significant digits and drops trailing zeros: 2.0 gives "2", 1.5 gives "1.5" and
// 1e12 gives "1e+12".
std::string formatSeconds(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", s);
  return buf;
}

}  // namespace

AppOptions parseCommandLine(int argc, const char* const* argv) {
  AppOptions o;
  if (argc > 0 && argv[0]) o.program = std::filesystem::path(argv[0]).filename().string();
  // Keeps the first message only. The argument loop tests `error` as well, so parsing stops at the
  // first refused argument.
  auto fail = [&o](std::string message) {
    if (o.error.empty()) o.error = std::move(message);
  };
  for (int i = 1; i < argc && o.error.empty(); ++i) {
    const std::string_view arg = argv[i] ? argv[i] : "";
    std::string_view name = arg;
    std::optional<std::string_view> inlineValue;
    // Splits at the first '=' and only for "--" names: "--res=a=b" gives the name "--res" and the
    // value "a=b".
    if (const size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
      name = arg.substr(0, eq);
      inlineValue = arg.substr(eq + 1);
    }
    // The option's value: after '=' or the next argument.
    auto value = [&]() -> std::optional<std::string_view> {
      if (inlineValue) return inlineValue;
      // Advancing `i` keeps the value from being read again as an option. The next argument is
      // taken whatever it looks like, so "--seconds -5" passes "-5" on to parseSeconds, which
      // refuses it.
      if (i + 1 < argc && argv[i + 1]) return std::string_view(argv[++i]);
      return std::nullopt;
    };
    // Reports a missing value and an empty one ("--res=") in the same way. Callers just skip their
    // assignment on nullopt, since the error is already set.
    auto needValue = [&](std::string_view what) -> std::optional<std::string_view> {
      std::optional<std::string_view> v = value();
      if (!v || v->empty()) {
        fail(std::string(name) + " needs " + std::string(what));
        return std::nullopt;
      }
      return v;
    };
    auto noValue = [&]() {
      if (inlineValue) fail(std::string(name) + " takes no value");
    };

    if (name == "--help" || name == "-h") {
      noValue();
      o.help = true;
    } else if (name == "--headless") {
      noValue();
      o.headless = true;
    } else if (name == "--res") {
      if (auto v = needValue("a folder")) o.resourceRoot = std::string(*v);
    } else if (name == "--lang") {
      if (auto v = needValue("a language code")) {
        if (isLanguageText(*v)) {
          o.language = std::string(*v);
        } else {
          fail("--lang: '" + std::string(*v) + "' is not a language code");
        }
      }
    } else if (name == "--seconds") {
      if (auto v = needValue("a number of seconds")) {
        if (auto s = parseSeconds(*v); s && *s > kMaxRunSeconds) {
          fail("--seconds: '" + std::string(*v) + "' is too long a run (at most " +
               formatSeconds(kMaxRunSeconds) + ")");
        } else if (s) {
          o.seconds = *s;
        } else {
          fail("--seconds: '" + std::string(*v) + "' is not a number of seconds (0 or more)");
        }
      }
    } else if (name == "--screenshot") {
      if (auto v = needValue("a file name")) o.screenshot = std::string(*v);
    } else if (name == "--screenshot-at") {
      if (auto v = needValue("a list of times")) {
        std::string_view rest = *v;
        while (o.error.empty()) {
          const size_t comma = rest.find(',');
          // Without a comma, substr(0, npos) gives the whole remainder. A trailing comma leaves an
          // empty last item, which parseSeconds refuses.
          const std::string_view item = rest.substr(0, comma);
          if (auto s = parseSeconds(item)) {
            o.screenshotTimes.push_back(*s);
          } else {
            fail("--screenshot-at: '" + std::string(item) + "' is not a number of seconds");
          }
          if (comma == std::string_view::npos) break;
          rest = rest.substr(comma + 1);
        }
      }
    } else if (name == "--tap") {
      if (auto v = needValue("a list of taps")) {
        std::string_view rest = *v;
        while (o.error.empty()) {
          const size_t comma = rest.find(',');
          const std::string_view item = rest.substr(0, comma);
          const size_t c1 = item.find(':');
          // With no first colon, c2 becomes npos too and the three fields stay unset, which leads
          // to the error below. "1.5:100:200" gives t = 1.5, x = 100, y = 200; a fourth field
          // would end up in the y text and be refused there.
          const size_t c2 = c1 == std::string_view::npos ? c1 : item.find(':', c1 + 1);
          std::optional<double> t, x, y;
          if (c2 != std::string_view::npos) {
            t = parseSeconds(item.substr(0, c1));
            x = parseSeconds(item.substr(c1 + 1, c2 - c1 - 1));  // design points are >= 0
            y = parseSeconds(item.substr(c2 + 1));
          }
          // A point is kept as floats: a coordinate beyond them is refused, not made infinite.
          const auto fitsFloat = [](std::optional<double> v) {
            return v && *v <= std::numeric_limits<float>::max();
          };
          if (t && fitsFloat(x) && fitsFloat(y)) {
            o.taps.push_back({*t, Vec2(float(*x), float(*y))});
          } else {
            fail("--tap: '" + std::string(item) + "' is not SECONDS:X:Y");
          }
          if (comma == std::string_view::npos) break;
          rest = rest.substr(comma + 1);
        }
      }
    } else if (name == "--scene") {
      if (auto v = needValue("a scene name")) o.scene = std::string(*v);
    } else if (name == "--seed") {
      if (auto v = needValue("a number")) {
        if (auto s = parseSeed(*v)) {
          o.seed = *s;
        } else {
          fail("--seed: '" + std::string(*v) + "' is not a whole number (0 or more)");
        }
      }
    } else if (arg.starts_with("-")) {
      fail("unknown option '" + std::string(name) + "'");
    } else {
      fail("unexpected argument '" + std::string(arg) + "'");
    }
  }
  // Checked after the loop so that the two options may come in either order.
  if (o.error.empty() && !o.screenshotTimes.empty() && o.screenshot.empty()) {
    fail("--screenshot-at needs --screenshot FILE to name the pictures");
  }
  return o;
}

std::string commandLineHelp(std::string_view program) {
  std::string p(program.empty() ? "app" : program);
  return "Usage: " + p +
         " [options]\n"
         "  --res DIR             resource root: the folder that holds res/ (default: the\n"
         "                        installed tree, else the build's placeholder tree)\n"
         "  --lang CODE           language (en, cn, fr, ...; default: the system's)\n"
         "  --headless            no window: draw offscreen on a virtual clock\n"
         "  --seconds N           run for N seconds, then quit (headless default: 5)\n"
         "  --screenshot FILE     write the last frame as a PNG\n"
         "  --screenshot-at T,..  also write FILE-<T>s.png at those times\n"
         "  --scene NAME          enter that scene first (development)\n"
         "  --seed N              seed of the random source\n"
         "  --tap T:X:Y,..        headless: tap the design point (X, Y) at T seconds\n"
         "  --help                this text\n"
         "Mouse = finger; Escape or Backspace = back; minimising = background.\n";
}

std::optional<int> handleHelpOrError(const AppOptions& options) {
  // The error is tested before help, so a line with both a bad option and --help gives 2 and
  // prints no usage text.
  if (!options.error.empty()) {
    logError("App: " + options.error + " (see --help)");
    return 2;
  }
  if (options.help) {
    std::fputs(commandLineHelp(options.program).c_str(), stdout);
    return 0;
  }
  return std::nullopt;
}

// For 1920 x 1080 and height 640 the width is 1920 * 640 / 1080, about 1137.8. Testing the inputs
// first keeps a zero height, as a collapsed window might report, out of the division.
Size fixedHeightDesignSize(Size frame, float designHeight) {
  const bool usable = std::isfinite(frame.width) && std::isfinite(frame.height) &&
                      frame.width > 0 && frame.height > 0 && std::isfinite(designHeight) &&
                      designHeight > 0;
  if (!usable) return {float(kDefaultWindowWidth), kDesignHeight};
  return {frame.width * designHeight / frame.height, designHeight};
}

std::string timedScreenshotPath(const std::string& path, double seconds) {
  const std::filesystem::path p(path);
  std::filesystem::path out = p.parent_path();
  // The time goes between stem and extension, so a path without an extension simply ends in the
  // time: "shot" at 2 seconds becomes "shot-2s".
  out /= p.stem().string() + "-" + formatSeconds(seconds) + "s" + p.extension().string();
  return out.string();
}

std::string defaultResourceRoot() {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Reads the executable's real location from Linux's /proc. If that fails, the search is skipped
  // and the working directory is returned.
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    const fs::path dir = exe.parent_path();
    // Tries the executable's own folder, then the one above it: for /opt/game/bin/app that means
    // /opt/game/bin/res, then /opt/game/res. The folder returned is the one holding res/, not res/
    // itself.
    for (const fs::path& root : {dir, dir.parent_path()}) {
      if (fs::is_directory(root / "res", ec)) return root.string();
    }
  }
  return fs::current_path(ec).string();
}

}  // namespace engine
