/*
 * Finds and reads files under a resource root with search paths, remembers which faulty files were
 * already reported, and works out where the program may write. Reading goes through
 * fullPathForFilename, which tries the search paths in order and then the root. A fault is stored
 * under the file's name in the resource tree together with a stamp of its size and change time, so
 * it is reported again only after the file changes or the faults are forgotten. The mutex guards
 * the settings and the fault table.
 */
#include "engine/assets/FileUtils.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/base/Log.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

// The error_code form does not throw; a path that cannot be examined counts as no file.
bool isRegularFile(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

// getenv gives null for an unset variable, which must not reach the string constructor; unset and
// empty become the same.
std::string envValue(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// Empty stays empty, because a lone "/" would mean the file system's root.
std::string withSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace

FileUtils& FileUtils::instance() {
  static FileUtils files;
  return files;
}

// Gives a file one name however it was asked for. With root "/game/res" and search path "hd", both
// "a.png" found there and "/game/res/hd/a.png" give "a.png".
std::string FileUtils::treePath(std::string_view path) const {
  // A relative path that is found is named by where it was found.
  const std::string found =
      fs::path(path).is_absolute() ? std::string() : fullPathForFilename(path);
  const std::string normal =
      fs::path(found.empty() ? std::string(path) : found).lexically_normal().string();
  const std::string root = withSlash(resourceRoot());
  // The folders a name is looked up in: the search paths (under the root when relative), then
  // the root. The longest that holds the file gives the name a lookup would use.
  std::vector<std::string> folders;
  for (const std::string& p : searchPaths()) {
    const fs::path folder = fs::path(p).is_absolute() ? fs::path(p) : fs::path(root) / p;
    // The closing slash keeps "/game/res" from matching "/game/res2/a.png".
    folders.push_back(withSlash(folder.lexically_normal().string()));
  }
  folders.push_back(root);
  std::string best;
  // The size check passes over an empty folder and "/", which would match without saying anything.
  for (const std::string& folder : folders)
    if (folder.size() > 1 && normal.starts_with(folder) && folder.size() > best.size())
      best = folder;
  return best.empty() ? std::string(path) : normal.substr(best.size());
}

FileUtils::FileStamp FileUtils::stampOf(std::string_view path) const {
  FileStamp stamp;
  const std::string full =
      fs::path(path).is_absolute() ? std::string(path) : fullPathForFilename(path);
  std::error_code ec;
  if (full.empty() || !fs::exists(full, ec)) return stamp;
  stamp.exists = true;
  stamp.size = fs::file_size(full, ec);
  // file_size returns the largest value on failure, as it can for a directory, so it is set to 0.
  if (ec) stamp.size = 0;
  const auto changed = fs::last_write_time(full, ec);
  if (!ec) stamp.changed = changed.time_since_epoch().count();
  return stamp;
}

// Returns whether a line was written; the same fault on an unchanged file is reported once.
bool FileUtils::reportFault(std::string_view kind, std::string_view path, std::string_view reason) {
  const std::string name = treePath(path);
  // Worked out before m_ is taken, because both calls lock it themselves during the lookup.
  const FileStamp stamp = stampOf(path);
  {
    std::lock_guard l(m_);
    auto it = faults_.find(name);
    if (it != faults_.end() && it->second == stamp) return false;
    faults_[name] = stamp;
  }
  logError(std::string(kind) + " " + name + ": " + std::string(reason));
  return true;
}

bool FileUtils::hasFault(std::string_view path) const {
  const std::string name = treePath(path);
  const FileStamp stamp = stampOf(path);
  std::lock_guard l(m_);
  auto it = faults_.find(name);
  return it != faults_.end() && it->second == stamp;
}

void FileUtils::forgetFaults() {
  std::lock_guard l(m_);
  faults_.clear();
}

void FileUtils::setResourceRoot(std::string root) {
  // Full paths found under the root are looked up again later (a sheet names its texture
  // beside itself), so a relative root is made absolute once here.
  if (!root.empty()) {
    std::error_code ec;
    auto absolute = std::filesystem::absolute(root, ec);
    if (!ec) root = absolute.lexically_normal().string();
  }
  std::lock_guard l(m_);
  // Faults are keyed by names relative to the root, and under a new root the same name can mean
  // another file.
  faults_.clear();
  root_ = std::move(root);
}

std::string FileUtils::resourceRoot() const {
  std::lock_guard l(m_);
  return root_;
}

void FileUtils::addSearchPath(std::string path, bool front) {
  std::lock_guard l(m_);
  // A path already listed keeps its place, even when `front` is set.
  if (std::find(searchPaths_.begin(), searchPaths_.end(), path) != searchPaths_.end()) return;
  if (front) {
    searchPaths_.insert(searchPaths_.begin(), std::move(path));
  } else {
    searchPaths_.push_back(std::move(path));
  }
}

void FileUtils::setSearchPaths(std::vector<std::string> paths) {
  std::lock_guard l(m_);
  searchPaths_ = std::move(paths);
}

std::vector<std::string> FileUtils::searchPaths() const {
  std::lock_guard l(m_);
  return searchPaths_;
}

// Returns an empty string when no regular file is found. An absolute path skips the search paths
// and is only checked and normalized.
std::string FileUtils::fullPathForFilename(std::string_view path) const {
  if (path.empty()) return {};
  fs::path file{std::string(path)};
  if (file.is_absolute()) return isRegularFile(file) ? file.lexically_normal().string() : "";

  std::lock_guard l(m_);
  fs::path root{root_};
  for (const std::string& sp : searchPaths_) {
    // Joining with an absolute search path discards the root, so such a path is used as it stands.
    fs::path candidate = root / fs::path(sp) / file;
    if (isRegularFile(candidate)) return candidate.lexically_normal().string();
  }
  fs::path candidate = root / file;
  if (isRegularFile(candidate)) return candidate.lexically_normal().string();
  return {};
}

bool FileUtils::isFileExist(std::string_view path) const {
  return !fullPathForFilename(path).empty();
}

// A file that exists but is empty gives an empty vector, not nullopt.
std::optional<std::vector<uint8_t>> FileUtils::readFile(std::string_view path) const {
  std::string full = fullPathForFilename(path);
  if (full.empty()) return std::nullopt;
  return readFileAt(full);
}

std::optional<std::vector<uint8_t>> FileUtils::readFileAt(const std::string& fullPath) {
  std::ifstream in(fullPath, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<uint8_t> bytes;
  char buf[1 << 16];
  // The last read usually comes up short and fails, yet its bytes count: a file of 100000 bytes
  // arrives as 65536 and then 34464, and the next read gets 0 and ends the loop.
  while (in.read(buf, sizeof buf) || in.gcount() > 0) {
    bytes.insert(bytes.end(), buf, buf + in.gcount());
  }
  // Reaching the end also sets failbit, so only badbit tells a real read error.
  if (in.bad()) return std::nullopt;
  return bytes;
}

void FileUtils::setAppFolderName(std::string name) {
  std::lock_guard l(m_);
  appFolder_ = std::move(name);
}

void FileUtils::setWritableFolder(std::string folder) {
  std::lock_guard l(m_);
  writableOverride_ = std::move(folder);
}

// The override comes first, then SNACK_WRITABLE_DIR, then the data folder plus the app folder.
// With HOME "/home/me" and app folder "game" the last gives "/home/me/.local/share/game/". The
// folder is created on each call.
std::string FileUtils::writableFolder() const {
  std::string folder;
  {
    std::lock_guard l(m_);
    folder = writableOverride_;
    if (folder.empty()) folder = envValue("SNACK_WRITABLE_DIR");
    if (folder.empty()) {
      std::string data = envValue("XDG_DATA_HOME");
      // The XDG rules say a relative value is to be ignored.
      if (data.empty() || data.front() != '/') {
        std::string home = envValue("HOME");
        data = home.empty() ? std::string(".") : home + "/.local/share";
      }
      folder = withSlash(data) + appFolder_;
    }
  }
  folder = withSlash(folder);
  std::error_code ec;
  fs::create_directories(folder, ec);
  // A failure is logged but the path is still returned, so writing to it may fail later.
  if (ec) logError("writable folder " + folder + " cannot be created: " + ec.message());
  return folder;
}

// Looks at whole path components: "a/../b" is refused, "a..b" passes.
bool FileUtils::isSafeRelativeName(std::string_view name) {
  if (name.empty() || name.front() == '/') return false;
  if (name.find('\0') != std::string_view::npos) return false;
  size_t start = 0;
  // The bound includes name.size(), so the empty part after a trailing slash is visited too; the
  // loop ends once start passes it.
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    if (name.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

std::string FileUtils::writablePath(std::string_view name) const {
  if (!isSafeRelativeName(name)) {
    logError("refused writable file name '" + std::string(name) +
             "': it must be relative and without '..'");
    // A refused name gives an empty string, not the bare folder, so callers must check for it.
    return {};
  }
  return writableFolder() + std::string(name);
}

}  // namespace engine
