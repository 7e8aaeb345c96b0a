// The save-state store: named save files, each holding one key/value table that is read on
// first use, kept in memory and written back whole on every change. Files go through the
// engine's state-file store as JSON text, enciphered under the save key when it is not "",
// in the record field `data`.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/platform/StateStore.h"

namespace GameStateMgr {

// Binds the module to the files of `folder` under `key` ("" = plain JSON), forgets every
// cached table and removes the temporary files of saves that a kill stopped part way.
void bind(std::filesystem::path folder, std::string key);

// The file's cached table itself (loaded first when needed).
nlohmann::json& getData(const std::string& file);
// Replaces the file's table and writes the file; a table that cannot be encoded is refused
// ("ERROR, encode fail") and the file keeps its table.
void setData(const std::string& file, nlohmann::json data);
// The key's value in the file's table (null when absent).
nlohmann::json getValue(const std::string& file, const std::string& key);
// getInteger.
nlohmann::json getInt(const std::string& file, const std::string& key);
// The value, or 0 when it is absent or false.
nlohmann::json getInteger(const std::string& file, const std::string& key);
// The value, or "" when it is absent or false.
nlohmann::json getString(const std::string& file, const std::string& key);
// The value, or false when it is absent.
nlohmann::json getBool(const std::string& file, const std::string& key);
// What getTable gives: the value held in the cache (changes reach the next write of the
// file), or a new empty table of the caller's own (changes to that one are not kept).
class Table {
 public:
  nlohmann::json& operator*() const { return *value_; }
  nlohmann::json* operator->() const { return value_; }

 private:
  friend Table getTable(const std::string& file, const std::string& key);
  Table() : own_(std::make_unique<nlohmann::json>(nlohmann::json::object())), value_(own_.get()) {}
  explicit Table(nlohmann::json& cached) : value_(&cached) {}

  std::unique_ptr<nlohmann::json> own_;
  nlohmann::json* value_;
};

// The key's table from the cache, or a new empty table when it is absent or false.
Table getTable(const std::string& file, const std::string& key);
// Sets the key in the file's table and writes the whole file; a value that cannot be encoded
// is refused ("ERROR, encode fail") and the file keeps its table.
void setValue(const std::string& file, const std::string& key, nlohmann::json value);
// Sets every key of `values` (a table) in the file's table in one write, so that a kill
// cannot leave some of them written and the others not; refused like setValue.
void setValues(const std::string& file, nlohmann::json values);
// Installs a function called at each step of every save (tests that stop a save part way).
void setSaveStepHook(std::function<void(engine::SaveStep)> hook);
// Creates every file of DATS_CONFIG that does not exist yet with its initial content.
void initFile();

}  // namespace GameStateMgr
