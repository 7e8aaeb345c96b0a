/*
 * Turns a property list, as text or as an already parsed dict, into a ParticleConfig, or refuses
 * it with one error text. Values are read through a small reader that returns a fallback on a bad
 * entry and remembers the first failure, so the long run of reads needs no check per line and the
 * outcome is decided once at the end. Missing optional keys take defaults, numbers are bounded,
 * and the emission rate is derived last from capacity and lifespan.
 */
#include "engine/particle/ParticleConfig.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/assets/PropertyList.h"
#include "engine/base/Log.h"

namespace engine {

namespace {

// Every number is kept within this magnitude so that the simulation stays finite.
constexpr double kMaxMagnitude = 1e6;
// Below this lifespan the rate is computed as if particles lived this long.
constexpr float kMinLifeForRate = 1e-3f;

// Reads the numbers of one dict, remembering the first failure.
class NumberReader {
 public:
  // Keeps a reference, so the dict must outlive the reader.
  explicit NumberReader(const PlistValue& dict) : dict_(dict) {}

  // The number under `key`, or `def` when the key is missing; a failure when it is there
  // but holds no number.
  float number(std::string_view key, float def = 0) {
    const PlistValue* v = dict_.find(key);
    if (!v) return def;
    // NaN serves as the marker for a value that is no number, so the finite test below catches
    // both that and a stored infinity.
    double d = v->asDouble(std::numeric_limits<double>::quiet_NaN());
    if (!std::isfinite(d)) {
      fail("particle: '" + std::string(key) + "' is not a number");
      return def;
    }
    // Clamped while still a double, before narrowing: 5e9 becomes 1e6.
    return float(std::clamp(d, -kMaxMagnitude, kMaxMagnitude));
  }

  // As number, truncated towards zero.
  int integer(std::string_view key, int def = 0) { return int(number(key, float(def))); }

  bool has(std::string_view key) const { return dict_.find(key) != nullptr; }

  // The text under `key`; a failure when it is there but is not a string.
  std::string text(std::string_view key) {
    const PlistValue* v = dict_.find(key);
    // A missing key gives empty text and no failure, so callers cannot tell it from an empty
    // string.
    if (!v) return {};
    if (!v->isString()) {
      fail("particle: '" + std::string(key) + "' is not a string");
      return {};
    }
    return v->asString();
  }

  // The prefix is completed with the channel name, so "startColor" reads "startColorRed" and so
  // on; a missing channel is 0.
  ParticleColor color(const std::string& prefix) {
    return {number(prefix + "Red"), number(prefix + "Green"), number(prefix + "Blue"),
            number(prefix + "Alpha")};
  }

  void fail(std::string text) {
    // Later failures are dropped, so the message names the first bad key in reading order.
    if (error.empty()) error = std::move(text);
  }

  std::string error;

 private:
  const PlistValue& dict_;
};

}  // namespace

// Refuses a non-dict, a missing required key or any failure the reader recorded. `error` may be
// null and is left untouched on success.
std::optional<ParticleConfig> particleConfigFromDict(const PlistValue& dict, std::string* error) {
  auto refuse = [&](std::string text) -> std::optional<ParticleConfig> {
    if (error) *error = std::move(text);
    return std::nullopt;
  };
  if (!dict.isDict()) return refuse("particle: the description is not a dict");
  NumberReader in(dict);
  // Only presence is tested here; a value of the wrong type is caught by the reader later on.
  for (const char* key : {"maxParticles", "particleLifespan"}) {
    if (!in.has(key)) return refuse(std::string("particle: '") + key + "' is missing");
  }

  ParticleConfig c;
  float capacity = in.number("maxParticles");
  // A negative count becomes 0 and a fraction is cut, 99.9 to 99. Too large a count is reduced and
  // logged, not refused.
  c.maxParticles = int(std::clamp(capacity, 0.0f, float(kMaxParticleCapacity)));
  if (capacity > float(kMaxParticleCapacity)) {
    logError("particle: maxParticles " + std::to_string(int64_t(capacity)) + " cut to " +
             std::to_string(kMaxParticleCapacity));
  }
  c.duration = in.number("duration", -1);
  // Truncated first, so 1.9 still selects Radius; any other value, or a missing key, gives
  // Gravity.
  c.mode =
      in.integer("emitterType") == 1 ? ParticleConfig::Mode::Radius : ParticleConfig::Mode::Gravity;
  c.life = std::max(0.0f, in.number("particleLifespan"));
  c.lifeVar = in.number("particleLifespanVariance");
  c.angle = in.number("angle");
  c.angleVar = in.number("angleVariance");
  c.sourcePosition = {in.number("sourcePositionx"), in.number("sourcePositiony")};
  c.sourcePositionVar = {in.number("sourcePositionVariancex"),
                         in.number("sourcePositionVariancey")};
  c.startSize = std::max(0.0f, in.number("startParticleSize"));
  c.startSizeVar = in.number("startParticleSizeVariance");
  // Not raised to zero as the start size is; a negative finish size passes through.
  c.endSize = in.number("finishParticleSize");
  c.endSizeVar = in.number("finishParticleSizeVariance");
  c.startSpin = in.number("rotationStart");
  c.startSpinVar = in.number("rotationStartVariance");
  c.endSpin = in.number("rotationEnd");
  c.endSpinVar = in.number("rotationEndVariance");
  c.startColor = in.color("startColor");
  c.startColorVar = in.color("startColorVariance");
  c.endColor = in.color("finishColor");
  c.endColorVar = in.color("finishColorVariance");
  c.blend = {in.integer("blendFuncSource", 770), in.integer("blendFuncDestination", 771)};
  // Only -1 after truncation flips; any other value, or no key, gives 1.
  c.yFlip = in.integer("yCoordFlipped", 1) == -1 ? -1.0f : 1.0f;

  // The fields of both modes are read whatever the mode, so a bad number in the unused group also
  // refuses the description.
  c.gravity = {in.number("gravityx"), in.number("gravityy")};
  c.speed = in.number("speed");
  c.speedVar = in.number("speedVariance");
  c.radialAccel = in.number("radialAcceleration");
  c.radialAccelVar = in.number("radialAccelVariance");
  c.tangentialAccel = in.number("tangentialAcceleration");
  c.tangentialAccelVar = in.number("tangentialAccelVariance");
  if (const PlistValue* v = dict.find("rotationIsDir")) c.rotationIsDir = v->asBool(false);

  // Files that carry a configName store these three as whole numbers.
  bool wholeRadius = in.has("configName");
  // Truncates towards zero when configName is present, 57.9 to 57 and -3.7 to -3; the variances
  // keep their fractions.
  auto radiusValue = [&](std::string_view key) {
    float v = in.number(key);
    return wholeRadius ? std::trunc(v) : v;
  };
  c.startRadius = radiusValue("maxRadius");
  c.startRadiusVar = in.number("maxRadiusVariance");
  c.endRadius = radiusValue("minRadius");
  c.endRadiusVar = in.number("minRadiusVariance");
  c.rotatePerSecond = radiusValue("rotatePerSecond");
  c.rotatePerSecondVar = in.number("rotatePerSecondVariance");

  c.textureFileName = in.text("textureFileName");
  c.textureImageData = in.text("textureImageData");

  float rate = in.number("emissionRate", -1);
  // A missing, zero or negative rate is derived so that the capacity is emitted over one lifespan:
  // 200 particles living 4 seconds give 50 per second. A lifespan of 0 counts as 0.001, which
  // avoids dividing by zero and gives about 200000.
  c.emissionRate = rate > 0 ? rate : float(c.maxParticles) / std::max(c.life, kMinLifeForRate);

  // Must stay after the last read, since a failed read only returns its default and would
  // otherwise go unnoticed.
  if (!in.error.empty()) return refuse(in.error);
  return c;
}

std::optional<ParticleConfig> parseParticleConfig(std::string_view text, std::string* error) {
  std::string plistError;
  auto root = parsePropertyList(text, &plistError);
  if (!root) {
    // Prefixed here because the parser's text comes from outside this code; errors from
    // particleConfigFromDict carry the prefix already.
    if (error) *error = "particle: " + plistError;
    return std::nullopt;
  }
  return particleConfigFromDict(*root, error);
}

}  // namespace engine
