// XXTEA ("corrected block TEA") over byte strings with a text key.
//
// Framing: the key text's bytes are zero-padded (or cut) to 16 bytes and read as four
// little-endian words. Encrypting L bytes packs them little-endian into ceil(L/4) words,
// appends one word holding L, enciphers all words and writes them little-endian, so the
// result is 4 * (ceil(L/4) + 1) bytes. Decrypting checks that the stored length fits the
// input size; anything else is reported as a failure (wrong key or damaged bytes).
// The empty string maps to the empty string both ways.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace engine {

using XxteaKey = std::array<std::uint32_t, 4>;

// Turns a key text into the cipher's 128-bit key (zero-padded or cut to 16 bytes).
XxteaKey xxteaKeyFromText(std::string_view key);
// Enciphers the words in place (needs at least two words; fewer are left unchanged).
void xxteaEncryptWords(std::span<std::uint32_t> words, const XxteaKey& key);
// Deciphers the words in place (needs at least two words; fewer are left unchanged).
void xxteaDecryptWords(std::span<std::uint32_t> words, const XxteaKey& key);

// Enciphers `plain` under the key text, with the length word appended.
std::string xxteaEncrypt(std::string_view plain, std::string_view key);
// Deciphers bytes made by xxteaEncrypt; empty when the size or stored length is wrong.
std::optional<std::string> xxteaDecrypt(std::string_view cipher, std::string_view key);

}  // namespace engine
