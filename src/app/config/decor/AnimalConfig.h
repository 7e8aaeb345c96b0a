// The settings table of the roaming critters: the spider's rows by load id.
#pragma once

#include <string>
#include <vector>

struct SpiderConfig {
  // Armature name; its file is registered by the host.
  std::string armaName;
  // The walking movement.
  std::string move_animName;
};

namespace AnimalConfig {

// The spider's rows; load id 1 is the first row.
const std::vector<SpiderConfig>& getAnimal_SpiderConfig();
// The row of that load id, or null (and an error line) for an id outside the table.
const SpiderConfig* spiderRow(int loadID);

}  // namespace AnimalConfig
