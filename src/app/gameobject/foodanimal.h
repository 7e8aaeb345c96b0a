// The cutting board of the first stir-fry scene (a plain node at the screen centre): one
// armature per fry food, all hidden until a pick; the chosen food jumps onto the board, the
// working knife comes into the player's hand, and four taps on the food's cut mark cut it in
// four strokes, following the food's steps of CookConfig::CutFoodAction. The knife then goes
// home and the scene brings the pan.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/base/Math.h"
#include "engine/scene/Node.h"
#include "src/app/common/Common.h"
#include "src/app/elements/CreateArmatureEx.h"
#include "src/app/gameobject/ActionStep.h"

// Offered by the first stir-fry scene to its board.
class FryPanCalls {
 public:
  virtual ~FryPanCalls() = default;
  // The knife is home: the pan comes in.
  virtual void pan() = 0;
};

class foodanimal : public engine::Node {
 public:
  // One fry food's armature and the bone of its cut mark.
  struct FoodArmature {
    std::string armature;
    std::string markBone;
  };
  // Food name -> its armature (carrot, cuke, eggplant, meat, tomato, sausage).
  static const std::map<std::string, FoodArmature> foodArmatures;
  // Both knives rest here; the working knife comes back here.
  static constexpr engine::Vec2 kKnifePos{370, -20};
  static constexpr const char* kRestingKnife = "cook_cc_fry/3cook_cc_10.png";
  static constexpr const char* kWorkingKnife = "cook_cc_fry/3cook_cc_11.png";
  // Where the chosen food lands, in the board's space.
  static constexpr engine::Vec2 kLanding{0, 10};
  // The cut mark's local point that the knife strikes.
  static constexpr engine::Vec2 kStrikePoint{0, -130};
  // The console line of a food the board has no armature for.
  static constexpr const char* kUnknownFood = "foodanimal脚本 参数错误：没有创建的该食物";

  // The board with its six hidden food armatures and both knives.
  static std::shared_ptr<foodanimal> create();

  // The pick: the food's armature jumps from `position` (a world point) onto the board and
  // grows; its steps start and its cut mark becomes live. An unknown food prints a line.
  void initFoodAnimal(const std::string& foodName, engine::Vec2 position);
  // The food has landed: the working knife replaces the resting one; "knife" takes step 1.
  void selknife();
  // A message to the board's steps (see ActionStep.h): the step's movement plays on the food.
  // After the last "touch" step the knife goes home 1 s later, with the scene's particles.
  void sendMessage(const std::string& msg);
  // One strike of the working knife: its bounce and shake, "touch" at 0.3 s with the cut
  // sound, "line" at 0.8 s with the cut mark back on unless the steps are finished.
  void CutAction();
  // The working knife moves home in 1 s; then the resting knife shows and the scene brings
  // the pan.
  void knifeGoback();

  // Food name -> its armature, hidden children of the board.
  std::map<std::string, CreateArmatureExPtr> foods;
  // The chosen food's armature, or null before a pick.
  CreateArmatureExPtr food;
  // The chosen food's steps; its num is the step index, from 1.
  StepList num;
  // Taps on the cut mark, from 1; the first tap's knife move is slower.
  int LineTouchNum = 1;
  // The cut mark: a touch node that follows the cut-mark bone, or null.
  engine::NodePtr touch;
  zq::PictureNodePtr knifeN;
  zq::PictureNodePtr knifeW;

 private:
  foodanimal() = default;
  // The cut handler: the knife moves onto the strike point, then strikes.
  void cut();
};
using foodanimalPtr = std::shared_ptr<foodanimal>;
