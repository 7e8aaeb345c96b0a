// Stops the game part way through a save, as a crash or a killed app would, so that tests can
// check what the save files hold afterwards.
#pragma once

#include <functional>

#include "engine/platform/StateStore.h"

namespace testsupport {

// Runs `run` in a forked child that kills itself (SIGKILL) the first time one of its saves
// reaches `step`; true when the child died that way. The caller's process is untouched.
bool runKilledAtSaveStep(engine::SaveStep step, const std::function<void()>& run);

}  // namespace testsupport
