// An audio back-end that plays nothing and records what would play, for tests and headless
// runs. Files are read and checked like real ones (a whole Ogg Vorbis stream), so missing and
// damaged files behave as they would with sound. With a clock (setClock, or a clock followed
// with followClock), an effect or a piece that does not loop ends once its length has played;
// time spent paused does not count.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"

namespace engine {

struct AudioRecord {
  enum class What {
    PlayMusic,
    StopMusic,
    MusicEnded,
    PlayEffect,
    StopEffect,
    EffectEnded,
    Pause,
    Resume,
    MusicVolume,
    EffectsVolume,
  };
  What what;
  std::string path;  // the file (plays, stops and ends)
  int id = 0;        // the effect id (effects)
  bool loop = false;
  float volume = 0;  // the group's volume at that moment
  int frame = 0;     // the clock when it happened
  double time = 0;
};

// A short name for a record kind: "playMusic", "stopEffect", "pause", ...
const char* audioRecordName(AudioRecord::What what);

class RecordingAudioBackend : public AudioBackend {
 public:
  // A clock to follow: the frame number and the seconds that have passed.
  struct ClockReading {
    int frame = 0;
    double seconds = 0;
  };
  using Clock = std::function<ClockReading()>;

  // Sets the virtual clock; voices that are not paused advance by the time that passed.
  void setClock(int frame, double seconds);
  // Follows a clock (the game's): every takeEndedEffects, which Audio::update calls once a
  // frame, first sets the clock from it, so effects end at their length on that clock.
  void followClock(Clock clock) { clock_ = std::move(clock); }
  // Whether plays, stops and ends are recorded (the default). A run that reads no records
  // (the headless game) turns this off, so that they do not pile up over a long run.
  void setKeepRecords(bool keep) { keepRecords_ = keep; }
  // Everything recorded, in order.
  const std::vector<AudioRecord>& records() const { return records_; }
  // Forgets the records (what plays keeps playing).
  void clearRecords() { records_.clear(); }
  // The piece on the music channel ("" when none).
  std::string musicPlaying() const;
  bool musicLooping() const { return music_.loop; }
  // The effects that play now: id -> file.
  std::map<int, std::string> effectsPlaying() const;
  bool paused() const { return paused_; }
  // How many times a file was loaded (any kind).
  int loadCount(const std::string& path) const;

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

 private:
  struct Voice {
    bool active = false;
    std::string path;
    bool loop = false;
    double length = 0;
    double played = 0;
  };
  void record(AudioRecord::What what, const std::string& path = "", int id = 0, bool loop = false,
              float volume = 0);

  std::vector<AudioRecord> records_;
  Voice music_;
  std::map<int, Voice> effects_;
  std::vector<int> ended_;
  float musicVolume_ = 1, effectsVolume_ = 1;
  bool paused_ = false;
  int frame_ = 0;
  double time_ = 0;
  Clock clock_;
  bool keepRecords_ = true;
  mutable std::mutex loadsMutex_;
  std::map<std::string, int> loads_;
};

}  // namespace engine
