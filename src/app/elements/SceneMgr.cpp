// Scene changes: loading scene first, files of the old scenes out, files of the new scenes
// in, build, show, and the delayed release of what was left behind.
#include "src/app/elements/SceneMgr.h"

#include <algorithm>
#include <set>
#include <utility>

#include "engine/armature/ArmatureDataManager.h"
#include "engine/assets/TextureCache.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/director/Transitions.h"
#include "src/app/AppMgr.h"
#include "src/app/common/Common.h"
#include "src/app/common/CommonPath.h"
#include "src/app/common/CommonSound.h"
#include "src/app/config/SceneMgrConfig.h"
#include "src/app/elements/ResMgr.h"

namespace snack {

namespace {

// This name is compared with entry names in sceneNames and with a scene's fullname in
// checkUseLoading, so the loading scene has to carry it in both. Otherwise a change asked for by
// the loading scene would get another loading scene in front.
const char* const kLoadingSceneName = "LoadingScene";

// Delay between a replacement and the release of the scenes it left behind.
float releaseDelay(float transitionSeconds) {
  // The release must come after the transition, because releaseRemoveScenes keeps the scene that
  // is still running. A 1 second transition gives 1.05, and no transition gives the minimum of
  // 0.05.
  return transitionSeconds > 0.05f ? transitionSeconds + 0.05f : 0.05f;
}

// The names of the scenes of a list and of the lists its loading scenes hold.
std::set<std::string> sceneNames(const std::vector<SceneEntry>& list) {
  std::set<std::string> names;
  for (const SceneEntry& entry : list) {
    names.insert(entry.name);
    // Only a loading entry is opened, and only one level deep: its args[0] is the array of
    // requested entries that enterScenes puts there. A loading entry with args [[A, B]] yields
    // LoadingScene, A and B.
    if (entry.name != kLoadingSceneName || entry.args.empty() || !entry.args[0].is_array())
      continue;
    for (const nlohmann::json& record : entry.args[0])
      names.insert(sceneEntryFromJson(record).name);
  }
  return names;
}

}  // namespace

std::string SceneMgr::getSceneName(const std::string& name) const {
  const auto& table = getSceneAddress();
  auto it = table.find(name);
  if (it != table.end()) return it->second.fullname;
  return "app.scenes." + name;
}

const SceneClass* SceneMgr::getScene(const std::string& name) const { return findSceneClass(name); }

engine::ScenePtr SceneMgr::newScene(const SceneEntry& entry) {
  const SceneClass* sceneClass = getScene(entry.name);
  if (sceneClass == nullptr || !sceneClass->factory) {
    engine::logError("SceneMgr: no scene class named \"" + entry.name + "\"");
    return nullptr;
  }
  engine::ScenePtr scene = sceneClass->factory(entry);
  // The entry is assigned after the factory returns, so code that runs inside the factory cannot
  // count on this assignment.
  if (auto* gameScene = dynamic_cast<GameScene*>(scene.get())) gameScene->ALL_ARGS = entry;
  return scene;
}

bool SceneMgr::checkUseLoading(const std::string&) const {
  engine::Scene* running = engine::Director::instance().runningScene().get();
  // With nothing running the first scene is shown directly, without the loading scene. The name
  // argument plays no part in the answer.
  if (running == nullptr) return false;
  auto* gameScene = dynamic_cast<GameScene*>(running);
  return gameScene == nullptr || gameScene->fullname != kLoadingSceneName;
}

void SceneMgr::replaceWithIndex(int index, const SceneEntry& entry) {
  // newScene can return null and enterScenes2 holds that null under its index, so the slot is
  // checked as well as the range. Either way the scene on stage stays.
  if (index < 1 || index > static_cast<int>(existScenes.size()) ||
      existScenes[index - 1].scene == nullptr) {
    cclog("running scene nil");
    return;
  }
  engine::ScenePtr scene = existScenes[index - 1].scene;
  engine::Director& director = engine::Director::instance();
  // A scene is never replaced by itself.
  if (director.runningScene() == scene || director.incomingScene() == scene) return;
  // The first scene has nothing to replace, so its entry's transition is not used, though its
  // seconds still lengthen the release delay below.
  if (director.runningScene() == nullptr) {
    director.runWithScene(scene);
  } else {
    std::shared_ptr<engine::Transition> transition;
    if (!entry.transition.empty())
      transition = engine::makeTransition(entry.transition, entry.seconds, entry.extra);
    if (transition)
      director.replaceScene(scene, transition);
    else
      director.replaceScene(scene);
  }
  scene->scheduleOnce([this] { releaseRemoveScenes(); }, releaseDelay(entry.seconds));
}

void SceneMgr::releaseRemoveScenes() {
  engine::Scene* running = engine::Director::instance().runningScene().get();
  std::vector<HeldScene> stay;
  for (HeldScene& held : removeScenes) {
    const bool isRunning = running != nullptr && held.scene.get() == running;
    const std::string& name = held.scene ? held.scene->name() : std::string();
    // A held scene is let go only while some other scene runs, and only if its name differs from
    // the running scene's. One with the same non-empty name stays in the list for a later release.
    // A null scene has an empty name and is dropped.
    if (running != nullptr && !isRunning && (name.empty() || name != running->name())) {
      if (held.scene) held.scene->removeAllChildren(true);
    } else {
      stay.push_back(std::move(held));
    }
  }
  removeScenes = std::move(stay);
  // The scenes behind the loading scene are loaded ahead now that those left are gone, and
  // before the purge, so that the pictures they share with them stay.
  if (!behindLoading_.empty()) preloadPictures(std::exchange(behindLoading_, {}));
  engine::TextureCache::instance().removeUnusedTextures();
}

void SceneMgr::addRemoveScenes(const std::vector<HeldScene>& scenes) {
  removeScenes.insert(removeScenes.end(), scenes.begin(), scenes.end());
}

void SceneMgr::notePictures(const std::vector<SceneEntry>& list) {
  // The keys taken here belong to the scene shown until now, so they are credited before showing_
  // moves on. On the first change showing_ is empty and they are discarded. enterNext does not
  // come through here, so pictures of later scenes in a list are credited to its first scene.
  std::vector<std::string> used = engine::TextureCache::instance().takeUsedKeys();
  if (!showing_.empty()) shownPictures_[showing_].insert(used.begin(), used.end());
  showing_ = list.empty() ? std::string() : list.front().name;
}

std::vector<const SceneClass*> SceneMgr::chainOf(const std::string& name) const {
  // Walks leadsTo with a stack, and `visited` ends cycles. If A leads to B and C, and B leads back
  // to A, the result is A, C, B: the last name pushed is taken first, and the second A is skipped.
  // An unregistered name adds nothing, so an unknown start gives an empty chain.
  std::vector<const SceneClass*> chain;
  std::set<std::string> visited;
  std::vector<std::string> pending{name};
  while (!pending.empty()) {
    const std::string next = std::move(pending.back());
    pending.pop_back();
    if (!visited.insert(next).second) continue;
    const SceneClass* sceneClass = getScene(next);
    if (sceneClass == nullptr) continue;
    chain.push_back(sceneClass);
    pending.insert(pending.end(), sceneClass->leadsTo.begin(), sceneClass->leadsTo.end());
  }
  return chain;
}

std::set<std::string> SceneMgr::picturesOf(const std::string& name) const {
  std::set<std::string> keys;
  // Pictures seen on earlier visits are taken for this name only, while the listed ones come from
  // the whole chain. The set merges a picture found both ways, which keeps the count in
  // preloadScenes to distinct keys.
  if (auto shown = shownPictures_.find(name); shown != shownPictures_.end()) keys = shown->second;
  for (const SceneClass* sceneClass : chainOf(name))
    for (const std::string& path : sceneClass->pictures)
      keys.insert(engine::TextureCache::instance().keyFor(zq::pic(path)));
  return keys;
}

void SceneMgr::readAheadLaterSteps(const std::vector<SceneEntry>& list) {
  if (::BoneMgr == nullptr) return;
  std::vector<std::string> files;
  for (const std::string& name : sceneNames(list)) {
    const std::vector<const SceneClass*> chain = chainOf(name);
    // Index 0 is the scene itself when its class is registered; enterScenes2 loads its files
    // through addSceneRes, so only the scenes after it are read ahead. An empty chain skips the
    // loop.
    for (size_t i = 1; i < chain.size(); ++i)
      if (chain[i]->boneList)
        for (const std::string& file : chain[i]->boneList(nlohmann::json::array()))
          files.push_back(zq::getPicPath(file));
  }
  ::BoneMgr->readAhead(files);
}

void SceneMgr::preloadPictures(const std::vector<SceneEntry>& list) {
  readAheadLaterSteps(list);
  preloadScenes(sceneNames(list));
}

void SceneMgr::preloadScenes(const std::set<std::string>& names) {
  for (const std::string& name : names) {
    // A scene that already has an entry keeps its pictures and its running count; nothing is
    // requested twice.
    if (preloads_->count(name)) continue;
    const std::set<std::string> keys = picturesOf(name);
    // A scene without known pictures gets no entry, which afterPreloads treats as ready. Otherwise
    // the count is set in full before the first request: with 3 keys, a completion that ran inside
    // preloadImage would leave 2, not start a waiting build early.
    if (keys.empty()) continue;
    (*preloads_)[name].loading = keys.size();
    // The completions hold the map weakly, so one that arrives after the manager is gone finds
    // nothing and returns.
    std::weak_ptr<Preloads> weakPreloads = preloads_;
    for (const std::string& key : keys) {
      engine::TextureCache::instance().preloadImage(key,
                                                    [weakPreloads, name](engine::TexturePtr t) {
                                                      auto preloads = weakPreloads.lock();
                                                      if (!preloads) return;
                                                      // A change that left the scene meanwhile
                                                      // dropped its entry: nothing to hold then.
                                                      auto it = preloads->find(name);
                                                      if (it == preloads->end()) return;
                                                      Preload& preload = it->second;
                                                      if (t && !t->isEmpty()) {
                                                        engine::Director::instance().uploadAhead(t);
                                                        preload.textures.push_back(std::move(t));
                                                      }
                                                      // Failed loads are counted down too, so a missing
                                                      // picture cannot hold up a build forever.
                                                      if (--preload.loading > 0) return;
                                                      // The builds are moved out before they run, because
                                                      // a build may lead to another scene change that
                                                      // erases this entry while the loop is still going.
                                                      auto waiting = std::move(preload.waiting);
                                                      for (auto& build : waiting) build();
                                                    });
    }
  }
}

void SceneMgr::releasePreloads(const std::vector<SceneEntry>& list) {
  // sceneNames also returns the scenes behind a loading scene, so their pictures survive the
  // change to it. Erasing an entry also discards the builds waiting in it, so an overtaken change
  // that waits there is not built.
  const std::set<std::string> keep = sceneNames(list);
  std::erase_if(*preloads_, [&keep](const auto& preload) { return !keep.count(preload.first); });
}

void SceneMgr::afterPreloads(const std::vector<SceneEntry>& list, std::function<void()> build) {
  for (const SceneEntry& entry : list) {
    auto it = preloads_->find(entry.name);
    // No entry, or a count of 0, means there is nothing to wait for. The build is parked with the
    // first scene still loading: if A and B both load, it waits in A, and the repeated call then
    // either waits in B or goes on.
    if (it == preloads_->end() || it->second.loading == 0) continue;
    // Waits for this scene's pictures, then looks again at the others.
    it->second.waiting.push_back([this, list, build = std::move(build)]() mutable {
      afterPreloads(list, std::move(build));
    });
    return;
  }
  // All decoded: the build waits until they are on the back-end too, so that the scene's
  // first frame does not upload them. Nothing runs once this manager is gone.
  std::vector<engine::TexturePtr> textures;
  for (const SceneEntry& entry : list)
    if (auto it = preloads_->find(entry.name); it != preloads_->end())
      textures.insert(textures.end(), it->second.textures.begin(), it->second.textures.end());
  // The manager owns the map, so a weak pointer to it doubles as the sign that the manager still
  // exists.
  std::weak_ptr<Preloads> alive = preloads_;
  engine::Director::instance().uploadFirst(textures, [alive, build = std::move(build)] {
    if (alive.lock()) build();
  });
}

void SceneMgr::enterScenes2(const std::vector<SceneEntry>& list,
                            std::function<void(std::vector<HeldScene>)> done) {
  notePictures(list);
  addRemoveScenes(existScenes);
  // Unloading comes before the loads below, so a file that both an old and a new scene list is
  // removed and then loaded again, rather than removed after its load.
  for (const HeldScene& held : removeScenes)
    ::ResMgr->removeSceneRes(held.entry.name, held.entry.args);
  // The old scenes live on in removeScenes. Until the new list is adopted existScenes is empty, so
  // enterNext does nothing meanwhile.
  existScenes.clear();

  std::vector<std::string> bones;
  std::vector<std::string> plists;
  for (const SceneEntry& entry : list) {
    SceneResList files = ::ResMgr->getSceneResList(entry.name, entry.args);
    bones.insert(bones.end(), files.bones.begin(), files.bones.end());
    plists.insert(plists.end(), files.plists.begin(), files.plists.end());
  }
  ::ResMgr->addSceneRes(bones, plists, [this, list, done = std::move(done)]() mutable {
    releasePreloads(list);
    afterPreloads(list, [this, list, done = std::move(done)] {
      std::vector<HeldScene> built;
      // An entry whose scene could not be built still takes its place with a null scene, so
      // positions match the requested list.
      for (const SceneEntry& entry : list) built.push_back({newScene(entry), entry});
      done(std::move(built));
    });
  });
}

void SceneMgr::adoptBuiltScenes(std::vector<HeldScene> built) {
  if (!existScenes.empty()) {
    // Another change that overlapped this one has finished in between and its scenes are
    // held: they are left behind now. Files that this list uses stay registered.
    std::set<std::string> keepBones, keepPlists;
    // The files of `built` were loaded before its scenes were built, so unregistering a shared one
    // would take it from them. If the held scenes use a and b and the new ones b and c, only a is
    // dropped.
    for (const HeldScene& held : built) {
      SceneResList files = ::ResMgr->getSceneResList(held.entry.name, held.entry.args);
      keepBones.insert(files.bones.begin(), files.bones.end());
      keepPlists.insert(files.plists.begin(), files.plists.end());
    }
    for (const HeldScene& held : existScenes) {
      SceneResList files = ::ResMgr->getSceneResList(held.entry.name, held.entry.args);
      SceneResList drop;
      for (const std::string& f : files.bones)
        if (!keepBones.count(f)) drop.bones.push_back(f);
      for (const std::string& f : files.plists)
        if (!keepPlists.count(f)) drop.plists.push_back(f);
      ::ResMgr->removeRes(drop);
    }
    addRemoveScenes(existScenes);
  }
  existScenes = std::move(built);
}

void SceneMgr::enterScenes1(const std::vector<SceneEntry>& list) {
  // Adoption has to come first, because enterScenes3 shows what it finds in existScenes.
  enterScenes2(list, [this, list](std::vector<HeldScene> built) {
    adoptBuiltScenes(std::move(built));
    enterScenes3(list);
  });
}

void SceneMgr::enterScenes3(const std::vector<SceneEntry>& list) {
  curSceneIndex = 1;
  replaceWithIndex(1, list.empty() ? SceneEntry{} : list.front());
}

void SceneMgr::enterScenes(std::vector<SceneEntry> list, bool showLoading) {
  // Files load asynchronously, so the old scene can remain on stage for a while after this call.
  // Marking it now makes isLeaving true at once, which stops its delayed calls and further scene
  // changes.
  markRunningLeaving();
  if (engine::Scene* running = engine::Director::instance().runningScene().get()) {
    running->stopAllActions();
    running->unscheduleUpdate();
  }
  // A list left from an earlier change must not be loaded ahead when this change releases its
  // scenes.
  behindLoading_.clear();
  if (showLoading && checkUseLoading(list.empty() ? std::string() : list.front().name)) {
    nlohmann::json requested = nlohmann::json::array();
    for (const SceneEntry& entry : list) requested.push_back(sceneEntryToJson(entry));
    SceneEntry loading;
    loading.name = kLoadingSceneName;
    // The extra array level matters: args becomes [[entry, ...]], the form sceneNames reads.
    // enterScene("SelScene") from a running game scene thus turns into one loading entry with
    // SelScene inside args[0].
    loading.args = nlohmann::json::array({requested});
    // What the loading scene leads to is loaded ahead once the scenes it replaces are
    // released: their pictures and those of the next scenes are not held at once.
    behindLoading_ = std::move(list);
    list = {loading};
    preloadScenes({kLoadingSceneName});
  } else {
    preloadPictures(list);
  }
  enterScenes1(list);
}

void SceneMgr::enterScene(const std::string& name, nlohmann::json args,
                          const std::string& transition, float seconds, nlohmann::json extra) {
  if (args.is_null()) args = nlohmann::json::array();
  enterScenes({SceneEntry{name, std::move(args), transition, seconds, std::move(extra)}});
}

void SceneMgr::enterNext() {
  // With two held scenes the first call moves the index from 1 to 2 and shows existScenes[1]; the
  // next call returns here. The scene left this way stays in existScenes, with its files, until a
  // later change replaces the list.
  if (curSceneIndex >= static_cast<int>(existScenes.size())) return;
  ++curSceneIndex;
  replaceWithIndex(curSceneIndex, existScenes[curSceneIndex - 1].entry);
}

void SceneMgr::enterHome() { enterScene("StartScene", nlohmann::json::array(), "FADEDOWN", 1); }

void SceneMgr::enterSel() {
  enterScene("SelScene", nlohmann::json::array(), "FADEDOWN", 1);
  // enterScene may return while files are still loading, so the host can be told before the street
  // is on screen.
  zq::commonHostCall("showf");
}

void SceneMgr::restart() {}

void SceneMgr::markRunningLeaving() {
  std::erase_if(leaving_, [](const std::weak_ptr<engine::Scene>& s) { return s.expired(); });
  const engine::Director& director = engine::Director::instance();
  // During a transition both the running and the incoming scene are being left. The pointers are
  // weak, so marking a scene does not keep it alive.
  for (const engine::ScenePtr& scene : {director.runningScene(), director.incomingScene()})
    if (scene) leaving_.push_back(scene);
}

bool SceneMgr::isOffStage(const engine::Scene* scene) {
  const engine::Director& director = engine::Director::instance();
  const engine::Scene* running = director.runningScene().get();
  const engine::Scene* incoming = director.incomingScene().get();
  const engine::Scene* pending = director.pendingScene().get();
  if (scene == nullptr || (scene != running && scene != incoming)) return true;
  // While A changes to B, A counts as off stage through the last line and B does not. If C is then
  // pending, this line makes B count too.
  if (pending != nullptr && pending != scene) return true;
  return scene == running && incoming != nullptr;
}

bool SceneMgr::isLeaving(const engine::Scene* scene) const {
  // The director knows of a change only once a replacement is asked for; leaving_ covers the time
  // before, while files load. Null is answered here, so it cannot match an expired entry below.
  if (isOffStage(scene)) return true;
  return std::any_of(
      leaving_.begin(), leaving_.end(),
      [scene](const std::weak_ptr<engine::Scene>& s) { return s.lock().get() == scene; });
}

bool SceneMgr::isFirstScene() const { return curSceneIndex == 1; }

bool SceneMgr::isLastScene() const { return curSceneIndex == static_cast<int>(existScenes.size()); }

void SceneMgr::gameFirstSceneStart() {
  if (!isFirstScene()) return;
  zq::audio().setMusicVolume(0.3f);
}

}  // namespace snack
