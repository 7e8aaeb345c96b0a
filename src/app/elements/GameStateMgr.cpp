// Save files on the engine's state-file store, cached per file.
#include "src/app/elements/GameStateMgr.h"

#include <map>
#include <memory>
#include <optional>

#include "engine/base/Log.h"
#include "engine/platform/Json.h"
#include "engine/platform/StateStore.h"
#include "src/app/MyApp.h"
#include "src/app/elements/DatDefine.h"

namespace GameStateMgr {

namespace {

// One instance holds everything the functions below share. The store works on one file at a time,
// so currentFile tracks which one it is pointed at, while cache keeps a table for each file used
// since the last bind.
struct Module {
  std::unique_ptr<engine::StateStore> store;
  std::string key;
  // File name -> its table.
  std::map<std::string, nlohmann::json> cache;
  // The file the store was last set up for.
  std::string currentFile;
  // Kept here as well as in the store, so that a hook installed before bind, or before a second
  // bind, reaches the new store.
  std::function<void(engine::SaveStep)> saveStepHook;
};

Module& module() {
  // Built on the first call, so it does not depend on the initialisation order of other files'
  // globals.
  static Module m;
  return m;
}

void logEncodeFail() { engine::logError("ERROR, encode fail"); }

// Whether `value` can be written (a text that is not UTF-8 cannot); logs when it cannot.
bool encodable(const nlohmann::json& value) {
  if (engine::jsonEncode(value)) return true;
  logEncodeFail();
  return false;
}

// What went wrong with a save file that did not load, for its error line.
std::string loadFailure(int errorCode) {
  switch (engine::StateError(errorCode)) {
    case engine::StateError::Unreadable:
      return "cannot be read, or is damaged or cut short";
    case engine::StateError::WrongKey:
      return "was written under another key";
    case engine::StateError::BadName:
      return "is not a name the store accepts";
    default:
      return "did not load";
  }
}

// The store calls this in both directions: on load it turns the record into the value, on save the
// value into the record. An empty result on load ends up as an empty table in the cache.
std::optional<nlohmann::json> listener(const engine::StateEvent& event) {
  Module& m = module();
  // A file that does not exist yet (the first start, a save not written before) reads as an
  // empty table without a line: nothing is wrong with it.
  if (event.errorCode == int(engine::StateError::FileMissing)) return std::nullopt;
  if (event.errorCode != 0) {
    engine::logError("ERROR, load: " + std::to_string(event.errorCode) + " (" + event.fileName +
                     " " + loadFailure(event.errorCode) + ")");
    return std::nullopt;
  }
  if (event.name == "load") return engine::stateValueFromRecord(event.values, m.key);
  if (event.name == "save") {
    std::optional<nlohmann::json> record = engine::stateRecordFromValue(event.values, m.key);
    // The setters check encoding beforehand, but changes made through getData or getTable
    // references skip that check and are first tested here.
    if (!record) logEncodeFail();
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
  // The mark starts empty and checkFile refuses empty names, so the first use after bind or
  // initFile sets the store up.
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
  std::optional<nlohmann::json> value = store().load();
  // A bare scalar counts as no table: the number initFile writes for VER_DAT is cached as {}. The
  // result is cached even when loading failed, so the file is not read again until bind.
  m.cache[file] = value && isTable(*value) ? std::move(*value) : nlohmann::json::object();
}

// Map entries stay put when other files are added, so the reference holds until bind clears the
// cache.
nlohmann::json& cached(const std::string& file) {
  Module& m = module();
  if (!m.cache.count(file)) load(file);
  return m.cache[file];
}

// The file must already be cached, otherwise the lookup would create a null entry and save that;
// both callers go through cached first.
void write(const std::string& file) {
  Module& m = module();
  useFile(file);
  store().save(m.cache[file]);
}

void checkFile(const std::string& file) { gameAssert(!file.empty(), "fileName is nil"); }

}  // namespace

// Must run before any other use except setSaveStepHook. References from getData and getTable die
// here, and changes made through them but not yet written are lost.
void bind(std::filesystem::path folder, std::string key) {
  Module& m = module();
  m.store = std::make_unique<engine::StateStore>(std::move(folder));
  m.store->setSaveStepHook(m.saveStepHook);
  m.store->removeStaleTemporaries();
  m.key = std::move(key);
  m.cache.clear();
  m.currentFile.clear();
}

nlohmann::json& getData(const std::string& file) {
  checkFile(file);
  return cached(file);
}

void setData(const std::string& file, nlohmann::json data) {
  checkFile(file);
  gameAssert(!data.is_null(), "data is nil");
  nlohmann::json& table = cached(file);
  if (!encodable(data)) return;
  table = std::move(data);
  write(file);
}

// Returns a copy and never inserts the key. A table that is an array has no named keys, so every
// key reads as null.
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
  // Only null and false are replaced; nothing is converted, so a stored "5" comes back as text and
  // the caller checks the type, as GoldMgr does.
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

Table getTable(const std::string& file, const std::string& key) {
  // A value that passes this test proves the table is an object holding the key, so the [] below
  // neither inserts nor throws.
  if (isFalsy(getValue(file, key))) return Table();
  return Table(cached(file)[key]);
}

void setValue(const std::string& file, const std::string& key, nlohmann::json value) {
  checkFile(file);
  gameAssert(!key.empty(), "key is nil");
  nlohmann::json values = nlohmann::json::object();
  values[key] = std::move(value);
  setValues(file, std::move(values));
}

void setValues(const std::string& file, nlohmann::json values) {
  checkFile(file);
  gameAssert(values.is_object(), "values is not a table");
  // All keys and the encoding are checked before the table is touched, so a refused call changes
  // nothing. With {"gold": 150, "win_gold": 0}, both keys change or neither does.
  for (const auto& [key, value] : values.items()) gameAssert(!key.empty(), "key is nil");
  nlohmann::json& table = cached(file);
  if (!encodable(values)) return;
  // Text keys cannot index an array, so an array table gives way to an empty object and its
  // elements are dropped.
  if (!table.is_object()) table = nlohmann::json::object();
  for (auto& [key, value] : values.items()) table[key] = std::move(value);
  write(file);
}

void setSaveStepHook(std::function<void(engine::SaveStep)> hook) {
  Module& m = module();
  m.saveStepHook = std::move(hook);
  if (m.store) m.store->setSaveStepHook(m.saveStepHook);
}

// Needs bind first. It saves straight to the store without filling the cache, and pairs the two
// lists by index, so they must stay equally long. Existing files are left as they are.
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
