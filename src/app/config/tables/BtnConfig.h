// The dress-up table: groups of outfit buttons and the body-part pictures each button
// puts on.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "src/app/config/tables/TableCommon.h"

namespace BtnConfig {

// An outfit button.
struct Button {
  std::string change_index;  // the clothing folder, also the folder of the button's picture
  int flag_index = 0;        // 1 to 16, each once per group
  std::string pic_name;      // the button picture
};

// A body part and its picture for each of the sixteen outfits (folders yf1 to yf16).
struct BodyPart {
  std::string name;
  std::array<std::string, 16> picPath;  // picPath[k - 1] is the picture of outfit k
};

struct Group {
  std::vector<Button> buttons;  // 16 buttons
  std::vector<BodyPart> change;
};

// The clothing groups: the first group ("yifu") with its sixteen buttons and its first body
// part; built on first use.
const std::vector<Group>& btnConfig();
// An empty list (its rows have no form yet).
const nlohmann::json& cradConfig();

}  // namespace BtnConfig
