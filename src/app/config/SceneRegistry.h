// The scene registry: every scene of the game registers its name, how to build it and the
// armature files and sprite sheets it needs. The scene manager and the resource loader look
// scenes up here by name.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/scene/Node.h"

// One scene of a list handed to the scene manager.
struct SceneEntry {
  SceneEntry() = default;
  // SceneEntry{"SelScene"}, SceneEntry{"SelScene", args, "FADEDOWN", 1}, ...
  SceneEntry(std::string name_, nlohmann::json args_ = nlohmann::json::array(),
             std::string transition_ = "", float seconds_ = 0, nlohmann::json extra_ = nullptr)
      : name(std::move(name_)),
        args(args_.is_null() ? nlohmann::json::array() : std::move(args_)),
        transition(std::move(transition_)),
        seconds(seconds_),
        extra(std::move(extra_)) {}

  std::string name;
  // The scene's construction arguments, in order (always a JSON array).
  nlohmann::json args = nlohmann::json::array();
  // Named transition; "" replaces at once.
  std::string transition;
  float seconds = 0;
  // Extra argument for transitions that take one; null otherwise.
  nlohmann::json extra;
};

// An entry as the positional record [name, args, transition, seconds, extra] (how a list of
// entries travels as a scene argument, for example to the loading scene).
nlohmann::json sceneEntryToJson(const SceneEntry& entry);
// The entry of such a record; missing positions take their defaults, a record that is not
// an array with a text name first gives an entry with an empty name.
SceneEntry sceneEntryFromJson(const nlohmann::json& record);

// The base of the game's scenes: an engine scene that remembers the entry it was built from
// and, for scenes made by name (`zq::newScene`), its short name.
class GameScene : public engine::Scene {
 public:
  // The entry the scene manager built this scene from.
  SceneEntry ALL_ARGS;
  // The short name of a scene made by name; "" for other scenes.
  std::string fullname;
};

// The files a scene lists, given its arguments: armature files (".ExportJson" paths under the
// picture folder) or sprite-sheet base names.
using SceneFileList = std::function<std::vector<std::string>(const nlohmann::json& args)>;

// What a scene class offers the scene manager and the resource loader.
struct SceneClass {
  std::string name;
  // Builds the scene from its entry (the arguments are entry.args).
  std::function<engine::ScenePtr(const SceneEntry&)> factory;
  // Optional lists; empty functions mean the class lists no such files.
  SceneFileList boneList;
  SceneFileList plistList;
  // False for a scene that only works when another scene hands it its arguments (it cannot
  // be the first scene named on the command line).
  bool enteredDirectly = true;
  // The pictures the scene shows (paths inside the picture folder, as zq::pic takes them): the
  // scene manager decodes them on the worker threads before it builds the scene, so that the
  // build does not stop the frame to decode them.
  std::vector<std::string> pictures = {};
  // Scenes this one replaces itself with directly, not through the scene manager: their
  // pictures are decoded ahead with its own.
  std::vector<std::string> leadsTo = {};
};

// Why `name` cannot be the first scene of a run ("" when it can): not a registered scene, or
// one that cannot be entered directly. Registers the scenes first.
std::string firstSceneProblem(const std::string& name);

// Adds or replaces the class registered under its name.
void registerScene(SceneClass sceneClass);
// The class registered under `name`, or null.
const SceneClass* findSceneClass(const std::string& name);
// Registers every scene of the game (called once at start-up; calling again is harmless).
void registerAllScenes();
