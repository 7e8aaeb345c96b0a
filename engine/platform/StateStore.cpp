/*
 * Keeps a named text record in a folder, behind a header that detects damage and a wrong key. init
 * sets the listener, file name and key; after a refused name, load reports BadName and save
 * returns it. The listener turns loaded data into a value, and a value into a record with a string
 * under "data". Loading remembers files that did not read; saving checks the folder, renames such
 * a file aside, then writes a temporary file and renames it over the old one.
 */
#include "engine/platform/StateStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <system_error>

#include "engine/base/Log.h"
#include "engine/platform/Json.h"
#include "engine/platform/Xxtea.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr char kMagic[4] = {'S', 'T', 'F', '1'};
// Layout: magic at 0, data length at 4, checksum at 8, key check at 12 (8 bytes), data from 20.
constexpr std::size_t kHeaderSize = 20;

// The common reflected CRC-32, one table lookup per byte, with the table built on first use. Empty
// input gives 0 and "123456789" gives 0xCBF43926. Changing it would make existing files fail to
// decode.
std::uint32_t crc32(std::string_view bytes) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xFFFFFFFFu;
  for (char ch : bytes) c = table[(c ^ std::uint8_t(ch)) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// Lowest byte first whatever the processor: 0x01020304 is written as 04 03 02 01.
void putU32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xFF));
}

std::uint32_t getU32(std::string_view in, std::size_t at) {
  std::uint32_t v = 0;
  // The cast to an unsigned byte comes first because a negative char would sign-extend and set all
  // the higher bits.
  for (int i = 0; i < 4; ++i) v |= std::uint32_t(std::uint8_t(in[at + i])) << (8 * i);
  return v;
}

// Encrypts the checksum with the key, so decoding can recognise the key without the file holding
// it. With no key the field is eight zero bytes.
std::string keyCheck(std::uint32_t crc, std::string_view key) {
  if (key.empty()) return std::string(8, '\0');
  std::string crcBytes;
  putU32(crcBytes, crc);
  return xxteaEncrypt(crcBytes, key);
}

std::string errnoText() { return std::strerror(errno); }

// Reads a whole file; sets `error` to FileMissing or Unreadable when it cannot.
std::optional<std::string> readWhole(const fs::path& path, StateError& error) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // Only a file that is not there counts as missing. One that exists but cannot be opened is
    // Unreadable, so a later save moves it aside instead of overwriting it.
    error = errno == ENOENT ? StateError::FileMissing : StateError::Unreadable;
    return std::nullopt;
  }
  std::string out;
  char buf[4096];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      error = StateError::Unreadable;
      return std::nullopt;
    }
    if (n == 0) break;
    out.append(buf, std::size_t(n));
  }
  ::close(fd);
  error = StateError::None;
  return out;
}

// A single write may accept fewer bytes than asked, so this continues from where the last one
// stopped; an interrupted call is repeated.
bool writeAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += std::size_t(n);
  }
  return true;
}

}  // namespace

// The name is joined to the save folder, so separators of either style and ".." are refused to
// keep the result inside it. This also refuses a harmless "a..b". An embedded NUL would cut the
// name short in the system calls.
bool isValidStateFileName(std::string_view name) {
  if (name.empty() || name == ".") return false;
  if (name.find('/') != std::string_view::npos) return false;
  if (name.find('\\') != std::string_view::npos) return false;
  if (name.find('\0') != std::string_view::npos) return false;
  if (name.find("..") != std::string_view::npos) return false;
  return !fs::path(std::string(name)).is_absolute();
}

// The key affects only the check field. The data goes in as given; encrypting it is the job of
// stateRecordFromValue.
std::string encodeStateFile(std::string_view data, std::string_view key) {
  std::string out(kMagic, 4);
  const std::uint32_t crc = crc32(data);
  putU32(out, std::uint32_t(data.size()));
  putU32(out, crc);
  out += keyCheck(crc, key);
  out.append(data);
  return out;
}

std::optional<std::string> decodeStateFile(std::string_view bytes, std::string_view key,
                                           StateError& error) {
  // Preset for the early returns below, which all mean a damaged or foreign file.
  error = StateError::Unreadable;
  if (bytes.size() < kHeaderSize || std::memcmp(bytes.data(), kMagic, 4) != 0) return std::nullopt;
  const std::uint32_t length = getU32(bytes, 4);
  const std::uint32_t crc = getU32(bytes, 8);
  // The size test above keeps this subtraction from wrapping. The match must be exact: a 25-byte
  // file needs a stored length of 5, so both cut-off files and trailing bytes are refused.
  if (bytes.size() - kHeaderSize != length) return std::nullopt;
  std::string_view payload = bytes.substr(kHeaderSize);
  if (crc32(payload) != crc) return std::nullopt;
  // Tested after the checksum, so WrongKey means that the data is intact but the key differs.
  if (bytes.substr(12, 8) != keyCheck(crc, key)) {
    error = StateError::WrongKey;
    return std::nullopt;
  }
  error = StateError::None;
  return std::string(payload);
}

std::optional<nlohmann::json> stateRecordFromValue(const nlohmann::json& value,
                                                   std::string_view key) {
  std::optional<std::string> text = jsonEncode(value);
  if (!text) return std::nullopt;
  nlohmann::json record = nlohmann::json::object();
  record["data"] = key.empty() ? *text : xxteaEncrypt(*text, key);
  return record;
}

// Reverses stateRecordFromValue and needs the same key. A record that is not an object, has no
// string under "data", or does not decrypt or parse gives an empty result.
std::optional<nlohmann::json> stateValueFromRecord(const nlohmann::json& record,
                                                   std::string_view key) {
  if (!record.is_object()) return std::nullopt;
  auto it = record.find("data");
  if (it == record.end() || !it->is_string()) return std::nullopt;
  const std::string& data = it->get_ref<const std::string&>();
  if (key.empty()) return jsonDecode(data);
  std::optional<std::string> text = xxteaDecrypt(data, key);
  if (!text) return std::nullopt;
  return jsonDecode(*text);
}

StateStore::StateStore(fs::path folder) : folder_(std::move(folder)) {}

bool StateStore::init(StateListener listener, std::string fileName, std::string key) {
  listener_ = std::move(listener);
  const bool ok = isValidStateFileName(fileName);
  if (!ok) logError("state store: refused file name \"" + fileName + "\"");
  // Copied, not moved, because the event below still reports the requested name, even a refused
  // one.
  fileName_ = ok ? fileName : std::string();
  key_ = ok ? std::move(key) : std::string();
  if (listener_) {
    StateEvent event{"init", fileName, ok ? 0 : int(StateError::BadName), nullptr};
    listener_(event);
  }
  return ok;
}

// Empty when no name is set, so that the folder itself is not taken for the file.
fs::path StateStore::path() const { return fileName_.empty() ? fs::path() : folder_ / fileName_; }

bool StateStore::exists() const {
  if (fileName_.empty()) return false;
  std::error_code ec;
  // The link itself is examined, so a dangling symbolic link counts as existing.
  return fs::exists(fs::symlink_status(path(), ec));
}

std::optional<nlohmann::json> StateStore::load() {
  StateEvent event{"load", fileName_, 0, nullptr};
  // Stays BadName when there is no file name; otherwise readWhole and decodeStateFile replace it.
  StateError error = StateError::BadName;
  if (!fileName_.empty()) {
    std::optional<std::string> bytes = readWhole(path(), error);
    if (bytes) {
      std::optional<std::string> data = decodeStateFile(*bytes, key_, error);
      if (data) event.values = nlohmann::json{{"data", std::move(*data)}};
    }
  }
  event.errorCode = int(error);
  std::optional<nlohmann::json> value;
  // Called after failures too, with the error code and null values, so the listener can supply a
  // starting value. Without a listener the result is empty.
  if (listener_) value = listener_(event);
  // A file that is there but did not read (it could not be opened, does not decode, or its
  // record is not the listener's) is kept aside before anything is written over it, even
  // when it would read by then: the table in memory does not hold its keys.
  if (!fileName_.empty()) {
    if (error == StateError::FileMissing || (error == StateError::None && value))
      unreadAtLoad_.erase(fileName_);
    else
      unreadAtLoad_.insert(fileName_);
  }
  return value;
}

StateError StateStore::save(const nlohmann::json& value) {
  if (fileName_.empty()) return StateError::BadName;
  std::optional<nlohmann::json> record;
  // The listener is asked before the disk is touched, so a missing or malformed record leaves the
  // folder as it was.
  if (listener_) record = listener_(StateEvent{"save", fileName_, 0, value});
  if (!record || !record->is_object() || !record->contains("data") ||
      !(*record)["data"].is_string()) {
    logError("state store: nothing to write for " + fileName_ + "; the file is unchanged");
    return StateError::NothingToWrite;
  }
  const std::string& data = (*record)["data"].get_ref<const std::string&>();
  if (StateError e = checkFolder(); e != StateError::None) return e;
  if (StateError e = keepAsideIfUnreadable(); e != StateError::None) return e;
  const StateError e = writeAtomically(encodeStateFile(data, key_));
  // A successful save lets writeFailed log the next failure for this name.
  if (e == StateError::None) failing_.erase(fileName_);
  return e;
}

// Removes "slot.tmp" when "slot" is a valid file name, and leaves a bare ".tmp" alone. The
// temporary of a save in progress would match as well, so this must not run during one.
void StateStore::removeStaleTemporaries() {
  std::error_code ec;
  for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    constexpr std::string_view suffix = ".tmp";
    if (name.size() <= suffix.size() || !name.ends_with(suffix)) continue;
    if (!isValidStateFileName(name.substr(0, name.size() - suffix.size()))) continue;
    std::error_code typeError;
    // The regular-file test follows links, so links are excluded separately.
    if (!it->is_regular_file(typeError) || it->is_symlink(typeError)) continue;
    std::error_code removeError;
    if (fs::remove(it->path(), removeError))
      logInfo("state store: removed " + name + ", left by a save that did not finish");
  }
}

// Logs only the first failure per file name until a save succeeds, so repeated saves to a full
// disk do not flood the log.
StateError StateStore::writeFailed(const std::string& line) {
  if (failing_.insert(fileName_).second) logError("state store: " + line);
  return StateError::WriteFailed;
}

StateError StateStore::checkFolder() {
  const std::string unchanged = "; " + fileName_ + " is unchanged";
  std::error_code ec;
  fs::create_directories(folder_, ec);
  if (!ec && !fs::is_directory(folder_, ec)) ec = std::make_error_code(std::errc::not_a_directory);
  if (ec)
    return writeFailed("cannot create the save folder " + folder_.string() + " (" + ec.message() +
                       ")" + unchanged);
  // Creating the temporary and renaming both need write and search permission on the folder.
  if (::access(folder_.c_str(), W_OK | X_OK) != 0)
    return writeFailed("cannot write in the save folder " + folder_.string() + " (" + errnoText() +
                       ")" + unchanged);
  return StateError::None;
}

// Clears the way for the new file. A missing file or one that reads well needs nothing, unless
// load marked it as unread. Anything else, including a file written under another key, is renamed
// to the first free number: with "slot.bad-1" taken, "slot" becomes "slot.bad-2". If the rename
// fails, the save stops.
StateError StateStore::keepAsideIfUnreadable() {
  StateError error = StateError::None;
  std::optional<std::string> bytes = readWhole(path(), error);
  if (error == StateError::FileMissing) {
    unreadAtLoad_.erase(fileName_);
    return StateError::None;
  }
  // Only the error matters here; the decoded data is dropped.
  if (bytes) decodeStateFile(*bytes, key_, error);
  if (error == StateError::None && !unreadAtLoad_.count(fileName_)) return StateError::None;
  const std::string why = error == StateError::None
                              ? std::string("did not read when it was loaded")
                              : "does not read (code " + std::to_string(int(error)) + ")";
  for (int n = 1;; ++n) {
    fs::path aside = folder_ / (fileName_ + ".bad-" + std::to_string(n));
    std::error_code ec;
    if (fs::exists(fs::symlink_status(aside, ec))) continue;
    fs::rename(path(), aside, ec);
    if (ec)
      return writeFailed("cannot keep " + fileName_ + ", which " + why + ", aside (" +
                         ec.message() + "); the file is unchanged");
    logError("state store: " + fileName_ + " " + why + ", kept as " + aside.filename().string());
    unreadAtLoad_.erase(fileName_);
    return StateError::None;
  }
}

StateError StateStore::writeAtomically(const std::string& bytes) {
  const fs::path target = path();
  // In the same folder as the target, because a rename is atomic only within one file system.
  const fs::path temp = folder_ / (fileName_ + ".tmp");
  auto fail = [&](const std::string& what) {
    return writeFailed("cannot write " + fileName_ + " (" + what + "); the file is unchanged");
  };
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail(errnoText());
  if (!writeAll(fd, bytes)) {
    // Taken before close and unlink, which may change errno.
    std::string why = errnoText();
    ::close(fd);
    ::unlink(temp.c_str());
    return fail(why);
  }
  step(SaveStep::Written);
  // The contents must reach the disk before the rename; otherwise a power loss could leave the
  // final name on an incomplete file.
  if (::fsync(fd) != 0) {
    std::string why = errnoText();
    ::close(fd);
    ::unlink(temp.c_str());
    return fail(why);
  }
  step(SaveStep::Flushed);
  // Closing can report a delayed write error, so it is checked while the old file is still in
  // place.
  if (::close(fd) != 0) {
    std::string why = errnoText();
    ::unlink(temp.c_str());
    return fail(why);
  }
  step(SaveStep::BeforeRename);
  // Replaces the target in one step: a reader opening the name finds the old file or the new one,
  // not a mixture.
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    std::string why = errnoText();
    ::unlink(temp.c_str());
    return fail(why);
  }
  step(SaveStep::Renamed);
  // Flush the folder too, so the rename itself survives a power loss.
  int dir = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Best effort: the new file is already in place, so a failure here does not fail the save.
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return StateError::None;
}

void StateStore::step(SaveStep s) const {
  if (stepHook_) stepHook_(s);
}

}  // namespace engine
