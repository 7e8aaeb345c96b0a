#include "src/app/config/tables/BtnConfig.h"

namespace BtnConfig {

namespace {

// The clothing folder of the first group.
const char* const kClothes = "yifu";

// The body part `name` in the sixteen outfit folders of the clothing folder.
BodyPart bodyPart(const std::string& folder, const std::string& name) {
  BodyPart part{name, {}};
  for (size_t k = 1; k <= part.picPath.size(); ++k)
    part.picPath[k - 1] =
        "belmira/change/" + folder + "/yf" + std::to_string(k) + "/" + name + ".png";
  return part;
}

std::vector<Group> buildGroups() {
  // The first group's buttons in order: their flag and the number of their picture.
  struct ButtonRow {
    int flag;
    const char* picture;
  };
  const ButtonRow rows[] = {{4, "16"},  {7, "34"},  {12, "60"}, {14, "65"}, {1, "04"},  {6, "24"},
                            {13, "66"}, {5, "23"},  {8, "33"},  {9, "46"},  {16, "74"}, {2, "03"},
                            {3, "15"},  {10, "45"}, {11, "59"}, {15, "73"}};
  Group clothes;
  for (const ButtonRow& row : rows)
    clothes.buttons.push_back(
        {kClothes, row.flag,
         std::string("belmira_ui/") + kClothes + "/belmira_ui_1_" + row.picture + ".png"});
  clothes.change.push_back(bodyPart(kClothes, "hzpqt_boz"));
  return {clothes};
}

}  // namespace

const std::vector<Group>& btnConfig() {
  static const std::vector<Group> groups = buildGroups();
  return groups;
}

const nlohmann::json& cradConfig() { return tables::emptyList(); }

}  // namespace BtnConfig
