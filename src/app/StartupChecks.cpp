/*
 * Tests the secret settings, then the requested first scene, then the resource folder, and returns
 * at the first problem. A start with several faults therefore logs and reports just the earliest
 * one.
 */
#include "src/app/StartupChecks.h"

#include <filesystem>
#include <string>

#include "engine/base/Log.h"
#include "src/app/config/SceneRegistry.h"
#include "src/config.h"

std::optional<int> refusedStart(const engine::AppOptions& options) {
  if (const std::string problem = secretSettingsProblem(); !problem.empty()) {
    engine::logError(problem);
    return 2;
  }
  // The engine's own test scene needs neither the game's scenes nor its resource tree.
  if (options.scene == "NodeKinds") return std::nullopt;
  if (!options.scene.empty()) {
    if (const std::string problem = firstSceneProblem(options.scene); !problem.empty()) {
      engine::logError("--scene: " + problem);
      return 2;
    }
  }
  namespace fs = std::filesystem;
  const bool given = !options.resourceRoot.empty();
  const fs::path root(given ? options.resourceRoot : engine::defaultResourceRoot());
  std::error_code ec;
  // The folder must contain "res"; naming "res" itself does not pass. The error_code overload
  // turns a failed lookup into false instead of an exception, so an unreadable path ends in status
  // 1.
  if (!fs::is_directory(root / "res", ec)) {
    engine::logError(given ? "--res: the folder '" + root.string() +
                                 "' holds no resource tree (no res/ in it)"
                           : "no resource tree found (no res/ beside the program, in its build "
                             "folder or in '" +
                                 root.string() + "'); name one with --res DIR");
    return 1;
  }
  return std::nullopt;
}
