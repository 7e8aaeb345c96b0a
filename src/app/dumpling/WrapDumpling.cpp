/*
 * Builds the wrap step on a node that is its own owner.
 */
#include "src/app/dumpling/WrapDumpling.h"

std::shared_ptr<WrapDumpling> WrapDumpling::create() {
  std::shared_ptr<WrapDumpling> self(new WrapDumpling());
  self->setName("WrapDumpling");
  self->buildWrap(*self);
  return self;
}
