// Errors that end one handler, not the program. A touch, key, action, update, event or
// completion callback that throws is stopped there; the message goes to the error hook
// (the game installs one that prints it in its own format) and the frame loop goes on.
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <utility>

namespace engine {

using ErrorHook = std::function<void(const std::string& message)>;

// Replaces the hook; an empty one restores the default (one error log line). Returns the old.
ErrorHook setErrorHook(ErrorHook hook);
// Hands a message to the hook.
void reportHandlerError(const std::string& message);

// Runs f; an exception it throws is reported and swallowed. Returns false when it threw.
template <class F>
bool runGuarded(F&& f) noexcept {
  try {
    std::forward<F>(f)();
    return true;
  } catch (const std::exception& e) {
    reportHandlerError(e.what());
  } catch (...) {
    reportHandlerError("unknown error");
  }
  return false;
}

}  // namespace engine
