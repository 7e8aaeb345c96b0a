// The boiling stage run on its own, for the pot and ladle tests.
#pragma once

#include <memory>

#include "src/app/scenes/DumplingScene3.h"
#include "tests/support/GameDriver.h"

namespace dumplingtest {

inline testsupport::GameDriver::Options stage(const char* module) {
  testsupport::GameDriver::Options options;
  options.firstScene = module;
  return options;
}

}  // namespace dumplingtest
