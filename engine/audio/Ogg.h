// Checking Ogg Vorbis files without decoding them: page structure, page checksums, the
// Vorbis identification header, and a complete stream (ends with its last page).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct OggInfo {
  int channels = 0;
  int sampleRate = 0;
  double seconds = 0;  // length of the first logical stream
};

// Checks that `bytes` hold a whole Ogg Vorbis stream; sets `error` when they do not.
std::optional<OggInfo> checkOggVorbis(std::string_view bytes, std::string& error);
// Reads a whole file; sets `error` when it cannot be opened or read.
std::optional<std::string> readAudioFile(const std::string& path, std::string& error);

}  // namespace engine
