// The description of a particle emitter, as read from a particle property list.
//
// Units: points, seconds, degrees. "Variance" values spread a value per particle as
// base + variance * r with r uniform in [-1, 1]. The emission angle is counter-clockwise
// from +x; particle rotation is clockwise, like node rotation.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/Math.h"

namespace engine {

class PlistValue;

// The most particles one emitter may hold; larger capacities in a file are cut to this.
inline constexpr int kMaxParticleCapacity = 10000;

// A colour with float channels in 0..1.
struct ParticleColor {
  float r = 0, g = 0, b = 0, a = 0;
  constexpr bool operator==(const ParticleColor&) const = default;
};

// GL blend factors, as the files write them.
struct BlendFunc {
  int src = 770;  // SRC_ALPHA
  int dst = 771;  // ONE_MINUS_SRC_ALPHA
  constexpr bool operator==(const BlendFunc&) const = default;
  // True when the destination factor is ONE: the additive glow.
  constexpr bool isAdditive() const { return dst == 1; }
};

struct ParticleConfig {
  enum class Mode { Gravity = 0, Radius = 1 };

  int maxParticles = 0;
  float duration = -1;  // seconds; -1 = for ever
  Mode mode = Mode::Gravity;
  float emissionRate = 0;  // particles per second
  float life = 0, lifeVar = 0;
  float angle = 0, angleVar = 0;
  Vec2 sourcePosition, sourcePositionVar;
  float startSize = 0, startSizeVar = 0;
  float endSize = 0, endSizeVar = 0;  // endSize -1 = keep the start size
  float startSpin = 0, startSpinVar = 0;
  float endSpin = 0, endSpinVar = 0;
  ParticleColor startColor, startColorVar, endColor, endColorVar;
  BlendFunc blend;
  float yFlip = 1;  // 1, or -1 to mirror the motion vertically

  // Gravity mode.
  Vec2 gravity;
  float speed = 0, speedVar = 0;
  float radialAccel = 0, radialAccelVar = 0;
  float tangentialAccel = 0, tangentialAccelVar = 0;
  bool rotationIsDir = false;

  // Radius mode.
  float startRadius = 0, startRadiusVar = 0;
  float endRadius = 0, endRadiusVar = 0;  // endRadius -1 = keep the start radius
  float rotatePerSecond = 0, rotatePerSecondVar = 0;

  // The picture: a file name (taken from the description's folder) and/or embedded image
  // data (base64 of a gzip- or zlib-compressed image file).
  std::string textureFileName;
  std::string textureImageData;

  bool operator==(const ParticleConfig&) const = default;
};

// Reads an emitter description from a parsed property-list dict. A value that is not a
// number where one belongs, a missing capacity or lifespan, or a non-dict gives nothing
// and, when `error` is given, one line saying why. Out-of-range values are brought into
// range (a capacity over kMaxParticleCapacity is cut, with a logged line).
std::optional<ParticleConfig> particleConfigFromDict(const PlistValue& dict,
                                                     std::string* error = nullptr);
// Parses property-list text and reads the emitter description from it.
std::optional<ParticleConfig> parseParticleConfig(std::string_view text,
                                                  std::string* error = nullptr);

}  // namespace engine
