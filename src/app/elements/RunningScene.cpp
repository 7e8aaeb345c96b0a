// Calls into a node's own scene and the guards of work that belongs to a scene being left.
#include "src/app/elements/RunningScene.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "engine/base/Log.h"
#include "src/app/elements/SceneMgr.h"

namespace snack {

// Both branches count a null scene as left, so a node outside any scene gives null here as well.
// Without a manager only the director's state is checked.
engine::Scene* stageScene(const engine::Node* node) {
  if (node == nullptr) return nullptr;
  engine::Scene* scene = node->scene();
  const bool left = ::SceneMgr ? ::SceneMgr->isLeaving(scene) : SceneMgr::isOffStage(scene);
  return left ? nullptr : scene;
}

void logMissingSceneInterface(const engine::Node* node, const std::type_info& interface) {
  int status = 0;
  // The demangler allocates with malloc, hence the free deleter. When it fails the pointer is null
  // and the raw type name is logged.
  std::unique_ptr<char, decltype(&std::free)> name(
      abi::__cxa_demangle(interface.name(), nullptr, nullptr, &status), &std::free);
  const engine::Scene* scene = node ? node->scene() : nullptr;
  engine::logError("running scene \"" + (scene ? scene->name() : std::string()) +
                   "\" does not offer " + (name ? name.get() : interface.name()));
}

engine::PhysicsWorld* stageWorld(const engine::Node* node, bool& logged) {
  engine::Scene* scene = stageScene(node);
  if (scene == nullptr) return nullptr;
  if (auto* host = dynamic_cast<engine::PhysicsWorldHost*>(scene)) return &host->physicsWorld();
  // The caller keeps the flag, so a lookup repeated every frame logs a single line.
  if (!logged) {
    logged = true;
    logMissingSceneInterface(node, typeid(engine::PhysicsWorldHost));
  }
  return nullptr;
}

std::function<void()> whileOnStage(engine::Node* node, std::function<void()> fn) {
  engine::NodeWeak weak = node ? node->weakSelf() : engine::NodeWeak();
  // Only a weak reference is captured, so a waiting callback does not keep the node alive. With a
  // null node the lock fails and fn never runs.
  return [weak, fn = std::move(fn)] {
    engine::NodePtr self = weak.lock();
    if (self && fn && stageScene(self.get()) != nullptr) fn();
  };
}

engine::Action* stageDelay(engine::Node* node, float seconds, std::function<void()> fn) {
  if (!node) return nullptr;
  return node->scheduleOnce(whileOnStage(node, std::move(fn)), seconds);
}

void enterSceneFrom(const engine::Node* node, const std::string& name, nlohmann::json args,
                    const std::string& transition, float seconds) {
  // The node's scene is checked at the moment of the call, so a late request cannot override a
  // change already under way.
  if (stageScene(node) == nullptr || ::SceneMgr == nullptr) return;
  ::SceneMgr->enterScene(name, std::move(args), transition, seconds);
}

}  // namespace snack
