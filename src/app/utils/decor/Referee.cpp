/*
 * Plays one named movement per call, while a single completion handler set in create() brings the
 * puppet back to its idle.
 */
#include "src/app/utils/decor/Referee.h"

std::shared_ptr<Referee> Referee::create() {
  std::shared_ptr<Referee> self(new Referee());
  self->initArmature("game_lumaq_CP");
  self->setMovementEventCallFunc(
      [](CreateArmatureEx& referee, engine::MovementEventType type, const std::string&) {
        // The handler ignores which movement ended, so the "BH_cp01" idle restarts itself here and
        // "YY_cp01" also gives way to it.
        if (type == engine::MovementEventType::Complete) static_cast<Referee&>(referee).daiji1();
      });
  self->daiji1();
  return self;
}

void Referee::daiji1() { play("BH_cp01"); }
void Referee::sayStart1() { play("BH_cp02"); }
void Referee::sayRightWin() { play("BH_cp03"); }
void Referee::sayLeftWin() { play("BH_cp04"); }
void Referee::daiji2() { play("YY_cp01"); }
void Referee::sayStart2() { play("YY_cp02"); }
