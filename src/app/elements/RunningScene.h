// Calls from a scene's objects into their own scene, and the work that belongs to a scene
// (delayed calls, scene changes, load completions) held back once the scene is being left.
//
// Objects hold no pointer to their scene. A scene offers its objects an interface (a plain
// abstract class); an object reaches it through the scene of its own stage:
//
//   struct NoodleCalls { virtual void showMaxFlour() = 0; ... };      // in the scene's header
//   class NoodleScene : public GameScene, public NoodleCalls { ... };
//   callScene<NoodleCalls>(this, [](NoodleCalls& s) { s.showMaxFlour(); });
//   if (auto* s = sceneOf<NoodleCalls>(this)) bowl = s->getFlourBowl();
//
// Every helper takes the calling node as a plain pointer (`this`, or `node.get()`).
// A scene is being left from the moment a change away from it is asked for (Home, the
// scene manager, a direct replacement) until it is gone; then calls into it, its delays,
// its scene changes and its load completions do nothing:
//
//   stageDelay(this, 2, [] { ... });                       // instead of scheduleOnce
//   enterSceneFrom(this, "SelScene", {"noodle"});          // instead of SceneMgr->enterScene
//   ResMgr->addSceneRes(bones, {}, whileOnStage(this, [] { ... }));  // a hand-over
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <typeinfo>

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Node.h"

namespace snack {

// The scene of the node's own stage while it is on stage and not being left, else null.
engine::Scene* stageScene(const engine::Node* node);
// One error line: the node's stage scene does not offer the interface.
void logMissingSceneInterface(const engine::Node* node, const std::type_info& interface);

// The physics world of the node's own stage scene; null while the scene is being left, and
// null when the scene has no world, with one error line the first time (`logged` remembers).
engine::PhysicsWorld* stageWorld(const engine::Node* node, bool& logged);

// The interface T of the node's own stage scene; null while the scene is being left, and
// null with one error line when the scene does not offer T.
template <class T>
T* sceneOf(const engine::Node* node) {
  engine::Scene* scene = stageScene(node);
  if (scene == nullptr) return nullptr;
  T* found = dynamic_cast<T*>(scene);
  if (found == nullptr) logMissingSceneInterface(node, typeid(T));
  return found;
}

// Calls fn(T&) on the node's own stage scene when it offers T (see sceneOf).
template <class T, class Fn>
void callScene(const engine::Node* node, Fn&& fn) {
  if (T* scene = sceneOf<T>(node)) fn(*scene);
}

// `fn` wrapped so that it runs only while the node lives and its stage scene is on stage
// and not being left (for load completions and other late answers).
std::function<void()> whileOnStage(engine::Node* node, std::function<void()> fn);
// A delayed call on the node that does nothing once its stage scene is being left.
engine::Action* stageDelay(engine::Node* node, float seconds, std::function<void()> fn);
// The scene manager's enterScene, asked for by the node: nothing once its stage scene is
// being left.
void enterSceneFrom(const engine::Node* node, const std::string& name,
                    nlohmann::json args = nlohmann::json::array(),
                    const std::string& transition = "", float seconds = 0);

}  // namespace snack
