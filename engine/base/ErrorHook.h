// Errors that end one handler, not the program. A touch, key, action, update, event or
// completion callback that throws is stopped there; the message goes to the error hook
// (the game installs one that prints it in its own format) and the frame loop goes on.
#pragma once

#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

namespace engine {

using ErrorHook = std::function<void(const std::string& message)>;

// Replaces the hook; an empty one restores the default (one error log line). Returns the old.
ErrorHook setErrorHook(ErrorHook hook);
// Hands a message to the hook.
void reportHandlerError(const std::string& message);

// An error that was reported where it was raised (a failed assertion): the guard ends the
// handler without reporting it a second time.
class ReportedError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Runs f; an exception it throws is reported (unless it is a ReportedError) and swallowed.
// Returns false when it threw. Guards nest: the innermost one ends its own call only.
template <class F>
bool runGuarded(F&& f) noexcept {
  try {
    std::forward<F>(f)();
    return true;
  } catch (const ReportedError&) {
  } catch (const std::exception& e) {
    reportHandlerError(e.what());
  } catch (...) {
    reportHandlerError("unknown error");
  }
  return false;
}

}  // namespace engine
