// The saved-state file store: one record per file, handed to a listener through events.
//
// The store is set up for one file at a time (`init`), with an optional key. The listener
// receives every event: "init", "load" (with the record read from the file) and "save"
// (with the value the caller wants written); on "save" it returns the record to write.
// The record is an object with the single text field `data`; the listener's side encodes
// and enciphers `data` (see stateRecordFromValue / stateValueFromRecord below).
//
// On disk a file is a 20-byte header followed by the bytes of `data`:
//   "STF1", payload length (u32 LE), CRC-32 of the payload (u32 LE),
//   key check (8 bytes): the CRC enciphered with XXTEA under the key, or zeros without a key.
// The header finds truncated and damaged files; the key check finds a file written with
// another key (or with a key where none is set, and the reverse) without revealing the key.
//
// Saving is atomic: the bytes go to "<name>.tmp" in the same folder, are flushed to disk,
// and the temporary file is renamed over the target. A file that exists but does not read
// back (damaged, truncated, other key), or that did not read when it was loaded (it could
// not be opened, or the listener could not use its record), is renamed to "<name>.bad-<n>"
// before it would be overwritten, so its bytes are never lost silently. A file whose writes
// keep failing logs one line until a write of it succeeds again.
#pragma once

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace engine {

// Error codes carried by events and returned by `save` (0 = ok).
enum class StateError : int {
  None = 0,
  FileMissing = 1,     // no file at the path
  Unreadable = 2,      // the file cannot be read, or is damaged or truncated
  WrongKey = 3,        // the file was written under another key
  WriteFailed = 4,     // the new content could not be written; the old one stays
  NothingToWrite = 5,  // the listener gave no record with a text `data`; nothing written
  BadName = 6,         // the file name is empty, has a path separator or "..", or is absolute
};

// One event of the store.
struct StateEvent {
  std::string name;       // "init", "load" or "save"
  std::string fileName;   // the file the store is set up for
  int errorCode = 0;      // a StateError value; 0 = ok
  nlohmann::json values;  // "load": the record read ({"data": ...}); "save": the value to write
};

// Receives every event; for "save" returns the record to write, for "load" the decoded value.
using StateListener = std::function<std::optional<nlohmann::json>(const StateEvent&)>;

// Points inside a save, for tests that stop a save part way (a crash).
enum class SaveStep {
  Written,       // the temporary file holds the bytes, not yet flushed
  Flushed,       // the temporary file is flushed to disk
  BeforeRename,  // the temporary file is closed; the target is not yet replaced
  Renamed,       // the target holds the new content
};

class StateStore {
 public:
  // A store whose files live in `folder` (the writable folder).
  explicit StateStore(std::filesystem::path folder);

  // Sets the store up for one file, with the key ("" = none), and sends "init".
  // Returns false (and sends "init" with BadName) for a refused name.
  bool init(StateListener listener, std::string fileName, std::string key = "");
  // The file the store is set up for ("" before a successful init).
  const std::string& fileName() const { return fileName_; }
  // The full path of the current file.
  std::filesystem::path path() const;
  // Whether anything exists at the current file's path.
  bool exists() const;
  // Reads the current file, sends "load" and returns what the listener returns.
  std::optional<nlohmann::json> load();
  // Sends "save" with `value` and writes the record the listener returns.
  StateError save(const nlohmann::json& value);
  // Removes the temporary files that a save killed part way left in the folder.
  void removeStaleTemporaries();
  // Installs a function called at each step of a save (tests only).
  void setSaveStepHook(std::function<void(SaveStep)> hook) { stepHook_ = std::move(hook); }

 private:
  StateError checkFolder();
  StateError keepAsideIfUnreadable();
  StateError writeAtomically(const std::string& bytes);
  // Logs a failed write of the current file, unless its previous write failed too.
  StateError writeFailed(const std::string& line);
  void step(SaveStep s) const;

  std::filesystem::path folder_;
  StateListener listener_;
  std::string fileName_;
  std::string key_;
  std::function<void(SaveStep)> stepHook_;
  // Files that did not read when loaded: kept aside before their next write.
  std::set<std::string> unreadAtLoad_;
  // Files whose last write failed.
  std::set<std::string> failing_;
};

// Whether a file name is accepted (a plain name inside the folder).
bool isValidStateFileName(std::string_view name);
// Makes the file bytes for a record's `data` under the key ("" = none).
std::string encodeStateFile(std::string_view data, std::string_view key);
// Reads file bytes back into the record's `data`; sets `error` when they do not read.
std::optional<std::string> decodeStateFile(std::string_view bytes, std::string_view key,
                                           StateError& error);

// The listener's half of the envelope: the value as JSON text, enciphered under the key
// when it is not "", in a record {"data": ...}. Empty when the value cannot be encoded.
std::optional<nlohmann::json> stateRecordFromValue(const nlohmann::json& value,
                                                   std::string_view key);
// The reverse: deciphers the record's `data` (when the key is not "") and decodes the JSON.
// Empty when there is no text `data`, it does not decipher, or it is not JSON.
std::optional<nlohmann::json> stateValueFromRecord(const nlohmann::json& record,
                                                   std::string_view key);

}  // namespace engine
