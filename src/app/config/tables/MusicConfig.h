// The dance timeline of a children's song: which movement the dancing armature plays from
// which second of the song, and how many times.
#pragma once

#include <string>
#include <vector>

namespace MusicConfig {

struct Step {
  float d_time = 0;  // the start, in seconds from the start of the song
  std::string name;  // the movement
  float time = 0;    // the length of one loop of the movement, in seconds
  int count = 0;     // how many loops
};

struct Dance {
  std::string bone_name;  // the dancing armature
  std::string music;      // the song
  float totalTime = 0;    // the dance's total time in seconds
  std::vector<Step> steps;
};

// One dance; built on first use.
const std::vector<Dance>& danceConfig();

}  // namespace MusicConfig
