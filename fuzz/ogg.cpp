// The Ogg Vorbis checker: any bytes are accepted with a sane stream description or refused
// with a reason.
#include "engine/audio/Ogg.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  auto info =
      engine::checkOggVorbis(std::string_view(reinterpret_cast<const char*>(data), size), error);
  if (!info) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  if (!error.empty() || info->channels <= 0 || info->sampleRate <= 0 ||
      !std::isfinite(info->seconds) || info->seconds < 0)
    __builtin_trap();
  return 0;
}
