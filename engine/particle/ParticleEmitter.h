// The particle simulation of one emitter, without drawing: emission by rate and duration,
// and the motion, size, spin and colour of every live particle.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/Random.h"
#include "engine/particle/ParticleConfig.h"

namespace engine {

struct Particle {
  Vec2 pos;     // offset from the emitter's origin at emission, in emitter space
  Vec2 origin;  // the emitter's origin (world space) when the particle was emitted
  ParticleColor color, deltaColor;
  float size = 0, deltaSize = 0;
  float rotation = 0, deltaRotation = 0;  // degrees, clockwise
  float timeToLive = 0;
  // Gravity mode.
  Vec2 velocity;
  float radialAccel = 0, tangentialAccel = 0;
  // Radius mode (radians).
  float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;
};

class ParticleEmitter {
 public:
  // An emitter of `config`, drawing its randomness from its own source seeded with `seed`.
  ParticleEmitter(const ParticleConfig& config, uint64_t seed);

  // Emits for `dt` seconds at the origin `origin` (world space), then moves every particle.
  void update(float dt, Vec2 origin = {});
  // Stops emitting; live particles finish their lives.
  void stop();
  // Starts emitting again from the beginning of the duration.
  void reset();

  // True while the emitter still emits.
  bool isActive() const { return active_; }
  // True when the emitter has stopped and every particle has died.
  bool isFinished() const { return !active_ && particles_.empty(); }
  const std::vector<Particle>& particles() const { return particles_; }
  // Particles emitted since the start (or the last reset).
  uint64_t emittedCount() const { return emitted_; }
  const ParticleConfig& config() const { return config_; }

 private:
  void emit(Vec2 origin);
  bool advance(Particle& p, float dt) const;
  float spread(float base, float variance) { return base + variance * random_.rangef(-1, 1); }

  ParticleConfig config_;
  Random random_;
  std::vector<Particle> particles_;
  double emitCounter_ = 0;
  double elapsed_ = 0;
  bool active_ = true;
  uint64_t emitted_ = 0;
};

}  // namespace engine
