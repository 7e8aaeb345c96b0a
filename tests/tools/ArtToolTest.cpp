// The art tool: the contract's own consistency, the placeholder generator and the checker.
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <set>
#include <sstream>

#include "engine/armature/Armature.h"
#include "engine/assets/FileUtils.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "tests/support/TestPaths.h"
#include "tools/art/Check.h"
#include "tools/art/ContactSheet.h"
#include "tools/art/Contract.h"
#include "tools/art/Generate.h"
#include "tools/art/Paint.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Ends in a slash, so it can be joined to a contract path as plain text as well as with the path
// operator.
const char* kPic = "phone_en_pic/";

// Uses EXPECT because a fatal ASSERT cannot stand in a function that returns a value. After a
// failed load the caller still gets a contract, possibly an empty one, and carries on with it.
art::Contract loadContract() {
  art::Contract contract;
  std::string error;
  EXPECT_TRUE(art::loadContractDir(art::defaultContractDir(), &contract, &error)) << error;
  return contract;
}

// The pointer leads into the caller's contract: it is good as long as that contract lives and its
// list is not changed. Null when no armature has the name.
const art::Armature* findArmature(const art::Contract& c, const std::string& name) {
  for (const art::Armature& a : c.armatures)
    if (a.name == name) return &a;
  return nullptr;
}

// Matches the full contract path, so callers put kPic in front; null when there is none.
const art::Picture* findPicture(const art::Contract& c, const std::string& path) {
  for (const art::Picture& p : c.pictures)
    if (p.path == path) return &p;
  return nullptr;
}

// Binary mode keeps the bytes exact for the byte-for-byte comparison. A file that cannot be opened
// reads as an empty string.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replaces the whole content, which lets tests swap a good file for rubbish.
void writeFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// Malformed JSON makes parse throw, which fails the calling test.
json readJson(const fs::path& path) { return json::parse(readFile(path)); }
void writeJson(const fs::path& path, const json& doc) { writeFile(path, doc.dump(1)); }

// The movement object named `movement` in an armature file.
json& movementIn(json& doc, const std::string& movement) {
  // Iterates by reference and returns a reference, so a caller's assignment changes `doc` itself.
  // Once a movement has been renamed, a second lookup under the old name ends in the throw below.
  for (json& m : doc["animation_data"][0]["mov_data"])
    if (m["name"] == movement) return m;
  throw std::runtime_error("no movement " + movement);
}

// A failed ASSERT here leaves this helper alone; the calling test goes on.
void savePicture(const fs::path& path, int w, int h) {
  art::SurfacePtr s = art::makeSurface(w, h);
  std::string error;
  ASSERT_TRUE(art::savePng(s.get(), path.string(), &error)) << error;
}

// The process id keeps test processes running side by side out of each other's directories. The
// path is only named here; callers clear and fill it.
fs::path scratchDir(const std::string& name) {
  return fs::temp_directory_path() / ("snack_art_" + std::to_string(getpid()) + "_" + name);
}

// An empty list gives "", so comparing the result with "" asserts that there are no problems and
// prints every line when there are some.
std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

}  // namespace

// ------------------------------------------------------------------------------------------
// The contract states what the game's geometry relies on.

TEST(ArtContract, GeometryTheGameRelies) {
  art::Contract c = loadContract();
  // Stops before the lookups below when the contract did not load.
  ASSERT_FALSE(c.pictures.empty());

  // Full backgrounds are 1387 x 640 design units, drawn at 0.75 of their pixels.
  for (const char* bg : {"loading/loading_1.png", "cook_zjm/cook_zjm_01.png",
                         "noodle/6cook_mt_01.png", "cook_rbll_sushi/5cook_rbll_26.png",
                         "dumpling/4cook_jz_01.png", "dumpling/4cook_jz_27.png"}) {
    const art::Picture* p = findPicture(c, kPic + std::string(bg));
    ASSERT_NE(p, nullptr) << bg;
    // A fixed size is what the checker holds a delivered picture to; a free-sized one may differ,
    // as the fault table further down shows.
    EXPECT_TRUE(p->fixedSize) << bg;
    // 1849 x 853 pixels give 1386.75 x 639.75 units, hence the tolerance of 1.
    EXPECT_NEAR(p->width * 0.75, 1387, 1) << bg;
    EXPECT_NEAR(p->height * 0.75, 640, 1) << bg;
  }

  // The street: its two halves are as high as the screen; their widths are the placeholder's,
  // and together they must leave more than the start offset of 350 to scroll on the
  // widest design screen and reach past the far plants at x = 2300.
  double street = (findPicture(c, std::string(kPic) + "cook_xzyx/2cook_xzyz_05_1.png")->width +
                   findPicture(c, std::string(kPic) + "cook_xzyx/2cook_xzyz_05_2.png")->width) *
                  0.75;
  EXPECT_GT(street - 1386, 350);
  // The stricter of the two bounds: 1386 + 350 is 1736, so a street longer than 2300 meets the
  // first one as well. Two checks tell which need is broken.
  EXPECT_GT(street, 2300);
  for (const char* half : {"cook_xzyx/2cook_xzyz_05_1.png", "cook_xzyx/2cook_xzyz_05_2.png"})
    EXPECT_NEAR(findPicture(c, std::string(kPic) + half)->height * 0.75, 640, 1) << half;

  // The sushi mat's box holds the fixed filling point: (-50, +10) from the mat node, which
  // shows the armature at 0.75.
  const art::Armature* mat = findArmature(c, "Game_cook_rbll_nmj");
  ASSERT_NE(mat, nullptr);
  const art::Bone* area = mat->findBone("cook_rbll_nmj");
  ASSERT_NE(area, nullptr);
  // Dividing by the scale turns the offset on the screen into the armature's own units: (-50, 10)
  // becomes about (-66.7, 13.3), the space in which the bone's box is given.
  double px = -50 / 0.75, py = 10 / 0.75;
  EXPECT_TRUE(px > area->left && px < area->left + area->width && py > area->bottom &&
              py < area->bottom + area->height);

  // Every movement the game waits for ends, and soon.
  for (const art::Armature& a : c.armatures)
    for (const art::Movement& m : a.movements) {
      if (!m.wait) continue;
      // A looping movement would never complete, and whoever waits for its end would wait for
      // good.
      EXPECT_FALSE(m.loop) << a.name << "/" << m.name;
      // Length in seconds at 60 frames a second: 90 frames at speed 1 just pass, and at speed 0.5
      // only 45 do.
      EXPECT_LE(m.frames / (60.0 * m.speed), 1.5) << a.name << "/" << m.name;
    }

  // Customers are played by index: their eight movements in file order.
  for (const char* code : {"wk", "cjl", "hl", "hz"}) {
    const art::Armature* a = findArmature(c, std::string("Game_cook_xzyx_gk_") + code);
    ASSERT_NE(a, nullptr) << code;
    // Fatal, because the loop below indexes eight movements.
    ASSERT_EQ(a->movements.size(), 8u) << code;
    // Index 0 must be "cook_xzyx_gk_wk01" for the first customer. A movement inserted or moved in
    // the contract would shift the indices and play the wrong one.
    for (size_t i = 0; i < 8; ++i)
      EXPECT_EQ(a->movements[i].name,
                "cook_xzyx_gk_" + std::string(code) + "0" + std::to_string(i + 1));
  }

  // Frame-event routing and the common armature need a test armature.
  const art::Armature* test = findArmature(c, "snack_test");
  ASSERT_NE(test, nullptr);
  bool hasEvent = false;
  // One event in any of the movements is enough.
  for (const art::Movement& m : test->movements) hasEvent = hasEvent || !m.events.empty();
  EXPECT_TRUE(hasEvent);
  for (const char* name : {"zjm_pc01", "zjm_pc02", "zjm_pc03"})
    EXPECT_TRUE(std::any_of(test->movements.begin(), test->movements.end(),
                            [&](const art::Movement& m) { return m.name == name; }))
        << name;
}

// Each text carries one fault and must be refused. Some sit right at a limit: ten cells of 49 need
// a width of 490, not 480, and the last frame of a 10-frame movement is 9, so an event at 10 is
// past the end.
TEST(ArtContract, RejectsMalformedEntries) {
  struct Case {
    const char* what;
    const char* text;
  } cases[] = {
      {"picture without size", R"({"pictures": [{"path": "a.png"}]})"},
      {"atlas whose size is not its cells",
       R"({"pictures": [{"path": "a.png", "size": [480, 75], "cells": [10, 49, 75]}]})"},
      {"bone with an undeclared parent",
       R"({"armatures": [{"file": "a/a.ExportJson", "name": "a", "sheets": ["a0.plist"],
           "bones": [{"name": "b", "parent": "nobody", "box": [0, 0, 10, 10]}], "movements": []}]})"},
      {"waited movement that loops",
       R"({"armatures": [{"file": "a/a.ExportJson", "name": "a", "sheets": ["a0.plist"],
           "bones": [{"name": "b", "box": [0, 0, 10, 10]}],
           "movements": [{"name": "m", "frames": 10, "loop": true, "wait": true}]}]})"},
      {"event past the end",
       R"({"armatures": [{"file": "a/a.ExportJson", "name": "a", "sheets": ["a0.plist"],
           "bones": [{"name": "b", "box": [0, 0, 10, 10]}],
           "movements": [{"name": "m", "frames": 10, "loop": false, "events": [{"frame": 10, "name": "e"}]}]}]})"},
      {"not JSON", "{"},
      {"empty caption", R"({"pictures": [{"path": "a.png", "size": [9, 9], "caption": ""}]})"},
      {"caption that is not text",
       R"({"pictures": [{"path": "a.png", "size": [9, 9], "caption": 7}]})"},
      {"caption longer than a label",
       R"({"pictures": [{"path": "a.png", "size": [9, 9], "caption": "a caption far too long to read at once"}]})"},
      {"caption with a line break",
       R"({"pictures": [{"path": "a.png", "size": [9, 9], "caption": "two\nlines"}]})"},
      {"colour without its hash",
       R"({"pictures": [{"path": "a.png", "size": [9, 9], "colour": "ff0000"}]})"},
      {"colour that is not hex",
       R"({"pictures": [{"path": "a.png", "size": [9, 9], "colour": "#ff00gg"}]})"},
      {"short colour", R"({"pictures": [{"path": "a.png", "size": [9, 9], "colour": "#f00"}]})"},
      {"unknown shape", R"({"pictures": [{"path": "a.png", "size": [9, 9], "shape": "star"}]})"},
      {"appear that is not true or false",
       R"({"armatures": [{"file": "a/a.ExportJson", "name": "a", "sheets": ["a0.plist"],
           "bones": [{"name": "b", "box": [0, 0, 10, 10]}],
           "movements": [{"name": "m", "frames": 10, "appear": 1}]}]})"},
      {"mirrored that is not true or false",
       R"({"pictures": [{"path": "a.png", "size": [9, 9], "mirrored": "yes"}]})"},
      {"bone caption with a tab",
       R"({"armatures": [{"file": "a/a.ExportJson", "name": "a", "sheets": ["a0.plist"],
           "bones": [{"name": "b", "box": [0, 0, 10, 10], "caption": "pan\thandle"}], "movements": []}]})"},
      {"empty movement caption",
       R"({"armatures": [{"file": "a/a.ExportJson", "name": "a", "sheets": ["a0.plist"],
           "bones": [{"name": "b", "box": [0, 0, 10, 10]}],
           "movements": [{"name": "m", "frames": 10, "loop": false, "caption": ""}]}]})"},
  };
  for (const Case& c : cases) {
    // Fresh for each case, so that nothing a former case left behind can pass for this one's
    // result.
    art::Contract contract;
    std::string error;
    EXPECT_FALSE(art::parseContract(c.text, "case.json", &contract, &error)) << c.what;
    // rfind with position 0 can match only at the start, so this tests that the message begins
    // with the file's name.
    EXPECT_EQ(error.rfind("case.json: ", 0), 0u) << c.what << ": " << error;
  }
}

// Takes a valid contract, replaces one number at a time and expects a refusal that names the entry
// and the member. Many values would look fine after a careless cast: 4294967306 is 2^32 + 10 and
// would wrap to 10, the very value it replaces. 2147483648 is one more than an int holds, and 8193
// and 2.5 are plain refusals for range and type.
TEST(ArtContract, ChecksTheRangeOfEveryNumberBeforeConvertingIt) {
  const json good = json::parse(R"({
    "pictures": [{"path": "a.png", "size": [480, 75]},
                 {"path": "digits.png", "size": [490, 75], "cells": [10, 49, 75]}],
    "armatures": [{"file": "a/a.ExportJson", "name": "a", "sheets": ["a0.plist"],
                   "bones": [{"name": "b", "box": [-10, 0, 20, 30], "z": 2}],
                   "movements": [{"name": "m", "frames": 10, "speed": 0.5, "loop": false,
                                  "events": [{"frame": 9, "name": "e"}]}]}],
    "particles": [{"path": "p.plist", "texture": "p.png", "duration": -1}],
    "sounds": [{"path": "s.ogg", "seconds": 0.5, "kind": "effect"}]})");
  {
    // The untouched document has to parse first; otherwise the refusals below would prove nothing
    // about the replaced value. It also shows accepted edge values: an event on frame 9 of 10, and
    // a duration of -1.
    art::Contract contract;
    std::string error;
    ASSERT_TRUE(art::parseContract(good.dump(), "good.json", &contract, &error)) << error;
    EXPECT_EQ(contract.pictures[1].cells, 10);
    EXPECT_EQ(contract.armatures[0].bones[0].z, 2);
    EXPECT_EQ(contract.armatures[0].movements[0].events[0].frame, 9);
    EXPECT_FLOAT_EQ(contract.particles[0].duration, -1);
  }
  // `pointer` is a JSON pointer into the valid document, where numbers are list indices:
  // /pictures/1/cells/0 is the cell count of the second picture.
  struct Case {
    const char* pointer;
    json value;
    const char* named;  // what the reason names
  } cases[] = {
      {"/pictures/0/size/0", 1e100, "a.png: \"size\""},
      {"/pictures/0/size/0", 4294967297u, "a.png: \"size\""},  // 1 after a cast to int
      {"/pictures/0/size/1", -1e100, "a.png: \"size\""},
      {"/pictures/0/size/1", 8193, "a.png: \"size\""},
      {"/pictures/0/size/0", 2.5, "a.png: \"size\""},
      {"/pictures/0/size/0", "480", "a.png: \"size\""},
      {"/pictures/1/cells/0", 4294967306u, "digits.png: \"cells\""},
      {"/pictures/1/cells/1", 1e100, "digits.png: \"cells\""},
      {"/armatures/0/bones/0/box/0", 1e100, "a/b: \"box\""},
      {"/armatures/0/bones/0/box/3", 1e39, "a/b: \"box\""},  // beyond float
      {"/armatures/0/bones/0/z", 1e100, "a/b: \"z\""},
      {"/armatures/0/bones/0/z", 2147483648u, "a/b: \"z\""},
      {"/armatures/0/movements/0/frames", 4294967306u, "a/m: \"frames\""},
      {"/armatures/0/movements/0/frames", 1e100, "a/m: \"frames\""},
      {"/armatures/0/movements/0/speed", 1e300, "a/m: \"speed\""},
      {"/armatures/0/movements/0/events/0/frame", -1e100, "a/m: event \"frame\""},
      {"/armatures/0/movements/0/events/0/frame", 10, "a/m: event \"frame\""},
      {"/particles/0/duration", 1e300, "p.plist: \"duration\""},
      {"/sounds/0/seconds", 1e300, "s.ogg: \"seconds\""},
      {"/pictures/0/alpha", 0.01, "a.png: \"alpha\""},
      {"/pictures/0/alpha", 1.5, "a.png: \"alpha\""},
      {"/pictures/0/alpha", "0.5", "a.png: \"alpha\""},
      {"/armatures/0/bones/0/alpha", 0, "a/b: \"alpha\""},
  };
  for (const Case& c : cases) {
    json doc = good;
    // Assigning through a pointer adds a member that is not there yet, which is how the "alpha"
    // cases work: the valid document has none.
    doc[json::json_pointer(c.pointer)] = c.value;
    art::Contract contract;
    std::string error;
    EXPECT_FALSE(art::parseContract(doc.dump(), "case.json", &contract, &error))
        << c.pointer << " = " << c.value.dump();
    // The start of the message is compared, so the reason may go on after the member's name.
    EXPECT_EQ(error.rfind(std::string("case.json: ") + c.named, 0), 0u)
        << c.pointer << " = " << c.value.dump() << ": " << error;
  }
}

TEST(ArtContract, ReadsHowAPlaceholderLooks) {
  art::Contract contract;
  std::string error;
  ASSERT_TRUE(art::parseContract(R"({
    "pictures": [{"path": "plain.png", "size": [9, 9]},
                 {"path": "bowl.png", "size": [9, 9], "caption": "sauce: tomato",
                  "colour": "#C83214", "shape": "round", "alpha": 0.05},
                 {"path": "box.png", "size": [9, 9], "caption": "bear's head", "shape": "box"}],
    "armatures": [{"file": "a/a.ExportJson", "name": "a", "sheets": ["a0.plist"],
                   "bones": [{"name": "b", "box": [0, 0, 10, 10], "caption": "pan handle",
                              "colour": "#00ff7f", "alpha": 0.5}],
                   "movements": [{"name": "m", "frames": 10, "loop": false, "caption": "fold"},
                                 {"name": "n", "frames": 10, "loop": false}]}]})",
                                 "look.json", &contract, &error))
      << error;
  // A picture that says nothing of its look gets the defaults: no caption, no colour, not round,
  // fully opaque.
  const art::Look& plain = contract.pictures[0].look;
  EXPECT_TRUE(plain.caption.empty());
  EXPECT_FALSE(plain.hasColour);
  EXPECT_FALSE(plain.round);
  EXPECT_FLOAT_EQ(plain.alpha, 1);
  const art::Look& bowl = contract.pictures[1].look;
  EXPECT_EQ(bowl.caption, "sauce: tomato");
  EXPECT_TRUE(bowl.hasColour);
  // "#C83214" splits into C8, 32 and 14. It is written in capitals and the bone's colour below in
  // small letters, so both spellings are covered.
  EXPECT_EQ(bowl.red, 0xc8);
  EXPECT_EQ(bowl.green, 0x32);
  EXPECT_EQ(bowl.blue, 0x14);
  EXPECT_TRUE(bowl.round);
  EXPECT_FLOAT_EQ(bowl.alpha, 0.05f);
  // "box" is a valid shape and reads the same as giving none.
  EXPECT_FALSE(contract.pictures[2].look.round);
  const art::Bone& bone = contract.armatures[0].bones[0];
  EXPECT_EQ(bone.look.caption, "pan handle");
  EXPECT_EQ(bone.look.green, 0xff);
  EXPECT_FLOAT_EQ(bone.look.alpha, 0.5f);
  EXPECT_EQ(contract.armatures[0].movements[0].caption, "fold");
  // A missing caption is allowed and stays empty, whereas one given as "" is refused by the test
  // of malformed entries.
  EXPECT_EQ(contract.armatures[0].movements[1].caption, "");

  // The length counts characters, not bytes: 32 accented letters are a caption, 33 are not.
  std::string longest;
  // The letter takes two bytes in UTF-8, so 32 of them make 64 bytes; a limit counted in bytes
  // would refuse them.
  for (int i = 0; i < 32; ++i) longest += "\xc3\xa9";
  for (const auto& [caption, good] :
       std::vector<std::pair<std::string, bool>>{{longest, true}, {longest + "e", false}}) {
    art::Contract one;
    // The extra pair of braces around the picture makes a list of one object. Without it
    // "pictures" would itself be the object.
    json doc = {{"pictures", {{{"path", "a.png"}, {"size", {9, 9}}, {"caption", caption}}}}};
    EXPECT_EQ(art::parseContract(doc.dump(), "length.json", &one, &error), good) << error;
  }
}

// Every picture and every bone of the game's contract says what it is. (Digit atlases show
// their digits, not a caption.)
TEST(ArtContract, EveryPictureAndBoneHasACaption) {
  art::Contract c = loadContract();
  // Gathers the names before asserting, so that one run lists everything still to be captioned.
  std::vector<std::string> missing;
  for (const art::Picture& p : c.pictures)
    if (p.cells == 0 && p.look.caption.empty()) missing.push_back(p.path);
  for (const art::Armature& a : c.armatures)
    for (const art::Bone& b : a.bones)
      if (b.look.caption.empty()) missing.push_back(a.name + "/" + b.name);
  EXPECT_TRUE(missing.empty()) << missing.size() << " without a caption:\n" << joined(missing);
}

// ------------------------------------------------------------------------------------------
// A generated tree, shared by the tests below.

class ArtTree : public ::testing::Test {
 protected:
  // Runs once for the whole suite, so the tree is generated a single time. Tests may read it but
  // must not change it; one that needs damage works on copyTree's result.
  static void SetUpTestSuite() {
    contract_ = new art::Contract(loadContract());
    root_ = new fs::path(scratchDir("tree"));
    // Clears what an earlier process with the same id may have left, since stray files would upset
    // the comparisons of file counts.
    fs::remove_all(*root_);
    std::string error;
    ASSERT_TRUE(art::generateTree(*contract_, root_->string(), &error)) << error;
  }
  static void TearDownTestSuite() {
    // The files go first, as the path is needed to find them; then both objects made in
    // SetUpTestSuite are deleted.
    fs::remove_all(*root_);
    delete root_;
    delete contract_;
  }
  // Runs after each test, also when a fatal assertion ended it early, so registered directories do
  // not pile up.
  void TearDown() override {
    for (const fs::path& p : copies_) fs::remove_all(p);
  }

  // A fresh copy of the generated tree for one test to damage.
  fs::path copyTree(const std::string& name) {
    // The target is cleared before copying, because fs::copy without an overwrite option fails on
    // files that exist. The copy is registered for TearDown.
    fs::path to = scratchDir(name);
    fs::remove_all(to);
    fs::copy(*root_, to, fs::copy_options::recursive);
    copies_.push_back(to);
    return to;
  }

  // Static, because the suite's setup runs before any test object exists. `copies_` is a plain
  // member: each test gets a new fixture object and so its own list.
  static art::Contract* contract_;
  static fs::path* root_;
  std::vector<fs::path> copies_;
};

art::Contract* ArtTree::contract_ = nullptr;
fs::path* ArtTree::root_ = nullptr;

TEST_F(ArtTree, GeneratedTreeIsClean) {
  // The generator and the checker are held against each other: what one writes, the other must
  // accept without a single line.
  EXPECT_EQ(joined(art::checkTree(*contract_, root_->string())), "");
  // The build's own tree, when there is one, is clean too.
  std::string built = testsupport::artRoot();
  // The path is empty or the directory absent when the build has made no tree; then this part is
  // skipped.
  if (!built.empty() && fs::exists(built)) {
    EXPECT_EQ(joined(art::checkTree(*contract_, built)), "");
  }
}

TEST_F(ArtTree, GenerationIsByteIdentical) {
  fs::path again = scratchDir("again");
  fs::remove_all(again);
  // Not made by copyTree, so it has to be registered for removal by hand.
  copies_.push_back(again);
  std::string error;
  // One worker instead of many: the order of work must not change a byte.
  ASSERT_TRUE(art::generateTree(*contract_, again.string(), &error, nullptr, 1)) << error;
  // Keyed by the path relative to each root, so the two trees compare although they lie in
  // different places, and the order in which directories are listed does not matter.
  std::map<std::string, std::string> first, second;
  for (const auto& e : fs::recursive_directory_iterator(*root_))
    if (e.is_regular_file()) first[fs::relative(e.path(), *root_).string()] = readFile(e.path());
  for (const auto& e : fs::recursive_directory_iterator(again))
    if (e.is_regular_file()) second[fs::relative(e.path(), again).string()] = readFile(e.path());
  // Equal counts, together with the lookup of each path below, prove that both trees hold the same
  // files.
  ASSERT_EQ(first.size(), second.size());
  // Ties the tree to the contract's own list: a file too many or too few shows here even when both
  // runs agree.
  EXPECT_EQ(first.size(), contract_->allFiles().size());
  for (const auto& [path, bytes] : first) {
    ASSERT_TRUE(second.count(path)) << path;
    // Compared inside EXPECT_TRUE so that a failure prints the path and not the binary content.
    EXPECT_TRUE(bytes == second[path]) << path << " differs";
  }
}

// Damages three separate files in three ways and expects exactly three lines, so the checker
// neither misses a fault nor reports one twice.
TEST_F(ArtTree, ReportsExactlyTheDamageDone) {
  fs::path tree = copyTree("three");
  fs::remove(tree / kPic / "cook_zjm/cook_zjm_07.png");
  fs::path customer =
      tree / kPic / "cook_xzyx/bone/Game_cook_xzyx_gk_wk/Game_cook_xzyx_gk_wk.ExportJson";
  json doc = readJson(customer);
  // Renaming keeps the number of movements and their positions, so the one fault is the missing
  // name; the unknown new name brings no line of its own.
  movementIn(doc, "cook_xzyx_gk_wk05")["name"] = "cook_xzyx_gk_wk05_old";
  writeJson(customer, doc);
  fs::path pan = tree / kPic / "cook_cc_fry/bone/Game_cook_cc_gz/Game_cook_cc_gz.ExportJson";
  doc = readJson(pan);
  // "lp" is the loop flag, set here on a movement the contract marks as waited for.
  movementIn(doc, "cook_cc_gz02")["lp"] = true;
  writeJson(pan, doc);

  std::vector<std::string> problems = art::checkTree(*contract_, tree.string());
  ASSERT_EQ(problems.size(), 3u) << joined(problems);
  // Each text must occur in exactly one line, whatever the order of the lines. With the total
  // fixed at three above, there is no room for an unexpected line.
  for (const char* expected :
       {"cook_zjm/cook_zjm_07.png: missing",
        "movement Game_cook_xzyx_gk_wk/cook_xzyx_gk_wk05 missing",
        "movement Game_cook_cc_gz/cook_cc_gz02 loops, but the game waits for it to complete"})
    EXPECT_EQ(std::count_if(problems.begin(), problems.end(),
                            [&](const std::string& line) {
                              return line.find(expected) != std::string::npos;
                            }),
              1)
        << expected << "\n"
        << joined(problems);
}

TEST_F(ArtTree, ReportsEachKindOfFault) {
  const std::string pan =
      std::string(kPic) + "cook_cc_fry/bone/Game_cook_cc_gz/Game_cook_cc_gz.ExportJson";
  const std::string test = std::string(kPic) + "test/snack_test/snack_test.ExportJson";
  // Reads, changes and writes back one JSON file. Cases that use it capture it by reference, which
  // holds because the table lives in the same function.
  auto editJson = [](const fs::path& file, const std::function<void(json&)>& edit) {
    json doc = readJson(file);
    edit(doc);
    writeJson(file, doc);
  };
  // Each case damages its own copy of the tree and lists the lines the checker must give. An empty
  // list is a case too: the change is one the contract allows, so no line may appear.
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> damage;
    std::vector<std::string> expected;  // one substring per reported line, in order
  } cases[] = {
      {"missing sound",
       [](const fs::path& t) { fs::remove(t / "music_en/cook_yx/bg_1.ogg"); },
       {"music_en/cook_yx/bg_1.ogg: missing"}},
      {"sound that is not Ogg",
       [](const fs::path& t) { writeFile(t / "music_en/common/click1.ogg", "RIFF...."); },
       {"click1.ogg: does not decode"}},
      {"picture that does not decode",
       [](const fs::path& t) {
         // Starts with the true PNG signature and goes on with rubbish, so a look at the first
         // bytes is not enough: the picture has to be decoded.
         writeFile(t / kPic / "ui/cook_ui_06.png", "\x89PNG\r\n\x1a\n broken");
       },
       {"cook_ui_06.png: does not decode"}},
      {"background of the wrong size",
       [](const fs::path& t) { savePicture(t / kPic / "noodle/6cook_mt_01.png", 1136, 640); },
       {"6cook_mt_01.png: is 1136 x 640, expected 1849 x 853"}},
      {"free-sized picture of another size is fine",
       [](const fs::path& t) { savePicture(t / kPic / "noodle/6cook_mt_17.png", 64, 64); },
       {}},
      {"missing armature file",
       [pan](const fs::path& t) { fs::remove(t / pan); },
       {"Game_cook_cc_gz.ExportJson: missing"}},
      {"armature file that is not JSON",
       [pan](const fs::path& t) { writeFile(t / pan, "{\"armature_data\": ["); },
       {"is not JSON"}},
      {"missing bone",
       [&, pan](const fs::path& t) {
         editJson(t / pan, [](json& d) {
           // remove_if only moves the kept bones forward; erase then drops the tail. Other bones
           // and all tracks stay as they were.
           auto& bones = d["armature_data"][0]["bone_data"];
           bones.erase(std::remove_if(bones.begin(), bones.end(),
                                      [](const json& b) { return b["name"] == "cook_cc_sb_gz03"; }),
                       bones.end());
         });
       },
       {"has no bone cook_cc_sb_gz03"}},
      {"touch bone without a display",
       [&, pan](const fs::path& t) {
         editJson(t / pan, [](json& d) {
           // The bone itself stays, with an empty display list, so the fault differs from the
           // missing bone above.
           for (json& b : d["armature_data"][0]["bone_data"])
             if (b["name"] == "cook_cc_sb_gz03") b["display_data"] = json::array();
         });
       },
       {"bone cook_cc_sb_gz03 has no picture display"}},
      {"invented bone missing is fine",
       [&, pan](const fs::path& t) {
         // Renames the first bone in the file. The contract treats it as invented, meaning the
         // real art need not have it.
         editJson(t / pan,
                  [](json& d) { d["armature_data"][0]["bone_data"][0]["name"] = "renamed_pan"; });
       },
       {}},
      {"missing frame event",
       [&, test](const fs::path& t) {
         editJson(t / test, [](json& d) {
           // Strips the event from every key of every track. The movement carries two events, so
           // two lines are expected.
           for (json& track : movementIn(d, "snack_test_once")["mov_bone_data"])
             for (json& key : track["frame_data"]) key.erase("evt");
         });
       },
       {"snack_test_once has no frame event snack_test_hit",
        "snack_test_once has no frame event snack_test_land"}},
      {"movements out of file order",
       [&, pan](const fs::path& t) {
         editJson(t / pan, [](json& d) {
           // A swap of the first two misplaces both, giving two lines. They come in the contract's
           // order, so gz02, now at 1, is reported before gz03, now at 0.
           auto& movs = d["animation_data"][0]["mov_data"];
           std::swap(movs[0], movs[1]);
         });
       },
       {"cook_cc_gz02 is number 1 in the file, expected 0",
        "cook_cc_gz03 is number 0 in the file, expected 1"}},
      {"waited movement without its loop flag (the runtime then loops it)",
       [&, pan](const fs::path& t) {
         // The flag is removed, not set: a missing "lp" has to count as looping, as the case's
         // title says of the runtime.
         editJson(t / pan, [](json& d) { movementIn(d, "cook_cc_gz07").erase("lp"); });
       },
       {"cook_cc_gz07 loops"}},
      // Members of the wrong type or beyond an int are read as wrong, never converted.
      {"armature, bone and movement names that are not text",
       [&, pan, test](const fs::path& t) {
         editJson(t / pan, [](json& d) {
           // A number as a bone's name, a list as a movement's and 1e100 as an armature's. The
           // checker must treat each as a name that matches nothing, without throwing, and so
           // reports the wanted names as missing.
           for (json& b : d["armature_data"][0]["bone_data"])
             if (b["name"] == "cook_cc_sb_gz03") b["name"] = 3;
           movementIn(d, "cook_cc_gz02")["name"] = json::array();
         });
         editJson(t / test, [](json& d) { d["armature_data"][0]["name"] = 1e100; });
       },
       {"has no bone cook_cc_sb_gz03", "cook_cc_gz02 missing", "has no armature snack_test"}},
      {"waited movement whose length is beyond an int",
       [&, pan](const fs::path& t) {
         // Far beyond an int, so the length counts as absent.
         editJson(t / pan, [](json& d) { movementIn(d, "cook_cc_gz02")["dr"] = 1e100; });
       },
       {"cook_cc_gz02 has no length"}},
      {"frame events at a frame beyond an int",
       [&, test](const fs::path& t) {
         editJson(t / test, [](json& d) {
           // Moves just the keys that carry an event to frame 2^32, which a 32-bit cast would wrap
           // to 0. Both events must then count as missing.
           for (json& track : movementIn(d, "snack_test_once")["mov_bone_data"])
             for (json& key : track["frame_data"])
               if (key.contains("evt")) key["fi"] = 4294967296.0;
         });
       },
       {"snack_test_once has no frame event snack_test_hit",
        "snack_test_once has no frame event snack_test_land"}},
      {"touch bone whose display type is beyond an int",
       [&, pan](const fs::path& t) {
         // The displays are still listed, but none has a type that can be read as a picture, so
         // the line is the same as for an empty list.
         editJson(t / pan, [](json& d) {
           for (json& b : d["armature_data"][0]["bone_data"])
             if (b["name"] == "cook_cc_sb_gz03")
               for (json& display : b["display_data"]) display["displayType"] = -1e100;
         });
       },
       {"bone cook_cc_sb_gz03 has no picture display"}},
      {"missing sheet texture",
       [](const fs::path& t) {
         // The sheet's plist stays and only its picture goes, so one line is expected.
         fs::remove(t / kPic / "cook_cc_fry/bone/Game_cook_cc_gz/Game_cook_cc_gz0.png");
       },
       {"Game_cook_cc_gz0.png: missing"}},
      {"missing particle texture",
       [](const fs::path& t) { fs::remove(t / kPic / "particles/correct01.png"); },
       {"correct01.plist: names the texture correct01.png, which is missing"}},
      {"particle file that is not a property list",
       [](const fs::path& t) { writeFile(t / kPic / "particles/wonderful02.plist", "nonsense"); },
       {"wonderful02.plist: is not a property list"}},
  };
  // Numbers the copies fault0, fault1 and so on, giving each case a directory of its own.
  int n = 0;
  for (const Case& c : cases) {
    // A new copy for each case keeps the damage from adding up. The copies stay until TearDown.
    fs::path tree = copyTree("fault" + std::to_string(n++));
    c.damage(tree);
    std::vector<std::string> problems = art::checkTree(*contract_, tree.string());
    // Fatal, because the loop below indexes `expected` by the problems found. A wrong count
    // therefore also ends the cases that follow.
    ASSERT_EQ(problems.size(), c.expected.size()) << c.what << "\n" << joined(problems);
    // Line i must contain text i: the order of the checker's report is part of what is tested.
    for (size_t i = 0; i < problems.size(); ++i)
      EXPECT_NE(problems[i].find(c.expected[i]), std::string::npos)
          << c.what << ": " << problems[i];
  }
}

// Works on a contract of its own with a single atlas of ten cells, 49 wide: 490 pixels. After a
// clean check the picture is replaced by one 480 wide, and the report must speak of cells, not
// just of a size.
TEST_F(ArtTree, DigitAtlasCells) {
  art::Contract small;
  std::string error;
  ASSERT_TRUE(art::parseContract(
      R"({"pictures": [{"path": "phone_en_pic/tips/digits.png", "size": [490, 75], "fixed": true, "cells": [10, 49, 75]}]})",
      "atlas.json", &small, &error))
      << error;
  fs::path tree = scratchDir("atlas");
  // Registered before it is generated, so a failed generation is cleaned up as well.
  copies_.push_back(tree);
  ASSERT_TRUE(art::generateTree(small, tree.string(), &error)) << error;
  EXPECT_EQ(joined(art::checkTree(small, tree.string())), "");
  savePicture(tree / "phone_en_pic/tips/digits.png", 480, 75);
  std::vector<std::string> problems = art::checkTree(small, tree.string());
  ASSERT_EQ(problems.size(), 1u) << joined(problems);
  EXPECT_NE(problems[0].find("is 480 x 75, expected 10 cells of 49 x 75"), std::string::npos)
      << problems[0];
}

// The armature files carry the contract: loop flags, lengths, events, and motion in every movement.
TEST_F(ArtTree, ArmaturesCarryTheContract) {
  for (const art::Armature& a : contract_->armatures) {
    json doc = readJson(*root_ / a.file);
    ASSERT_EQ(doc["armature_data"][0]["name"], a.name);
    // Every display names a frame of the armature's sheet.
    std::set<std::string> frames;
    // Gathers the frame names of all the armature's sheets first, so a display may refer to any of
    // them.
    for (const std::string& sheet : a.sheets) {
      pugi::xml_document plist;
      ASSERT_TRUE(plist.load_file((*root_ / a.folder() / sheet).c_str())) << sheet;
      // The first dict within the top one holds the frames; its keys are the frame names.
      pugi::xml_node dict = plist.child("plist").child("dict").child("dict");
      for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key"))
        frames.insert(key.text().get());
    }
    for (const json& bone : doc["armature_data"][0]["bone_data"])
      for (const json& display : bone["display_data"])
        EXPECT_TRUE(frames.count(display["name"].get<std::string>()))
            << a.name << " " << display["name"];

    const json& movs = doc["animation_data"][0]["mov_data"];
    // Fatal, because the loop below pairs movement i of the file with movement i of the contract.
    ASSERT_EQ(movs.size(), a.movements.size()) << a.name;
    // One entry for each different set of fields that move. Movements moving the same fields fall
    // together, so the final count says how varied they are. It must equal the number of movements
    // up to 4: three movements need three recipes, eight need exactly four.
    std::set<std::set<std::string>> recipes;
    for (size_t i = 0; i < a.movements.size(); ++i) {
      const art::Movement& want = a.movements[i];
      const json& m = movs[i];
      EXPECT_EQ(m["name"], want.name);
      EXPECT_EQ(m["lp"], want.loop) << want.name;
      EXPECT_EQ(m["dr"], want.frames) << want.name;
      EXPECT_EQ(m["mov_bone_data"].size(), a.bones.size())
          << want.name << ": a bone without a track is hidden";
      // The movement visibly moves: some key of some bone differs from the rest pose.
      std::set<std::string> recipe;
      for (const json& track : m["mov_bone_data"])
        for (const json& key : track["frame_data"]) {
          // Frames count from 0, so a movement of 20 frames has its last possible key at 19.
          EXPECT_LT(key["fi"].get<int>(), want.frames) << want.name;
          for (const char* field : {"x", "y", "kX", "cX", "cY"}) {
            // The scales, whose names begin with c, rest at 1; position and skew rest at 0. A key
            // at x = 0 and cX = 1 therefore does not count as motion.
            double rest = std::string(field)[0] == 'c' ? 1.0 : 0.0;
            if (std::fabs(key[field].get<double>() - rest) > 1e-6) recipe.insert(field);
          }
        }
      EXPECT_FALSE(recipe.empty()) << a.name << "/" << want.name << " does not move";
      recipes.insert(recipe);
      for (const art::FrameEvent& e : want.events) {
        // Bone, event name and frame must agree in one and the same key. `value` supplies "" for
        // keys without an event, where indexing a const object would need the member to exist.
        bool found = false;
        for (const json& track : m["mov_bone_data"])
          for (const json& key : track["frame_data"])
            found = found || (track["name"] == e.bone && key.value("evt", "") == e.name &&
                              key["fi"] == e.frame);
        EXPECT_TRUE(found) << want.name << " event " << e.name;
      }
    }
    // Movements of one armature move in different ways.
    EXPECT_EQ(recipes.size(), std::min<size_t>(a.movements.size(), 4)) << a.name;
  }
}

TEST_F(ArtTree, SoundsHaveTheirLengths) {
  for (const art::Sound& s : contract_->sounds) {
    OggVorbis_File file;
    // Opening returns 0 on success and reads the headers, so this also shows that the file is Ogg
    // Vorbis.
    ASSERT_EQ(ov_fopen((*root_ / s.path).c_str(), &file), 0) << s.path;
    // Minus one asks for the total over the whole file, in seconds.
    EXPECT_NEAR(ov_time_total(&file, -1), s.seconds, 0.02) << s.path;
    EXPECT_EQ(ov_info(&file, -1)->channels, 1) << s.path;
    // Releases the decoder and closes the file ov_fopen opened.
    ov_clear(&file);
  }
}

// Pages of labelled thumbnails of every picture, for people to look at (under out/).
TEST_F(ArtTree, ContactSheets) {
  // Not a scratch directory: it is left in place after the test so that the sheets can be viewed.
  fs::path out = testsupport::outDir();
  fs::create_directories(out);
  // Removes the sheets of former runs, since a run with fewer pages would leave old ones among the
  // new. Files with other names stay.
  for (const auto& e : fs::directory_iterator(out))
    if (e.path().filename().string().rfind("contact-sheet-", 0) == 0) fs::remove(e.path());
  art::ContactSheetReport report;
  std::string error;
  ASSERT_TRUE(art::writeContactSheets(*contract_, root_->string(), out.string(), &report, &error))
      << error;
  EXPECT_EQ(report.thumbnails, static_cast<int>(contract_->pictures.size()));
  // Division by 56 pictures a page, rounded up: 56 pictures give 111 / 56 = 1 page, 57 give 112 /
  // 56 = 2.
  EXPECT_EQ(report.pages, static_cast<int>((contract_->pictures.size() + 55) / 56));
  for (int page = 1; page <= report.pages; ++page) {
    char name[64];
    std::snprintf(name, sizeof name, "contact-sheet-%02d.png", page);
    // Loading each page back shows that it was written whole, not merely that a file has the name.
    SDL_Surface* s = IMG_Load((out / name).c_str());
    ASSERT_NE(s, nullptr) << name;
    EXPECT_EQ(s->w, art::kContactPageWidth);
    EXPECT_EQ(s->h, art::kContactPageHeight);
    SDL_FreeSurface(s);
  }
}

// ------------------------------------------------------------------------------------------
// What the placeholders show: captions, colours, shapes, opacity and movement displays.

namespace {

struct Pixel {
  int r = 0, g = 0, b = 0, a = 0;
  // The weights add up to 10000, so white gives 255 and black 0. Pure blue comes out at 18: a
  // strong colour can still count as dark.
  int luminance() const { return (2126 * r + 7152 * g + 722 * b) / 10000; }
};

// Converted so that the bytes in memory run red, green, blue, alpha on any machine, as pixelAt
// reads them. The result holds null when loading or converting fails, so callers test it before
// use.
art::SurfacePtr loadRgba(const fs::path& path) {
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) return art::SurfacePtr(nullptr, SDL_FreeSurface);
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  return art::SurfacePtr(rgba, SDL_FreeSurface);
}

Pixel pixelAt(const SDL_Surface* s, int x, int y) {
  // Steps by pitch and not by width * 4, because rows may be padded. Nothing checks the bounds: x
  // and y must lie in the picture.
  const auto* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
  return {p[0], p[1], p[2], p[3]};
}

// Ink: an opaque pixel whose colour is far from the fill's.
bool isInk(const Pixel& p, const Pixel& fill) {
  // The three channel differences are added up. Dark grey (30, 30, 30) on a fill of (244, 244,
  // 240) differs by 638 and is ink, while a faint rim below 150 is not.
  return p.a > 0 && std::abs(p.r - fill.r) + std::abs(p.g - fill.g) + std::abs(p.b - fill.b) > 150;
}

// Runs of rows of `area` that hold ink, top to bottom, as [first, last] rows.
std::vector<std::pair<int, int>> inkBands(const SDL_Surface* s, const Pixel& fill,
                                          const SDL_Rect& area) {
  // Ink in rows 10, 11, 12 and 20 gives the bands [10, 12] and [20, 20]. A single row without ink
  // splits a band, which is how a caption is told from the line beneath it.
  std::vector<std::pair<int, int>> bands;
  for (int y = area.y; y < area.y + area.h; ++y) {
    bool ink = false;
    // Stops at the first ink pixel of the row, since one is enough.
    for (int x = area.x; x < area.x + area.w && !ink; ++x) ink = isInk(pixelAt(s, x, y), fill);
    if (!ink) continue;
    if (!bands.empty() && bands.back().second == y - 1)
      bands.back().second = y;
    else
      bands.push_back({y, y});
  }
  return bands;
}

// Both ends are part of the band, hence the 1: rows 10 to 12 are three high.
int bandHeight(const std::pair<int, int>& band) { return band.second - band.first + 1; }

// A small tree generated from `text` (a contract file), removed when the test ends.
class PaintedTree : public ::testing::Test {
 protected:
  // Must come first in a test, as it fills `contract` and `root` for the other helpers. It also
  // runs the checker, so each small contract shows that its tree is clean. A fatal failure leaves
  // this helper, not the test.
  void generate(const std::string& text) {
    std::string error;
    ASSERT_TRUE(art::parseContract(text, "painted.json", &contract, &error)) << error;
    // The running test's name goes into the directory, so tests of this fixture do not share one.
    root = scratchDir(std::string("painted_") +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    ASSERT_TRUE(art::generateTree(contract, root.string(), &error)) << error;
    EXPECT_EQ(joined(art::checkTree(contract, root.string())), "");
  }
  void TearDown() override { fs::remove_all(root); }
  // Looks in the one folder these contracts put their pictures in. A failed load is recorded here
  // and returns null, so callers still need an ASSERT before they read pixels.
  art::SurfacePtr picture(const std::string& name) {
    art::SurfacePtr s = loadRgba(root / "phone_en_pic/t" / name);
    EXPECT_TRUE(s) << name;
    return s;
  }
  // The generated tree read by the engine's own armature runtime.
  struct Runtime {
    explicit Runtime(const fs::path& root) { files.setResourceRoot(root.string()); }
    // The order matters: each later member takes references to earlier ones, so they are built
    // from top to bottom and destroyed the other way round.
    engine::FileUtils files;
    engine::TextureCache textures{files};
    engine::SpriteFrameCache frames{textures, files};
    engine::ArmatureDataManager registry{frames, files};
  };
  // The armature `name` of the generated armature file `file`, built by the engine (null when
  // the file does not read).
  engine::ArmaturePtr engineArmature(const std::string& file, const std::string& name) {
    // Kept in the fixture so that it outlives the armature a test holds, and so that the test can
    // reach the same frame cache. A further call replaces it, and references into the old one go
    // with it.
    runtime = std::make_unique<Runtime>(root);
    if (!runtime->registry.addArmatureFileInfo(file)) return nullptr;
    return engine::Armature::create(name, runtime->registry);
  }
  art::Contract contract;
  fs::path root;
  std::unique_ptr<Runtime> runtime;
};

}  // namespace

TEST_F(PaintedTree, CaptionLargeWithTheFileNameSmallBeneath) {
  // Five cases in one tree: a light and a dark given colour, a background without a colour, a
  // picture without a caption, and one of 24 x 24, too small for the measurements below.
  generate(R"({"pictures": [
    {"path": "phone_en_pic/t/bread.png", "size": [600, 300], "caption": "bread", "colour": "#f4f4f0"},
    {"path": "phone_en_pic/t/seaweed.png", "size": [600, 300], "caption": "seaweed", "colour": "#1e4620"},
    {"path": "phone_en_pic/t/street.png", "size": [1849, 853], "caption": "street background"},
    {"path": "phone_en_pic/t/plain.png", "size": [600, 300]},
    {"path": "phone_en_pic/t/dot.png", "size": [24, 24], "caption": "dot"}]})");
  struct Case {
    const char* name;
    int fill;  // 1: light, -1: dark, 0: either (a colour from the caption)
  } cases[] = {{"bread.png", 1}, {"seaweed.png", -1}, {"street.png", 0}};
  for (const Case& c : cases) {
    art::SurfacePtr s = picture(c.name);
    ASSERT_TRUE(s);
    const int w = s->w, h = s->h;
    // Sampled in the middle column a twentieth of the way down, above the caption: row 15 of 300,
    // row 42 of 853.
    Pixel fill = pixelAt(s.get(), w / 2, h / 20);
    // Leaves out 8 pixels on each side, so that whatever is drawn along the edge is not taken for
    // text.
    auto bands = inkBands(s.get(), fill, SDL_Rect{8, 8, w - 16, h - 16});
    ASSERT_EQ(bands.size(), 2u) << c.name << ": a caption and a name line";
    const auto& caption = bands[0];
    const auto& name = bands[1];
    // The caption is large, centred and a heading at most; the name is a small line beneath.
    EXPECT_GE(bandHeight(caption), h / 8) << c.name;
    // A picture 300 high allows a caption of 37 to 150 rows; the street, 853 high, allows 106 to
    // 170.
    EXPECT_LE(bandHeight(caption), h > 600 ? h / 5 : h / 2) << c.name;
    EXPECT_LT(caption.first, h / 2) << c.name;
    EXPECT_GT(caption.second, h / 3) << c.name;
    EXPECT_GE(bandHeight(caption), 2 * bandHeight(name)) << c.name;
    EXPECT_GE(bandHeight(name), 7) << c.name << ": the name still reads";
    // The ink stands out from the fill: dark on light, light on dark.
    int darkest = 255, lightest = 0;
    for (int y = caption.first; y <= caption.second; ++y)
      for (int x = 0; x < w; ++x) {
        Pixel p = pixelAt(s.get(), x, y);
        if (!isInk(p, fill)) continue;
        // The extremes are compared, not an average: the smoothed edges of letters lie between ink
        // and fill and would blur the result.
        darkest = std::min(darkest, p.luminance());
        lightest = std::max(lightest, p.luminance());
      }
    bool light = fill.luminance() > 128;
    if (light) {
      EXPECT_LT(darkest, 60) << c.name;
    } else {
      EXPECT_GT(lightest, 200) << c.name;
    }
    // Where the contract gives the colour, its brightness is known and checked; for the street
    // either will do.
    if (c.fill != 0) {
      EXPECT_EQ(light, c.fill > 0) << c.name;
    }
  }
  // Without a caption the file name stands alone, as before.
  art::SurfacePtr plain = picture("plain.png");
  ASSERT_TRUE(plain);
  Pixel fill = pixelAt(plain.get(), 300, 15);
  // The same 8-pixel margin as above, 600 - 16 by 300 - 16. One band means the name line alone.
  EXPECT_EQ(inkBands(plain.get(), fill, SDL_Rect{8, 8, 584, 284}).size(), 1u);
  // Only has to be painted and to load again: no text is measured at this size.
  ASSERT_TRUE(picture("dot.png"));
}

TEST_F(PaintedTree, ColoursShapesAndOpacity) {
  generate(R"({"pictures": [
    {"path": "phone_en_pic/t/plate.png", "size": [300, 200], "caption": "plate", "shape": "round"},
    {"path": "phone_en_pic/t/water.png", "size": [400, 200], "caption": "water", "colour": "#3080ff", "alpha": 0.3},
    {"path": "phone_en_pic/t/oil_a.png", "size": [200, 100], "caption": "oil"},
    {"path": "phone_en_pic/t/oil_b.png", "size": [300, 150], "caption": "oil"},
    {"path": "phone_en_pic/t/pepper.png", "size": [200, 100], "caption": "pepper"},
    {"path": "phone_en_pic/t/flour.png", "size": [200, 100], "caption": "flour"},
    {"path": "phone_en_pic/t/flipped/flour.png", "size": [200, 100], "caption": "flour", "mirrored": true}]})");
  // Round: transparent outside the ellipse, opaque inside it.
  art::SurfacePtr plate = picture("plate.png");
  ASSERT_TRUE(plate);
  // The ellipse has its centre at (150, 100) and half-axes of 150 and 100. At (30, 20) both
  // offsets are 0.8 of the half-axis, and 0.64 + 0.64 = 1.28 is over 1: outside, though well away
  // from the corner.
  for (auto [x, y] : {std::pair{0, 0}, {299, 0}, {0, 199}, {299, 199}, {30, 20}, {270, 180}})
    EXPECT_EQ(pixelAt(plate.get(), x, y).a, 0) << x << "," << y;
  // Here one offset is 0.8 and the other 0, which gives 0.64: inside.
  for (auto [x, y] : {std::pair{150, 20}, {30, 100}, {270, 100}, {150, 180}})
    EXPECT_EQ(pixelAt(plate.get(), x, y).a, 255) << x << "," << y;

  // See-through fill, opaque caption.
  art::SurfacePtr water = picture("water.png");
  ASSERT_TRUE(water);
  Pixel fill = pixelAt(water.get(), 200, 20);
  // 0.3 of 255 is 76.5, and the tolerance takes up the rounding.
  EXPECT_NEAR(fill.a, 0.3 * 255, 2);
  EXPECT_NEAR(fill.b, 0xff, 2);
  int opaqueInk = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 400; ++x) {
      Pixel p = pixelAt(water.get(), x, y);
      // isInk accepts any opacity above 0, so full opacity is tested separately.
      if (isInk(p, fill) && p.a == 255) ++opaqueInk;
    }
  EXPECT_GT(opaqueInk, 200) << "the caption is drawn opaque over the see-through fill";

  // The same caption gives the same colour; another caption another.
  Pixel a = pixelAt(picture("oil_a.png").get(), 100, 8);
  // The two pictures differ in size as well, so the colour must come from the caption and not from
  // the dimensions. The sample is copied out before the temporary surface is freed.
  Pixel b = pixelAt(picture("oil_b.png").get(), 150, 8);
  Pixel pepper = pixelAt(picture("pepper.png").get(), 100, 8);
  EXPECT_EQ(std::tie(a.r, a.g, a.b), std::tie(b.r, b.g, b.b));
  // Over 60 in the three channels together, so that the colours can be told apart by eye.
  EXPECT_GT(std::abs(a.r - pepper.r) + std::abs(a.g - pepper.g) + std::abs(a.b - pepper.b), 60);

  // A picture the game flips is painted as the plain one turned left to right.
  art::SurfacePtr flour = picture("flour.png"), flipped = picture("flipped/flour.png");
  ASSERT_TRUE(flour && flipped);
  // `differ` compares column x with column 199 - x of the flipped picture, `unturned` with the
  // same column. The second count is needed because a picture symmetrical from left to right would
  // pass the first without having been turned.
  int differ = 0, unturned = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x) {
      Pixel p = pixelAt(flour.get(), x, y), q = pixelAt(flipped.get(), 199 - x, y);
      Pixel same = pixelAt(flipped.get(), x, y);
      if (std::tie(p.r, p.g, p.b, p.a) != std::tie(q.r, q.g, q.b, q.a)) ++differ;
      if (std::tie(p.r, p.g, p.b, p.a) != std::tie(same.r, same.g, same.b, same.a)) ++unturned;
    }
  EXPECT_EQ(differ, 0);
  EXPECT_GT(unturned, 100) << "the words are turned";
}

TEST(ArtMovements, TheBoneThatShowsTheMovement) {
  // Makes a square bone, so its width alone decides which of two is larger.
  auto bone = [](const char* name, float w, bool read, bool extra) {
    art::Bone b;
    b.name = name;
    b.width = w;
    b.height = w;
    b.read = read;
    b.extra = extra;
    return b;
  };
  // The cases go down the order of preference, each dropping the kind that won before it. In the
  // skin case the largest bone loses although no other rule speaks against it.
  struct Case {
    const char* what;
    std::vector<art::Bone> bones;
    const char* expected;  // "" for none
  } cases[] = {
      {"an invented bone first",
       {bone("big", 300, true, false), bone("mid", 200, false, false),
        bone("small", 50, false, true)},
       "small"},
      {"then one whose box the game does not read",
       {bone("big", 300, true, false), bone("mid", 200, false, false)},
       "mid"},
      {"then the largest", {bone("small", 30, true, false), bone("big", 300, true, false)}, "big"},
      {"never one whose skin the game swaps",
       {bone("skin", 300, false, true), bone("small", 30, false, false)},
       "small"},
      {"none when every bone is a skin", {bone("skin", 300, false, true)}, ""},
  };
  for (const Case& c : cases) {
    art::Contract contract;
    art::Picture skin;
    // The file is named like the bone "skin", which marks that bone as one whose picture is
    // swapped. Every case has this picture, but it matters only where a bone bears the name.
    skin.path = "phone_en_pic/t/skins/skin.png";
    contract.pictures.push_back(skin);
    art::Armature a;
    a.name = "Game_t";
    a.bones = c.bones;
    art::Movement m;
    m.name = "t01";
    m.frames = 10;
    a.movements.push_back(m);
    const art::Bone* shows = art::movementBone(contract, a);
    // No bone at all is compared as an empty name, which keeps that case in the same table.
    EXPECT_EQ(shows ? shows->name : "", c.expected) << c.what;
    // The same bones without movements must give null, whatever the preference said.
    a.movements.clear();
    EXPECT_EQ(art::movementBone(contract, a), nullptr) << c.what << ": no movement to show";
  }
}

// The armature's name is cut off the front, with or without its "Game_" part. A number left over
// becomes "move" and loses its leading zero: gz02 gives "move 2". Other text keeps its words, with
// underscores as spaces. Where the cut would leave nothing, or the name does not match, the whole
// name is used, and a caption from the contract goes before all of these.
TEST(ArtMovements, CaptionsFromNames) {
  struct Case {
    const char* armature;
    const char* movement;
    const char* caption;
    const char* expected;
  } cases[] = {
      {"Game_cook_cc_gz", "cook_cc_gz02", "", "move 2"},
      {"Game_cook_xzyx_gk_wk", "cook_xzyx_gk_wk10", "", "move 10"},
      {"snack_test", "snack_test_idle", "", "idle"},
      {"snack_test", "zjm_pc01", "", "zjm pc01"},
      {"Game_cook_jz_bjz", "cook_jz_bjz", "", "cook jz bjz"},
      {"game1_3_3mouse", "game1_3_3mouse_run", "", "run"},
      {"Game_cook_jz_bjz", "cook_jz_bjz02", "fold", "fold"},
  };
  for (const Case& c : cases) {
    art::Armature a;
    a.name = c.armature;
    art::Movement m;
    m.name = c.movement;
    m.caption = c.caption;
    EXPECT_EQ(art::movementCaption(a, m), c.expected) << c.movement;
  }
}

// A movement that makes its bones appear grows them in from nothing; when it is the first
// movement, they are not there before anything plays (the pot's water before it is poured).
TEST_F(PaintedTree, AnAppearingMovementGrowsItsBonesInFromNothing) {
  const std::string file = "phone_en_pic/t/Game_t_pot/Game_t_pot.ExportJson";
  // The raw text is broken off to insert `file`, so that the contract, the JSON read below and the
  // engine's loader use one path.
  generate(R"({"armatures": [{"file": ")" + file + R"(", "name": "Game_t_pot",
    "sheets": ["Game_t_pot0.plist"],
    "bones": [{"name": "t_pot_rim", "box": [-120, 80, 240, 30], "caption": "rim"},
              {"name": "t_pot_water", "box": [-100, 0, 200, 100], "caption": "water", "alpha": 0.5}],
    "movements": [{"name": "t_pot01", "frames": 21, "loop": false, "moves": ["t_pot_water"], "appear": true},
                  {"name": "t_pot02", "frames": 20, "loop": true, "moves": ["t_pot_water"]}]}]})");
  json doc = readJson(root / file);
  // The tracks of the first movement, the appearing one. It refers into `doc`, which must stay
  // alive.
  const json& pour = doc["animation_data"][0]["mov_data"][0]["mov_bone_data"];
  for (const json& track : pour) {
    const json& keys = track["frame_data"];
    if (track["name"] == "t_pot_rim") {
      // A bone the movement does not name has no colour keys, so its opacity is left alone.
      for (const json& key : keys) EXPECT_FALSE(key.contains("color")) << "the rim is there";
      continue;
    }
    ASSERT_GE(keys.size(), 2u);
    // Begins with opacity 0 at 0.3 of its size and ends with 255 at full size. The ending must be
    // exact, or the bone would stay faint or small afterwards.
    EXPECT_EQ(keys.front()["color"]["a"], 0);
    EXPECT_NEAR(keys.front()["cX"].get<double>(), 0.3, 1e-6);
    EXPECT_EQ(keys.back()["color"]["a"], 255) << "whole at the end";
    EXPECT_NEAR(keys.back()["cX"].get<double>(), 1.0, 1e-6);
  }

  engine::ArmaturePtr pot = engineArmature(file, "Game_t_pot");
  ASSERT_TRUE(pot);
  engine::ArmatureBone* water = pot->bone("t_pot_water");
  ASSERT_TRUE(water);
  // Read before anything is played: the armature as created must already follow the first
  // movement's hidden start.
  EXPECT_EQ(water->displaySprite().opacity(), 0) << "no water before it is poured";
  // 255 is the opacity of the sprite, apart from any alpha painted into its pixels.
  EXPECT_EQ(pot->bone("t_pot_rim")->displaySprite().opacity(), 255);
  pot->animation().play("t_pot01");
  // 120 ticks for a movement of 21 frames, so it has ended and its last key holds.
  for (int i = 0; i < 120; ++i) pot->update(1.0f / 60);
  EXPECT_EQ(water->displaySprite().opacity(), 255) << "all the water once poured";
}

// Each movement switches the armature's showing bone to a display of its own (same size, its
// own colour); the engine's armature runtime shows it while the movement plays.
TEST_F(PaintedTree, MovementsSwitchTheirBonesDisplay) {
  const std::string file = "phone_en_pic/t/Game_t_fig/Game_t_fig.ExportJson";
  // The figure has a bone the contract calls extra, which must carry the displays although the
  // body is larger. The pot has a single bone with a given colour and four movements, for the
  // colour checks at the end.
  generate(R"({"armatures": [{"file": ")" + file + R"(", "name": "Game_t_fig",
    "sheets": ["Game_t_fig0.plist"],
    "bones": [{"name": "t_fig_body", "box": [-100, 0, 200, 160], "read": true, "caption": "body"},
              {"name": "t_fig_hat", "parent": "t_fig_body", "box": [-60, 160, 120, 70], "extra": true, "caption": "hat"}],
    "movements": [{"name": "t_fig01", "frames": 20, "loop": false, "moves": ["t_fig_body"], "caption": "fold"},
                  {"name": "t_fig02", "frames": 20, "loop": false, "moves": ["t_fig_hat"]},
                  {"name": "t_fig_wave", "frames": 30, "loop": true, "moves": ["t_fig_body", "t_fig_hat"]}]},
    {"file": "phone_en_pic/t/Game_t_pot/Game_t_pot.ExportJson", "name": "Game_t_pot",
     "sheets": ["Game_t_pot0.plist"],
     "bones": [{"name": "t_pot_water", "box": [-100, 0, 200, 100], "caption": "water", "colour": "#3080ff"}],
     "movements": [{"name": "t_pot01", "frames": 20, "loop": true}, {"name": "t_pot02", "frames": 20, "loop": true},
                   {"name": "t_pot03", "frames": 20, "loop": true}, {"name": "t_pot04", "frames": 20, "loop": true}]}]})");
  const art::Armature& a = contract.armatures[0];
  ASSERT_EQ(art::movementBone(contract, a), &a.bones[1]);

  json doc = readJson(root / file);
  std::vector<std::string> displays;
  for (const json& b : doc["armature_data"][0]["bone_data"]) {
    // Bones that do not show the movement keep their single display.
    if (b["name"] != "t_fig_hat") {
      EXPECT_EQ(b["display_data"].size(), 1u) << b["name"];
      continue;
    }
    for (const json& d : b["display_data"]) displays.push_back(d["name"]);
  }
  // The bone's own picture comes first, then one for each movement in the file's order, so
  // movement i has display i + 1.
  EXPECT_EQ(displays,
            (std::vector<std::string>{"t_fig_hat.png", "t_fig_hat-t_fig01.png",
                                      "t_fig_hat-t_fig02.png", "t_fig_hat-t_fig_wave.png"}));
  const json& movs = doc["animation_data"][0]["mov_data"];
  // Checks the display index in every key. Movement 0 starts the hat at 0 and goes to 1 on later
  // keys, movement 1 holds 2 throughout, and other bones stay at 0.
  for (size_t i = 0; i < movs.size(); ++i)
    for (const json& track : movs[i]["mov_bone_data"])
      for (const json& key : track["frame_data"])
        // The first movement, which does not loop, starts from the rest look.
        EXPECT_EQ(key["dI"], track["name"] != "t_fig_hat"          ? 0
                             : i == 0 && key["fi"].get<int>() == 0 ? 0
                                                                   : static_cast<int>(i) + 1)
            << movs[i]["name"] << " " << track["name"];

  // Through the engine: before anything plays the bone's own display shows, then each
  // movement's own, all of one size; each display has a colour of its own.
  engine::ArmaturePtr figure = engineArmature(file, "Game_t_fig");
  ASSERT_TRUE(figure);
  // The cache of the runtime engineArmature has just built; another call to it would leave this
  // reference dangling.
  engine::SpriteFrameCache& frames = runtime->frames;
  engine::ArmatureBone* hat = figure->bone("t_fig_hat");
  ASSERT_TRUE(hat);
  // Compares the frame's rectangle in the sheet. Each display has its own place there, so equal
  // rectangles mean the same picture although the sizes are alike.
  auto shown = [&](const std::string& frame) {
    engine::SpriteFramePtr want = frames.spriteFrameByName(frame);
    EXPECT_TRUE(want) << frame;
    return want && hat->displaySprite().spriteFrame().rect == want->rect;
  };
  // Nothing has been played yet, so the rest display must show.
  EXPECT_EQ(hat->displayIndex(), 0);
  EXPECT_TRUE(shown("t_fig_hat.png"));
  art::SurfacePtr sheet = loadRgba(root / "phone_en_pic/t/Game_t_fig/Game_t_fig0.png");
  ASSERT_TRUE(sheet);
  std::set<std::tuple<int, int, int>> colours;
  for (int i = 0; i < 3; ++i) {
    figure->animation().playWithIndex(i);
    // Two ticks: the first movement shows its own display from its second frame on.
    figure->update(1.0f / 60);
    figure->update(1.0f / 60);
    EXPECT_EQ(hat->displayIndex(), i + 1) << "movement " << i;
    // `displays` holds the rest picture at 0, hence the shift by one.
    EXPECT_TRUE(shown(displays[static_cast<size_t>(i) + 1])) << "movement " << i;
    EXPECT_EQ(hat->displaySprite().contentSize(), engine::Size(120, 70)) << "movement " << i;
  }
  for (const std::string& name : displays) {
    engine::SpriteFramePtr f = frames.spriteFrameByName(name);
    ASSERT_TRUE(f) << name;
    EXPECT_EQ(f->rect.size, engine::Size(120, 70)) << name;
    // The middle column of a frame 120 wide, 5 rows below its top, where the fill shows above the
    // caption.
    Pixel p = pixelAt(sheet.get(), static_cast<int>(f->rect.origin.x) + 60,
                      static_cast<int>(f->rect.origin.y) + 5);
    colours.insert({p.r, p.g, p.b});
  }
  // A set drops repeats, so equal sizes mean that no two displays share a colour.
  EXPECT_EQ(colours.size(), displays.size()) << "each movement's display has its own colour";

  // A colour the contract gives stays that colour's hue (water stays blue) and still differs.
  pugi::xml_document plist;
  ASSERT_TRUE(plist.load_file((root / "phone_en_pic/t/Game_t_pot/Game_t_pot0.plist").c_str()));
  art::SurfacePtr potSheet = loadRgba(root / "phone_en_pic/t/Game_t_pot/Game_t_pot0.png");
  ASSERT_TRUE(potSheet);
  // Emptied for the second figure, since the set still holds the hat's colours.
  colours.clear();
  pugi::xml_node dict = plist.child("plist").child("dict").child("dict");
  for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key")) {
    int x = 0, y = 0;
    std::string rect = key.next_sibling("dict").child("string").text().get();  // {{x,y},{w,h}}
    // Reads the first pair, the frame's corner, and ignores the size after it.
    ASSERT_EQ(std::sscanf(rect.c_str(), "{{%d,%d}", &x, &y), 2) << rect;
    Pixel p = pixelAt(potSheet.get(), x + 100, y + 8);
    // The given #3080ff has red below green below blue. Each shade must keep that order, however
    // light or dark it is made.
    EXPECT_TRUE(p.r < p.g && p.g < p.b)
        << key.text().get() << " is not blue: " << p.r << "," << p.g << "," << p.b;
    colours.insert({p.r, p.g, p.b});
  }
  // The rest display and four movements: five different shades.
  EXPECT_EQ(colours.size(), 5u);
}
