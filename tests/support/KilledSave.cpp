/*
 * Forks, lets the child run the save and kill itself at the chosen step, and reads from the
 * child's wait status whether it died that way.
 */
#include "tests/support/KilledSave.h"

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "src/app/elements/GameStateMgr.h"

namespace testsupport {

bool runKilledAtSaveStep(engine::SaveStep step, const std::function<void()>& run) {
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    GameStateMgr::setSaveStepHook([step](engine::SaveStep s) {
      if (s == step) raise(SIGKILL);
    });
    run();
    // Reached only when the step never came. Leaving by _exit skips the exit handlers inherited
    // from the test process, and the normal exit makes the caller get false.
    _exit(0);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) return false;
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

}  // namespace testsupport
