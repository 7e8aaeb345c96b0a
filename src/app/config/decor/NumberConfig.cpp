/*
 * Builds the digit armature names once and derives each set's file paths from them, so names and
 * paths cannot drift apart.
 */
#include "src/app/config/decor/NumberConfig.h"

namespace NumberConfig {

namespace {

// Set 1: the armature "num1_<d>" in the file "number/num1_<d>/num1_<d>.ExportJson".
DigitNames set1() {
  DigitNames names;
  for (int d = 0; d < 10; ++d) names[size_t(d)] = "num1_" + std::to_string(d);
  return names;
}

}  // namespace

const std::map<int, DigitNames>& getNumberConfig() {
  static const std::map<int, DigitNames> sets = {{1, set1()}};
  return sets;
}

std::vector<std::string> getNumberExportJsonTable(int loadID) {
  const auto set = getNumberConfig().find(loadID);
  // Both calls return the same static map, so the iterators are comparable. In set 1, digit 3
  // gives "number/num1_3/num1_3.ExportJson".
  if (set == getNumberConfig().end()) return {};
  std::vector<std::string> files;
  for (const std::string& name : set->second)
    files.push_back("number/" + name + "/" + name + ".ExportJson");
  return files;
}

}  // namespace NumberConfig
