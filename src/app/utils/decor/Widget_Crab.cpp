/*
 * Ties a touch handler and a completion handler to two movements, with the name of the current
 * movement as the only state.
 */
#include "src/app/utils/decor/Widget_Crab.h"

#include "src/app/common/CommonTouch.h"
#include "src/app/utils/decor/DecorCommon.h"

std::shared_ptr<Crab> Crab::create() {
  decor::reregisterArmatureFile(kArmatureFile);
  std::shared_ptr<Crab> self(new Crab());
  self->initArmature("game1_1_4pangxie");
  // Both handlers hold the crab weakly, so neither keeps it alive.
  std::weak_ptr<Crab> weak = self->weakSelf<Crab>();
  zq::touchEvent2(self->addTouchNode(), [weak](const engine::TouchEvent& e) {
    auto crab = weak.lock();
    // A touch during "dianji" fails this test, so the click movement is not restarted halfway.
    if (crab && e.name == "began" && crab->getCurrentMovementID() == "daiji") crab->doClick();
    return false;
  });
  MovementEventList events;
  events.completeList = HandlerMap{{"dianji", [weak](const std::string&) {
                                      if (auto crab = weak.lock()) crab->doIdle();
                                    }}};
  self->setMovementEventList(std::move(events));
  self->doIdle();
  return self;
}

void Crab::doIdle() { play("daiji"); }

void Crab::doClick() { play("dianji"); }
