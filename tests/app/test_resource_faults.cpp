// One missing or damaged file of a kitchen gives one error line, naming the file by its path
// inside the resource tree with the reason, and nothing that only follows from it; entering
// the kitchen a second time, with the file unchanged, repeats nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/GameDriver.h"
#include "tests/support/HomeReturn.h"
#include "tests/support/SushiSteps.h"
#include "tests/support/TestPaths.h"

namespace fs = std::filesystem;

namespace {

using testsupport::GameDriver;
using testsupport::SushiSteps;

// Missing deletes the file. Garbage keeps its length but replaces each byte with the same letter.
// CutShort keeps the first half, rounded down: 1001 bytes become 500.
enum class Damage { Missing, Garbage, CutShort };

struct FaultCase {
  const char* what;  // the case's name
  // Must match the wording of the error line exactly, since the test builds the expected prefix
  // from this and the path.
  const char* kind;  // how the line names the kind of file
  const char* file;  // inside the resource tree
  Damage damage;
};

// GoogleTest requires parameter names to be unique and made of letters, digits and underscores.
// Rows may share `what` because the damage is appended: "sheet" with CutShort becomes
// "sheet_cut_short".
std::string caseName(const ::testing::TestParamInfo<FaultCase>& info) {
  std::string name = std::string(info.param.what) + "_" +
                     (info.param.damage == Damage::Missing   ? "missing"
                      : info.param.damage == Damage::Garbage ? "garbage"
                                                             : "cut_short");
  // The cast matters because isalnum is undefined for negative char values.
  for (char& c : name)
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

// Gives an empty string when the file can't be opened, which SetUp uses to catch a wrong path in
// the table.
std::string readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class ResourceFault : public ::testing::TestWithParam<FaultCase> {
 protected:
  // One copy of the placeholder tree for the suite; each case damages one file of it and puts
  // the file back afterwards.
  static void SetUpTestSuite() {
    // The process id keeps test processes running at the same time out of each other's tree.
    tree_ = new fs::path(fs::temp_directory_path() / ("snack_faults_" + std::to_string(getpid())));
    // A leftover tree must go first: without an overwrite option, fs::copy throws on files that
    // already exist.
    fs::remove_all(*tree_);
    fs::copy(testsupport::artRoot(), *tree_, fs::copy_options::recursive);
  }
  static void TearDownTestSuite() {
    fs::remove_all(*tree_);
    delete tree_;
    tree_ = nullptr;
  }
  void SetUp() override {
    // The bytes are read before the damage is done, because TearDown restores the file from good_
    // alone.
    target_ = *tree_ / GetParam().file;
    good_ = readBytes(target_);
    ASSERT_FALSE(good_.empty()) << target_;
    switch (GetParam().damage) {
      case Damage::Missing:
        fs::remove(target_);
        break;
      case Damage::Garbage:
        // The temporary stream closes at the end of the statement, so the damaged bytes are on
        // disk before the game starts.
        std::ofstream(target_, std::ios::binary | std::ios::trunc)
            << std::string(good_.size(), '\x5a');
        break;
      case Damage::CutShort:
        std::ofstream(target_, std::ios::binary | std::ios::trunc)
            << good_.substr(0, good_.size() / 2);
        break;
    }
  }
  // Opening for output also creates the file, so this one line serves the Missing case as well as
  // the overwritten ones.
  void TearDown() override { std::ofstream(target_, std::ios::binary | std::ios::trunc) << good_; }

  static fs::path* tree_;
  fs::path target_;
  std::string good_;
};

fs::path* ResourceFault::tree_ = nullptr;

// SetUp has already damaged the file when the driver is built. One driver lives through both
// kitchen visits, and the errors are counted only after the second, so a repeated line would make
// the count 2.
TEST_P(ResourceFault, OneLineNamesTheFileAndASecondEntryRepeatsNothing) {
  GameDriver::Options options;
  options.firstScene = "SelScene";
  options.artRoot = *tree_;
  GameDriver game(options);
  SushiSteps steps(game);
  ASSERT_TRUE(steps.enterFromStreet());
  game.advance(3);
  testsupport::pressHome(game, testsupport::HomeWay::HomeButton);
  ASSERT_TRUE(game.waitForScene("SelScene"));
  ASSERT_TRUE(steps.enterKitchen()) << "the second entry";
  game.advance(3);

  // For the sound rows this gives "error: sound music_en/cook_sy/sy_16.ogg: ", and the reason must
  // follow it.
  const std::string named = "error: " + std::string(GetParam().kind) + " " + GetParam().file + ": ";
  // Fatal on a wrong count, because the checks below index the first line.
  ASSERT_EQ(game.errorLines().size(), 1u) << ::testing::PrintToString(game.errorLines());
  EXPECT_TRUE(game.errorLines()[0].starts_with(named)) << game.errorLines()[0];
  EXPECT_GT(game.errorLines()[0].size(), named.size()) << "the line says what is wrong";
}

constexpr const char* kArmature =
    "phone_en_pic/cook_rbll_sushi/Bone/Game_cook_rbll_sst/Game_cook_rbll_sst.ExportJson";
// The mat's: the kitchen asks for its bones by name.
constexpr const char* kMatArmature =
    "phone_en_pic/cook_rbll_sushi/Bone/Game_cook_rbll_nmj/Game_cook_rbll_nmj.ExportJson";
// This sheet and its picture share a base name and sit beside the armature file, so damage to one
// of the three must not add a line for the others.
constexpr const char* kSheet =
    "phone_en_pic/cook_rbll_sushi/Bone/Game_cook_rbll_sst/Game_cook_rbll_sst0.plist";
constexpr const char* kSheetPicture =
    "phone_en_pic/cook_rbll_sushi/Bone/Game_cook_rbll_sst/Game_cook_rbll_sst0.png";
constexpr const char* kPicture = "phone_en_pic/cook_rbll_sushi/5cook_rbll_05.png";
constexpr const char* kSound = "music_en/cook_sy/sy_16.ogg";

// A new row needs a pair of `what` and damage not yet in the list, or the generated test names
// collide.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ResourceFault,
    ::testing::Values(
        FaultCase{"armature_file", "armature file", kArmature, Damage::Missing},
        FaultCase{"armature_file", "armature file", kArmature, Damage::Garbage},
        FaultCase{"armature_file", "armature file", kArmature, Damage::CutShort},
        FaultCase{"mat_armature_file", "armature file", kMatArmature, Damage::Missing},
        FaultCase{"mat_armature_file", "armature file", kMatArmature, Damage::Garbage},
        FaultCase{"sheet", "sprite sheet", kSheet, Damage::Missing},
        FaultCase{"sheet", "sprite sheet", kSheet, Damage::Garbage},
        FaultCase{"sheet", "sprite sheet", kSheet, Damage::CutShort},
        FaultCase{"sheet_picture", "picture", kSheetPicture, Damage::Missing},
        FaultCase{"sheet_picture", "picture", kSheetPicture, Damage::Garbage},
        FaultCase{"sheet_picture", "picture", kSheetPicture, Damage::CutShort},
        FaultCase{"picture", "picture", kPicture, Damage::Missing},
        FaultCase{"picture", "picture", kPicture, Damage::Garbage},
        FaultCase{"picture", "picture", kPicture, Damage::CutShort},
        FaultCase{"sound", "sound", kSound, Damage::Missing},
        FaultCase{"sound", "sound", kSound, Damage::Garbage},
        FaultCase{"sound", "sound", kSound, Damage::CutShort}),
    caseName);

}  // namespace
