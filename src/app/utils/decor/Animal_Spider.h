// The spider: an armature that walks in straight lines between random whole-number points
// of a rectangle its host gives, pausing between walks with its walking movement still
// playing. Its row of AnimalConfig names its armature and its walk.
// Armature file: its owner registers the file of its row's armaName before making it (a
// picture path, decor::reregisterArmatureFile): for load id 1,
// "critters/gallery_spider/gallery_spider.ExportJson".
#pragma once

#include <memory>

#include "engine/base/Math.h"
#include "src/app/config/decor/AnimalConfig.h"
#include "src/app/elements/CreateArmatureEx.h"

class Spider : public CreateArmatureEx {
 public:
  // The spider of that load id; null (and an error line) for an id outside the table.
  static std::shared_ptr<Spider> create(int loadID);

  const SpiderConfig& getConfig() const { return config; }
  // Plays the walking movement looping unless it already plays.
  void doMove();
  // Keeps the area, the speed and the pause range, plays the walk and makes the first
  // walk; called again, the new walks replace the running ones. A speed that is not above
  // 0 is refused with an error line (nothing changes).
  void startMove(engine::Rect mRect, float speed = 10, engine::Vec2 pauses = {1, 10});
  // One walk to a random point of the area, then a pause, then the next.
  void move();

 private:
  explicit Spider(const SpiderConfig& row);

  SpiderConfig config;
  engine::Rect mRect_;
  float mSpeed = 10;
  // The pause range {min, max} in seconds.
  engine::Vec2 delays{1, 10};
};
