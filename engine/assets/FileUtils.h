// Finding and reading asset files, and the folder where the application may write.
//
// Asset paths are relative: they are looked up in the search paths in order (each search
// path is itself relative to the resource root, or absolute), then in the resource root.
// Absolute paths are not searched. All functions may be called from any thread.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class FileUtils {
 public:
  // The one instance the engine and the game share.
  static FileUtils& instance();

  // Folder that relative search paths start from (default: the working directory).
  void setResourceRoot(std::string root);
  std::string resourceRoot() const;
  // Appends a search path (or puts it first); a path already in the list is not added twice.
  void addSearchPath(std::string path, bool front = false);
  // Replaces the whole list.
  void setSearchPaths(std::vector<std::string> paths);
  // The search paths as they were given.
  std::vector<std::string> searchPaths() const;

  // The full path of the first search location holding `path` as a regular file; "" when
  // none does. An absolute path is returned as it is when the file exists.
  std::string fullPathForFilename(std::string_view path) const;
  // Whether fullPathForFilename finds the file.
  bool isFileExist(std::string_view path) const;
  // The bytes of the file found for `path`; nothing when it is missing or unreadable.
  std::optional<std::vector<uint8_t>> readFile(std::string_view path) const;
  // The bytes of the file at exactly `fullPath` (no searching).
  static std::optional<std::vector<uint8_t>> readFileAt(const std::string& fullPath);

  // The path of a file inside the resource tree, for lines about it: a file under a search
  // path's folder or the resource root (a full path, or a relative one that is found) is
  // named relative to the innermost such folder, as a lookup would name it; any other path
  // as it is.
  std::string treePath(std::string_view path) const;
  // Reports a resource file that is missing or damaged in one error line
  // "<kind> <tree path>: <reason>", once: while the file stays as it was (still missing, or
  // the same size and time of last change), later reports of it log nothing, so that a
  // scene entered again does not repeat the line. Returns whether it logged.
  bool reportFault(std::string_view kind, std::string_view path, std::string_view reason);
  // Whether the file was reported by reportFault and is still as it was then.
  bool hasFault(std::string_view path) const;
  // Forgets the reported files, so that each is reported afresh (setting the resource root
  // does this too).
  void forgetFaults();

  // Name of the application's own folder inside the user data folder.
  void setAppFolderName(std::string name);
  // Overrides the writable folder (tests); "" returns to the default.
  void setWritableFolder(std::string folder);
  // The folder the application writes to, ending in '/', created when missing:
  // the override, else $SNACK_WRITABLE_DIR, else ($XDG_DATA_HOME or ~/.local/share)/<app>/.
  std::string writableFolder() const;
  // The full path of file `name` in the writable folder; "" (with an error line) when the
  // name is empty, absolute or has a ".." part, so that it cannot point outside the folder.
  std::string writablePath(std::string_view name) const;
  // Whether `name` is acceptable to writablePath.
  static bool isSafeRelativeName(std::string_view name);

 private:
  mutable std::mutex m_;
  std::string root_;
  std::vector<std::string> searchPaths_;
  std::string appFolder_ = "app";
  std::string writableOverride_;
  // Files reported by reportFault (by tree path) and how each was when reported.
  struct FileStamp {
    bool exists = false;
    std::uintmax_t size = 0;
    std::int64_t changed = 0;
    bool operator==(const FileStamp&) const = default;
  };
  FileStamp stampOf(std::string_view path) const;
  std::map<std::string, FileStamp, std::less<>> faults_;
};

}  // namespace engine
