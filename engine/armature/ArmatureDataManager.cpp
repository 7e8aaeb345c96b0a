/*
 * Turns armature file paths into data that can be looked up by name, and counts how many
 * registered files use a sprite sheet. The immediate and the asynchronous route share the same
 * steps: parseFile gathers data, sheet paths and problems, report passes the problems on, sheets
 * not yet loaded are loaded, and install publishes the names. On the asynchronous route
 * finishAsync and completePending carry out the later steps, with a Pending entry holding the
 * state between them. Removal undoes install: names go where they still belong to the file, and a
 * sheet goes with its last use.
 */
#include "engine/armature/ArmatureDataManager.h"

#include <algorithm>
#include <string_view>

#include "engine/assets/FileUtils.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "engine/base/Log.h"
#include "engine/base/Tasks.h"

namespace engine {

// The result of the worker's part of a registration.
struct ArmatureDataManager::Parsed {
  // Null when the file was missing or did not parse.
  std::shared_ptr<ArmatureFileData> data;
  // Property list paths including the folder, without duplicates; the picture has the same path
  // with ".png".
  std::vector<std::string> sheets;
  // What the frame thread reports: why the file was refused, or which of its sheet files
  // are missing.
  struct Fault {
    std::string kind, path, reason;
  };
  std::vector<Fault> problems;
};

// A file read ahead of its registration: its parse, once the worker is done, and its sheets'
// pictures, held so that the registration finds them decoded.
struct ArmatureDataManager::Ahead {
  // A separate object, because the worker holds its own reference and may still be writing after
  // this entry is dropped.
  std::shared_ptr<Parsed> parsed = std::make_shared<Parsed>();
  // Set by the completion, not by the worker; until then `parsed` must not be read.
  bool ready = false;
  std::vector<TexturePtr> pictures;
};

// A registration that has not finished yet.
struct ArmatureDataManager::Pending {
  std::vector<LoadCallback> callbacks;
  // A new request for the same path clears it again while the load is still running.
  bool cancelled = false;
  std::shared_ptr<Parsed> parsed;
  // Sheet loads still outstanding; the one that brings this to 0 completes the registration.
  int sheetsLeft = 0;
  bool sheetFailed = false;  // a sheet did not load
};

namespace {

// Keeps the slash so that a name can be appended directly: "armatures/hero.json" gives
// "armatures/", a bare "hero.json" gives an empty string.
std::string folderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A dot counts only after the last slash: "v1.2/hero" comes back unchanged, while "v1.2/hero.png"
// gives "v1.2/hero".
std::string withoutExtension(const std::string& name) {
  size_t dot = name.rfind('.');
  size_t slash = name.find_last_of('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return name;
  return name.substr(0, dot);
}

// The armature a file is named for (armature files hold the armature of their own name).
std::string armatureNamedBy(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return withoutExtension(slash == std::string::npos ? path : path.substr(slash + 1));
}

}  // namespace

// Completions watch alive_ through weak pointers, so its lifetime matters and the number in it
// does not.
ArmatureDataManager::ArmatureDataManager(SpriteFrameCache& frames, FileUtils& files)
    : frames_(frames), files_(files), alive_(std::make_shared<int>(0)) {}

ArmatureDataManager::~ArmatureDataManager() = default;

ArmatureDataManager& ArmatureDataManager::instance() {
  static ArmatureDataManager manager(SpriteFrameCache::instance(), FileUtils::instance());
  return manager;
}

bool ArmatureDataManager::isRegistered(const std::string& path) const {
  return registered_.count(path) > 0;
}

// Runs on a worker as well as on the frame thread, so it touches no registry state and writes only
// to `out`. Problems are collected for report to pass on later. A refused file leaves `out.data`
// null; a sheet problem leaves the data usable.
void ArmatureDataManager::parseFile(const FileUtils& files, const std::string& path, Parsed& out) {
  auto bytes = files.readFile(path);
  if (!bytes) {
    out.problems.push_back({"armature file", path, "not found"});
    return;
  }
  std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  std::string error;
  out.data = parseArmatureJson(text, path, &error);
  if (!out.data) {
    const std::string prefix = "armature file '" + path + "': ";
    // The fault line names the kind and path itself, so the same words are cut from the front of
    // the parser's message.
    if (error.starts_with(prefix)) error.erase(0, prefix.size());
    out.problems.push_back({"armature file", path, error});
    return;
  }
  // A sheet is loaded when both its property list and its picture exist next to the file;
  // a particle file listed among the sheets is skipped. A missing file is named.
  std::string folder = folderOf(path);
  for (const std::string& entry : out.data->sheetFiles) {
    std::string base = folder + withoutExtension(entry);
    std::string plist = base + ".plist", png = base + ".png";
    auto sheet = files.readFile(plist);
    if (!sheet) {
      out.problems.push_back(
          {"sprite sheet", plist, files.isFileExist(plist) ? "cannot be read" : "not found"});
      continue;
    }
    std::string_view sheetText(reinterpret_cast<const char*>(sheet->data()), sheet->size());
    if (sheetText.find("particleLifespan") != std::string_view::npos) continue;
    if (!files.isFileExist(png)) {
      out.problems.push_back({"picture", png, "not found"});
      continue;
    }
    // Entries such as "hero.plist" and "hero.png" lead to the same path, which is kept once so
    // that the file loads it once and holds one use of it.
    if (std::find(out.sheets.begin(), out.sheets.end(), plist) == out.sheets.end())
      out.sheets.push_back(plist);
  }
}

bool ArmatureDataManager::addArmatureFileInfo(const std::string& path) {
  if (isRegistered(path)) return true;
  Parsed parsed;
  // The sheets' pictures read ahead stay held until the sheets are loaded.
  std::vector<TexturePtr> pictures;
  // A read-ahead that is not ready is not waited for; the file is parsed here instead. Once it is
  // ready the worker has finished with Parsed, so its contents can be moved out.
  if (auto it = ahead_.find(path); it != ahead_.end() && it->second->ready) {
    parsed = std::move(*it->second->parsed);
    pictures = std::move(it->second->pictures);
    ahead_.erase(it);
  } else {
    parseFile(files_, path, parsed);
  }
  report(path, parsed);
  if (!parsed.data) return false;
  bool whole = parsed.problems.empty();
  // A sheet in use or already in the frame cache is not loaded again. The load stands left of &&
  // so that it still runs after an earlier sheet failed; a failure clears `whole` but does not
  // stop the registration.
  for (const std::string& sheet : parsed.sheets)
    if (sheetUses_[sheet] == 0 && !frames_.isSheetLoaded(sheet))
      whole = frames_.addSpriteFramesWithFile(sheet) && whole;
  install(path, parsed.data, parsed.sheets, whole);
  return true;
}

void ArmatureDataManager::readAhead(const std::vector<std::string>& paths) {
  // Dropping an entry does not stop its worker, which finishes into the Parsed it shares; the
  // completion then finds its weak pointer expired and does nothing.
  std::erase_if(ahead_, [&paths](const auto& entry) {
    return std::find(paths.begin(), paths.end(), entry.first) == paths.end();
  });
  for (const std::string& path : paths) {
    if (isRegistered(path) || pending_.count(path) || ahead_.count(path)) continue;
    auto ahead = std::make_shared<Ahead>();
    ahead_[path] = ahead;
    std::weak_ptr<int> alive = alive_;
    // Held weakly, so that ahead_ alone decides how long the entry and its pictures live.
    std::weak_ptr<Ahead> weak = ahead;
    FileUtils* files = &files_;
    std::shared_ptr<Parsed> parsed = ahead->parsed;
    runAsync([files, path, parsed] { parseFile(*files, path, *parsed); },
             [this, alive, weak] {
               std::shared_ptr<Ahead> done = weak.lock();
               if (!alive.lock() || !done) return;
               // Ready means parsed. Pictures arrive one by one afterwards, and a registration in
               // between takes those that are there.
               done->ready = true;
               for (const std::string& sheet : done->parsed->sheets)
                 frames_.textures().preloadImage(withoutExtension(sheet) + ".png",
                                                 [weak](TexturePtr t) {
                                                   auto held = weak.lock();
                                                   if (held && t && !t->isEmpty())
                                                     held->pictures.push_back(std::move(t));
                                                 });
             });
  }
}

void ArmatureDataManager::addArmatureFileInfoAsync(const std::string& path, LoadCallback done) {
  if (isRegistered(path)) {
    // Posted rather than called, so the callback comes after this function has returned, as it
    // does for a real load.
    postToFrameThread([done = std::move(done)] {
      if (done) done(true);
    });
    return;
  }
  auto it = pending_.find(path);
  if (it != pending_.end()) {
    // Asking again revives a cancelled load, and callbacks that were waiting before the
    // cancellation then share its result.
    it->second->cancelled = false;
    it->second->callbacks.push_back(std::move(done));
    return;
  }
  auto pending = std::make_shared<Pending>();
  pending->callbacks.push_back(std::move(done));
  // The entry has to exist before the completion runs, since finishAsync drops a result that has
  // no entry.
  pending_[path] = pending;
  auto parsed = std::make_shared<Parsed>();
  std::weak_ptr<int> alive = alive_;
  FileUtils* files = &files_;
  runAsync([files, path, parsed] { parseFile(*files, path, *parsed); },
           [this, alive, path, parsed] {
             if (alive.lock()) finishAsync(path, parsed);
           });
}

// Second stage, on the frame thread: starts the sheet loads, or goes straight to completePending
// when the file was refused, was cancelled or needs no sheet loaded.
void ArmatureDataManager::finishAsync(const std::string& path,
                                      const std::shared_ptr<Parsed>& parsed) {
  auto it = pending_.find(path);
  if (it == pending_.end()) return;
  std::shared_ptr<Pending> pending = it->second;
  pending->parsed = parsed;
  report(path, *parsed);
  if (!parsed->data) {
    completePending(path);
    return;
  }
  std::vector<std::string> toLoad;
  for (const std::string& sheet : parsed->sheets)
    if (sheetUses_[sheet] == 0 && !frames_.isSheetLoaded(sheet)) toLoad.push_back(sheet);
  if (toLoad.empty() || pending->cancelled) {
    completePending(path);
    return;
  }
  // The full count is set before the first load starts. With three sheets it goes 3, 2, 1, 0 and
  // only the last callback completes; counting up inside the loop could reach 0 early if a
  // callback ran at once.
  pending->sheetsLeft = int(toLoad.size());
  std::weak_ptr<int> alive = alive_;
  for (const std::string& sheet : toLoad)
    frames_.addSpriteFramesWithFileAsync(sheet, [this, alive, path, pending](bool ok) {
      if (!alive.lock()) return;
      // A failed sheet still counts down, otherwise the registration would never complete.
      if (!ok) pending->sheetFailed = true;
      if (--pending->sheetsLeft == 0) completePending(path);
    });
}

// Last stage: installs the data or discards it, then tells the callbacks whether the file is
// registered.
void ArmatureDataManager::completePending(const std::string& path) {
  auto it = pending_.find(path);
  if (it == pending_.end()) return;
  std::shared_ptr<Pending> pending = it->second;
  // Erased before the callbacks run, so one that requests the same path again starts a new load
  // instead of growing the list being walked.
  pending_.erase(it);
  bool ok = false;
  const std::shared_ptr<Parsed>& parsed = pending->parsed;
  if (parsed && parsed->data) {
    // An immediate registration got there first; installing again would count the sheet uses
    // twice.
    if (isRegistered(path)) {
      ok = true;
    } else if (!pending->cancelled) {
      install(path, parsed->data, parsed->sheets,
              parsed->problems.empty() && !pending->sheetFailed);
      ok = true;
    } else {
      // Unregistered while loading: drop sheets that were loaded for it alone.
      for (const std::string& sheet : parsed->sheets)
        if (sheetUses_[sheet] == 0) frames_.removeSpriteFramesFromFile(sheet);
    }
  }
  for (auto& cb : pending->callbacks)
    if (cb) cb(ok);
}

// Both routes report here and not in parseFile, because failedFiles_ belongs to the frame thread.
void ArmatureDataManager::report(const std::string& path, const Parsed& parsed) {
  for (const Parsed::Fault& f : parsed.problems) files_.reportFault(f.kind, f.path, f.reason);
  if (!parsed.data) failedFiles_.insert(path);
}

bool ArmatureDataManager::faultExplains(const std::string& armatureName) const {
  if (incomplete_.count(armatureName)) return true;
  // A refused "armatures/hero.json" explains the armature "hero", but only while the file is as it
  // was when reported; once it changes, hasFault is false.
  for (const std::string& file : failedFiles_)
    if (armatureNamedBy(file) == armatureName && files_.hasFault(file)) return true;
  return false;
}

void ArmatureDataManager::install(const std::string& path,
                                  std::shared_ptr<const ArmatureFileData> data,
                                  const std::vector<std::string>& sheets, bool whole) {
  failedFiles_.erase(path);
  // The mark follows the latest registration of a name, so a complete file clears what an
  // incomplete one left.
  for (const auto& a : data->armatures) {
    if (whole)
      incomplete_.erase(a->name);
    else
      incomplete_.insert(a->name);
  }
  // A name that is already taken is replaced: the file registered last wins.
  for (const auto& a : data->armatures) armatures_[a->name] = a;
  for (const auto& a : data->animations) animations_[a->name] = a;
  for (const auto& t : data->textures) textures_[t.name] = t;
  for (const std::string& sheet : sheets) ++sheetUses_[sheet];
  // `data` is moved last, since the loops above still read it.
  registered_[path] = {std::move(data), sheets};
}

// Gives back one use. Of two files sharing a sheet, the first removal takes the count from 2 to 1
// and keeps the frames; the second reaches 0 and drops them.
void ArmatureDataManager::releaseSheet(const std::string& sheet) {
  auto it = sheetUses_.find(sheet);
  if (it == sheetUses_.end()) return;
  if (--it->second > 0) return;
  sheetUses_.erase(it);
  frames_.removeSpriteFramesFromFile(sheet);
}

void ArmatureDataManager::removeArmatureFileInfo(const std::string& path) {
  auto p = pending_.find(path);
  // The entry stays in pending_, so its callbacks are still run by completePending.
  if (p != pending_.end()) p->second->cancelled = true;
  auto it = registered_.find(path);
  if (it == registered_.end()) return;
  // Moved out before the erase: the data stays alive for the loops below, and registered_ then
  // holds just the other files.
  FileEntry entry = std::move(it->second);
  registered_.erase(it);
  // Names are dropped only where this file's data is the one registered under them.
  for (const auto& a : entry.data->armatures) {
    auto n = armatures_.find(a->name);
    // Compares pointers, not names: if a later file took over the name, its data stays.
    if (n != armatures_.end() && n->second == a) {
      armatures_.erase(n);
      incomplete_.erase(a->name);
    }
  }
  for (const auto& a : entry.data->animations) {
    auto n = animations_.find(a->name);
    if (n != animations_.end() && n->second == a) animations_.erase(n);
  }
  for (const auto& t : entry.data->textures) {
    // Texture data is stored by value and has no identity to compare, so the name is kept as long
    // as another registered file lists it.
    bool elsewhere = false;
    for (const auto& [other, e] : registered_)
      for (const auto& ot : e.data->textures) elsewhere = elsewhere || ot.name == t.name;
    if (!elsewhere) textures_.erase(t.name);
  }
  for (const std::string& sheet : entry.sheets) releaseSheet(sheet);
}

void ArmatureDataManager::removeAll() {
  ahead_.clear();
  for (auto& [path, pending] : pending_) pending->cancelled = true;
  while (!registered_.empty()) {
    const std::string path = registered_.begin()->first;  // the entry goes with the removal
    removeArmatureFileInfo(path);
  }
}

std::shared_ptr<const ArmatureData> ArmatureDataManager::armatureData(
    const std::string& name) const {
  auto it = armatures_.find(name);
  return it == armatures_.end() ? nullptr : it->second;
}

std::shared_ptr<const AnimationData> ArmatureDataManager::animationData(
    const std::string& name) const {
  auto it = animations_.find(name);
  return it == animations_.end() ? nullptr : it->second;
}

// Returns a copy, which stays valid after the file is unregistered.
std::optional<TextureData> ArmatureDataManager::textureData(const std::string& name) const {
  auto it = textures_.find(name);
  if (it == textures_.end()) return std::nullopt;
  return it->second;
}

}  // namespace engine
