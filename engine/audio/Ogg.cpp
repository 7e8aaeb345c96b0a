/*
 * Walks an Ogg file page by page and accepts it only if each page is whole and matches its
 * checksum. The first page must carry the Vorbis identification header, which gives the channels
 * and the sample rate. The length comes from the last usable granule position of that first
 * stream. readAudioFile supplies the bytes.
 */
#include "engine/audio/Ogg.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace engine {

namespace {

std::uint32_t oggCrc(std::string_view page) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t r = i << 24;
      // Shifts out the top bit first. For i = 1, seven shifts give 0x80000000 and the eighth drops
      // that bit and leaves 0x04C11DB7.
      for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
      t[i] = r;
    }
    return t;
  }();
  std::uint32_t crc = 0;
  for (std::size_t i = 0; i < page.size(); ++i) {
    // The checksum field itself (bytes 22..25) counts as zero.
    std::uint8_t b = (i >= 22 && i < 26) ? 0 : std::uint8_t(page[i]);
    crc = (crc << 8) ^ table[((crc >> 24) ^ b) & 0xFF];
  }
  return crc;
}

// Reads a little-endian number; the caller must have checked that the bytes are there. The cast to
// uint8_t keeps bytes from 0x80 up from being sign-extended.
std::uint64_t le(std::string_view s, std::size_t at, int bytes) {
  std::uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= std::uint64_t(std::uint8_t(s[at + i])) << (8 * i);
  return v;
}

}  // namespace

std::optional<OggInfo> checkOggVorbis(std::string_view bytes, std::string& error) {
  OggInfo info;
  std::size_t at = 0;
  bool first = true, ended = false;
  std::uint32_t serial = 0;
  std::uint64_t lastGranule = 0;
  if (bytes.size() < 4 || bytes.substr(0, 4) != "OggS") {
    error = "not an Ogg file";
    return std::nullopt;
  }
  while (at < bytes.size()) {
    // The size test comes first, so the reads of the 27 fixed header bytes below stay in range.
    if (bytes.size() - at < 27 || bytes.substr(at, 4) != "OggS" || bytes[at + 4] != 0) {
      error = "damaged Ogg page at byte " + std::to_string(at);
      return std::nullopt;
    }
    const std::uint8_t flags = std::uint8_t(bytes[at + 5]);
    const std::uint64_t granule = le(bytes, at + 6, 8);
    const std::uint32_t pageSerial = std::uint32_t(le(bytes, at + 14, 4));
    const std::uint32_t crc = std::uint32_t(le(bytes, at + 22, 4));
    const std::size_t segments = std::uint8_t(bytes[at + 26]);
    if (bytes.size() - at < 27 + segments) {
      error = "truncated Ogg page at byte " + std::to_string(at);
      return std::nullopt;
    }
    std::size_t body = 0;
    // The body length is the sum of the segment table: two segments of 255 and 10 give 265, and a
    // page of 27 + 2 + 265 = 294 bytes.
    for (std::size_t i = 0; i < segments; ++i) body += std::uint8_t(bytes[at + 27 + i]);
    const std::size_t pageSize = 27 + segments + body;
    if (bytes.size() - at < pageSize) {
      error = "truncated Ogg page at byte " + std::to_string(at);
      return std::nullopt;
    }
    std::string_view page = bytes.substr(at, pageSize);
    if (oggCrc(page) != crc) {
      error = "Ogg page checksum mismatch at byte " + std::to_string(at);
      return std::nullopt;
    }
    if (first) {
      std::string_view packet = page.substr(27 + segments);
      if (!(flags & 0x02) || packet.size() < 30 || packet.substr(0, 7) != "\x01vorbis") {
        error = "not an Ogg Vorbis stream";
        return std::nullopt;
      }
      info.channels = std::uint8_t(packet[11]);
      // A rate above the int range turns negative and is refused below, which also rules out a
      // division by zero at the end.
      info.sampleRate = int(le(packet, 12, 4));
      if (info.channels == 0 || info.sampleRate <= 0) {
        error = "bad Vorbis header";
        return std::nullopt;
      }
      serial = pageSerial;
      first = false;
    }
    // Pages of other streams, or after the end of this one, are still checked but do not affect
    // the length.
    if (pageSerial == serial && !ended) {
      // All bits set means that no packet ends on this page, so it carries no position.
      if (granule != ~std::uint64_t(0)) lastGranule = granule;
      if (flags & 0x04) ended = true;
    }
    at += pageSize;
  }
  if (!ended) {
    error = "truncated Ogg stream (no last page)";
    return std::nullopt;
  }
  // A last position of 88200 at 44100 Hz gives 2 seconds.
  info.seconds = double(lastGranule) / info.sampleRate;
  return info;
}

std::optional<std::string> readAudioFile(const std::string& path, std::string& error) {
  // Binary mode matters: newline translation would change the bytes and break the checksums.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open the file";
    return std::nullopt;
  }
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    error = "cannot read the file";
    return std::nullopt;
  }
  return bytes;
}

}  // namespace engine
