// The tappable food item of the kitchens: a plain node holding the picture of its food
// (`btn`, its touch area). A touch-down on the picture tells the scene of the item's stage
// which food was picked (`foodSel`), with the world point of the picture's local point
// (10, 10). The fry cabinet uses the item as it is; the sushi sources and fillings extend
// it with a `touch` of their own.
//
// Built in two phases, because a constructor cannot reach a subclass's version of a
// virtual function: `create<T>` makes the object, builds the picture and then calls `touch`,
// which is then T's own.
//
//   class shushifood : public food {
//     friend class food;                 // create<shushifood> builds it
//     void touch() override { ... }      // installed instead of the base handler
//   };
//   auto item = food::create<shushifood>({"rice", "cook_rbll_sushi/5cook_rbll_06.png"});
#pragma once

#include <memory>
#include <string>

#include "engine/base/Math.h"
#include "engine/scene/Node.h"
#include "src/app/common/Common.h"

// Offered by the scenes whose food items are picked by a tap (FryScene, SushiScene).
class FoodSelCalls {
 public:
  virtual ~FoodSelCalls() = default;
  // The item named `foodName` was touched; `pos` is the world point it reports.
  virtual void foodSel(const std::string& foodName, engine::Vec2 pos) = 0;
};

class food : public engine::Node {
 public:
  // What an item is built from.
  struct Record {
    std::string name;
    std::string path;
  };
  // The local point of the picture whose world point the base handler reports.
  static constexpr engine::Vec2 kReportPoint{10, 10};

  // An item of type T (food or a subclass that lets food reach its default constructor):
  // the picture of `record.path` is built at the item's origin, then T's `touch` runs.
  template <class T = food>
  static std::shared_ptr<T> create(const Record& record) {
    std::shared_ptr<T> self(new T());
    self->init(record);
    return self;
  }

  // Installs the item's touch handler on the picture. The base version acts on touch-down:
  // it calls `foodSel` of the item's scene with the name and the world point of the
  // picture's point kReportPoint. It claims no touch.
  virtual void touch();
  // Switches the picture's touch off for good.
  void touchDisable();

  // The food's name, the key that the scene and the step objects use.
  std::string name;
  // The picture path under the picture folder.
  std::string path;
  // The picture node, the item's touch area.
  zq::PictureNodePtr btn;

 protected:
  food() = default;

 private:
  void init(const Record& record);
};
using foodPtr = std::shared_ptr<food>;
