/*
 * Plays one piece of music and any number of effects through SDL_mixer. loadClip checks the bytes
 * before it makes a mixer object from them, and the play methods keep a reference to the clip
 * while it sounds. Each effect id is tied to a mixer channel until stopEffect or takeEndedEffects
 * lets it go. Clips share ownership of the device, so the mixer outlasts the sounds made with it.
 * Without a device, loading still checks files and playing does nothing.
 */
#include "engine/audio/SdlAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/audio/Ogg.h"
#include "engine/base/Log.h"

namespace engine {

// The open mixer; closed when the last clip and the back-end let go of it.
struct SdlAudioBackend::Device {
  ~Device() {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
};

namespace {

struct SdlClip : AudioClip {
  std::shared_ptr<SdlAudioBackend::Device> device;
  std::string bytes;  // the music streams from these
  Mix_Music* music = nullptr;
  Mix_Chunk* chunk = nullptr;
  // This body runs before the members are destroyed, so the mixer objects are freed while the
  // device is open and the bytes still exist.
  ~SdlClip() override {
    if (music) Mix_FreeMusic(music);
    if (chunk) Mix_FreeChunk(chunk);
  }
};

// Rounds to the nearest mixer step: with a maximum of 128, 0.3 gives 38.4 and so 38.
int mixVolume(float v) { return int(v * MIX_MAX_VOLUME + 0.5f); }

}  // namespace

SdlAudioBackend::SdlAudioBackend() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    logWarning(std::string("audio: no sound device (") + SDL_GetError() + "); playing silence");
    return;
  }
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    logWarning(std::string("audio: cannot open the sound device (") + Mix_GetError() +
               "); playing silence");
    // No Device exists yet to undo the start-up, so it is undone by hand here.
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  device_ = std::make_shared<Device>();
  channels_ = Mix_AllocateChannels(16);
}

SdlAudioBackend::~SdlAudioBackend() {
  stopMusic();
  for (const auto& [id, channel] : channelOfEffect_) Mix_HaltChannel(channel);
}

std::shared_ptr<AudioClip> SdlAudioBackend::loadClip(const std::string& path, AudioKind kind,
                                                     std::string& error) {
  std::optional<std::string> bytes = readAudioFile(path, error);
  if (!bytes) return nullptr;
  std::optional<OggInfo> info = checkOggVorbis(*bytes, error);
  if (!info) return nullptr;
  auto clip = std::make_shared<SdlClip>();
  clip->seconds = info->seconds;
  // A silent clip carries its length but neither music nor chunk.
  if (!device_) return clip;
  clip->device = device_;
  if (kind == AudioKind::Music) {
    // SDL_RWFromConstMem does not copy, so the bytes move into the clip before their address is
    // taken and must stay unchanged while the music lives.
    clip->bytes = std::move(*bytes);
    clip->music =
        Mix_LoadMUS_RW(SDL_RWFromConstMem(clip->bytes.data(), int(clip->bytes.size())), 1);
    if (!clip->music) error = Mix_GetError();
    return clip->music ? clip : nullptr;
  }
  // The effect is decoded completely here, so the local bytes may go on return.
  clip->chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes->data(), int(bytes->size())), 1);
  if (!clip->chunk) error = Mix_GetError();
  return clip->chunk ? clip : nullptr;
}

void SdlAudioBackend::playMusic(const std::shared_ptr<AudioClip>& clip, const std::string&,
                                bool loop) {
  // Comes before the checks: a clip that cannot play still ends the old piece.
  stopMusic();
  auto* c = dynamic_cast<SdlClip*>(clip.get());
  if (!device_ || !c || !c->music) return;
  music_ = clip;
  Mix_VolumeMusic(mixVolume(musicVolume_));
  if (Mix_PlayMusic(c->music, loop ? -1 : 1) != 0) {
    logError(std::string("audio: cannot play music: ") + Mix_GetError());
    music_.reset();
    return;
  }
  if (paused_) Mix_PauseMusic();
}

void SdlAudioBackend::stopMusic() {
  // Halt first, since dropping the reference may free the bytes being streamed.
  if (device_ && music_) Mix_HaltMusic();
  music_.reset();
}

// A finished effect still holds its channel until takeEndedEffects collects it; otherwise stopping
// the old id could halt a newer sound. With all 16 channels taken, the count doubles to 32 and the
// second search finds channel 16.
int SdlAudioBackend::freeChannel() {
  for (int ch = 0; ch < channels_; ++ch) {
    bool used = false;
    for (const auto& [id, c] : channelOfEffect_) used = used || c == ch;
    if (!used && !Mix_Playing(ch)) return ch;
  }
  channels_ = Mix_AllocateChannels(channels_ * 2);
  return freeChannel();
}

void SdlAudioBackend::playEffect(int id, const std::shared_ptr<AudioClip>& clip, const std::string&,
                                 bool loop) {
  auto* c = dynamic_cast<SdlClip*>(clip.get());
  if (!device_ || !c || !c->chunk) return;
  // The last argument counts extra repeats, so 0 plays once, where Mix_PlayMusic takes 1.
  const int channel = Mix_PlayChannel(freeChannel(), c->chunk, loop ? -1 : 0);
  if (channel < 0) {
    logError(std::string("audio: cannot play effect: ") + Mix_GetError());
    return;
  }
  // A channel keeps the volume of its last use, so it is set again for each effect.
  Mix_Volume(channel, mixVolume(effectsVolume_));
  if (paused_) Mix_Pause(channel);
  channelOfEffect_[id] = channel;
  clipOfEffect_[id] = clip;
}

void SdlAudioBackend::stopEffect(int id) {
  auto it = channelOfEffect_.find(id);
  if (it == channelOfEffect_.end()) return;
  Mix_HaltChannel(it->second);
  // Once erased, the id is not reported by takeEndedEffects.
  channelOfEffect_.erase(it);
  clipOfEffect_.erase(id);
}

void SdlAudioBackend::setMusicVolume(float volume) {
  musicVolume_ = volume;
  if (device_) Mix_VolumeMusic(mixVolume(volume));
}

void SdlAudioBackend::setEffectsVolume(float volume) {
  effectsVolume_ = volume;
  // The map stays empty without a device, so no check is needed.
  for (const auto& [id, channel] : channelOfEffect_) Mix_Volume(channel, mixVolume(volume));
}

void SdlAudioBackend::pauseAll() {
  paused_ = true;
  if (!device_) return;
  Mix_Pause(-1);
  Mix_PauseMusic();
}

void SdlAudioBackend::resumeAll() {
  paused_ = false;
  if (!device_) return;
  Mix_Resume(-1);
  Mix_ResumeMusic();
}

std::vector<int> SdlAudioBackend::takeEndedEffects() {
  std::vector<int> ended;
  for (auto it = channelOfEffect_.begin(); it != channelOfEffect_.end();) {
    // A paused channel counts as playing.
    if (!Mix_Playing(it->second)) {
      ended.push_back(it->first);
      // Goes before the channel entry, whose erasure would invalidate the id read here.
      clipOfEffect_.erase(it->first);
      it = channelOfEffect_.erase(it);
    } else {
      ++it;
    }
  }
  return ended;
}

}  // namespace engine
