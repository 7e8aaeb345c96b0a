// The letter-tracing table: the 26 capital letters with their pictures and the strokes a
// child traces over each of them.
#pragma once

#include <string>
#include <vector>

namespace WriteConfig {

// A point in the letter picture's own units, y upwards.
struct Point {
  float x = 0;
  float y = 0;
};
// Two to five points, traced in order.
using Stroke = std::vector<Point>;

struct Letter {
  std::string name;      // the letter picture
  std::string full_img;  // the letter's full picture
  int num = 0;
  std::vector<Stroke> strokes;  // in drawing order
};

// A to Z in alphabetical order; built on first use.
const std::vector<Letter>& letterConfig();

}  // namespace WriteConfig
