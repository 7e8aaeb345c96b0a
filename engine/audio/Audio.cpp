/*
 * Turns play requests into back-end calls, holding back those whose file is still loading. A
 * request looks up its file in a cache keyed by path and kind; a loaded clip starts at once,
 * otherwise the request waits as a flag (music) or a map entry (effects). Load completions only
 * store their result and queue their key; update() then settles them, starts what waited and drops
 * effects the back-end reports as ended. All state sits in one shared State that completions refer
 * to weakly, so one arriving after the Audio is gone does nothing.
 */
#include "engine/audio/Audio.h"

#include <algorithm>
#include <set>
#include <utility>

#include "engine/assets/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Tasks.h"

namespace engine {

struct Audio::State : std::enable_shared_from_this<Audio::State> {
  struct Entry {
    bool loading = true;
    int loadOrder = 0;                // loads are reported in the order they started
    std::shared_ptr<AudioClip> clip;  // null while loading or when the file failed
    std::string error;
  };
  struct Effect {
    std::string path;
    bool loop = false;
    bool started = false;
  };
  using Key = std::pair<std::string, AudioKind>;

  std::shared_ptr<AudioBackend> backend;
  // Entries are never erased, so a failed file stays failed and is not read again, and references
  // into the map stay valid across later insertions.
  std::map<Key, Entry> cache;
  std::vector<Key> finished;       // loads completed since the last update
  std::set<std::string> reported;  // files whose failure was printed
  std::map<int, Effect> effects;   // by id, which is also the request order
  bool musicWanted = false;
  bool musicStarted = false;
  std::string musicPath;
  bool musicLoop = true;
  int musicRequest = 0;  // the request order of the wanted piece
  // One counter for both lets delayed starts interleave music and effects as requested, for
  // example effect 1, music 2, effect 3. Effect ids can therefore have gaps.
  int nextRequest = 1;   // shared by music requests and effect ids
  int nextLoad = 1;
  float musicVolume = 1;
  float effectsVolume = 1;
  bool paused = false;

  // The cache entry of a file, starting its load on first use.
  const Entry& entry(const std::string& path, AudioKind kind) {
    auto [it, inserted] = cache.try_emplace({path, kind});
    if (inserted) {
      it->second.loadOrder = nextLoad++;
      startLoad(path, kind);
    }
    return it->second;
  }

  void startLoad(const std::string& path, AudioKind kind) {
    struct Result {
      std::shared_ptr<AudioClip> clip;
      std::string error;
    };
    auto result = std::make_shared<Result>();
    std::weak_ptr<State> weak = weak_from_this();
    // The worker writes only to `result`, never to the cache, so the cache needs no lock. The
    // lambda's own back-end reference keeps the back-end alive during the load even if the Audio
    // is destroyed.
    runAsync([b = backend, result, path,
              kind] { result->clip = b->loadClip(path, kind, result->error); },
             [weak, result, path, kind] {
               auto self = weak.lock();
               if (!self) return;
               // `loading` stays true here although the clip is set: a play requested before the
               // next update() then still queues behind the earlier ones instead of overtaking
               // them.
               Entry& e = self->cache[{path, kind}];
               e.clip = std::move(result->clip);
               e.error = std::move(result->error);
               self->finished.push_back({path, kind});
             });
  }

  // Applies the loads that completed: failures print their line, then the plays waiting
  // for a loaded file start in the order they were asked for. Worker threads finish in any
  // order; this keeps the outcome the same on every run.
  void applyFinishedLoads() {
    if (finished.empty()) return;
    std::sort(finished.begin(), finished.end(),
              [&](const Key& a, const Key& b) { return cache[a].loadOrder < cache[b].loadOrder; });
    for (const Key& key : finished) {
      Entry& e = cache[key];
      e.loading = false;
      if (e.clip) continue;
      if (reported.insert(key.first).second)
        FileUtils::instance().reportFault("sound", key.first, e.error);
      // A failed load cancels only a request still waiting for this very file; playMusic may have
      // moved on to another piece since.
      if (key.second == AudioKind::Music && musicWanted && !musicStarted && musicPath == key.first)
        musicWanted = false;
      if (key.second == AudioKind::Effect)
        std::erase_if(effects, [&](const auto& kv) {
          return !kv.second.started && kv.second.path == key.first;
        });
    }
    finished.clear();
    const std::shared_ptr<AudioClip>* musicClip = nullptr;
    if (musicWanted && !musicStarted) musicClip = readyClip(musicPath, AudioKind::Music);
    for (auto& [id, fx] : effects) {
      if (fx.started) continue;
      // The music goes in ahead of the first waiting effect with a higher number: with effects 1
      // and 3 and music 2 all loaded, the starts run 1, 2, 3. Effects whose file is still loading
      // stay in the map for a later update.
      if (musicClip && musicRequest < id) {
        startMusic(*musicClip);
        musicClip = nullptr;
      }
      if (const auto* clip = readyClip(fx.path, AudioKind::Effect)) startEffect(id, fx, *clip);
    }
    if (musicClip) startMusic(*musicClip);
  }

  const std::shared_ptr<AudioClip>* readyClip(const std::string& path, AudioKind kind) {
    auto it = cache.find({path, kind});
    if (it == cache.end() || it->second.loading || !it->second.clip) return nullptr;
    return &it->second.clip;
  }

  void startMusic(const std::shared_ptr<AudioClip>& clip) {
    backend->playMusic(clip, musicPath, musicLoop);
    musicStarted = true;
  }

  void startEffect(int id, Effect& fx, const std::shared_ptr<AudioClip>& clip) {
    backend->playEffect(id, clip, fx.path, fx.loop);
    fx.started = true;
  }

  void stopMusic() {
    if (musicStarted) backend->stopMusic();
    musicWanted = false;
    musicStarted = false;
  }
};

namespace {
// NaN fails the first comparison and becomes 0; 1.5 becomes 1.
float clampVolume(float v) { return v >= 0 ? (v <= 1 ? v : 1) : 0; }
}  // namespace

Audio::Audio(std::shared_ptr<AudioBackend> backend) : state_(std::make_shared<State>()) {
  state_->backend = std::move(backend);
}

Audio::~Audio() { stopAll(); }

void Audio::playMusic(const std::string& path, bool loop) {
  State& s = *state_;
  s.stopMusic();
  s.musicWanted = true;
  s.musicPath = path;
  s.musicLoop = loop;
  s.musicRequest = s.nextRequest++;
  const State::Entry& e = s.entry(path, AudioKind::Music);
  if (e.loading) return;
  if (e.clip)
    s.startMusic(e.clip);
  else
    s.musicWanted = false;
}

void Audio::stopMusic() { state_->stopMusic(); }

void Audio::preloadMusic(const std::string& path) { state_->entry(path, AudioKind::Music); }

int Audio::playEffect(const std::string& path, bool loop) {
  State& s = *state_;
  const int id = s.nextRequest++;
  const State::Entry& e = s.entry(path, AudioKind::Effect);
  // A file known to have failed still yields an id, but no entry is made, so stopEffect with that
  // id does nothing.
  if (!e.clip && !e.loading) return id;
  State::Effect& fx = s.effects[id];
  fx.path = path;
  fx.loop = loop;
  if (!e.loading) s.startEffect(id, fx, e.clip);
  return id;
}

void Audio::stopEffect(int id) {
  auto it = state_->effects.find(id);
  if (it == state_->effects.end()) return;
  // An effect still waiting was never handed to the back-end, so erasing its entry is all it takes
  // to cancel it.
  if (it->second.started) state_->backend->stopEffect(id);
  state_->effects.erase(it);
}

void Audio::stopAllEffects() {
  for (const auto& [id, fx] : state_->effects)
    if (fx.started) state_->backend->stopEffect(id);
  state_->effects.clear();
}

void Audio::stopAll() {
  stopAllEffects();
  stopMusic();
}

void Audio::setMusicVolume(float volume) {
  state_->musicVolume = clampVolume(volume);
  state_->backend->setMusicVolume(state_->musicVolume);
}

float Audio::musicVolume() const { return state_->musicVolume; }

void Audio::setEffectsVolume(float volume) {
  state_->effectsVolume = clampVolume(volume);
  state_->backend->setEffectsVolume(state_->effectsVolume);
}

float Audio::effectsVolume() const { return state_->effectsVolume; }

void Audio::pauseAll() {
  // Repeated calls are dropped, so the back-end sees pause and resume strictly alternate.
  if (state_->paused) return;
  state_->paused = true;
  state_->backend->pauseAll();
}

void Audio::resumeAll() {
  if (!state_->paused) return;
  state_->paused = false;
  state_->backend->resumeAll();
}

bool Audio::paused() const { return state_->paused; }

void Audio::update() {
  state_->applyFinishedLoads();
  for (int id : state_->backend->takeEndedEffects()) state_->effects.erase(id);
}

AudioBackend& Audio::backend() const { return *state_->backend; }

}  // namespace engine
