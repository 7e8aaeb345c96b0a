// Music and sound effects: one music channel, any number of effect channels.
//
// A file is loaded on its first use on a worker thread (engine::runAsync) and stays cached.
// Its completion arrives on the frame thread; the next update() starts the plays still
// waiting for it, in the order they were asked for, so runs repeat exactly.
// Stopping a play before its file has loaded cancels it. A file that is missing or is not
// a playable OGG plays nothing and prints one error line, the first time only.
// Everything here runs on the frame thread.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// A decoded sound, owned by the back-end that made it.
struct AudioClip {
  virtual ~AudioClip() = default;
  double seconds = 0;  // length, when the back-end knows it
};

enum class AudioKind { Music, Effect };

// The output side of Audio. Only loadClip runs on worker threads.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // Loads and decodes a file; null with `error` set when it is missing or not playable.
  virtual std::shared_ptr<AudioClip> loadClip(const std::string& path, AudioKind kind,
                                              std::string& error) = 0;
  // Plays a clip on the music channel, replacing what plays there.
  virtual void playMusic(const std::shared_ptr<AudioClip>& clip, const std::string& path,
                         bool loop) = 0;
  // Stops the music channel.
  virtual void stopMusic() = 0;
  // Plays a clip as the effect `id` (ids are never reused).
  virtual void playEffect(int id, const std::shared_ptr<AudioClip>& clip, const std::string& path,
                          bool loop) = 0;
  // Stops the effect `id` if it still plays.
  virtual void stopEffect(int id) = 0;
  // Sets the music volume (0..1), also of the piece that plays.
  virtual void setMusicVolume(float volume) = 0;
  // Sets the effects volume (0..1), also of the effects that play.
  virtual void setEffectsVolume(float volume) = 0;
  // Pauses everything; voices started while paused start paused.
  virtual void pauseAll() = 0;
  // Resumes everything.
  virtual void resumeAll() = 0;
  // The effects that ended by themselves since the last call.
  virtual std::vector<int> takeEndedEffects() = 0;
};

class Audio {
 public:
  explicit Audio(std::shared_ptr<AudioBackend> backend);
  ~Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  // Plays a piece on the music channel (looping unless `loop` is false); the old one stops.
  void playMusic(const std::string& path, bool loop = true);
  // Stops the music (also a piece still loading).
  void stopMusic();
  // Loads a piece of music into the cache without playing it.
  void preloadMusic(const std::string& path);
  // Plays an effect on a new channel; returns its id (> 0) for stopEffect.
  int playEffect(const std::string& path, bool loop = false);
  // Stops one effect (also one still loading); unknown or ended ids do nothing.
  void stopEffect(int id);
  // Stops every effect.
  void stopAllEffects();
  // Stops every effect and the music.
  void stopAll();
  // Sets the music volume, clamped to 0..1.
  void setMusicVolume(float volume);
  float musicVolume() const;
  // Sets the effects volume, clamped to 0..1.
  void setEffectsVolume(float volume);
  float effectsVolume() const;
  // Pauses all audio (the application went to the background).
  void pauseAll();
  // Resumes all audio (the application came back).
  void resumeAll();
  bool paused() const;
  // Starts plays whose file has loaded and forgets effects that ended; call once per frame,
  // after the task completions have run.
  void update();
  // The back-end this plays through.
  AudioBackend& backend() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace engine
