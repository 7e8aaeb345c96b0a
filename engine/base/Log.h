// One logging path for the whole engine and game. Lines go to stderr by default (error lines
// begin with "error: "); tests install a sink to read them.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Debug, Info, Error };

using LogSink = std::function<void(LogLevel, std::string_view)>;

// Writes one line.
void logLine(LogLevel level, std::string_view text);
inline void logError(std::string_view text) { logLine(LogLevel::Error, text); }
inline void logInfo(std::string_view text) { logLine(LogLevel::Info, text); }
// Replaces the sink; an empty function restores stderr. Returns the previous sink.
LogSink setLogSink(LogSink sink);

}  // namespace engine
