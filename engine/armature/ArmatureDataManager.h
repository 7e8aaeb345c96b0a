// The registry of armature files. Registering a file reads it and loads the sprite sheets
// it names; its armatures, movement sets and image pivots then become available by name.
// Unregistering drops them again (and the sheets no other registered file uses). Armatures
// already made keep their data: it is shared, not copied.
//
// The registry is a set: registering a file twice is harmless and unregistering a file that
// is not registered does nothing. Everything runs on the frame thread; only the reading and
// parsing of an asynchronous registration runs on a worker.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/armature/ArmatureData.h"

namespace engine {

class FileUtils;
class SpriteFrameCache;

class ArmatureDataManager {
 public:
  // Receives whether the file is registered when the load finishes.
  using LoadCallback = std::function<void(bool ok)>;

  explicit ArmatureDataManager(SpriteFrameCache& frames, FileUtils& files);
  ~ArmatureDataManager();
  ArmatureDataManager(const ArmatureDataManager&) = delete;
  ArmatureDataManager& operator=(const ArmatureDataManager&) = delete;

  // The one registry the engine and the game share (on the shared frame cache and files).
  static ArmatureDataManager& instance();

  // Reads, parses and registers the file now, with its sprite sheets. False (with an error
  // line) when the file is missing or broken; true when it is (or already was) registered.
  bool addArmatureFileInfo(const std::string& path);
  // The same with reading and parsing on a worker thread and the sheets loaded
  // asynchronously; `done` runs exactly once on the frame thread at a later
  // drainCompletions, also for a missing or broken file.
  void addArmatureFileInfoAsync(const std::string& path, LoadCallback done);
  // Drops the file's data and the sheets only it used. A pending asynchronous registration
  // of the file is cancelled (its callbacks still run, with false).
  void removeArmatureFileInfo(const std::string& path);
  // Drops every registered file as removeArmatureFileInfo does, and cancels every pending
  // asynchronous registration.
  void removeAll();
  // Reads and parses the files of `paths` on worker threads and decodes their sheets'
  // pictures, without registering anything: a later addArmatureFileInfo of one of them (a
  // registration that has to happen at once, on the frame thread) then finds that work done.
  // What was read ahead for files not in `paths` is dropped; a registered file is skipped.
  void readAhead(const std::vector<std::string>& paths);
  // Files read ahead and not registered since (finished or not).
  size_t readAheadCount() const { return ahead_.size(); }
  bool isRegistered(const std::string& path) const;
  // Whether a missing or damaged file that was reported already explains what an armature of
  // that name lacks: the armature file named for it did not read (and is unchanged since), or
  // its registered file has a sprite sheet or sheet picture that did not load. Lines about
  // the armature that only follow from that are not written again.
  bool faultExplains(const std::string& armatureName) const;

  // Data by armature name (null when no registered file holds it).
  std::shared_ptr<const ArmatureData> armatureData(const std::string& name) const;
  std::shared_ptr<const AnimationData> animationData(const std::string& name) const;
  std::optional<TextureData> textureData(const std::string& name) const;

  SpriteFrameCache& frames() { return frames_; }

 private:
  struct FileEntry {
    std::shared_ptr<const ArmatureFileData> data;
    std::vector<std::string> sheets;  // sheet paths this file holds a use of
  };
  struct Pending;
  struct Parsed;
  struct Ahead;

  static void parseFile(const FileUtils& files, const std::string& path, Parsed& out);
  void finishAsync(const std::string& path, const std::shared_ptr<Parsed>& parsed);
  void completePending(const std::string& path);
  // Reports the file's faults (each missing or damaged file once) and remembers a refusal.
  void report(const std::string& path, const Parsed& parsed);
  // `whole`: every sheet the file names loaded.
  void install(const std::string& path, std::shared_ptr<const ArmatureFileData> data,
               const std::vector<std::string>& sheets, bool whole);
  void releaseSheet(const std::string& sheet);

  SpriteFrameCache& frames_;
  FileUtils& files_;
  std::map<std::string, FileEntry> registered_;
  std::map<std::string, std::shared_ptr<Pending>> pending_;
  std::map<std::string, int> sheetUses_;
  std::map<std::string, std::shared_ptr<const ArmatureData>> armatures_;
  std::map<std::string, std::shared_ptr<const AnimationData>> animations_;
  std::map<std::string, TextureData> textures_;
  std::map<std::string, std::shared_ptr<Ahead>> ahead_;
  // Armature files that did not read; armatures whose file lacks a sheet.
  std::set<std::string> failedFiles_;
  std::set<std::string> incomplete_;
  std::shared_ptr<int> alive_;  // async completions check it before touching the registry
};

}  // namespace engine
