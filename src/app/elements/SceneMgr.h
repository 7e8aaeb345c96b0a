// The scene manager: the one way the game changes scenes. A caller hands it a list of
// scene entries; the manager puts the loading scene first when a scene is already running,
// unloads the files of the scenes it leaves, preloads those of the new scenes, builds and
// holds the new scenes, shows the first with its entry's transition and releases the old
// scenes shortly after the replacement.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/scene/Node.h"
#include "src/app/config/SceneRegistry.h"

namespace snack {

// A scene the manager built, with the entry it was built from.
struct HeldScene {
  engine::ScenePtr scene;
  SceneEntry entry;
};

class SceneMgr {
 public:
  SceneMgr() = default;

  // The module that holds the class of a scene name.
  std::string getSceneName(const std::string& name) const;
  // The registered class of a scene name, or null.
  const SceneClass* getScene(const std::string& name) const;
  // Builds the scene of an entry with its arguments; null (with an error line) for a name
  // that no class is registered under.
  engine::ScenePtr newScene(const SceneEntry& entry);
  // True when a scene is running and it is not the loading scene.
  bool checkUseLoading(const std::string& name = "") const;
  // Shows the held scene at the 1-based index with the entry's transition and schedules
  // the release of the scenes left behind.
  void replaceWithIndex(int index, const SceneEntry& entry);
  // Appends scenes to those waiting for release.
  void addRemoveScenes(const std::vector<HeldScene>& scenes);
  // The build step: unloads the files of the scenes left behind, loads the files of the
  // list and builds its scenes; `done` receives them in list order.
  void enterScenes2(const std::vector<SceneEntry>& list,
                    std::function<void(std::vector<HeldScene>)> done);
  // The build step followed by the show step.
  void enterScenes1(const std::vector<SceneEntry>& list);
  // The show step: shows the first held scene with the list's first entry.
  void enterScenes3(const std::vector<SceneEntry>& list);
  // The whole scene change (a list of at least one entry).
  void enterScenes(std::vector<SceneEntry> list, bool showLoading = true);
  // enterScenes with the one entry and the loading scene allowed.
  void enterScene(const std::string& name, nlohmann::json args = nlohmann::json::array(),
                  const std::string& transition = "", float seconds = 0,
                  nlohmann::json extra = nullptr);
  // Shows the next held scene of the list, if there is one.
  void enterNext();
  // Back to the title scene.
  void enterHome();
  // To the street, then tells the host that a dish is finished.
  void enterSel();
  // Does nothing.
  void restart();
  bool isFirstScene() const;
  bool isLastScene() const;
  // When the shown scene is the first of its list: sets the music volume to 0.3.
  void gameFirstSceneStart();
  // True when `scene` is not on stage (neither running nor coming in), or is being left: a
  // change away from it was asked for (here or straight from the director), or another
  // scene is coming in over it. Null counts as left.
  bool isLeaving(const engine::Scene* scene) const;
  // The director's part of isLeaving, for when no scene manager exists: not on stage, or
  // another scene is replacing it.
  static bool isOffStage(const engine::Scene* scene);

  // The built and held scenes of the current list, in list order.
  std::vector<HeldScene> existScenes;
  // Scenes left behind and waiting to be released.
  std::vector<HeldScene> removeScenes;
  // 1-based position in existScenes of the scene shown.
  int curSceneIndex = 1;

 private:
  // Makes a finished build the current list: scenes that another overlapping change put in
  // place meanwhile are left behind (their files unloaded, except those the new list uses).
  void adoptBuiltScenes(std::vector<HeldScene> built);
  // Runs the release of the scenes left behind (the delayed action of replaceWithIndex).
  void releaseRemoveScenes();
  // Notes the running scene as being left.
  void markRunningLeaving();
  // Credits the pictures shown since the last call to the scene being shown, and from now
  // on to the first scene of `list`.
  void notePictures(const std::vector<SceneEntry>& list);
  // The scene's class and those of the scenes it leads to (each once, the scene's own first).
  std::vector<const SceneClass*> chainOf(const std::string& name) const;
  // Has the armature files of the scenes that the scenes of `list` lead to read ahead: those
  // are registered at once, on the frame thread, when a kitchen shows its next step.
  void readAheadLaterSteps(const std::vector<SceneEntry>& list);
  // The cache keys of the pictures a scene is known to show: those its class lists (with the
  // scenes it leads to) and those it showed on its earlier visits.
  std::set<std::string> picturesOf(const std::string& name) const;
  // Starts loading, on the worker threads, the pictures known for the scenes of `list` (and
  // those a loading scene of it will ask for), so that building them finds them ready; each
  // is held until a change leaves its scene.
  void preloadPictures(const std::vector<SceneEntry>& list);
  // The pictures part of preloadPictures, for the scenes of these names.
  void preloadScenes(const std::set<std::string>& names);
  // Drops the pictures held for scenes that are neither in `list` nor asked for by it.
  void releasePreloads(const std::vector<SceneEntry>& list);
  // Runs `build` once the pictures loading ahead for the scenes of `list` are in (at once
  // when none is loading).
  void afterPreloads(const std::vector<SceneEntry>& list, std::function<void()> build);

  // The pictures loaded ahead for one scene.
  struct Preload {
    std::vector<engine::TexturePtr> textures;
    size_t loading = 0;
    // Builds waiting for the last of them.
    std::vector<std::function<void()>> waiting;
  };
  using Preloads = std::map<std::string, Preload>;

  // Scene name -> keys of the pictures it showed on its visits.
  std::map<std::string, std::set<std::string>> shownPictures_;
  // The scene that the pictures in use are credited to.
  std::string showing_;
  // Scene name -> its pictures loaded ahead (shared with the loads' completions).
  std::shared_ptr<Preloads> preloads_ = std::make_shared<Preloads>();

  // The list a loading scene shown by the last change leads to, until its pictures start
  // loading ahead (at the release of the scenes that change left).
  std::vector<SceneEntry> behindLoading_;

  // Scenes a change was asked away from; they stay marked until they are gone.
  std::vector<std::weak_ptr<engine::Scene>> leaving_;
};

}  // namespace snack

// The scene manager of the game, created by the application manager.
inline snack::SceneMgr* SceneMgr = nullptr;
