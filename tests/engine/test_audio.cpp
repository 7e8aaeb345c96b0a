// Audio: Ogg checks, the Audio front with the recording back-end, the SDL_mixer back-end.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/Ogg.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/audio/SdlAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/base/Tasks.h"
#include "tests/support/TestPaths.h"

namespace fs = std::filesystem;
using engine::AudioRecord;
using W = engine::AudioRecord::What;

namespace {

std::string fixture(const char* name) {
  return std::string(testsupport::fixturesDir()) + "/audio/" + name;
}

// Binary mode keeps the bytes as they are. A file that can't be opened gives an empty string, so a
// missing fixture shows up as a failed check in the test that uses it.
std::string readFile(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A compact view of the records: "playMusic tone.ogg loop" etc.
std::vector<std::string> summary(const std::vector<AudioRecord>& records) {
  std::vector<std::string> out;
  for (const AudioRecord& r : records) {
    std::string line = engine::audioRecordName(r.what);
    // Records without a path, such as a pause, stay a bare name. With one, only the file name is
    // kept, so expected lists don't depend on where the folders are.
    if (!r.path.empty()) {
      line += ' ';
      line += fs::path(r.path).filename().string();
    }
    // Looping is named for the two kinds that start a sound; on the others it would only clutter
    // the lists.
    if (r.what == W::PlayMusic || r.what == W::PlayEffect) line += r.loop ? " loop" : " once";
    out.push_back(line);
  }
  return out;
}

TEST(Ogg, FixturesAreWholeVorbisStreams) {
  std::string error;
  auto tone = engine::checkOggVorbis(readFile(fixture("tone.ogg")), error);
  ASSERT_TRUE(tone) << error;
  EXPECT_EQ(tone->channels, 1);
  EXPECT_EQ(tone->sampleRate, 8000);
  // Exact comparison works because a quarter of a second is 2000 samples at 8000 a second, and
  // 0.25 has an exact binary form.
  EXPECT_DOUBLE_EQ(tone->seconds, 0.25);
  auto loop = engine::checkOggVorbis(readFile(fixture("loop.ogg")), error);
  ASSERT_TRUE(loop) << error;
  EXPECT_DOUBLE_EQ(loop->seconds, 1.0);
}

TEST(Ogg, DamagedStreamsAreRejected) {
  const std::string good = readFile(fixture("tone.ogg"));
  std::string flipped = good;
  // Flips a single bit in the middle of the file, leaving its length and page layout as they were,
  // so the damage has to be found by checking content.
  flipped[good.size() / 2] ^= 0x01;
  std::string badHeader = good;
  // The first page has a 27-byte header and a one-entry segment table, so its packet begins at
  // offset 28.
  badHeader[28] = 'X';  // inside "\x01vorbis", with the page checksum left stale
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"text", "hello, this is not a sound\n"},
      {"cut in half", good.substr(0, good.size() / 2)},
      {"last byte missing", good.substr(0, good.size() - 1)},
      {"one byte flipped", flipped},
      {"identification header damaged", badHeader},
      {"trailing garbage", good + "junk"},
  };
  for (const auto& [what, bytes] : cases) {
    // A fresh string for each case, so a reason left over from an earlier one can't satisfy the
    // check below.
    std::string error;
    EXPECT_FALSE(engine::checkOggVorbis(bytes, error)) << what;
    EXPECT_FALSE(error.empty()) << what;
  }
}

// Runs the Audio front against a back-end that records calls instead of making sound. A play of a
// file not yet loaded reaches the back-end at the next frame(); one of a loaded file reaches it
// within the call. Tests use that difference to tell whether a file was cached.
class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wasDeterministic = engine::deterministicTasks();
    // Set before the front exists, so every load it starts runs under the deterministic setting.
    engine::setDeterministicTasks(true);
    previousSink = engine::setLogSink([this](engine::LogLevel level, std::string_view t) {
      if (level == engine::LogLevel::Error) errors.emplace_back(t);
    });
    // Shared between the front and the test, so the test can read the records, even after the
    // front is gone.
    backend = std::make_shared<engine::RecordingAudioBackend>();
    audio = std::make_unique<engine::Audio>(backend);

    std::string templ = (fs::temp_directory_path() / "audio-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, which is why it gets a writable string
    // and `dir` is taken from that string afterwards.
    ASSERT_NE(mkdtemp(templ.data()), nullptr);
    dir = templ;
    const std::string good = readFile(fixture("tone.ogg"));
    // Two files that exist but fail to load: half a stream and plain text. Tests that need a
    // missing file name absent.ogg, which is not created.
    std::ofstream(dir / "cut.ogg", std::ios::binary) << good.substr(0, good.size() / 2);
    std::ofstream(dir / "text.ogg", std::ios::binary) << "not a sound";
  }
  void TearDown() override {
    // The order matters. The front goes first, then pending loads finish while the log sink and
    // the folder they may use still exist. The sink refers to this fixture, so it must be replaced
    // before the fixture is destroyed.
    audio.reset();
    engine::finishAllTasks();
    engine::setLogSink(previousSink);
    engine::setDeterministicTasks(wasDeterministic);
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // One frame: completions arrive, then the front forgets ended effects.
  void frame() {
    // Draining first means that a play whose load has just completed starts before the same
    // frame's update.
    engine::drainCompletions();
    audio->update();
  }
  std::vector<std::string> log() const { return summary(backend->records()); }

  bool wasDeterministic = false;
  engine::LogSink previousSink;
  // Holds error lines only; the sink drops lower levels.
  std::vector<std::string> errors;
  std::shared_ptr<engine::RecordingAudioBackend> backend;
  std::unique_ptr<engine::Audio> audio;
  fs::path dir;
  const std::string tone = fixture("tone.ogg");
  const std::string loop = fixture("loop.ogg");
};

TEST_F(AudioTest, MusicPlaysWhenLoadedAndLoopsUnlessToldNot) {
  audio->playMusic(loop);
  // The request alone does nothing audible, since the file isn't loaded until the frame below.
  EXPECT_TRUE(backend->records().empty());
  frame();
  EXPECT_EQ(log(), std::vector<std::string>{"playMusic loop.ogg loop"});
  EXPECT_EQ(backend->musicPlaying(), loop);

  audio->playMusic(tone, false);
  frame();
  // The old piece is stopped before the new one starts, so two pieces never overlap in the
  // records.
  EXPECT_EQ(log(), (std::vector<std::string>{"playMusic loop.ogg loop", "stopMusic loop.ogg",
                                             "playMusic tone.ogg once"}));
  EXPECT_FALSE(backend->musicLooping());
}

TEST_F(AudioTest, NewPieceRequestedWhileTheOldLoadsReplacesIt) {
  audio->playMusic(loop);
  // Both files are loading at this point and only the latest request counts. loop.ogg must not
  // appear at all, not even as a start followed by a stop.
  audio->playMusic(tone);
  frame();
  EXPECT_EQ(log(), std::vector<std::string>{"playMusic tone.ogg loop"});
  audio->stopMusic();
  audio->playMusic(loop);  // already loaded: plays at once
  // No frame() before this check: loop.ogg was loaded for the replaced request and is kept
  // although it wasn't played then.
  EXPECT_EQ(backend->musicPlaying(), loop);
}

TEST_F(AudioTest, FilesLoadOnceAndStayCached) {
  audio->playEffect(tone);
  audio->playEffect(tone);
  frame();
  EXPECT_EQ(backend->effectsPlaying().size(), 2u);
  audio->playEffect(tone);
  EXPECT_EQ(backend->effectsPlaying().size(), 3u);  // cached: no wait
  // Three plays, one load: the first two requests shared it while it was under way and the third
  // found the file cached.
  EXPECT_EQ(backend->loadCount(tone), 1);
  audio->preloadMusic(loop);
  frame();
  // Plays without a frame() in between, which shows that the preload has already brought the file
  // in.
  audio->playMusic(loop);
  EXPECT_EQ(backend->musicPlaying(), loop);
  EXPECT_EQ(backend->loadCount(loop), 1);
}

TEST_F(AudioTest, EffectsPlayTogetherAndStopOneByOne) {
  const int a = audio->playEffect(tone);
  const int b = audio->playEffect(loop, true);
  const int c = audio->playEffect(tone, false);
  // The ids are handed out at the request, before any file is loaded, so a caller can stop an
  // effect that hasn't started yet.
  EXPECT_TRUE(a > 0 && b > 0 && c > 0);
  EXPECT_TRUE(a != b && b != c && a != c);
  frame();
  EXPECT_EQ(backend->effectsPlaying(),
            (std::map<int, std::string>{{a, tone}, {b, loop}, {c, tone}}));
  EXPECT_EQ(log(), (std::vector<std::string>{"playEffect tone.ogg once", "playEffect loop.ogg loop",
                                             "playEffect tone.ogg once"}));
  audio->stopEffect(b);
  EXPECT_EQ(backend->effectsPlaying(), (std::map<int, std::string>{{a, tone}, {c, tone}}));
  // Stopping the same effect again, or an id that was never given out, leaves no record: the log
  // has three plays and one stop.
  audio->stopEffect(b);
  audio->stopEffect(12345);
  EXPECT_EQ(log().size(), 4u);
}

TEST_F(AudioTest, StopBeforeTheLoadCompletesCancelsThePlay) {
  const int fx = audio->playEffect(tone, true);
  const int kept = audio->playEffect(loop);
  // Both the effect and the music are called off while still loading. The loads complete in the
  // frame below and must start nothing but `kept`.
  audio->stopEffect(fx);
  audio->playMusic(loop);
  audio->stopMusic();
  frame();
  EXPECT_EQ(backend->effectsPlaying(), (std::map<int, std::string>{{kept, loop}}));
  EXPECT_EQ(backend->musicPlaying(), "");

  audio->playEffect(fixture("loop.ogg"), true);   // cached: plays at once
  audio->playEffect((dir / "cut.ogg").string());  // still loading
  // Has to cover both states at once: the looping effect that is sounding and the request that is
  // still loading.
  audio->stopAll();
  frame();
  EXPECT_TRUE(backend->effectsPlaying().empty());
}

TEST_F(AudioTest, StopAllStopsMusicTooAndStopAllEffectsLeavesIt) {
  audio->playMusic(loop);
  audio->playEffect(tone, true);
  audio->playEffect(tone);
  frame();
  audio->stopAllEffects();
  EXPECT_TRUE(backend->effectsPlaying().empty());
  EXPECT_EQ(backend->musicPlaying(), loop);
  // tone.ogg is cached by now, so this effect is sounding when stopAll() is called.
  audio->playEffect(tone);
  audio->stopAll();
  EXPECT_TRUE(backend->effectsPlaying().empty());
  EXPECT_EQ(backend->musicPlaying(), "");
}

TEST_F(AudioTest, MissingOrDamagedFilePlaysNothingAndReportsOnce) {
  const std::string files[] = {(dir / "absent.ogg").string(), (dir / "cut.ogg").string(),
                               (dir / "text.ogg").string()};
  for (const std::string& f : files) {
    SCOPED_TRACE(f);
    errors.clear();
    // Each file is asked for five times, three times as an effect and twice as music, some before
    // the failure is known and some after. All of it must give one error line and no record.
    audio->playEffect(f);
    audio->playEffect(f, true);
    frame();
    audio->playEffect(f);
    audio->playMusic(f);
    frame();
    audio->playMusic(f);
    frame();
    EXPECT_TRUE(backend->records().empty());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(f), std::string::npos);
    // Five requests come to two loads, which fits one load as an effect and one as music; a known
    // failure isn't tried again.
    EXPECT_EQ(backend->loadCount(f), 2);
  }
  // A failed piece does not leave the old one playing.
  audio->playMusic(loop);
  frame();
  // This file is already known to be absent, so the outcome is settled within the call and the
  // playing piece stops without a frame.
  audio->playMusic(files[0]);
  EXPECT_EQ(backend->musicPlaying(), "");
}

TEST_F(AudioTest, VolumesArePerGroupAndClamped) {
  audio->setMusicVolume(0.5f);
  // Volumes are held to the range 0 to 1: 2.0 becomes 1.0 and -1.0 becomes 0.0. The music volume
  // stays at 0.5 throughout, as the groups are separate.
  audio->setEffectsVolume(2.0f);
  EXPECT_FLOAT_EQ(audio->musicVolume(), 0.5f);
  EXPECT_FLOAT_EQ(audio->effectsVolume(), 1.0f);
  audio->setEffectsVolume(-1.0f);
  EXPECT_FLOAT_EQ(audio->effectsVolume(), 0.0f);
  audio->setEffectsVolume(0.25f);
  audio->playMusic(loop);
  audio->playEffect(tone);
  frame();
  backend->clearRecords();
  // Asking for the piece that is already playing starts it again. That puts its stop at index 0,
  // and the two plays checked below follow at 1 and 2.
  audio->playMusic(loop);
  audio->playEffect(tone);
  ASSERT_EQ(backend->records().size(), 3u);
  EXPECT_FLOAT_EQ(backend->records()[1].volume, 0.5f);   // playMusic
  EXPECT_FLOAT_EQ(backend->records()[2].volume, 0.25f);  // playEffect
}

TEST_F(AudioTest, PauseHoldsTimeAndResumeLetsEffectsEnd) {
  backend->setClock(0, 0.0);
  const int fx = audio->playEffect(tone);  // 0.25 s
  audio->playMusic(tone, false);
  frame();
  audio->pauseAll();
  // Repeated on purpose, like the resume further down: the record list has just one "pause" and
  // one "resume".
  audio->pauseAll();
  EXPECT_TRUE(audio->paused());
  backend->setClock(60, 1.0);
  audio->update();
  // A whole second has passed on the clock, four times the effect's length, yet none of it counts
  // as playing time.
  EXPECT_EQ(backend->effectsPlaying().count(fx), 1u);
  // An effect may be started during a pause. It is recorded at once, at frame 60, but its time
  // begins to run at the resume.
  const int startedPaused = audio->playEffect(tone);
  audio->resumeAll();
  audio->resumeAll();
  backend->setClock(66, 1.1);
  audio->update();
  // Resumed at 1.0, both effects have played 0.1 s at clock 1.1. At 1.3 they have played 0.3 s,
  // more than their 0.25 s, and end together with the music.
  EXPECT_EQ(backend->effectsPlaying().size(), 2u);
  backend->setClock(78, 1.3);
  audio->update();
  EXPECT_TRUE(backend->effectsPlaying().empty());
  EXPECT_EQ(backend->musicPlaying(), "");
  audio->stopEffect(fx);  // ended: nothing to stop
  audio->stopEffect(startedPaused);

  std::vector<std::string> kinds;
  for (const AudioRecord& r : backend->records()) kinds.push_back(engine::audioRecordName(r.what));
  EXPECT_EQ(kinds,
            (std::vector<std::string>{"playEffect", "playMusic", "pause", "playEffect", "resume",
                                      "musicEnded", "effectEnded", "effectEnded"}));
  EXPECT_EQ(backend->records()[2].frame, 0);
  EXPECT_EQ(backend->records()[3].frame, 60);
  // An end carries the clock reading of the update that noticed it, 1.3, not the computed moment
  // 1.25.
  EXPECT_DOUBLE_EQ(backend->records()[6].time, 1.3);
}

// A back-end that follows a clock reads it once a frame (Audio::update): a long run that
// plays an effect every few frames keeps only the few effects that still sound, and with the
// records off keeps no records either.
TEST_F(AudioTest, FollowedClockEndsEffectsSoALongRunStaysFlat) {
  engine::RecordingAudioBackend::ClockReading now;
  // The lambda reads `now` by reference, so assigning to it is all that's needed to move the
  // clock.
  backend->followClock([&] { return now; });
  backend->setKeepRecords(false);
  size_t most = 0;
  // 6000 frames at 60 a second make 100 seconds and 1200 effects, so any that failed to end would
  // soon pile up.
  for (int f = 1; f <= 6000; ++f) {
    now = {f, f / 60.0};
    // Starts are 5 frames apart and an effect lasts 15, so three overlap and a fourth can be
    // present at the boundary.
    if (f % 5 == 0) audio->playEffect(tone);  // 0.25 s: at most four at a time
    frame();
    most = std::max(most, backend->effectsPlaying().size());
  }
  EXPECT_LE(most, 4u);
  EXPECT_TRUE(backend->records().empty());
  // The last effect started at frame 6000, 100 s; a second later it is long over.
  now = {6060, 101.0};
  frame();
  EXPECT_TRUE(backend->effectsPlaying().empty());
  // Time spent paused does not count, also on a followed clock.
  audio->playEffect(tone);
  frame();
  audio->pauseAll();
  // The clock jumps by 99 seconds during the pause and the effect must still be there. After the
  // resume, half a second of playing time is enough to end it.
  now = {7000, 200.0};
  frame();
  EXPECT_EQ(backend->effectsPlaying().size(), 1u);
  audio->resumeAll();
  now = {7030, 200.5};
  frame();
  EXPECT_TRUE(backend->effectsPlaying().empty());
}

TEST_F(AudioTest, WaitingPlaysStartInRequestOrderWhateverOrderLoadsFinish) {
  // The same sound under another name, so it is a load of its own and can be told apart in the
  // records.
  fs::copy_file(tone, dir / "third.ogg");
  const std::string third = (dir / "third.ogg").string();
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    // A new back-end and front each round, so that nothing is cached and every play has to wait
    // for its load again.
    backend = std::make_shared<engine::RecordingAudioBackend>();
    audio = std::make_unique<engine::Audio>(backend);
    audio->playEffect(third);
    audio->playMusic(loop);
    audio->playEffect(tone);
    audio->playEffect((dir / "absent.ogg").string());
    audio->playEffect(third, true);
    errors.clear();
    frame();
    // The absent file's place is passed over: it doesn't hold back the request made after it. The
    // second play of third.ogg keeps its own, last place although its file was ready for the
    // first.
    EXPECT_EQ(log(),
              (std::vector<std::string>{"playEffect third.ogg once", "playMusic loop.ogg loop",
                                        "playEffect tone.ogg once", "playEffect third.ogg loop"}));
    // The absent file is reported once a run, not by every new front.
    EXPECT_EQ(errors.size(), round == 0 ? 1u : 0u);
  }
}

TEST_F(AudioTest, LoadCompletingAfterTheFrontIsGoneIsDropped) {
  audio->playMusic(loop);
  audio->playEffect(tone);
  audio.reset();
  // Runs the loads to their end after the front is destroyed. The test still owns the back-end, so
  // a play that slipped through would be seen in its records.
  engine::finishAllTasks();
  EXPECT_TRUE(backend->records().empty());
}

// The SDL_mixer back-end on SDL's dummy driver (no sound card needed).
class SdlAudio : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* d = getenv("SDL_AUDIODRIVER");
    // An unset variable is kept apart from one set to an empty text, so that TearDown can restore
    // either state exactly.
    savedDriver = d ? std::optional<std::string>(d) : std::nullopt;
    previousSink = engine::setLogSink([this](engine::LogLevel level, std::string_view t) {
      // Every level is kept here, unlike in AudioTest, and each line has its level at the same
      // index in `levels`.
      lines.emplace_back(t);
      levels.push_back(level);
    });
  }
  void TearDown() override {
    engine::setLogSink(previousSink);
    if (savedDriver)
      setenv("SDL_AUDIODRIVER", savedDriver->c_str(), 1);
    else
      unsetenv("SDL_AUDIODRIVER");
  }
  std::optional<std::string> savedDriver;
  engine::LogSink previousSink;
  std::vector<std::string> lines;
  std::vector<engine::LogLevel> levels;
};

TEST_F(SdlAudio, PlaysThroughTheDummyDevice) {
  // Must come before the back-end is created, since SDL looks at this variable when it starts its
  // audio.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  auto backend = std::make_shared<engine::SdlAudioBackend>();
  ASSERT_FALSE(backend->silent());
  std::string error;
  auto clip = backend->loadClip(fixture("loop.ogg"), engine::AudioKind::Effect, error);
  ASSERT_TRUE(clip) << error;
  EXPECT_DOUBLE_EQ(clip->seconds, 1.0);
  auto music = backend->loadClip(fixture("tone.ogg"), engine::AudioKind::Music, error);
  ASSERT_TRUE(music) << error;
  // A file that isn't a sound gives no clip and a reason, and the caller is the one to report it:
  // `lines` must still be empty at the end.
  EXPECT_FALSE(backend->loadClip(fixture("README.md"), engine::AudioKind::Effect, error));
  EXPECT_FALSE(error.empty());

  // The ids come from the caller, and all forty effects loop, so none can end by itself before it
  // is stopped below.
  for (int id = 1; id <= 40; ++id)
    backend->playEffect(id, clip, "loop.ogg", true);  // more than the first channels
  backend->playMusic(music, "tone.ogg", true);
  backend->pauseAll();
  EXPECT_TRUE(backend->takeEndedEffects().empty());  // paused channels still count as playing
  backend->setEffectsVolume(0.5f);
  backend->resumeAll();
  for (int id = 1; id <= 40; ++id) backend->stopEffect(id);
  EXPECT_TRUE(backend->takeEndedEffects().empty());  // stopped ones are not reported as ended
  backend->stopMusic();
  EXPECT_TRUE(lines.empty());
}

TEST_F(SdlAudio, NoDeviceFallsBackToSilenceWithOneLine) {
  // SDL has no driver of this name, so opening the device fails whatever sound hardware the
  // machine has.
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  auto backend = std::make_shared<engine::SdlAudioBackend>();
  EXPECT_TRUE(backend->silent());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("silence"), std::string::npos);
  // The game plays on silently: a warning, not an error line.
  EXPECT_EQ(levels[0], engine::LogLevel::Warning);
  std::string error;
  auto clip = backend->loadClip(fixture("tone.ogg"), engine::AudioKind::Effect, error);
  // Without a device, clips are still loaded and files still checked: a good file gives a clip and
  // an absent one doesn't.
  ASSERT_TRUE(clip);
  EXPECT_FALSE(backend->loadClip(fixture("absent.ogg"), engine::AudioKind::Effect, error));
  backend->playEffect(1, clip, "tone.ogg", false);
  backend->playMusic(clip, "tone.ogg", true);
  EXPECT_TRUE(backend->takeEndedEffects().empty());
  // The plays in between went nowhere without a further line, so a silent game doesn't fill its
  // log.
  EXPECT_EQ(lines.size(), 1u);
}

}  // namespace
