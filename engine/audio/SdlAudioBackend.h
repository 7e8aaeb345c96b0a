// The sound back-end on SDL_mixer: OGG music streamed from memory, effects decoded whole.
// When the audio device cannot be opened (no sound card) it prints one line and stays
// silent; files are then still read and checked, so failures look the same.
// SDL_mixer is process-wide: make one of these at a time.
#pragma once

#include <map>
#include <memory>

#include "engine/audio/Audio.h"

namespace engine {

class SdlAudioBackend : public AudioBackend {
 public:
  // Opens the audio device (SDL's audio subsystem, 44.1 kHz stereo).
  SdlAudioBackend();
  ~SdlAudioBackend() override;
  // Whether the device failed to open and nothing is heard.
  bool silent() const { return !device_; }

  std::shared_ptr<AudioClip> loadClip(const std::string& path, AudioKind kind,
                                      std::string& error) override;
  void playMusic(const std::shared_ptr<AudioClip>& clip, const std::string& path,
                 bool loop) override;
  void stopMusic() override;
  void playEffect(int id, const std::shared_ptr<AudioClip>& clip, const std::string& path,
                  bool loop) override;
  void stopEffect(int id) override;
  void setMusicVolume(float volume) override;
  void setEffectsVolume(float volume) override;
  void pauseAll() override;
  void resumeAll() override;
  std::vector<int> takeEndedEffects() override;

  struct Device;

 private:
  int freeChannel();

  std::shared_ptr<Device> device_;      // null when silent
  std::shared_ptr<AudioClip> music_;    // keeps the playing piece alive
  std::map<int, int> channelOfEffect_;  // effect id -> mixer channel
  std::map<int, std::shared_ptr<AudioClip>> clipOfEffect_;
  int channels_ = 0;
  float musicVolume_ = 1, effectsVolume_ = 1;
  bool paused_ = false;
};

}  // namespace engine
