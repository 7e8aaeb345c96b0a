/*
 * Builds the constant tables of dishes, customers, fry foods and sushi, and plays sounds named by
 * fixed path. Small helpers compose the regular asset names from a dish name or an animal or food
 * code, while irregular rows are written out in full. The tables are filled during static
 * initialization, so initializers of globals in other source files must not read them. The
 * fixed-path players share zq::audio() with the language-resolved ones.
 */
#include "src/app/config/CookConfig.h"

#include "engine/assets/FileUtils.h"
#include "engine/audio/Audio.h"
#include "src/app/common/CommonSound.h"

namespace CookConfig {

namespace {

const char* const kEmptyPlate = "cook_xzyx/2cook_xzyz_25.png";

FoodPictures plateOf(const std::string& dish) {
  // The order is that of FoodPictures, so the "_2" picture (the remains) comes before "_1" (the
  // full portion): for "fry", "food_fry_2.png" and then "food_fry_1.png".
  return {kEmptyPlate, "cook_xzyx/food_" + dish + "_2.png", "cook_xzyx/food_" + dish + "_1.png"};
}

// "cook_xzyx_gk_" + code + two-digit number, for the numbers 01 to 08 in role order.
ActionMap actionsOf(const std::string& code) {
  const std::string base = "cook_xzyx_gk_" + code + "0";
  // Filled by position, so the numbers must follow the field order of ActionMap: for "wk", stand
  // gets "cook_xzyx_gk_wk01" and setout "cook_xzyx_gk_wk08".
  return {base + "1", base + "2", base + "3", base + "4",
          base + "5", base + "6", base + "7", base + "8"};
}

// Puts the code before seven fixed part names; "hl" gives "cook_xzyx_gk_hl_body" first.
std::vector<std::string> lowerBonesOf(const std::string& code) {
  std::vector<std::string> bones;
  for (const char* part :
       {"_body", "_hand03", "_hand04", "_jiao01", "_jiao02", "_jiao03", "_jiao04"})
    bones.push_back("cook_xzyx_gk_" + code + part);
  return bones;
}

std::string fixedSoundPath(const std::string& path) {
  std::string full = engine::FileUtils::instance().fullPathForFilename(path);
  // An unfound file keeps its given path, so the audio still receives a name rather than an empty
  // string.
  return full.empty() ? path : full;
}

// The eight cutting steps of the fry food whose armature code is `code`.
std::vector<ActionStep> cutStepsOf(const std::string& code) {
  static const char* const conditions[] = {"knife", "touch", "line", "touch",
                                           "line",  "touch", "line", "touch"};
  std::vector<ActionStep> steps;
  // The movement number runs one ahead of the step: for "hg", step 1 is "cook_cc_hg02" on "knife"
  // and step 8 is "cook_cc_hg09" on "touch". The literal "0" suits one-digit numbers only, and the
  // conditions array has exactly eight entries, so a ninth step needs both changed.
  for (int k = 1; k <= 8; ++k)
    steps.push_back({"cook_cc_" + code + "0" + std::to_string(k + 1), conditions[k - 1]});
  return steps;
}

}  // namespace

const std::map<std::string, FoodPictures> foodList = {
    {"dumpling", plateOf("dumpling")}, {"sushi", plateOf("sushi")},
    {"noodle", plateOf("noodle")},     {"fry", plateOf("fry")},
    {"eggplant", plateOf("eggplant")}, {"carrot", plateOf("carrot")},
};

const FoodPictures& foodPictures(const std::string& dishId) {
  auto it = foodList.find(dishId);
  // The fallback needs the "dumpling" row: without it, at() would throw for every unknown id.
  return it != foodList.end() ? it->second : foodList.at("dumpling");
}

const ActionMap WeskoAct = actionsOf("wk");
const ActionMap GiraffeAct = actionsOf("cjl");
const ActionMap FoxAct = actionsOf("hl");
const ActionMap MonkeyAct = actionsOf("hz");

const std::vector<std::string> WeskoBone = lowerBonesOf("wk");
// Written out because this animal has a tail bone as well, which the shared part list lacks.
const std::vector<std::string> GiraffeBone = {"cook_xzyx_gk_cjl_body",   "cook_xzyx_gk_cjl_tail",
                                              "cook_xzyx_gk_cjl_jiao01", "cook_xzyx_gk_cjl_jiao03",
                                              "cook_xzyx_gk_cjl_jiao02", "cook_xzyx_gk_cjl_jiao04",
                                              "cook_xzyx_gk_cjl_hand03", "cook_xzyx_gk_cjl_hand04"};
const std::vector<std::string> FoxBone = lowerBonesOf("hl");
const std::vector<std::string> MonkeyBone = lowerBonesOf("hz");

const std::vector<food::Record> ChaoCai_cabinet = {
    {"sausage", "cook_cc_fry/3cook_cc_08.png"}, {"meat", "cook_cc_fry/3cook_cc_07.png"},
    {"cuke", "cook_cc_fry/3cook_cc_09.png"},    {"eggplant", "cook_cc_fry/3cook_cc_06.png"},
    {"carrot", "cook_cc_fry/3cook_cc_04.png"},  {"tomato", "cook_cc_fry/3cook_cc_05.png"},
};

// The keys match the record names in ChaoCai_cabinet, so each cabinet food has its steps; a food
// added there needs a row here too.
const std::map<std::string, std::vector<ActionStep>> CutFoodAction = {
    {"carrot", cutStepsOf("hlb")}, {"cuke", cutStepsOf("hg")},    {"eggplant", cutStepsOf("qz")},
    {"meat", cutStepsOf("rou")},   {"sausage", cutStepsOf("xc")}, {"tomato", cutStepsOf("xhs")},
};

// The places share x = 90 and climb by 75 from y = 75 to y = 375.
const std::vector<SushiFilling> sushifood = {
    {{"shrimp", "cook_rbll_sushi/5cook_rbll_25.png"}, {90, 75}},
    {{"meat", "cook_rbll_sushi/5cook_rbll_24.png"}, {90, 150}},
    {{"egg", "cook_rbll_sushi/5cook_rbll_23.png"}, {90, 225}},
    {{"CrabStick", "cook_rbll_sushi/5cook_rbll_22.png"}, {90, 300}},
    {{"cuke", "cook_rbll_sushi/5cook_rbll_21.png"}, {90, 375}},
};

// Keys are case-sensitive and repeat the filling names of sushifood, "CrabStick" included.
const std::map<std::string, std::string> sushifoodDrag = {
    {"shrimp", "cook_rbll_sushi/5cook_rbll_19.png"},
    {"meat", "cook_rbll_sushi/5cook_rbll_18.png"},
    {"egg", "cook_rbll_sushi/5cook_rbll_17.png"},
    {"CrabStick", "cook_rbll_sushi/5cook_rbll_16.png"},
    {"cuke", "cook_rbll_sushi/5cook_rbll_15.png"},
    {"rice", "cook_rbll_sushi/5cook_rbll_05.png"},
    {"nori", "cook_rbll_sushi/5cook_rbll_09.png"},
};

void playFixedSound(const std::string& path, bool loop) {
  // Goes to the audio directly, because zq::playSound would put a language folder in front of a
  // path that already names its own.
  zq::audio().playEffect(fixedSoundPath(path), loop);
}

void playFixedMusic(const std::string& path, bool loop) {
  zq::audio().playMusic(fixedSoundPath(path), loop);
}

}  // namespace CookConfig
