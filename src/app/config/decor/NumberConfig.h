// The digit sets of the digit row: for each load id, the armature files that hold its
// digits and the ten armature names, the name at index d drawing the digit d. Each armature
// has a movement of its own name.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

namespace NumberConfig {

using DigitNames = std::array<std::string, 10>;

// The armature files of the set (picture paths); empty for an unknown load id.
std::vector<std::string> getNumberExportJsonTable(int loadID);
// The digit names of every set, by load id.
const std::map<int, DigitNames>& getNumberConfig();

}  // namespace NumberConfig
