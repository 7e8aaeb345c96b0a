/*
 * Builds two lists of eight codes from a stem and a running number, then derives from them a map
 * giving each code its picture file and package id; the map reads the lists through their
 * accessors, so all three agree whichever is asked for first.
 */
#include "src/app/config/kit/RecomConfig.h"

namespace recom {

namespace {

// The package prefixes of the two groups.
constexpr const char* kFirstPrefix = "org.example.siblinga.";
constexpr const char* kSecondPrefix = "org.example.siblingb.";

// Numbers are not padded: "sib_a" yields "sib_a1" to "sib_a8".
std::vector<std::string> codes(const std::string& stem) {
  std::vector<std::string> list;
  for (int i = 1; i <= 8; ++i) list.push_back(stem + std::to_string(i));
  return list;
}

}  // namespace

const std::vector<std::string>& weskosConfig() {
  static const std::vector<std::string> list = codes("sib_a");
  return list;
}

const std::vector<std::string>& ralosConfig() {
  static const std::vector<std::string> list = codes("sib_b");
  return list;
}

const std::map<std::string, RecomApp>& appsConfig() {
  // The map sorts by code, so group order must come from the lists.
  static const std::map<std::string, RecomApp> table = [] {
    std::map<std::string, RecomApp> rows;
    for (const std::string& code : weskosConfig())
      rows[code] = {code + ".png", kFirstPrefix + code};
    for (const std::string& code : ralosConfig())
      rows[code] = {code + ".png", kSecondPrefix + code};
    return rows;
  }();
  return table;
}

}  // namespace recom
