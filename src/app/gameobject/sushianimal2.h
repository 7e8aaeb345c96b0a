// The roll cutter of the second sushi scene (a plain node): the rolled sushi on the board,
// the knife and the six pieces. Five taps on the knife cut the roll, the knife striking at
// the next cut mark after each stroke and going home after the fifth; once the last cut has
// ended, the pieces are dragged onto the plate.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/scene/Node.h"
#include "src/app/common/Common.h"
#include "src/app/elements/CreateArmatureEx.h"
#include "src/app/gameobject/ActionStep.h"
#include "src/app/gameobject/HandTip.h"
#include "src/app/gameobject/sushibone.h"

class sushianimal2 : public engine::Node {
 public:
  static constexpr const char* kArmature = "Game_cook_rbll_q_nmj";
  static constexpr const char* kRestingKnife = "cook_rbll_sushi/5cook_rbll_31.png";
  static constexpr const char* kWorkingKnife = "cook_rbll_sushi/5cook_rbll_32.png";
  static constexpr engine::Vec2 kKnifeHome{-360, -35};
  static constexpr float kSpeedScale = 1.1f;
  // The cut marks, whose lower-left corners are the cut positions 1 to 6.
  static const std::array<const char*, 6> kMarkBones;
  // What the knife stands left of each cut position, for cuts 1 to 5.
  static const std::array<float, 5> kKnifeOffsets;
  static constexpr engine::Vec2 kKnifeTip{200, -120};
  static constexpr engine::Vec2 kPiecesTip{0, -50};
  static constexpr engine::Vec2 kPiecesTipOffset{450, 0};
  static constexpr int kTipZ = 10;
  // All the stroke's times are the base times times this.
  static constexpr float kStrokeRate = 0.8f;

  static std::shared_ptr<sushianimal2> create();

  // One cut: the next step's movement; the last waits for its end (cutFinish).
  void receiveMessage();
  // The step handler.
  void forePlayAnimal(const ActionStep& step);
  // The last cut has ended: the burst, and the pieces' hint from 1 s to 5 s.
  void cutFinish();
  // True once every cut is made and the last has ended.
  bool whetherLastCanTouch() const;
  // Installs the knife's tap (on touch-down; the knife keeps the touch, so the piece beneath
  // is not lifted with it) and starts the knife hint.
  void knifeFun();
  // Reads the cut positions from the cut marks, in the cutter's own space.
  void getCutPos();
  // Moves the knife to its next strike, if it has one.
  void moveKnife();
  // The knife's stroke: a bounce and a push, the cut at its lowest point.
  void CutAction();

  zq::PictureNodePtr restingKnife;
  zq::PictureNodePtr knife;
  CreateArmatureExPtr roll;
  // From the end piece to piece 1.
  std::vector<sushiBonePtr> pieces;
  // The cut marks, in the order of kMarkBones; null where a bone is missing.
  std::vector<engine::NodePtr> marks;
  // Cut positions 1 to 6; none where the mark is missing.
  std::vector<std::optional<engine::Vec2>> cutPos;
  // The next cut position for the knife, 1 to 6.
  int knifeIndex = 1;
  // The steps: knife four times, then end.
  StepList num;
  // True once the last cut movement has completed.
  bool finish = false;
  std::shared_ptr<kitchen::HandTip> knifeTip;
  std::shared_ptr<kitchen::HandTip> piecesTip;

 private:
  sushianimal2() = default;
  void build();
  void onKnifeTap();
  // The knife's x for a strike at cut position `index`: the position less its offset; none
  // without a position (an error line) or past the fifth.
  std::optional<float> knifeX(int index) const;
};
using sushianimal2Ptr = std::shared_ptr<sushianimal2>;
