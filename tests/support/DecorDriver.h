// The driver of the decoration library's tests: the game booted headless on a gallery page
// (so the page's armature files are loaded, as a host scene has them), then an empty stage
// of the test's own on which the test builds its critters. It records every effect started
// with its virtual time, and, for the armatures it is asked to watch, every change of the
// movement playing.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "src/app/utils/decor/CritterRecord.h"
#include "tests/support/GameDriver.h"

class CreateArmatureEx;
namespace engine {
class Armature;
}

namespace testsupport {

class DecorDriver : public GameDriver {
 public:
  // An effect that started: its path under the sound folder and the virtual time.
  struct Sound {
    std::string file;
    double at = 0;
  };
  // The movement playing changed to `movement` at `at`.
  struct Change {
    std::string movement;
    double at = 0;
  };

  // Boots on the gallery page `page` and then, with `ownStage`, runs an empty stage.
  explicit DecorDriver(const std::string& page, bool ownStage = true);
  // Boots on the gallery page `page` with those options and then runs the stage that
  // `makeStage` makes (the page itself when there is none).
  DecorDriver(const std::string& page, std::function<engine::ScenePtr()> makeStage,
              Options options = {});

  // The empty stage, or the page when the driver keeps it.
  const engine::ScenePtr& stage() const { return stage_; }
  // Adds the node to the stage at z (its own z-order when none) and steps one frame.
  void place(const engine::NodePtr& node, std::optional<int> z = {});
  // The virtual clock.
  double now() { return director().totalTime(); }
  // Steps frames until `done` holds or `maxSeconds` passed; true when it holds.
  bool runUntil(const std::function<bool()>& done, double maxSeconds);
  // Steps frames until the clock reaches `time`.
  void runTo(double time);

  // Effects started so far, in order.
  const std::vector<Sound>& sounds() const { return sounds_; }
  // How many times the effect started.
  int played(const std::string& file) const;
  // The time the effect first started at or after `from`; -1 when it did not.
  double playedAt(const std::string& file, double from = 0) const;
  void clearSounds() { sounds_.clear(); }
  // True while an effect of that file (its path under the sound folder) plays.
  bool effectPlaying(const std::string& file);

  // Records the changes of the movement that `current` reports, every frame from now on,
  // under `key`.
  void watch(const std::string& key, std::function<std::string()> current);
  void watch(const std::string& key, const std::shared_ptr<CreateArmatureEx>& armature);
  const std::vector<Change>& changes(const std::string& key) { return changes_[key]; }
  // The time `movement` started under `key` at or after `from`; -1 when it did not.
  double startedAt(const std::string& key, const std::string& movement, double from = 0);

  // Registers, in place of the armature file at that picture path, a copy of it (with its
  // sheets and pictures) edited by `edit`; false when the file cannot be read or registered.
  bool replaceArmatureFile(const std::string& picturePath,
                           const std::function<void(nlohmann::json&)>& edit);

  // Where a finger touches an exhibit: its first touch area (a tap-react critter's, an
  // armature's or a wrapped armature's), else the centre of its box.
  static engine::Vec2 touchPoint(const engine::NodePtr& exhibit);

  // The path of a gallery screenshot called `name` under out/gallery/ (the folder made).
  static std::string galleryShot(const std::string& name);

  // Seconds one pass of the movement of that armature lasts, blend-in included.
  static double movementSeconds(const engine::Armature& armature, const std::string& movement);

 private:
  void afterFrame();

  engine::ScenePtr stage_;
  size_t audioSeen_ = 0;
  std::vector<Sound> sounds_;
  std::map<std::string, std::function<std::string()>> watched_;
  std::map<std::string, std::vector<Change>> changes_;
};

}  // namespace testsupport
