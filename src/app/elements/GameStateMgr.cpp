// Save files on the engine's state-file store, cached per file.
#include "src/app/elements/GameStateMgr.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <system_error>

#include "engine/base/Log.h"
#include "engine/platform/StateStore.h"
#include "src/app/MyApp.h"
#include "src/app/elements/DatDefine.h"

namespace GameStateMgr {

namespace {

struct Module {
  std::unique_ptr<engine::StateStore> store;
  std::string key;
  // File name -> its table.
  std::map<std::string, nlohmann::json> cache;
  // The file the store was last set up for.
  std::string currentFile;
  // Files whose record the store read but whose content did not decode: they must be kept
  // aside before anything writes them again.
  std::set<std::string> undecodable;
  // Set by the listener when a "load" record did not decode.
  bool lastLoadUndecodable = false;
  // What getTable hands out for an absent value.
  nlohmann::json scratchTable;
  std::function<void(engine::SaveStep)> saveStepHook;
};

Module& module() {
  static Module m;
  return m;
}

std::optional<nlohmann::json> listener(const engine::StateEvent& event) {
  Module& m = module();
  if (event.errorCode != 0) {
    engine::logError("ERROR, load: " + std::to_string(event.errorCode));
    return std::nullopt;
  }
  if (event.name == "load") {
    std::optional<nlohmann::json> value = engine::stateValueFromRecord(event.values, m.key);
    if (!value) m.lastLoadUndecodable = true;
    return value;
  }
  if (event.name == "save") {
    std::optional<nlohmann::json> record = engine::stateRecordFromValue(event.values, m.key);
    if (!record) engine::logError("ERROR, encode fail");
    return record;
  }
  return std::nullopt;
}

engine::StateStore& store() {
  Module& m = module();
  gameAssert(m.store != nullptr, "GameStateMgr is not bound to a folder");
  return *m.store;
}

void setUp(const std::string& file) { store().init(listener, file, module().key); }

void useFile(const std::string& file) {
  Module& m = module();
  if (m.currentFile != file) {
    setUp(file);
    m.currentFile = file;
  }
}

bool isTable(const nlohmann::json& value) { return value.is_object() || value.is_array(); }

// A falsy value in the game's sense: absent (null) or false.
bool isFalsy(const nlohmann::json& value) { return value.is_null() || value == false; }

void load(const std::string& file) {
  Module& m = module();
  useFile(file);
  m.lastLoadUndecodable = false;
  std::optional<nlohmann::json> value = store().load();
  if (m.lastLoadUndecodable) m.undecodable.insert(file);
  m.cache[file] = value && isTable(*value) ? std::move(*value) : nlohmann::json::object();
}

nlohmann::json& cached(const std::string& file) {
  Module& m = module();
  if (!m.cache.count(file)) load(file);
  return m.cache[file];
}

// Renames a file whose content did not decode to "<name>.bad-<n>" so that the write that
// follows does not destroy it.
void keepAside(const std::string& file) {
  Module& m = module();
  if (!m.undecodable.count(file)) return;
  const std::filesystem::path path = store().path();
  for (int n = 1;; ++n) {
    std::filesystem::path aside = path;
    aside += ".bad-" + std::to_string(n);
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(aside, ec))) continue;
    std::filesystem::rename(path, aside, ec);
    if (ec) {
      engine::logError("GameStateMgr: cannot keep " + file + " aside: " + ec.message());
      return;
    }
    engine::logError("GameStateMgr: " + file + " did not decode, kept as " +
                     aside.filename().string());
    m.undecodable.erase(file);
    return;
  }
}

void write(const std::string& file) {
  Module& m = module();
  useFile(file);
  keepAside(file);
  if (m.undecodable.count(file)) return;  // could not keep it aside: do not overwrite it
  store().save(m.cache[file]);
}

void checkFile(const std::string& file) { gameAssert(!file.empty(), "fileName is nil"); }

}  // namespace

void bind(std::filesystem::path folder, std::string key) {
  Module& m = module();
  m.store = std::make_unique<engine::StateStore>(std::move(folder));
  m.store->setSaveStepHook(m.saveStepHook);
  m.key = std::move(key);
  m.cache.clear();
  m.currentFile.clear();
  m.undecodable.clear();
}

nlohmann::json& getData(const std::string& file) {
  checkFile(file);
  return cached(file);
}

void setData(const std::string& file, nlohmann::json data) {
  checkFile(file);
  gameAssert(!data.is_null(), "data is nil");
  cached(file) = std::move(data);
  write(file);
}

nlohmann::json getValue(const std::string& file, const std::string& key) {
  checkFile(file);
  gameAssert(!key.empty(), "key is nil");
  const nlohmann::json& table = cached(file);
  if (!table.is_object()) return nullptr;
  auto it = table.find(key);
  return it == table.end() ? nlohmann::json() : *it;
}

nlohmann::json getInt(const std::string& file, const std::string& key) {
  return getInteger(file, key);
}

nlohmann::json getInteger(const std::string& file, const std::string& key) {
  nlohmann::json value = getValue(file, key);
  return isFalsy(value) ? nlohmann::json(0) : value;
}

nlohmann::json getString(const std::string& file, const std::string& key) {
  nlohmann::json value = getValue(file, key);
  return isFalsy(value) ? nlohmann::json("") : value;
}

nlohmann::json getBool(const std::string& file, const std::string& key) {
  nlohmann::json value = getValue(file, key);
  return value.is_null() ? nlohmann::json(false) : value;
}

nlohmann::json& getTable(const std::string& file, const std::string& key) {
  nlohmann::json value = getValue(file, key);
  if (isFalsy(value)) {
    module().scratchTable = nlohmann::json::object();
    return module().scratchTable;
  }
  return cached(file)[key];
}

void setValue(const std::string& file, const std::string& key, nlohmann::json value) {
  checkFile(file);
  gameAssert(!key.empty(), "key is nil");
  nlohmann::json& table = cached(file);
  if (!table.is_object()) table = nlohmann::json::object();
  table[key] = std::move(value);
  write(file);
}

void setSaveStepHook(std::function<void(engine::SaveStep)> hook) {
  Module& m = module();
  m.saveStepHook = std::move(hook);
  if (m.store) m.store->setSaveStepHook(m.saveStepHook);
}

void initFile() {
  Module& m = module();
  for (size_t i = 0; i < DATS_CONFIG.size(); ++i) {
    setUp(DATS_CONFIG[i]);
    if (!store().exists()) store().save(DATS_INIT_CONFIG[i]);
  }
  // The store was set up behind the current-file mark: the next use sets it up again.
  m.currentFile.clear();
}

}  // namespace GameStateMgr
