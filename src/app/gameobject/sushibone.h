// A piece of the cut sushi roll (a plain node at the roll cutter's origin). Pressed, a
// carried picture shows at the finger and the piece's bones vanish from the roll; it
// follows the finger, and let go it either lies on the plate (the scene's `check` says so)
// or goes back onto the roll whole. Pieces 1 to 5 are touched on their first bone's box; the
// end piece on a fixed rectangle, and only once the last cut has ended.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Node.h"
#include "src/app/common/Common.h"
#include "src/app/elements/CreateArmatureEx.h"

// Offered by the second sushi scene to the pieces and the plate.
class SushiPlateCalls {
 public:
  virtual ~SushiPlateCalls() = default;
  // Whether the plate takes a piece let go at the event's point (it then lies there).
  virtual bool check(const engine::TouchEvent& event) = 0;
  // Whether the end piece may be taken: the last cut has ended.
  virtual bool whetherCanTouch() = 0;
  // The dish is done: back to the street with it.
  virtual void sushiFinish() = 0;
};

class sushiBone : public engine::Node {
 public:
  static constexpr const char* kCarriedPicture = "cook_rbll_sushi/5cook_rbll_30.png";
  static constexpr float kCarriedScale = 1.5f;
  // The end piece's touch rectangle, in the cutter's space.
  static constexpr engine::Rect kEndPieceRect{{-220, -60}, {80, 130}};

  // What a piece is made from: the roll and the bones that vanish while the piece is
  // carried or plated (the first gives the touch area), or the end piece's mark.
  struct Record {
    CreateArmatureExPtr object;
    std::vector<std::string> boneName;
    bool endPiece = false;
  };

  static std::shared_ptr<sushiBone> create(Record record);

  // Installs the handler on the touch area.
  void touch();
  // The piece taken at the event's point: the carried picture there, the bones gone.
  void beselect(const engine::TouchEvent& event);
  // Back onto the roll whole.
  void unselect();
  // On the plate: the carried picture goes back, the bones stay gone, no more touches.
  void unselectpart();

  Record record;
  // The touch area: a bone touch node of the roll, or the end piece's rectangle; null when
  // the bone is missing.
  engine::NodePtr touchArea;
  zq::PictureNodePtr dragPicture;

 private:
  sushiBone() = default;
  void build(Record from);
  void setBonesOpacity(uint8_t opacity);
  void hideCarried();
};
using sushiBonePtr = std::shared_ptr<sushiBone>;
