/*
 * Checks how FileUtils finds files through its search paths, reads their bytes, picks the writable
 * folder and reports damaged files. Each test builds a small tree under root with write, points
 * files at it and compares the answers with paths made from the same root. Expected errors are
 * taken from the collected log lines as they are checked, so a later check sees only newer lines.
 * Lookups signal failure by an empty string and reads by an empty optional.
 */
#include <gtest/gtest.h>

#include "engine/assets/FileUtils.h"
#include "tests/engine/test_assets_support.h"
#include "tests/support/ScopedEnv.h"

using assettest::AssetTest;
namespace fs = std::filesystem;

using testsupport::ScopedEnv;

class FileUtilsTest : public AssetTest {};

TEST_F(FileUtilsTest, SearchPathsAreTriedInOrderThenTheRoot) {
  // The same name in two folders with different search rank shows which one wins; the other two
  // files exist in one place each.
  write("pre_res/both.txt", "pre");
  write("res/both.txt", "res");
  write("res/only_res.txt", "res");
  write("at_root.txt", "root");
  files.setSearchPaths({"pre_res/", "res/"});

  EXPECT_EQ(files.fullPathForFilename("both.txt"), (root / "pre_res/both.txt").string());
  EXPECT_EQ(files.fullPathForFilename("only_res.txt"), (root / "res/only_res.txt").string());
  // Neither search path has it, so the lookup falls back to the resource root itself.
  EXPECT_EQ(files.fullPathForFilename("at_root.txt"), (root / "at_root.txt").string());
  EXPECT_EQ(files.fullPathForFilename("nowhere.txt"), "");
  EXPECT_EQ(files.fullPathForFilename(""), "");
  EXPECT_TRUE(files.isFileExist("only_res.txt"));
  EXPECT_FALSE(files.isFileExist("nowhere.txt"));
  // A folder is not a file.
  EXPECT_FALSE(files.isFileExist("res"));

  // Setting the paths replaces the whole list. The name was looked up before, so an answer
  // remembered from the old order would show here.
  files.setSearchPaths({"res/", "pre_res/"});
  EXPECT_EQ(files.fullPathForFilename("both.txt"), (root / "res/both.txt").string());
}

TEST_F(FileUtilsTest, ARelativeRootGivesFullPathsThatResolveAgain) {
  write("res/sheet.plist", "p");
  // The root is given relative to the current folder, yet the paths handed out must be absolute,
  // or they would be searched for below the root a second time.
  files.setResourceRoot(fs::relative(root).string());
  files.setSearchPaths({"res/"});
  const std::string full = files.fullPathForFilename("sheet.plist");
  EXPECT_TRUE(fs::path(full).is_absolute()) << full;
  // A sheet looks its texture up beside its own full path.
  EXPECT_EQ(files.fullPathForFilename(full), full);
  EXPECT_TRUE(fs::path(files.resourceRoot()).is_absolute());
}

TEST_F(FileUtilsTest, AddSearchPathAppendsOrPrependsOnce) {
  files.addSearchPath("res/");
  files.addSearchPath("pre_res/", true);
  // Already in the list, so it is neither added again nor moved. The last path put in front comes
  // first: pre_src/, then pre_res/, then res/.
  files.addSearchPath("res/");
  files.addSearchPath("pre_src/", true);
  EXPECT_EQ(files.searchPaths(), (std::vector<std::string>{"pre_src/", "pre_res/", "res/"}));
}

TEST_F(FileUtilsTest, AbsolutePathsAndAbsoluteSearchPaths) {
  std::string elsewhere = write("elsewhere/pic.png", "x");
  // An absolute name bypasses the search paths and is returned as it stands, but only if the file
  // exists.
  EXPECT_EQ(files.fullPathForFilename(elsewhere), elsewhere);
  EXPECT_EQ(files.fullPathForFilename((root / "elsewhere/missing.png").string()), "");

  // An absolute search path is used without the root in front, and needs no trailing slash.
  files.setSearchPaths({(root / "elsewhere").string()});
  EXPECT_EQ(files.fullPathForFilename("pic.png"), elsewhere);
}

TEST_F(FileUtilsTest, ReadFileGivesTheBytesOfTheFoundFile) {
  // The explicit length of 4 keeps the zero byte inside the string; without it the content would
  // end after the first letter.
  std::string content("a\0b\xff", 4);
  write("res/data.bin", content);
  files.addSearchPath("res/");
  auto bytes = files.readFile("data.bin");
  ASSERT_TRUE(bytes.has_value());
  EXPECT_EQ(std::string(bytes->begin(), bytes->end()), content);
  EXPECT_FALSE(files.readFile("none.bin").has_value());

  write("res/empty.bin", "");
  auto empty = files.readFile("empty.bin");
  // An empty file is a successful read of no bytes, which callers can tell from a missing file by
  // has_value.
  ASSERT_TRUE(empty.has_value());
  EXPECT_TRUE(empty->empty());
}

TEST_F(FileUtilsTest, WritableFolderFollowsOverrideThenEnvironmentThenXdg) {
  files.setAppFolderName("myapp");
  {
    ScopedEnv dir("SNACK_WRITABLE_DIR", nullptr);
    ScopedEnv xdg("XDG_DATA_HOME", (root / "xdg").c_str());
    // The app's folder name is appended below the data folder, and asking for the path also
    // creates the folder.
    EXPECT_EQ(files.writableFolder(), (root / "xdg/myapp/").string());
    EXPECT_TRUE(fs::is_directory(root / "xdg/myapp"));
  }
  {
    ScopedEnv dir("SNACK_WRITABLE_DIR", nullptr);
    // A relative value is ignored, so the choice falls through to .local/share under HOME.
    ScopedEnv xdg("XDG_DATA_HOME", "relative/ignored");
    ScopedEnv home("HOME", (root / "home").c_str());
    EXPECT_EQ(files.writableFolder(), (root / "home/.local/share/myapp/").string());
  }
  {
    ScopedEnv dir("SNACK_WRITABLE_DIR", (root / "fromenv").c_str());
    // Taken from the environment, the folder is used as given: myapp is not appended.
    EXPECT_EQ(files.writableFolder(), (root / "fromenv/").string());
    files.setWritableFolder((root / "override").string());
    EXPECT_EQ(files.writableFolder(), (root / "override/").string());
    // An empty override clears it, and the environment counts again.
    files.setWritableFolder("");
    EXPECT_EQ(files.writableFolder(), (root / "fromenv/").string());
  }
}

TEST_F(FileUtilsTest, WritablePathRefusesNamesThatLeaveTheFolder) {
  files.setWritableFolder((root / "save").string());
  EXPECT_EQ(files.writablePath("state.dat"), (root / "save/state.dat").string());
  EXPECT_EQ(files.writablePath("sub/state.dat"), (root / "save/sub/state.dat").string());
  // Only a whole path part of two dots is refused; a name that merely begins with them is an
  // ordinary file.
  EXPECT_EQ(files.writablePath("..hidden"), (root / "save/..hidden").string());
  EXPECT_TRUE(takeErrors().empty());

  // The name sub/.. is refused although it would end in the writable folder itself: a part of two
  // dots is not accepted wherever it stands.
  for (const char* bad :
       {"", "..", "../state.dat", "sub/../../state.dat", "sub/..", "/etc/passwd"}) {
    EXPECT_EQ(files.writablePath(bad), "") << bad;
    EXPECT_TRUE(oneErrorWith({"refused", bad})) << bad;
  }
  // The view's length of 3 carries the zero byte into the check; as a plain C string the name
  // would look like a harmless "a".
  EXPECT_FALSE(engine::FileUtils::isSafeRelativeName(std::string_view("a\0b", 3)));
}

// A damaged file is named inside the tree (by the folder a lookup finds it in) and reported
// once while it stays as it was; a change to it, or a new start, reports it again.
TEST_F(FileUtilsTest, AFaultyFileIsReportedOnceWhileItIsUnchanged) {
  files.setSearchPaths({"res/"});
  write("res/pics/a.png", "not a picture");
  const std::string full = files.fullPathForFilename("pics/a.png");
  // The root and the search path res/ are both cut off, leaving the name a lookup would use. A
  // path outside the tree is returned unchanged.
  EXPECT_EQ(files.treePath(full), "pics/a.png");
  EXPECT_EQ(files.treePath("pics/a.png"), "pics/a.png");
  EXPECT_EQ(files.treePath("/elsewhere/b.png"), "/elsewhere/b.png");

  EXPECT_TRUE(files.reportFault("picture", full, "not a PNG file"));
  EXPECT_TRUE(oneErrorWith({"picture pics/a.png: not a PNG file"}));
  EXPECT_TRUE(files.hasFault("pics/a.png"));
  // The full path and the tree name stand for the same file, so a fault reported under one is
  // already known under the other.
  EXPECT_FALSE(files.reportFault("picture", "pics/a.png", "not a PNG file"));
  EXPECT_TRUE(takeErrors().empty());

  // New content alone ends the known fault, with no call to forgetFaults.
  write("res/pics/a.png", "still not a picture, but another one");
  EXPECT_FALSE(files.hasFault("pics/a.png"));
  EXPECT_TRUE(files.reportFault("picture", full, "not a PNG file"));
  EXPECT_TRUE(oneErrorWith({"picture pics/a.png"}));

  fs::remove(root / "res/pics/a.png");
  // A missing file is also a state that is reported once, and the second call returns false
  // without logging. Only forgetFaults makes the third call log again, which gives the two lines
  // counted at the end.
  EXPECT_TRUE(files.reportFault("picture", "pics/a.png", "not found"));
  EXPECT_FALSE(files.reportFault("picture", "pics/a.png", "not found"));
  files.forgetFaults();
  EXPECT_TRUE(files.reportFault("picture", "pics/a.png", "not found"));
  EXPECT_EQ(takeErrors().size(), 2u);
}
