#include "engine/base/ErrorHook.h"

#include "engine/base/Log.h"

namespace engine {

namespace {
ErrorHook& hookRef() {
  static ErrorHook h;
  return h;
}
}  // namespace

ErrorHook setErrorHook(ErrorHook hook) {
  ErrorHook old = std::move(hookRef());
  hookRef() = std::move(hook);
  return old;
}

void reportHandlerError(const std::string& message) {
  // A hook that throws would escape a noexcept boundary: guard it as well.
  try {
    if (hookRef()) {
      hookRef()(message);
      return;
    }
  } catch (...) {
  }
  logError("ERROR in handler: " + message);
}

}  // namespace engine
