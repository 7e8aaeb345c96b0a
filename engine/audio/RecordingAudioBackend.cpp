/*
 * Produces no sound: it simulates playback against a clock and can log each call and each natural
 * end as a record. Clips carry only a length, taken from the Ogg check. setClock moves the voices
 * forward and retires non-looping ones that have played their length; takeEndedEffects pulls the
 * clock first when one is set, then hands over the ended ids. Apart from the load counter, which
 * has a mutex, nothing here is locked, so everything but loadClip and loadCount has to stay on one
 * thread.
 */
#include "engine/audio/RecordingAudioBackend.h"

#include "engine/audio/Ogg.h"

namespace engine {

const char* audioRecordName(AudioRecord::What what) {
  using W = AudioRecord::What;
  switch (what) {
    case W::PlayMusic:
      return "playMusic";
    case W::StopMusic:
      return "stopMusic";
    case W::MusicEnded:
      return "musicEnded";
    case W::PlayEffect:
      return "playEffect";
    case W::StopEffect:
      return "stopEffect";
    case W::EffectEnded:
      return "effectEnded";
    case W::Pause:
      return "pause";
    case W::Resume:
      return "resume";
    case W::MusicVolume:
      return "musicVolume";
    case W::EffectsVolume:
      return "effectsVolume";
  }
  return "?";
}

void RecordingAudioBackend::record(AudioRecord::What what, const std::string& path, int id,
                                   bool loop, float volume) {
  // Only the log is switched off; voices, volumes and the clock carry on the same.
  if (!keepRecords_) return;
  records_.push_back(AudioRecord{what, path, id, loop, volume, frame_, time_});
}

void RecordingAudioBackend::setClock(int frame, double seconds) {
  // A clock that jumps back counts as no time passed, but time_ still follows it, so the next step
  // is measured from the new reading.
  const double passed = seconds > time_ ? seconds - time_ : 0;
  frame_ = frame;
  time_ = seconds;
  // time_ has already moved, so paused time is not made up later: paused at 2.0, clock set to 5.0,
  // resumed, then set to 5.5 advances the voices by 0.5 seconds.
  if (paused_ || passed == 0) return;
  if (music_.active) {
    music_.played += passed;
    // Ends are noticed only at clock steps: a piece of 1.0 seconds stepped by 0.4 ends at the
    // reading of 1.2.
    if (!music_.loop && music_.played >= music_.length) {
      record(AudioRecord::What::MusicEnded, music_.path, 0, false, musicVolume_);
      music_ = Voice{};
    }
  }
  for (auto it = effects_.begin(); it != effects_.end();) {
    Voice& v = it->second;
    v.played += passed;
    if (!v.loop && v.played >= v.length) {
      record(AudioRecord::What::EffectEnded, v.path, it->first, false, effectsVolume_);
      ended_.push_back(it->first);
      it = effects_.erase(it);
    } else {
      ++it;
    }
  }
}

std::string RecordingAudioBackend::musicPlaying() const {
  return music_.active ? music_.path : std::string();
}

std::map<int, std::string> RecordingAudioBackend::effectsPlaying() const {
  std::map<int, std::string> out;
  for (const auto& [id, v] : effects_) out[id] = v.path;
  return out;
}

int RecordingAudioBackend::loadCount(const std::string& path) const {
  std::lock_guard lock(loadsMutex_);
  auto it = loads_.find(path);
  return it == loads_.end() ? 0 : it->second;
}

std::shared_ptr<AudioClip> RecordingAudioBackend::loadClip(const std::string& path, AudioKind,
                                                           std::string& error) {
  {
    // The lock covers just the counter, so loads on several workers do not wait for each other's
    // file reading. Failed attempts count too.
    std::lock_guard lock(loadsMutex_);
    ++loads_[path];
  }
  std::optional<std::string> bytes = readAudioFile(path, error);
  if (!bytes) return nullptr;
  std::optional<OggInfo> info = checkOggVorbis(*bytes, error);
  if (!info) return nullptr;
  auto clip = std::make_shared<AudioClip>();
  clip->seconds = info->seconds;
  return clip;
}

void RecordingAudioBackend::playMusic(const std::shared_ptr<AudioClip>& clip,
                                      const std::string& path, bool loop) {
  if (music_.active) stopMusic();
  music_ = Voice{true, path, loop, clip ? clip->seconds : 0, 0};
  record(AudioRecord::What::PlayMusic, path, 0, loop, musicVolume_);
}

void RecordingAudioBackend::stopMusic() {
  // Audio can call this after a piece has ended by itself; no record is written then.
  if (!music_.active) return;
  record(AudioRecord::What::StopMusic, music_.path, 0, music_.loop, musicVolume_);
  music_ = Voice{};
}

void RecordingAudioBackend::playEffect(int id, const std::shared_ptr<AudioClip>& clip,
                                       const std::string& path, bool loop) {
  effects_[id] = Voice{true, path, loop, clip ? clip->seconds : 0, 0};
  record(AudioRecord::What::PlayEffect, path, id, loop, effectsVolume_);
}

void RecordingAudioBackend::stopEffect(int id) {
  auto it = effects_.find(id);
  if (it == effects_.end()) return;
  record(AudioRecord::What::StopEffect, it->second.path, id, it->second.loop, effectsVolume_);
  // A stopped effect does not go into ended_; only those that ran out do.
  effects_.erase(it);
}

void RecordingAudioBackend::setMusicVolume(float volume) {
  musicVolume_ = volume;
  record(AudioRecord::What::MusicVolume, "", 0, false, volume);
}

void RecordingAudioBackend::setEffectsVolume(float volume) {
  effectsVolume_ = volume;
  record(AudioRecord::What::EffectsVolume, "", 0, false, volume);
}

void RecordingAudioBackend::pauseAll() {
  paused_ = true;
  record(AudioRecord::What::Pause);
}

void RecordingAudioBackend::resumeAll() {
  paused_ = false;
  record(AudioRecord::What::Resume);
}

std::vector<int> RecordingAudioBackend::takeEndedEffects() {
  if (clock_) {
    const ClockReading now = clock_();
    setClock(now.frame, now.seconds);
  }
  std::vector<int> out;
  out.swap(ended_);
  return out;
}

}  // namespace engine
