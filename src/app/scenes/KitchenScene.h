// What the kitchen scenes share (the stir-fry's two scenes and the sushi's two): the touch
// lock, the home button, the particle burst, the stage change that replaces the first scene
// of a dish by the second without the scene manager, and the touch-down helper their objects
// use.
//
// Kitchen objects hold no reference to their scene: they reach the scene of their own stage
// through an interface it offers (src/app/elements/RunningScene.h), for example
//   snack::callScene<kitchen::ParticleCalls>(this, [](auto& s) { s.playParticle(); });
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Node.h"
#include "src/app/common/CommonTouch.h"
#include "src/app/config/SceneRegistry.h"

namespace kitchen {

// Offered by every kitchen scene: the particle burst of its own spot and scale.
class ParticleCalls {
 public:
  virtual ~ParticleCalls() = default;
  virtual void playParticle() = 0;
};

// A kitchen scene's armature file list: the hint hand's file, then for each armature name
// "<folder>/<name>/<name>.ExportJson", in order.
std::vector<std::string> boneFiles(const std::string& folder,
                                   const std::vector<std::string>& names);

// Installs a handler that acts on touch-down and claims no touch (so only "began" reaches
// it), and switches the node's touch on.
void onTouchDown(const engine::NodePtr& node, std::function<void(const engine::TouchEvent&)> fn);

}  // namespace kitchen

class KitchenScene : public GameScene, public kitchen::ParticleCalls {
 public:
  // The particle file and sound of every kitchen's burst.
  static constexpr const char* kParticleFile = "particles/wonderful01.plist";
  // The home button's place, in fractions of the screen.
  static constexpr float kHomeX = 0.1f, kHomeY = 0.9f;
  // The transition of the stage change.
  static constexpr const char* kStageTransition = "SLIDEINR";
  static constexpr float kStageSeconds = 1;

  // Lays a lock over the scene at its lock depth (zq::TouchLockStack): nothing beneath it
  // responds to touches; children of a higher depth stay live, and so does the back key.
  void disableTouch() { touchLocks.disableTouch(*this, lockZ_); }
  // Removes the last lock added; nothing without one.
  void enableTouch() { touchLocks.enableTouch(); }
  // True while a lock lies on the scene.
  bool isLocked() const { return touchLocks.top() != nullptr; }

  zq::TouchLockStack touchLocks;

 protected:
  // `lockZ`: the depth of the scene's locks.
  explicit KitchenScene(int lockZ = 0) : lockZ_(lockZ) {}
  // Adds the home button back to the street ("SelScene") at (0.1 W, 0.9 H), z 0.
  void addHomeBtn();
  // Adds the burst of kParticleFile at `spot` with `scale` and plays its sound.
  void particleAt(engine::Vec2 spot, float scale);
  // The stage change: unregisters the armature files of this scene's class (`ownClass`,
  // with this scene's arguments), registers those of the next entry's class synchronously,
  // builds the next scene and replaces this one with it through "SLIDEINR" of 1 s, without
  // the scene manager (which keeps this scene as its current entry). Nothing, with an error
  // line, when a class is not registered.
  void changeStage(const std::string& ownClass, const SceneEntry& next);

 private:
  int lockZ_;
};
