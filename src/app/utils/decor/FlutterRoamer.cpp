#include "src/app/utils/decor/FlutterRoamer.h"

#include <algorithm>

#include "engine/action/Actions.h"
#include "src/app/common/CommonAction.h"
#include "src/app/utils/decor/DecorCommon.h"
#include "src/app/utils/decor/StepRandom.h"
#include "src/config.h"

namespace {

// A coordinate between two bounds in steps of 0.01, the bounds times 100 rounded down.
float hundredths(double lo, double hi, float fallback) {
  // The fallback is used when the random draw yields no value.
  return float(decor::randomStep(lo, hi, 0.01, decor::StepRounding::Down).value_or(fallback));
}

}  // namespace

FlutterRoamer::FlutterRoamer(const std::string& folder, const std::string& armaName,
                             const std::string& flyName) {
  const std::string file = folder + armaName + ".ExportJson";
  // The file must be registered before initArmature looks for the armature by name.
  decor::reregisterArmatureFile(file);
  initArmature(armaName);
  // The armature keeps its data; the file's registration is not needed any more.
  decor::unregisterArmatureFile(file);
  play(flyName);
}

void FlutterRoamer::start() {
  if (!parent()) return;
  setPosition(hundredths(0, CONFIG_SCREEN_WIDTH, 0), hundredths(0, CONFIG_SCREEN_HEIGHT, 0));
  loopMove();
}

void FlutterRoamer::loopMove() {
  if (!parent()) return;
  const engine::Vec2 target = nextTarget();
  const float pause = float(decor::randomStep(0.1, 1.0, 0.1).value_or(0.1));
  const float seconds = (target - position()).length() / kMoveSpeed;
  // The hop replaces the one running: a second start leaves one roaming cycle.
  decor::replaceCycle(*this, zq::sequence({engine::DelayTime::create(pause),
                                           engine::MoveTo::create(seconds, target),
                                           engine::CallFunc::create([this] { loopMove(); })}));
}

engine::Vec2 FlutterRoamer::nextTarget() const {
  const engine::Vec2 here = position();
  // The square is cut off at the screen's edges: from x = 100 the range is 0 to 250, not -50 to
  // 250.
  return {hundredths(std::max(0.0f, here.x - kHalfSquare),
                     std::min(CONFIG_SCREEN_WIDTH, here.x + kHalfSquare), here.x),
          hundredths(std::max(0.0f, here.y - kHalfSquare),
                     std::min(CONFIG_SCREEN_HEIGHT, here.y + kHalfSquare), here.y)};
}
