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
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <set>
#include <sstream>

#include "tests/support/TestPaths.h"
#include "tools/art/Check.h"
#include "tools/art/ContactSheet.h"
#include "tools/art/Contract.h"
#include "tools/art/Generate.h"
#include "tools/art/Paint.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Prefix of the picture paths in the contract. The trailing slash lets it be joined either as a
// plain string or with the path operator.
const char* kPic = "phone_en_pic/";

// A failed load is a non-fatal failure, because the fatal gtest macros cannot be used in a
// function that returns a value. The caller then goes on with whatever the contract holds, so a
// test should assert what it needs before it indexes or dereferences.
art::Contract loadContract() {
  art::Contract contract;
  std::string error;
  EXPECT_TRUE(art::loadContractDir(art::defaultContractDir(), &contract, &error)) << error;
  return contract;
}

// Returns the first match as a pointer into `c`, or null. The pointer stays valid only while the
// contract lives and its armature list is unchanged, so keep the contract in a variable rather
// than passing a temporary.
const art::Armature* findArmature(const art::Contract& c, const std::string& name) {
  for (const art::Armature& a : c.armatures)
    if (a.name == name) return &a;
  return nullptr;
}

// Compares the whole path, so callers must put kPic in front of names such as
// "loading/loading_1.png". The pointer refers into `c`, and null means no such entry.
const art::Picture* findPicture(const art::Contract& c, const std::string& path) {
  for (const art::Picture& p : c.pictures)
    if (p.path == path) return &p;
  return nullptr;
}

// Reads in binary mode so that the bytes compare exactly on every platform. A file that cannot be
// opened yields an empty string and no failure of its own.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replaces the whole file. It does not create parent directories, so the target folder must
// already exist in the tree.
void writeFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// The parse throws on malformed text, which gtest reports as a failure of the running test.
json readJson(const fs::path& path) { return json::parse(readFile(path)); }
// The rewritten file need not match the generated one byte for byte, since the checker parses it
// again and looks only at its content.
void writeJson(const fs::path& path, const json& doc) { writeFile(path, doc.dump(1)); }

// The movement object named `movement` in an armature file.
json& movementIn(json& doc, const std::string& movement) {
  // The returned reference points into `doc`, so an edit through it changes the document that is
  // written back afterwards. Only the first animation entry is searched.
  for (json& m : doc["animation_data"][0]["mov_data"])
    if (m["name"] == movement) return m;
  // A reference cannot say "not found", so an unknown name throws and the test fails here rather
  // than damaging nothing and passing for the wrong reason.
  throw std::runtime_error("no movement " + movement);
}

// The fatal assertion leaves only this helper; the calling test carries on after it.
void savePicture(const fs::path& path, int w, int h) {
  art::SurfacePtr s = art::makeSurface(w, h);
  std::string error;
  ASSERT_TRUE(art::savePng(s.get(), path.string(), &error)) << error;
}

// Only builds the path and creates nothing. The process id keeps test processes running at the
// same time apart, and the name keeps the directories of one process apart.
fs::path scratchDir(const std::string& name) {
  return fs::temp_directory_path() / ("snack_art_" + std::to_string(getpid()) + "_" + name);
}

// Turns a problem list into one string, so that comparing it with "" prints every reported line
// when the list is not empty.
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
  // loadContract does not stop the test when it fails, so this does, before the lookups below.
  ASSERT_FALSE(c.pictures.empty());

  // Full backgrounds are 1387 x 640 design units, drawn at 0.75 of their pixels.
  for (const char* bg : {"loading/loading_1.png", "cook_zjm/cook_zjm_01.png",
                         "cook_xzyx/2cook_xzyz_05_1.png", "cook_xzyx/2cook_xzyz_05_2.png",
                         "noodle/6cook_mt_01.png", "cook_rbll_sushi/5cook_rbll_26.png",
                         "dumpling/4cook_jz_01.png", "dumpling/4cook_jz_27.png"}) {
    const art::Picture* p = findPicture(c, kPic + std::string(bg));
    ASSERT_NE(p, nullptr) << bg;
    EXPECT_TRUE(p->fixedSize) << bg;
    // The tolerance of one unit is needed because pixels are whole: 1849 x 853 pixels give 1386.75
    // x 639.75 units.
    EXPECT_NEAR(p->width * 0.75, 1387, 1) << bg;
    EXPECT_NEAR(p->height * 0.75, 640, 1) << bg;
  }

  // The street: the two halves must leave more than the start offset of 350 to scroll on the
  // widest design screen and reach past the far plants at x = 2300.
  double street = (findPicture(c, std::string(kPic) + "cook_xzyx/2cook_xzyz_05_1.png")->width +
                   findPicture(c, std::string(kPic) + "cook_xzyx/2cook_xzyz_05_2.png")->width) *
                  0.75;
  // Two halves of about 1387 units make a street of about 2774, which leaves roughly 1638 to
  // scroll on a screen 1136 wide. The lookups above are dereferenced without a null test because
  // the background loop has already asserted that both halves exist.
  EXPECT_GT(street - 1136, 350);
  EXPECT_GT(street, 2300);

  // The sushi mat's box holds the fixed filling point: (-50, +10) from the mat node, which
  // shows the armature at 0.75.
  const art::Armature* mat = findArmature(c, "Game_cook_rbll_nmj");
  ASSERT_NE(mat, nullptr);
  const art::Bone* area = mat->findBone("cook_rbll_nmj");
  ASSERT_NE(area, nullptr);
  // Dividing by the display scale turns the node offset into the armature's own units: (-50, 10)
  // becomes about (-66.7, 13.3). The point must lie strictly inside the box, not on its edge.
  double px = -50 / 0.75, py = 10 / 0.75;
  EXPECT_TRUE(px > area->left && px < area->left + area->width && py > area->bottom &&
              py < area->bottom + area->height);

  // Every movement the game waits for ends, and soon.
  for (const art::Armature& a : c.armatures)
    for (const art::Movement& m : a.movements) {
      // Movements that nothing waits for may loop or run long, so they are left out.
      if (!m.wait) continue;
      EXPECT_FALSE(m.loop) << a.name << "/" << m.name;
      // Frames run at 60 a second times the movement's speed, and the limit is 1.5 seconds. At
      // speed 1 that allows 90 frames, at speed 0.5 only 45.
      EXPECT_LE(m.frames / (60.0 * m.speed), 1.5) << a.name << "/" << m.name;
    }

  // Customers are played by index: their eight movements in file order.
  for (const char* code : {"wk", "cjl", "hl", "hz"}) {
    // The armature name ends in the customer's code, and the movement names repeat that code.
    const art::Armature* a = findArmature(c, std::string("Game_cook_xzyx_gk_") + code);
    ASSERT_NE(a, nullptr) << code;
    ASSERT_EQ(a->movements.size(), 8u) << code;
    // Position matters here, not just presence: for "wk", index 0 must be cook_xzyx_gk_wk01 and
    // index 7 must be cook_xzyx_gk_wk08. The size assertion above keeps the indexing in range.
    for (size_t i = 0; i < 8; ++i)
      EXPECT_EQ(a->movements[i].name,
                "cook_xzyx_gk_" + std::string(code) + "0" + std::to_string(i + 1));
  }

  // Frame-event routing and the common armature need a test armature.
  const art::Armature* test = findArmature(c, "snack_test");
  ASSERT_NE(test, nullptr);
  bool hasEvent = false;
  // One movement with an event is enough; the others may have none.
  for (const art::Movement& m : test->movements) hasEvent = hasEvent || !m.events.empty();
  EXPECT_TRUE(hasEvent);
  for (const char* name : {"zjm_pc01", "zjm_pc02", "zjm_pc03"})
    EXPECT_TRUE(std::any_of(test->movements.begin(), test->movements.end(),
                            [&](const art::Movement& m) { return m.name == name; }))
        << name;
}

// Each text is meant to break one rule: the atlas is 480 wide although 10 cells of 49 need 490,
// and the event sits at frame 10 of a movement whose frames run from 0 to 9.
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
  };
  for (const Case& c : cases) {
    art::Contract contract;
    std::string error;
    EXPECT_FALSE(art::parseContract(c.text, "case.json", &contract, &error)) << c.what;
    // Searching backwards from position 0 is a "starts with" test. The reason must open with the
    // source name given to the parser, so that a message leads to its file.
    EXPECT_EQ(error.rfind("case.json: ", 0), 0u) << c.what << ": " << error;
  }
}

// Takes one contract that parses, replaces a single number in it and expects a refusal that names
// the entry and the member. Values that would wrap to something plausible are included, because a
// check made after the conversion would let them pass.
TEST(ArtContract, ChecksTheRangeOfEveryNumberBeforeConvertingIt) {
  // The unchanged document has to parse first; otherwise each refusal below could come from some
  // other mistake in it.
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
    art::Contract contract;
    std::string error;
    ASSERT_TRUE(art::parseContract(good.dump(), "good.json", &contract, &error)) << error;
    // These confirm that acceptable values arrive intact, including two near a limit: event frame
    // 9 is the last of ten frames, and a duration of -1 is allowed.
    EXPECT_EQ(contract.pictures[1].cells, 10);
    EXPECT_EQ(contract.armatures[0].bones[0].z, 2);
    EXPECT_EQ(contract.armatures[0].movements[0].events[0].frame, 9);
    EXPECT_FLOAT_EQ(contract.particles[0].duration, -1);
  }
  // `pointer` is a JSON pointer into the good document. Where `value` is 4294967306, that is 2^32
  // + 10, so cutting it to 32 bits would give a believable 10. 2147483648 is one more than the
  // largest 32-bit int, and 1e39 fits a double but not a float.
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
  };
  for (const Case& c : cases) {
    // Each case starts from a new copy, so the replaced number is the only difference from the
    // document that parsed.
    json doc = good;
    doc[json::json_pointer(c.pointer)] = c.value;
    art::Contract contract;
    std::string error;
    EXPECT_FALSE(art::parseContract(doc.dump(), "case.json", &contract, &error))
        << c.pointer << " = " << c.value.dump();
    // The message must begin with the entry and member that were changed, which shows that the
    // refusal came from this number and not from a later check.
    EXPECT_EQ(error.rfind(std::string("case.json: ") + c.named, 0), 0u)
        << c.pointer << " = " << c.value.dump() << ": " << error;
  }
}

// ------------------------------------------------------------------------------------------
// A generated tree, shared by the tests below.

class ArtTree : public ::testing::Test {
 protected:
  // Runs once for the whole suite, so the tree is generated a single time. Tests share it and must
  // only read it; one that needs damage works on a copyTree copy.
  static void SetUpTestSuite() {
    contract_ = new art::Contract(loadContract());
    root_ = new fs::path(scratchDir("tree"));
    // Clears a directory that an earlier process with the same id may have left, so that no stale
    // file joins the new tree.
    fs::remove_all(*root_);
    std::string error;
    ASSERT_TRUE(art::generateTree(*contract_, root_->string(), &error)) << error;
  }
  // Runs after the suite's last test, when nothing reads the shared tree or contract any more.
  static void TearDownTestSuite() {
    fs::remove_all(*root_);
    delete root_;
    delete contract_;
  }
  // gtest calls this even when a fatal assertion ended the test early, so registered directories
  // are removed in that case too.
  void TearDown() override {
    for (const fs::path& p : copies_) fs::remove_all(p);
  }

  // A fresh copy of the generated tree for one test to damage.
  fs::path copyTree(const std::string& name) {
    fs::path to = scratchDir(name);
    fs::remove_all(to);
    fs::copy(*root_, to, fs::copy_options::recursive);
    // Registers the copy for TearDown. Tests that build their own scratch directory must add it to
    // copies_ themselves.
    copies_.push_back(to);
    return to;
  }

  // Shared by the suite and set up before its first test. Treat the contract and the tree behind
  // root_ as read-only, or the outcome of a test would depend on the order in which tests run.
  static art::Contract* contract_;
  static fs::path* root_;
  // Belongs to one test, since gtest makes a new fixture object for each.
  std::vector<fs::path> copies_;
};

art::Contract* ArtTree::contract_ = nullptr;
fs::path* ArtTree::root_ = nullptr;

TEST_F(ArtTree, GeneratedTreeIsClean) {
  EXPECT_EQ(joined(art::checkTree(*contract_, root_->string())), "");
  // The build's own tree, when there is one, is clean too.
  std::string built = testsupport::artRoot();
  // This half is optional: an empty path or a directory that does not exist skips it without
  // failing.
  if (!built.empty() && fs::exists(built)) {
    EXPECT_EQ(joined(art::checkTree(*contract_, built)), "");
  }
}

TEST_F(ArtTree, GenerationIsByteIdentical) {
  fs::path again = scratchDir("again");
  fs::remove_all(again);
  // Registered before generation starts, so a half-written tree is removed as well.
  copies_.push_back(again);
  std::string error;
  // One worker instead of many: the order of work must not change a byte.
  ASSERT_TRUE(art::generateTree(*contract_, again.string(), &error, nullptr, 1)) << error;
  // Both maps go from the path relative to the tree to the file's bytes, so the different root
  // directories do not count as a difference.
  std::map<std::string, std::string> first, second;
  for (const auto& e : fs::recursive_directory_iterator(*root_))
    if (e.is_regular_file()) first[fs::relative(e.path(), *root_).string()] = readFile(e.path());
  for (const auto& e : fs::recursive_directory_iterator(again))
    if (e.is_regular_file()) second[fs::relative(e.path(), again).string()] = readFile(e.path());
  ASSERT_EQ(first.size(), second.size());
  // Ties the tree to the contract as well: as many regular files must exist as the contract lists,
  // so an extra or forgotten file fails even when both runs agree on it.
  EXPECT_EQ(first.size(), contract_->allFiles().size());
  for (const auto& [path, bytes] : first) {
    // Equal counts together with every first path being found in the second tree mean that the two
    // sets of paths are the same.
    ASSERT_TRUE(second.count(path)) << path;
    // Compared inside EXPECT_TRUE rather than EXPECT_EQ so that a failure prints the path and not
    // the contents of two binary files.
    EXPECT_TRUE(bytes == second[path]) << path << " differs";
  }
}

// Damages three unrelated entries at once and expects exactly three lines. This shows that one
// fault neither hides another nor causes follow-up reports.
TEST_F(ArtTree, ReportsExactlyTheDamageDone) {
  fs::path tree = copyTree("three");
  fs::remove(tree / kPic / "cook_zjm/cook_zjm_07.png");
  fs::path customer =
      tree / kPic / "cook_xzyx/bone/Game_cook_xzyx_gk_wk/Game_cook_xzyx_gk_wk.ExportJson";
  json doc = readJson(customer);
  // Renaming in place keeps the number of movements and their positions. The later movements
  // therefore stay at their expected index, and only the missing one is reported.
  movementIn(doc, "cook_xzyx_gk_wk05")["name"] = "cook_xzyx_gk_wk05_old";
  writeJson(customer, doc);
  fs::path pan = tree / kPic / "cook_cc_fry/bone/Game_cook_cc_gz/Game_cook_cc_gz.ExportJson";
  doc = readJson(pan);
  movementIn(doc, "cook_cc_gz02")["lp"] = true;
  writeJson(pan, doc);

  std::vector<std::string> problems = art::checkTree(*contract_, tree.string());
  // With three lines in total and each expected text found in exactly one of them, there is no
  // room for an unexpected report.
  ASSERT_EQ(problems.size(), 3u) << joined(problems);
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

// Runs each kind of damage on its own copy of the tree and compares the complete report with it.
// An empty expectation is a case too: it states that the checker must tolerate that change.
TEST_F(ArtTree, ReportsEachKindOfFault) {
  const std::string pan =
      std::string(kPic) + "cook_cc_fry/bone/Game_cook_cc_gz/Game_cook_cc_gz.ExportJson";
  const std::string test = std::string(kPic) + "test/snack_test/snack_test.ExportJson";
  // Loads, edits and rewrites one armature file. The damage functions hold this helper by
  // reference, which works because they are run before this test returns.
  auto editJson = [](const fs::path& file, const std::function<void(json&)>& edit) {
    json doc = readJson(file);
    edit(doc);
    writeJson(file, doc);
  };
  // `damage` receives the root of the copied tree. The number of strings in `expected` is also the
  // exact number of lines allowed.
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
         // The text begins with the eight-byte PNG signature, so the file looks like a PNG at its
         // start and fails only on what follows.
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
         // Only the skeleton's entry is removed. The movements keep their tracks for that bone,
         // and the checker does not compare the two.
         editJson(t / pan, [](json& d) {
           auto& bones = d["armature_data"][0]["bone_data"];
           bones.erase(std::remove_if(bones.begin(), bones.end(),
                                      [](const json& b) { return b["name"] == "cook_cc_sb_gz03"; }),
                       bones.end());
         });
       },
       {"has no bone cook_cc_sb_gz03"}},
      {"touch bone without a display",
       [&, pan](const fs::path& t) {
         // The bone itself remains, so this reaches the display check and not the missing-bone
         // report.
         editJson(t / pan, [](json& d) {
           for (json& b : d["armature_data"][0]["bone_data"])
             if (b["name"] == "cook_cc_sb_gz03") b["display_data"] = json::array();
         });
       },
       {"bone cook_cc_sb_gz03 has no picture display"}},
      {"invented bone missing is fine",
       [&, pan](const fs::path& t) {
         // Succeeds because the checker skips bones that the contract marks as `extra`. The first
         // bone of this armature has to be such a bone for the case to hold.
         editJson(t / pan,
                  [](json& d) { d["armature_data"][0]["bone_data"][0]["name"] = "renamed_pan"; });
       },
       {}},
      {"missing frame event",
       [&, test](const fs::path& t) {
         // Erasing a member that is absent does nothing, so every key can be treated alike. The
         // movement's two events vanish together, which gives two lines in contract order.
         editJson(t / test, [](json& d) {
           for (json& track : movementIn(d, "snack_test_once")["mov_bone_data"])
             for (json& key : track["frame_data"]) key.erase("evt");
         });
       },
       {"snack_test_once has no frame event snack_test_hit",
        "snack_test_once has no frame event snack_test_land"}},
      {"movements out of file order",
       [&, pan](const fs::path& t) {
         // A swap moves just two movements, so both are reported and the rest keep their index.
         editJson(t / pan, [](json& d) {
           auto& movs = d["animation_data"][0]["mov_data"];
           std::swap(movs[0], movs[1]);
         });
       },
       {"cook_cc_gz02 is number 1 in the file, expected 0",
        "cook_cc_gz03 is number 0 in the file, expected 1"}},
      {"waited movement without its loop flag (the runtime then loops it)",
       [&, pan](const fs::path& t) {
         editJson(t / pan, [](json& d) { movementIn(d, "cook_cc_gz07").erase("lp"); });
       },
       {"cook_cc_gz07 loops"}},
      // Members of the wrong type or beyond an int are read as wrong, never converted.
      {"armature, bone and movement names that are not text",
       [&, pan, test](const fs::path& t) {
         // Text that is not text is read as "", which matches none of the wanted names, so each
         // item is reported as absent.
         editJson(t / pan, [](json& d) {
           for (json& b : d["armature_data"][0]["bone_data"])
             if (b["name"] == "cook_cc_sb_gz03") b["name"] = 3;
           movementIn(d, "cook_cc_gz02")["name"] = json::array();
         });
         // With its armature not found, the bones of this file are not checked at all, which is
         // why it adds a single line.
         editJson(t / test, [](json& d) { d["armature_data"][0]["name"] = 1e100; });
       },
       {"has no bone cook_cc_sb_gz03", "cook_cc_gz02 missing", "has no armature snack_test"}},
      {"waited movement whose length is beyond an int",
       [&, pan](const fs::path& t) {
         // A length that does not fit an int is read as 0, and a waited movement of length 0 would
         // never complete.
         editJson(t / pan, [](json& d) { movementIn(d, "cook_cc_gz02")["dr"] = 1e100; });
       },
       {"cook_cc_gz02 has no length"}},
      {"frame events at a frame beyond an int",
       [&, test](const fs::path& t) {
         // 4294967296 is 2^32, which would become frame 0 if cut to 32 bits and then pass as a
         // valid early frame. The checker counts such a key as not lying before the end.
         editJson(t / test, [](json& d) {
           for (json& track : movementIn(d, "snack_test_once")["mov_bone_data"])
             for (json& key : track["frame_data"])
               if (key.contains("evt")) key["fi"] = 4294967296.0;
         });
       },
       {"snack_test_once has no frame event snack_test_hit",
        "snack_test_once has no frame event snack_test_land"}},
      {"touch bone whose display type is beyond an int",
       [&, pan](const fs::path& t) {
         // Type 0 is the one the checker accepts as a picture. A value it cannot read as an int is
         // not 0, so the display is passed over.
         editJson(t / pan, [](json& d) {
           for (json& b : d["armature_data"][0]["bone_data"])
             if (b["name"] == "cook_cc_sb_gz03")
               for (json& display : b["display_data"]) display["displayType"] = -1e100;
         });
       },
       {"bone cook_cc_sb_gz03 has no picture display"}},
      {"missing sheet texture",
       [](const fs::path& t) {
         // The sheet's property list stays, and frame names are taken from it, so the bones are
         // still satisfied and only the texture is reported.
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
  int n = 0;
  for (const Case& c : cases) {
    // The running number gives each case its own directory; all of them are removed when the test
    // ends.
    fs::path tree = copyTree("fault" + std::to_string(n++));
    c.damage(tree);
    std::vector<std::string> problems = art::checkTree(*contract_, tree.string());
    // Fatal, because the loop below indexes `expected` by problem number. A wrong count also ends
    // the test, so later cases are not run.
    ASSERT_EQ(problems.size(), c.expected.size()) << c.what << "\n" << joined(problems);
    for (size_t i = 0; i < problems.size(); ++i)
      EXPECT_NE(problems[i].find(c.expected[i]), std::string::npos)
          << c.what << ": " << problems[i];
  }
}

// Uses a contract of one picture so that the report can hold only what concerns the atlas.
TEST_F(ArtTree, DigitAtlasCells) {
  art::Contract small;
  std::string error;
  ASSERT_TRUE(art::parseContract(
      R"({"pictures": [{"path": "phone_en_pic/tips/digits.png", "size": [490, 75], "fixed": true, "cells": [10, 49, 75]}]})",
      "atlas.json", &small, &error))
      << error;
  fs::path tree = scratchDir("atlas");
  // Registered by hand because this tree is generated and not copied.
  copies_.push_back(tree);
  ASSERT_TRUE(art::generateTree(small, tree.string(), &error)) << error;
  EXPECT_EQ(joined(art::checkTree(small, tree.string())), "");
  // Overwrites the atlas with one 10 pixels too narrow, as 10 cells of 49 need 490. The picture is
  // also marked fixed, yet the report speaks of cells, since the checker tests for cells first.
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
    for (const std::string& sheet : a.sheets) {
      pugi::xml_document plist;
      ASSERT_TRUE(plist.load_file((*root_ / a.folder() / sheet).c_str())) << sheet;
      // Takes the first nested dict of the property list as the frame table, whereas the checker
      // finds it by its "frames" key. A sheet that put another dict first would fail here.
      pugi::xml_node dict = plist.child("plist").child("dict").child("dict");
      // Only direct children are visited, so the keys inside each frame's own dict are not
      // collected as frame names.
      for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key"))
        frames.insert(key.text().get());
    }
    // The display name must equal a frame name exactly. The checker is more lenient and replaces
    // the extension with .png before looking it up.
    for (const json& bone : doc["armature_data"][0]["bone_data"])
      for (const json& display : bone["display_data"])
        EXPECT_TRUE(frames.count(display["name"].get<std::string>()))
            << a.name << " " << display["name"];

    const json& movs = doc["animation_data"][0]["mov_data"];
    // Fatal, because movements are compared by index from here on: position i in the file is
    // position i in the contract.
    ASSERT_EQ(movs.size(), a.movements.size()) << a.name;
    // Holds one set of changed field names per movement. Movements that change the same fields
    // collapse into one entry, so its size counts the different kinds of motion.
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
          // Key frames count from 0, so a movement of 10 frames may have its last key at 9 at the
          // latest.
          EXPECT_LT(key["fi"].get<int>(), want.frames) << want.name;
          for (const char* field : {"x", "y", "kX", "cX", "cY"}) {
            // The fields whose names start with 'c' rest at 1, the other three at 0. Testing the
            // first letter is enough to tell the two groups apart.
            double rest = std::string(field)[0] == 'c' ? 1.0 : 0.0;
            if (std::fabs(key[field].get<double>() - rest) > 1e-6) recipe.insert(field);
          }
        }
      EXPECT_FALSE(recipe.empty()) << a.name << "/" << want.name << " does not move";
      // The size checked at the end must equal the smaller of the movement count and 4: an
      // armature with two movements needs two different sets, one with eight needs exactly four.
      recipes.insert(recipe);
      // Stricter than the checker: the event must sit on the named bone's track at the exact
      // frame, not merely somewhere before the end. A key without an event reads as "" and does
      // not match.
      for (const art::FrameEvent& e : want.events) {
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
    // Fatal, because the calls below need a file that opened successfully.
    ASSERT_EQ(ov_fopen((*root_ / s.path).c_str(), &file), 0) << s.path;
    // The argument -1 asks for the whole stream rather than one logical section. The measured
    // length may differ from the contract by 20 milliseconds.
    EXPECT_NEAR(ov_time_total(&file, -1), s.seconds, 0.02) << s.path;
    EXPECT_EQ(ov_info(&file, -1)->channels, 1) << s.path;
    // Also closes the file that ov_fopen opened, so the loop does not collect open handles.
    ov_clear(&file);
  }
}

// Pages of labelled thumbnails of every picture, for people to look at (under out/).
TEST_F(ArtTree, ContactSheets) {
  // This directory is not registered in copies_, so the pages are still there after the test.
  fs::path out = testsupport::outDir();
  fs::create_directories(out);
  // Removes pages of earlier runs first. Otherwise a run that makes fewer pages would leave old
  // ones beside the new. Other files in the directory are kept.
  for (const auto& e : fs::directory_iterator(out))
    if (e.path().filename().string().rfind("contact-sheet-", 0) == 0) fs::remove(e.path());
  art::ContactSheetReport report;
  std::string error;
  ASSERT_TRUE(art::writeContactSheets(*contract_, root_->string(), out.string(), &report, &error))
      << error;
  EXPECT_EQ(report.thumbnails, static_cast<int>(contract_->pictures.size()));
  // Rounds up to whole pages of 56 thumbnails: 56 pictures give 111 / 56 = 1 page, 57 give 112 /
  // 56 = 2.
  EXPECT_EQ(report.pages, static_cast<int>((contract_->pictures.size() + 55) / 56));
  for (int page = 1; page <= report.pages; ++page) {
    char name[64];
    // Pages count from 1 and are padded to two digits, so the first is contact-sheet-01.png.
    std::snprintf(name, sizeof name, "contact-sheet-%02d.png", page);
    SDL_Surface* s = IMG_Load((out / name).c_str());
    ASSERT_NE(s, nullptr) << name;
    // Each page has the full size, including a last page that is only partly filled.
    EXPECT_EQ(s->w, art::kContactPageWidth);
    EXPECT_EQ(s->h, art::kContactPageHeight);
    SDL_FreeSurface(s);
  }
}
