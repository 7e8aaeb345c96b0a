// One logging path for the whole engine and game. Lines go to stderr by default (error lines
// begin with "error: ", warning lines with "warning: "); tests install a sink to read them.
// A warning is something the run does without (no sound device: it plays on silently); an
// error is a fault that someone has to mend.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

using LogSink = std::function<void(LogLevel, std::string_view)>;

// Writes one line.
void logLine(LogLevel level, std::string_view text);
inline void logError(std::string_view text) { logLine(LogLevel::Error, text); }
inline void logInfo(std::string_view text) { logLine(LogLevel::Info, text); }
inline void logWarning(std::string_view text) { logLine(LogLevel::Warning, text); }
// Replaces the sink; an empty function restores stderr. Returns the previous sink.
LogSink setLogSink(LogSink sink);

}  // namespace engine
