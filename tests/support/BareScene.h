// A plain running scene with no armature files registered (a game that ended unregistered
// its files, and tests that register their own remove them), for building kitchen objects
// whose bones are all missing, and a check on the error line each missing bone gives.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/scene/Node.h"
#include "tests/support/Driver.h"

namespace testsupport {

class BareScene : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = engine::Scene::create();
    driver.run(scene);
  }
  // True when an error line said that an armature lacks the bone.
  bool saidNoBone(const std::string& bone) const {
    return driver.logContains("has no bone '" + bone + "'");
  }
  Driver driver;
  engine::ScenePtr scene;
};

}  // namespace testsupport
