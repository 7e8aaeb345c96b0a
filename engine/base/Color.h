// Colours: 8-bit RGB (node colour, tints) and RGBA (vertices, layers).
#pragma once

#include <cstdint>

namespace engine {

struct Color3B {
  uint8_t r = 255, g = 255, b = 255;
  constexpr bool operator==(const Color3B&) const = default;
  static constexpr Color3B white() { return {255, 255, 255}; }
  static constexpr Color3B black() { return {0, 0, 0}; }
};

struct Color4B {
  uint8_t r = 255, g = 255, b = 255, a = 255;
  constexpr bool operator==(const Color4B&) const = default;
};

// Channel product of two 0..255 values, rounded.
constexpr uint8_t mulChannel(uint8_t x, uint8_t y) {
  return uint8_t((unsigned(x) * y + 127) / 255);
}

}  // namespace engine
