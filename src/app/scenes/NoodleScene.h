// The noodle kitchen: one scene that runs the dish in three phases, each on its own child
// node. Phase 1: the child drags the cup of water onto the flour bowl, then stirs with the
// spoon (Rocker); phase 2: the dough is kneaded by turning the mixer's crank (MaxFlour);
// phase 3: a sauce is poured and toppings are thrown on (EatNoodle). Then the street gets
// the dish "noodle". The phase objects reach the scene through NoodleCalls.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Node.h"
#include "src/app/common/Common.h"
#include "src/app/config/SceneRegistry.h"

class CreateArmatureEx;
class Rocker;
class MaxFlour;
class EatNoodle;

// What the noodle kitchen's objects call on their scene.
struct NoodleCalls {
  virtual ~NoodleCalls() = default;
  // The flour bowl armature (the spoon plays its stirring movements).
  virtual std::shared_ptr<CreateArmatureEx> getFlourBowl() = 0;
  // Stirring is done: phase 2 one second later.
  virtual void showMaxFlour() = 0;
  // Kneading is done: phase 3 one second later.
  virtual void showEatNoodle() = 0;
  // The toppings are done: "showf", then the street with the dish.
  virtual void backSelScene() = 0;
};

class NoodleScene : public GameScene, public NoodleCalls {
 public:
  // Where the cup waits for the child, relative to the right edge and the centre.
  static constexpr float waterWaitRight = 120, waterWaitUp = 100;

  // The eight armature files of the kitchen, whatever the arguments.
  static std::vector<std::string> boneList(const nlohmann::json& args = nlohmann::json::array());
  static std::shared_ptr<NoodleScene> create();

  // "showb", the cup slides in 0.5 s later, the kitchen music starts.
  void onEnter() override;
  // Every sound stops and the street music starts, whatever way the kitchen is left.
  void onExit() override;

  std::shared_ptr<CreateArmatureEx> getFlourBowl() override;
  void showMaxFlour() override;
  void showEatNoodle() override;
  void backSelScene() override;

  // The cup slides in from the right.
  void moveWater();
  // The cup's drag handler: follows the finger; a release over the bowl pours.
  bool waterTouch(const engine::TouchEvent& e);

  engine::NodePtr back_btn;
  zq::PictureNodePtr bg;
  engine::NodePtr flourNode, maxFlourNode, eatNoodleNode;
  // The bowl's back and front halves, with the spoon drawn between them.
  zq::PictureNodePtr bowl, bowl2;
  zq::PictureNodePtr flour;
  std::shared_ptr<CreateArmatureEx> flourBowl;
  engine::NodePtr flourTouchNode;
  std::shared_ptr<Rocker> spoonRocker;
  std::shared_ptr<CreateArmatureEx> water;
  engine::NodePtr waterTouchNode;
  std::shared_ptr<MaxFlour> maxFlour;
  std::shared_ptr<EatNoodle> eatNoodle;

 private:
  NoodleScene() = default;
  void ctor();
  // The cup's place while it waits.
  engine::Vec2 waterWaitPos() const;
  // The pour: the cup and the bowl play, then the sparkle on the bowl.
  void pourWater();
  // The pour has finished: the cup goes, the spoon comes.
  void showSpoon();
};

// Registers the kitchen with the scene registry.
void registerNoodleScene();
