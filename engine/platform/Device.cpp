/*
 * Maps the build target and the environment's locale to the short names the game uses, and keeps
 * the language and frame size in one process-wide state behind a mutex. A language query takes the
 * override first, then a cached system result worked out by the first query that needs it. Setting
 * or clearing an override leaves that cache alone.
 */
#include "engine/platform/Device.h"

#include <array>
#include <cctype>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <utility>

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

namespace engine {

namespace {

// ISO 639 language -> the game's language code; everything else is "en".
constexpr std::array<std::pair<std::string_view, std::string_view>, 11> kLanguages{{
    {"zh", "cn"},
    {"fr", "fr"},
    {"it", "it"},
    {"de", "gr"},
    {"es", "sp"},
    {"ru", "ru"},
    {"ko", "kr"},
    {"ja", "jp"},
    {"hu", "hu"},
    {"pt", "pt"},
    {"ar", "ar"},
}};

struct DeviceState {
  std::mutex m;
  std::optional<std::string> override;
  // Filled once and then kept, so later changes to the environment variables go unnoticed.
  std::optional<std::string> system;
  Size frame{1136, 640};
};

DeviceState& state() {
  static DeviceState s;
  return s;
}

// Looks at the game codes, not the ISO column: "gr" matches, "de" does not. "en" has no table row,
// hence the separate test.
bool isCode(std::string_view text) {
  for (const auto& [iso, code] : kLanguages)
    if (text == code) return true;
  return text == "en";
}

}  // namespace

const char* platformName(Platform platform) {
  switch (platform) {
    case Platform::Windows:
      return "Windows";
    case Platform::MacOS:
      return "macOS";
    case Platform::Linux:
      return "Linux";
    case Platform::Android:
      return "Android";
    case Platform::IOS:
      return "iOS";
  }
  return "Linux";
}

Platform currentPlatform() {
#if defined(_WIN32)
  return Platform::Windows;
#elif defined(__ANDROID__)
  return Platform::Android;
#elif defined(__APPLE__)
#if TARGET_OS_IPHONE
  return Platform::IOS;
#else
  return Platform::MacOS;
#endif
#else
  return Platform::Linux;
#endif
}

// Only the leading letters count: "zh_CN.UTF-8" stops at the underscore, leaving "zh", which maps
// to "cn". "C" or an empty text matches no row and gives "en".
std::string languageCodeFromLocale(std::string_view locale) {
  std::string lang;
  for (char c : locale) {
    if (!std::isalpha(static_cast<unsigned char>(c))) break;
    lang.push_back(char(std::tolower(static_cast<unsigned char>(c))));
  }
  for (const auto& [iso, code] : kLanguages)
    if (lang == iso) return std::string(code);
  return "en";
}

std::string systemLocale() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value && *value) return value;
  }
  return "";
}

std::string currentLanguage() {
  DeviceState& s = state();
  std::lock_guard lock(s.m);
  if (s.override) return *s.override;
  // The mutex is held here and is not recursive, so the functions called on this line must not
  // lock it.
  if (!s.system) s.system = languageCodeFromLocale(systemLocale());
  return *s.system;
}

void setLanguageOverride(std::string_view codeOrLocale) {
  DeviceState& s = state();
  std::lock_guard lock(s.m);
  if (codeOrLocale.empty())
    s.override.reset();
  else
    s.override =
        isCode(codeOrLocale) ? std::string(codeOrLocale) : languageCodeFromLocale(codeOrLocale);
}

Size frameSize() {
  DeviceState& s = state();
  std::lock_guard lock(s.m);
  return s.frame;
}

void setFrameSize(Size size) {
  DeviceState& s = state();
  std::lock_guard lock(s.m);
  // A zero or negative side leaves the last good size in place.
  if (size.width > 0 && size.height > 0) s.frame = size;
}

}  // namespace engine
