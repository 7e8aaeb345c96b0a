/*
 * Works out the size of a burst from the band, the row's cell size and the density, then emits the
 * pieces one by one. Each piece becomes a child, gets a place in the band and goes to doAction,
 * which starts its motion or refuses it. Refused pieces are taken out again and counted for a
 * single log line. The ribbon keeps no list of pieces, as an emitted one removes itself at the end
 * of its fade. The table row is held by reference, so it must outlive the ribbon.
 */
#include "src/app/utils/decor/Widget_Ribbon.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "src/app/common/Common.h"
#include "src/app/utils/decor/StepRandom.h"

namespace {

// A count this close below a whole number (relative) is that number: 185 x 0.6 is 111.
constexpr double kCountTolerance = 1e-9;
// More pieces than this in one burst would not fit one frame anyway.
constexpr double kMostPieces = 1e6;

// Whole cells of `cell` in `side` (after adding 0.5); 0 for a cell that is not above 0.
double cellsIn(float side, float cell) {
  if (!(cell > 0)) return 0;
  // The added 0.5 forgives a side just short of a whole cell: 99.6 over cells of 50 gives 100.1 /
  // 50, so 2 cells and not 1.
  return std::max(0.0, std::floor((double(side) + 0.5) / double(cell)));
}

}  // namespace

std::shared_ptr<Ribbon> Ribbon::create(int useIdx, engine::Rect rect, float density,
                                       float fallDistance, float fallSpeed) {
  const WidgetConfig::RibbonRow* row =
      WidgetConfig::rowAt(WidgetConfig::getWidget_RibbonConfig(), useIdx, "Ribbon");
  if (!row) return nullptr;
  return std::shared_ptr<Ribbon>(new Ribbon(*row, rect, density, fallDistance, fallSpeed));
}

Ribbon::Ribbon(const WidgetConfig::RibbonRow& config, engine::Rect rect, float density,
               float fallDistance, float fallSpeed)
    : config_(config),
      rect_(rect),
      density_(density),
      fallDistance_(fallDistance),
      fallSpeed_(fallSpeed) {}

// A 370 by 100 band with 20 by 20 cells and density 0.5 gives 18 x 5 x 0.5 = 45 pieces.
long long Ribbon::burstCount() const {
  const double count = cellsIn(rect_.size.width, config_.placeSize.width) *
                       cellsIn(rect_.size.height, config_.placeSize.height) * double(density_);
  if (!(count > 0)) return 0;
  // The cap comes before the cast, so a huge count still fits the integer type.
  return (long long)std::floor(std::min(kMostPieces, count * (1 + kCountTolerance)));
}

void Ribbon::genRibbon_() {
  const long long count = burstCount();
  long long refused = 0;
  // A refusal does not end the burst, because each piece draws its own speed.
  for (long long piece = 1; piece <= count; ++piece) refused += !genRibbon();
  if (refused > 0)
    engine::logError("Ribbon: " + std::to_string(refused) +
                     " pieces not emitted: their fall speed was not above 0");
}

bool Ribbon::genRibbon() {
  if (config_.pathTbl.empty()) return false;
  const int pick = engine::globalRandom().range(0, int(config_.pathTbl.size()) - 1);
  zq::PictureNodePtr piece = zq::sprite(config_.pathTbl[size_t(pick)]);
  addChild(piece);
  piece->setPosition(genPos());
  if (doAction(piece)) return true;
  // A refused piece has no action that would remove it, so it would stay in the band, motionless.
  piece->removeFromParent();
  return false;
}

engine::Vec2 Ribbon::genPos() const {
  return {decor::randomStepOr(rect_.minX(), rect_.maxX(), 0.01),
          decor::randomStepOr(rect_.minY(), rect_.maxY(), 0.01)};
}

bool Ribbon::doAction(const engine::NodePtr& sprite) {
  if (!sprite) return false;
  // The variance is the full width of the spread: 40 means -20 to +20 around the set distance.
  const float d = fallDistance_ + decor::randomStepOr(-config_.offY_variance / 2.0,
                                                      config_.offY_variance / 2.0, 0.1);
  const float v = fallSpeed_ + decor::randomStepOr(-config_.speed_variance / 2.0,
                                                   config_.speed_variance / 2.0, 0.1);
  // Tested before anything is started, and before the division by v below.
  if (!(v > 0)) return false;
  sprite->setScale(config_.scale);
  sprite->setRotation(decor::randomStepOr(1, 360, 0.01));
  const float spin = decor::randomStepOr(config_.rotateTime.min, config_.rotateTime.max, 0.1);
  const float dx =
      decor::randomStepOr(-config_.offX_variance / 2.0, config_.offX_variance / 2.0, 0.1);
  const float fade = decor::randomStepOr(0.1, 0.5, 0.1);
  // A distance of 400 at speed 200 lasts 2 s; with a fade of 0.3 the piece waits 1.7 s, then
  // fades.
  const float life = d / v;
  // The drawn time is that of a quarter turn, so 0.5 means a full turn in 2 s.
  sprite->runAction(engine::RepeatForever::create(engine::RotateBy::create(spin, 90)));
  sprite->runAction(engine::MoveBy::create(life, {dx, -d}));
  // A piece whose fall is shorter than its fade fades over the whole fall.
  sprite->runAction(
      zq::sequence({engine::DelayTime::create(std::max(0.0f, life - fade)),
                    engine::FadeOut::create(std::min(fade, life)), engine::RemoveSelf::create()}));
  return true;
}
