/*
 * Runs the life of each particle of one emitter, from birth to removal. update() turns elapsed
 * time into whole particles through emit(), checks the duration, then calls advance() on the list
 * and drops the particles whose life is over. emit() makes the random choices once and turns start
 * and end values into rates per second, so advance() needs no randomness and mostly adds rate
 * times dt.
 */
#include "engine/particle/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Divides by life, so it must not be 0; emit() passes 1 for a particle without a lifespan.
ParticleColor perSecond(const ParticleColor& from, const ParticleColor& to, float life) {
  return {(to.r - from.r) / life, (to.g - from.g) / life, (to.b - from.b) / life,
          (to.a - from.a) / life};
}

}  // namespace

ParticleEmitter::ParticleEmitter(const ParticleConfig& config, uint64_t seed)
    : config_(config), random_(seed) {
  config_.maxParticles = std::clamp(config_.maxParticles, 0, kMaxParticleCapacity);
  particles_.reserve(size_t(config_.maxParticles));
}

void ParticleEmitter::stop() {
  active_ = false;
  emitCounter_ = 0;
}

void ParticleEmitter::reset() {
  active_ = true;
  elapsed_ = 0;
  emitCounter_ = 0;
  emitted_ = 0;
  particles_.clear();
}

void ParticleEmitter::update(float dt, Vec2 origin) {
  if (!std::isfinite(dt) || dt <= 0) return;
  size_t capacity = size_t(config_.maxParticles);
  if (active_ && config_.emissionRate > 0 && particles_.size() < capacity) {
    emitCounter_ += dt;
    // Only whole particles are due, and the remaining time carries over. At 10 per second, a first
    // step of 0.25 s gives floor(2.5) = 2 particles and leaves 0.25 - 0.2 = 0.05 s in the counter.
    double due = std::floor(emitCounter_ * config_.emissionRate);
    // Particles that find no room are dropped, so a full emitter does not burst later.
    size_t room = capacity - particles_.size();
    size_t count = size_t(std::min(due, double(room)));
    for (size_t i = 0; i < count; ++i) emit(origin);
    emitCounter_ -= due / config_.emissionRate;
  }
  elapsed_ += dt;
  // Tested after emission, so the step that crosses the duration still emits for its whole dt.
  if (active_ && config_.duration != -1 && elapsed_ > config_.duration) stop();

  // Dead particles are replaced by the last one, keeping the list dense.
  for (size_t i = 0; i < particles_.size();) {
    if (advance(particles_[i], dt)) {
      ++i;
    } else {
      // The index stays put, because the particle moved into this slot has not been advanced in
      // this step yet.
      particles_[i] = particles_.back();
      particles_.pop_back();
    }
  }
}

void ParticleEmitter::emit(Vec2 origin) {
  const ParticleConfig& c = config_;
  Particle p;
  p.timeToLive = std::max(0.0f, spread(c.life, c.lifeVar));
  p.origin = origin;
  p.pos = {spread(0, c.sourcePositionVar.x), spread(0, c.sourcePositionVar.y)};
  // A particle with no life is still added and dies in advance() during the same update; the 1
  // keeps the divisions below finite.
  float life = p.timeToLive > 0 ? p.timeToLive : 1.0f;

  ParticleColor start{clamp01(spread(c.startColor.r, c.startColorVar.r)),
                      clamp01(spread(c.startColor.g, c.startColorVar.g)),
                      clamp01(spread(c.startColor.b, c.startColorVar.b)),
                      clamp01(spread(c.startColor.a, c.startColorVar.a))};
  ParticleColor end{clamp01(spread(c.endColor.r, c.endColorVar.r)),
                    clamp01(spread(c.endColor.g, c.endColorVar.g)),
                    clamp01(spread(c.endColor.b, c.endColorVar.b)),
                    clamp01(spread(c.endColor.a, c.endColorVar.a))};
  p.color = start;
  p.deltaColor = perSecond(start, end, life);

  p.size = std::max(0.0f, spread(c.startSize, c.startSizeVar));
  // The marker -1 is tested on the configured value, before variance is added; deltaSize then
  // stays 0.
  if (c.endSize != -1) {
    float endSize = std::max(0.0f, spread(c.endSize, c.endSizeVar));
    p.deltaSize = (endSize - p.size) / life;
  }

  float startSpin = spread(c.startSpin, c.startSpinVar);
  float endSpin = spread(c.endSpin, c.endSpinVar);
  p.rotation = startSpin;
  p.deltaRotation = (endSpin - startSpin) / life;

  float angle = degToRad(spread(c.angle, c.angleVar));
  if (c.mode == ParticleConfig::Mode::Gravity) {
    float speed = spread(c.speed, c.speedVar);
    p.velocity = Vec2{std::cos(angle), std::sin(angle)} * speed;
    p.radialAccel = spread(c.radialAccel, c.radialAccelVar);
    p.tangentialAccel = spread(c.tangentialAccel, c.tangentialAccelVar);
    // atan2 measures counter-clockwise while rotation is clockwise, hence the minus: a velocity
    // straight up gives -90.
    if (c.rotationIsDir) p.rotation = -std::atan2(p.velocity.y, p.velocity.x) * 180.0f / kPi;
  } else {
    float startRadius = spread(c.startRadius, c.startRadiusVar);
    float endRadius = spread(c.endRadius, c.endRadiusVar);
    p.radius = startRadius;
    p.deltaRadius = c.endRadius == -1 ? 0.0f : (endRadius - startRadius) / life;
    p.angle = angle;
    // Holds radians per second, whatever the field name says, because advance() adds it to an
    // angle in radians.
    p.degreesPerSecond = degToRad(spread(c.rotatePerSecond, c.rotatePerSecondVar));
  }
  particles_.push_back(p);
  ++emitted_;
}

bool ParticleEmitter::advance(Particle& p, float dt) const {
  p.timeToLive -= dt;
  if (p.timeToLive <= 0) return false;
  const ParticleConfig& c = config_;
  if (c.mode == ParticleConfig::Mode::Gravity) {
    float len = p.pos.length();
    // A particle exactly on its origin has no outward direction, so both accelerations drop out
    // instead of dividing by zero.
    Vec2 radial = len > 0 ? p.pos / len : Vec2{};
    Vec2 tangential{-radial.y, radial.x};
    p.velocity += (c.gravity + radial * p.radialAccel + tangential * p.tangentialAccel) * dt;
    p.pos += Vec2{p.velocity.x * dt, p.velocity.y * dt * c.yFlip};
  } else {
    p.angle += p.degreesPerSecond * dt;
    p.radius += p.deltaRadius * dt;
    p.pos = {-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius * c.yFlip};
  }
  p.color = {p.color.r + p.deltaColor.r * dt, p.color.g + p.deltaColor.g * dt,
             p.color.b + p.deltaColor.b * dt, p.color.a + p.deltaColor.a * dt};
  p.size = std::max(0.0f, p.size + p.deltaSize * dt);
  p.rotation += p.deltaRotation * dt;
  return true;
}

}  // namespace engine
