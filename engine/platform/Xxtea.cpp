/*
 * Packs bytes into 32-bit words, runs the XXTEA rounds over them and unpacks the result.
 * xxteaEncrypt appends a length word before enciphering, and xxteaDecrypt uses that word to drop
 * the padding again. The two word ciphers share mix and must visit words and round sums in exactly
 * opposite order.
 */
#include "engine/platform/Xxtea.h"

#include <vector>

namespace engine {

namespace {

constexpr std::uint32_t kDelta = 0x9E3779B9u;

std::uint32_t mix(std::uint32_t sum, std::uint32_t y, std::uint32_t z, std::size_t p,
                  std::uint32_t e, const XxteaKey& k) {
  return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (k[(p & 3) ^ e] ^ z));
}

std::vector<std::uint32_t> toWords(std::string_view bytes) {
  std::vector<std::uint32_t> words((bytes.size() + 3) / 4, 0);
  // The cast to an unsigned byte stops bytes from 0x80 up from sign-extending into the rest of the
  // word.
  for (std::size_t i = 0; i < bytes.size(); ++i)
    words[i / 4] |= std::uint32_t(std::uint8_t(bytes[i])) << (8 * (i % 4));
  return words;
}

std::string toBytes(const std::vector<std::uint32_t>& words, std::size_t count) {
  std::string out(count, '\0');
  for (std::size_t i = 0; i < count; ++i) out[i] = char((words[i / 4] >> (8 * (i % 4))) & 0xFF);
  return out;
}

}  // namespace

XxteaKey xxteaKeyFromText(std::string_view key) {
  XxteaKey k{0, 0, 0, 0};
  for (std::size_t i = 0; i < key.size() && i < 16; ++i)
    k[i / 4] |= std::uint32_t(std::uint8_t(key[i])) << (8 * (i % 4));
  return k;
}

void xxteaEncryptWords(std::span<std::uint32_t> v, const XxteaKey& k) {
  const std::size_t n = v.size();
  if (n < 2) return;
  // Short inputs get more rounds: 2 words get 32, 52 get 7, and anything longer gets 6.
  std::uint32_t rounds = 6 + 52 / std::uint32_t(n);
  std::uint32_t sum = 0, z = v[n - 1], y;
  while (rounds-- > 0) {
    sum += kDelta;
    std::uint32_t e = (sum >> 2) & 3;
    std::size_t p = 0;
    for (; p < n - 1; ++p) {
      y = v[p + 1];
      z = v[p] += mix(sum, y, z, p, e, k);
    }
    y = v[0];
    // Here p is n - 1, so the last word is mixed with the already changed first word.
    z = v[n - 1] += mix(sum, y, z, p, e, k);
  }
}

void xxteaDecryptWords(std::span<std::uint32_t> v, const XxteaKey& k) {
  const std::size_t n = v.size();
  if (n < 2) return;
  std::uint32_t rounds = 6 + 52 / std::uint32_t(n);
  // Starts at the sum the last enciphering round used, modulo 2^32, and counts back to zero, which
  // ends the loop.
  std::uint32_t sum = rounds * kDelta, y = v[0], z;
  while (sum != 0) {
    std::uint32_t e = (sum >> 2) & 3;
    std::size_t p = n - 1;
    for (; p > 0; --p) {
      z = v[p - 1];
      y = v[p] -= mix(sum, y, z, p, e, k);
    }
    z = v[n - 1];
    y = v[0] -= mix(sum, y, z, p, e, k);
    sum -= kDelta;
  }
}

std::string xxteaEncrypt(std::string_view plain, std::string_view key) {
  if (plain.empty()) return {};
  std::vector<std::uint32_t> words = toWords(plain);
  // The length word also gives even a one-byte text the two words the cipher needs.
  words.push_back(std::uint32_t(plain.size()));
  xxteaEncryptWords(words, xxteaKeyFromText(key));
  return toBytes(words, words.size() * 4);
}

std::optional<std::string> xxteaDecrypt(std::string_view cipher, std::string_view key) {
  if (cipher.empty()) return std::string();
  if (cipher.size() % 4 != 0 || cipher.size() < 8) return std::nullopt;
  std::vector<std::uint32_t> words = toWords(cipher);
  xxteaDecryptWords(words, xxteaKeyFromText(key));
  const std::size_t n = cipher.size();
  const std::size_t stored = words.back();
  // The length must need exactly this many words: 12 bytes in allow a length of 5 to 8.
  if (stored + 7 < n || stored + 4 > n) return std::nullopt;
  return toBytes(words, stored);
}

}  // namespace engine
