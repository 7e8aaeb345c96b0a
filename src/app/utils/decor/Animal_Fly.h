// The perch-hopping flier: an armature that hops between perches on curved, eased paths,
// rests on each for a few seconds and, when allowed, makes free flights to random points
// of the screen between hops. Its host adds it to a parent and starts it with startFly.
// Armature file: its owner registers the file of the settings' armaName before making it
// (a picture path, decor::reregisterArmatureFile; the gallery's flier is
// "critters/gallery_flier/gallery_flier.ExportJson").
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "src/app/elements/CreateArmatureEx.h"

// The flier's settings.
struct FlyConfig {
  // Armature name; its file is registered by the host.
  std::string armaName;
  // The direction the art faces as drawn: Fly::DIR_LEFT or Fly::DIR_RIGHT.
  int default_dir = 1;
  // Played while resting / while flying.
  std::string stand_animName;
  std::string move_animName;
};

class Fly : public CreateArmatureEx {
 public:
  static constexpr int DIR_LEFT = 1;
  static constexpr int DIR_RIGHT = 2;
  static constexpr int STATE_NONE = 0;
  static constexpr int STATE_REST = 1;
  static constexpr int STATE_FLY = 2;
  static constexpr int STATE_FREEDOM = 3;
  // Arc rate of the free flights.
  static constexpr float kFreedomArcRate = 0.3f;

  // A flight: its first control point and its path length.
  struct FlightPath {
    engine::Vec2 ctrl;
    float length = 0;
  };

  static std::shared_ptr<Fly> create(const FlyConfig& config, float hRate = 1.0f / 3,
                                     float mSpeed = 80, float easeRate = 2);

  // Keeps the perches and the free-flight switch, sits on perch `startIndex` and thinks,
  // in place of any cycle already running. A speed that is not above 0, or a start index
  // outside the perches, is refused with an error line and nothing changes.
  void startFly(std::vector<engine::Vec2> fallPoints, int startIndex, bool freedom = false);

  const FlyConfig& getConfig() const { return config; }
  int getState() const { return curState; }
  int getDir() const { return fDir; }
  // Stores a changed state and plays its movement (rest: stand, flights: move).
  void setState(int state);
  void doStand();
  void doMove();
  // Mirrors the armature when the facing changes.
  void setDir(int dir);

  // The steps of the cycle: think, free flight, perch hop, rest.
  void thinking();
  void freedomFly();
  void destinationFly();
  void rest();
  // Picks the next perch (neither the current nor the previous one) and returns it.
  std::optional<engine::Vec2> getSelPoint();
  // The target of a free flight, drawn ahead of the flier within the screen.
  engine::Vec2 freedomTarget() const;
  // The control point and path length of a flight from here to `destPos`.
  FlightPath calculateCtrlPointAndDis(engine::Vec2 destPos, float arcRate) const;

  int currentPerch() const { return curPosIdx; }
  std::optional<int> previousPerch() const { return prePosIdx; }

 private:
  Fly(const FlyConfig& config, float hRate, float mSpeed, float easeRate);
  // Turns towards the target, flies there on the curved path and then calls `arrived`.
  void flyTo(engine::Vec2 target, float arcRate, void (Fly::*arrived)());

  FlyConfig config;
  float hRate;
  float mSpeed;
  float easeRate;
  int fDir;
  int curState = STATE_NONE;
  std::vector<engine::Vec2> fallPoints;
  int curPosIdx = 0;
  std::optional<int> prePosIdx;
  bool freedom = false;
};
