// Facts about the device: the platform, the user's language as a short code, the frame size.
#pragma once

#include <string>
#include <string_view>

#include "engine/base/Math.h"

namespace engine {

enum class Platform { Windows, MacOS, Linux, Android, IOS };

// The platform's name: "Windows", "macOS", "Linux", "Android", "iOS".
const char* platformName(Platform platform);
// The platform this build runs on.
Platform currentPlatform();

// Maps a locale ("zh_CN.UTF-8", "pt-BR", "de") to a language code: "cn", "fr", "it", "gr",
// "sp", "ru", "kr", "jp", "hu", "pt", "ar", or "en" for every other language. Every
// Chinese variant (simplified or traditional) gives "cn".
std::string languageCodeFromLocale(std::string_view locale);
// The system locale from LC_ALL, LC_MESSAGES, then LANG (the first one set); "" if none.
std::string systemLocale();
// The language code of this run: the override when one is set, else the system's.
std::string currentLanguage();
// Overrides the language (a code of the list or a locale, mapped as above); "" clears it.
void setLanguageOverride(std::string_view codeOrLocale);

// The frame (window) size in pixels; 1136 x 640 until the application sets it.
Size frameSize();
// Records the frame size (the application does this when the window is made or resized).
void setFrameSize(Size size);

}  // namespace engine
