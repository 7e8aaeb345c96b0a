/*
 * A press, a drag and a release on one touch area become a call to beselect, a shift of the
 * carried picture, and then unselectpart or unselect. The roll itself is not moved: the piece's
 * bones fade out and in through their display opacity, so record has to keep the roll and the bone
 * names after build. build fills record and touchArea before it calls touch, because the handler
 * depends on both.
 */
#include "src/app/gameobject/sushibone.h"

#include "src/app/common/CommonTouch.h"
#include "src/app/elements/RunningScene.h"

std::shared_ptr<sushiBone> sushiBone::create(Record record) {
  std::shared_ptr<sushiBone> self(new sushiBone());
  self->build(std::move(record));
  return self;
}

void sushiBone::build(Record from) {
  record = std::move(from);
  dragPicture = zq::sprite(kCarriedPicture);
  dragPicture->setScale(kCarriedScale);
  dragPicture->setVisible(false);
  addChild(dragPicture, 1, "dragPicture");
  if (record.endPiece) {
    touchArea = engine::Node::create();
    touchArea->setPosition(kEndPieceRect.origin);
    touchArea->setContentSize(kEndPieceRect.size);
    addChild(touchArea, 0, "endPieceArea");
  } else if (record.object && !record.boneName.empty()) {
    touchArea = record.object->addTouchNodeWithBoneName(record.boneName.front());
  }
  // With no roll, no bone name or no such bone there is no area, and the piece simply cannot be
  // picked up.
  if (touchArea) touch();
}

void sushiBone::touch() {
  std::weak_ptr<sushiBone> weak = weakSelf<sushiBone>();
  zq::touchEvent2(touchArea, [weak](const engine::TouchEvent& event) {
    std::shared_ptr<sushiBone> self = weak.lock();
    if (!self) return false;
    if (event.phase == engine::TouchPhase::Began) {
      if (self->record.endPiece) {
        SushiPlateCalls* scene = snack::sceneOf<SushiPlateCalls>(self.get());
        // Refusing before beselect leaves nothing to undo.
        if (!scene || !scene->whetherCanTouch()) return false;
      }
      self->beselect(event);
    } else if (event.phase == engine::TouchPhase::Moved) {
      // Both points are converted before subtracting, so the step is in this node's units: drawn
      // at twice its size, a finger move of 10 shifts the picture by 5.
      const engine::Vec2 step = self->convertToNodeSpace({event.x, event.y}) -
                                self->convertToNodeSpace({event.prevX, event.prevY});
      self->dragPicture->setPosition(self->dragPicture->position() + step);
    } else {
      // A cancelled touch ends here as well, and without a scene the piece goes back onto the
      // roll.
      SushiPlateCalls* scene = snack::sceneOf<SushiPlateCalls>(self.get());
      if (scene && scene->check(event))
        self->unselectpart();
      else
        self->unselect();
    }
    return true;
  });
}

void sushiBone::beselect(const engine::TouchEvent& event) {
  dragPicture->setPosition(convertToNodeSpace({event.x, event.y}));
  dragPicture->setVisible(true);
  setBonesOpacity(0);
}

void sushiBone::unselect() {
  hideCarried();
  setBonesOpacity(255);
}

void sushiBone::unselectpart() {
  hideCarried();
  // At once: a piece taken again before its touch went off would be plated twice.
  touchArea->setTouchEnabled(false);
}

void sushiBone::hideCarried() {
  dragPicture->setVisible(false);
  dragPicture->setPosition(0, 0);
}

void sushiBone::setBonesOpacity(uint8_t opacity) {
  if (!record.object) return;
  for (const std::string& name : record.boneName)
    if (engine::ArmatureBone* bone = record.object->getBone(name)) bone->setDisplayOpacity(opacity);
}
