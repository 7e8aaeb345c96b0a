// The table of scene classes by name.
#include "src/app/config/SceneRegistry.h"

#include "src/app/scenes/DumplingScene.h"
#include "src/app/scenes/DumplingScene2.h"
#include "src/app/scenes/DumplingScene3.h"
#include "src/app/scenes/FryScene.h"
#include "src/app/scenes/FryScene2.h"
#include "src/app/scenes/LoadingScene.h"
#include "src/app/scenes/LogoScene.h"
#include "src/app/scenes/MainScene.h"
#include "src/app/scenes/NoodleScene.h"
#include "src/app/scenes/SelScene.h"
#include "src/app/scenes/StartScene.h"
#include "src/app/scenes/SushiScene.h"
#include "src/app/scenes/SushiScene2.h"

namespace {

// The table is created on the first call, so it exists whenever a registration or lookup needs it.
std::map<std::string, SceneClass>& registry() {
  static std::map<std::string, SceneClass> table;
  return table;
}

}  // namespace

// The positions 0 to 4 written here are the ones sceneEntryFromJson reads, so a change of order
// must be made in both.
nlohmann::json sceneEntryToJson(const SceneEntry& entry) {
  return nlohmann::json::array(
      {entry.name, entry.args, entry.transition, entry.seconds, entry.extra});
}

SceneEntry sceneEntryFromJson(const nlohmann::json& record) {
  SceneEntry entry;
  // The emptiness test must precede record[0], since reading past the end of a const JSON array is
  // undefined.
  if (!record.is_array() || record.empty() || !record[0].is_string()) return entry;
  entry.name = record[0].get<std::string>();
  // Each position is checked by itself, and one of the wrong type keeps its default: ["SelScene",
  // null, "FADEDOWN", 1] gives empty args, that transition, 1 second and a null extra.
  if (record.size() > 1 && record[1].is_array()) entry.args = record[1];
  if (record.size() > 2 && record[2].is_string()) entry.transition = record[2].get<std::string>();
  if (record.size() > 3 && record[3].is_number()) entry.seconds = record[3].get<float>();
  if (record.size() > 4) entry.extra = record[4];
  return entry;
}

void registerScene(SceneClass sceneClass) {
  // The key is copied out before the move empties sceneClass.
  std::string name = sceneClass.name;
  registry()[name] = std::move(sceneClass);
}

const SceneClass* findSceneClass(const std::string& name) {
  auto it = registry().find(name);
  // Map elements keep their address when others are added, so the pointer stays valid; registering
  // the same name again changes what it points to.
  return it == registry().end() ? nullptr : &it->second;
}

void registerAllScenes() {
  registerFryScene();
  registerFryScene2();
  registerSushiScene();
  registerSushiScene2();
  registerDumplingScene();
  registerDumplingScene2();
  registerDumplingScene3();

  registerLoadingScene();
  registerStartScene();
  registerLogoScene();
  registerMainScene();
  registerNoodleScene();
  registerSelScene();
}

std::string firstSceneProblem(const std::string& name) {
  // Must come before the lookup, which would otherwise miss scenes not yet registered.
  registerAllScenes();
  const SceneClass* sceneClass = findSceneClass(name);
  if (!sceneClass) return "no scene is named '" + name + "'";
  if (!sceneClass->enteredDirectly) return "the scene '" + name + "' cannot be entered directly";
  return "";
}
