// Placeholder sounds: a short tone for an effect, a soft looping tune for music, as Ogg Vorbis.
#pragma once

#include <string>
#include <vector>

namespace art {

// The sample rate of the placeholder sounds (mono).
constexpr int kSampleRate = 22050;

// Samples in -1..1 of a sound `seconds` long; `seed` picks the pitch (effects) or melody (music).
std::vector<float> synthesize(float seconds, bool music, unsigned seed);

// Encodes mono samples at kSampleRate as Ogg Vorbis with a fixed stream serial number, so the
// same samples always give the same bytes; false with a reason on failure.
bool encodeOgg(const std::vector<float>& samples, std::string* bytes, std::string* error);

}  // namespace art
