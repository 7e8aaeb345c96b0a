// Particle files: parse arbitrary bytes as a particle description and, when that succeeds,
// run the emitter for a few frames.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/base/Log.h"
#include "engine/particle/ParticleEmitter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    engine::setLogSink([](engine::LogLevel, std::string_view) {});
    return true;
  }();
  (void)quiet;
  std::string error;
  auto config = engine::parseParticleConfig(
      std::string_view(reinterpret_cast<const char*>(data), size), &error);
  if (!config) return 0;
  engine::ParticleEmitter emitter(*config, 1);
  for (int i = 0; i < 8; ++i) emitter.update(1.0f / 60.0f, {float(i), 0});
  return 0;
}
