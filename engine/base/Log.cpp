#include "engine/base/Log.h"

#include <cstdio>
#include <mutex>

namespace engine {

namespace {
std::mutex& logMutex() {
  static std::mutex m;
  return m;
}
LogSink& sinkRef() {
  static LogSink s;
  return s;
}
}  // namespace

void logLine(LogLevel level, std::string_view text) {
  std::lock_guard lock(logMutex());
  if (sinkRef()) {
    sinkRef()(level, text);
    return;
  }
  // Error and warning lines are marked so that a reader (or a script) can tell them from
  // debug output and from each other.
  const char* mark = level == LogLevel::Error     ? "error: "
                     : level == LogLevel::Warning ? "warning: "
                                                  : "";
  std::fprintf(stderr, "%s%.*s\n", mark, int(text.size()), text.data());
}

LogSink setLogSink(LogSink sink) {
  std::lock_guard lock(logMutex());
  LogSink old = std::move(sinkRef());
  sinkRef() = std::move(sink);
  return old;
}

}  // namespace engine
