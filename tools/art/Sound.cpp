/*
 * Computes mono samples from a seed and packs them into an in-memory Ogg Vorbis stream. The
 * synthesizer has two separate paths, a sliding tone and a tune over a drone, and uses no outside
 * randomness, so equal arguments repeat the same sound. The encoder writes the header pages first,
 * then feeds samples in chunks, moving each finished block through packets to pages until the
 * stream ends.
 */
#include "tools/art/Sound.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace art {

std::vector<float> synthesize(float seconds, bool music, unsigned seed) {
  const size_t count = static_cast<size_t>(std::lround(seconds * kSampleRate));
  std::vector<float> out(count, 0.0f);
  const double twoPi = 2 * std::numbers::pi;
  if (!music) {
    // A tone that slides a little up or down, with a quick attack and a smooth fade.
    double start = 330.0 + (seed % 12) * 55.0;
    // Seed 20 starts at 330 + 8 * 55 = 770 Hz, and its fifth bit is set, so it slides up to 1155
    // Hz. With that bit clear the tone falls to three quarters of its start.
    double end = start * ((seed >> 4) % 2 ? 1.5 : 0.75);
    double phase = 0;
    for (size_t i = 0; i < count; ++i) {
      double t = static_cast<double>(i) / static_cast<double>(count);
      // Summing the phase step by step keeps the wave continuous while the frequency changes.
      phase += twoPi * (start + (end - start) * t) / kSampleRate;
      // Full attack is reached after 1/40 of the sound, and the squared fade brings the end close
      // to zero.
      double envelope = std::min(1.0, t * 40.0) * (1 - t) * (1 - t);
      out[i] = static_cast<float>(0.5 * envelope * std::sin(phase));
    }
    return out;
  }
  // A gentle pentatonic tune of eighth notes over a soft drone; every note fades in and out, so
  // the end joins the start without a click when the music loops.
  static const double scale[] = {261.63, 293.66, 329.63, 392.00, 440.00, 523.25};
  const size_t noteLength = kSampleRate / 4;
  unsigned state = seed * 2654435761u + 1;
  double phase = 0, drone = 0;
  double frequency = scale[0];
  for (size_t i = 0; i < count; ++i) {
    size_t inNote = i % noteLength;
    if (inNote == 0) {
      state = state * 1103515245u + 12345u;
      // The upper bits pick the note because the low bits of such a generator repeat after short
      // periods.
      frequency = scale[(state >> 16) % 6];
    }
    double t = static_cast<double>(inNote) / noteLength;
    // The envelope is zero where a note starts, so the jump to a new frequency is not heard.
    double envelope = std::sin(std::numbers::pi * t);
    phase += twoPi * frequency / kSampleRate;
    drone += twoPi * 130.81 / kSampleRate;
    double whole = static_cast<double>(i) / static_cast<double>(count);
    // The drone rises over the first twentieth of the sound and falls over the last. The two parts
    // together peak at no more than 0.33.
    double fade = std::min({1.0, whole * 20.0, (1 - whole) * 20.0});
    out[i] = static_cast<float>(0.25 * envelope * std::sin(phase) + 0.08 * fade * std::sin(drone));
  }
  return out;
}

bool encodeOgg(const std::vector<float>& samples, std::string* bytes, std::string* error) {
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, 1, kSampleRate, 0.0f) != 0) {
    vorbis_info_clear(&info);
    if (error) *error = "vorbis encoder refused its settings";
    return false;
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 0x534e4143);  // fixed serial number: reproducible files

  bytes->clear();
  auto writePage = [&](const ogg_page& page) {
    bytes->append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
    bytes->append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
  };
  ogg_packet header, headerComment, headerCode;
  vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &headerComment);
  ogg_stream_packetin(&stream, &headerCode);
  // Flushing here ends the header pages, since Vorbis requires audio data to begin on a fresh
  // page.
  ogg_page page;
  while (ogg_stream_flush(&stream, &page) != 0) writePage(page);

  const size_t chunk = 1024;
  size_t done = 0;
  bool finished = false;
  while (!finished) {
    size_t n = std::min(chunk, samples.size() - done);
    if (n == 0) {
      // Writing zero samples tells the encoder that the input has ended. For 2500 samples the
      // rounds take 1024, 1024, 452 and then 0.
      vorbis_analysis_wrote(&dsp, 0);
    } else {
      float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
      std::copy(samples.begin() + static_cast<long>(done),
                samples.begin() + static_cast<long>(done + n), buffer[0]);
      vorbis_analysis_wrote(&dsp, static_cast<int>(n));
      done += n;
    }
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
        ogg_stream_packetin(&stream, &packet);
        // Pageout returns only pages that are full enough or end the stream, so small packets wait
        // inside the stream.
        while (ogg_stream_pageout(&stream, &page) != 0) {
          writePage(page);
          if (ogg_page_eos(&page)) finished = true;
        }
      }
    }
    // If no page carried the end mark, the remaining data is flushed and the loop still stops.
    if (n == 0 && !finished) {
      while (ogg_stream_flush(&stream, &page) != 0) writePage(page);
      finished = true;
    }
  }
  // The block and the encoder state go before the info they were set up from.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return true;
}

}  // namespace art
