/*
 * Builds a HoverLoopCritter from a hard-coded record and starts its loop from create, whose
 * argument is unnamed because nothing reads it.
 */
#include "src/app/utils/decor/PiaoChong1.h"

CritterRecord PiaoChong1::fixedRecord() {
  CritterRecord r;
  r.bornx = 280;
  r.borny = 100;
  r.preScale = 0.8f;
  r.moveType = 1;
  return r;
}

// Its record names no start delay: it appears at once.
PiaoChong1::PiaoChong1()
    : HoverLoopCritter(kArmature, fixedRecord(), {"zjm_pc01", "zjm_pc02", "zjm_pc03"}, 0) {
  setScale(double(record().preScale));
}

std::shared_ptr<PiaoChong1> PiaoChong1::create(const CritterRecord&) {
  std::shared_ptr<PiaoChong1> self(new PiaoChong1());
  if (self->record().moveType == 1) self->moveType1Start();
  return self;
}
