// Language-resolved paths, music and effects through the recording audio back-end, and
// the debug output functions.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/base/Random.h"
#include "src/app/common/Common.h"
#include "src/app/config/CookConfig.h"
#include "tests/app/test_zq_support.h"
#include "tests/support/Driver.h"

namespace {

using zqtest::RecordedAudio;
using zqtest::TempResources;
using W = engine::AudioRecord::What;

// ---- paths ----------------------------------------------------------------------------------

TEST(ZqPaths, LanguageFolderWhenTheFileIsThereElseEnglish) {
  TempResources res;
  res.write("phone_fr_pic/ui/cook_ui_06.png");
  // The same name in both folders shows that the language folder wins. The other files exist in
  // one folder each, to force the fallback.
  res.write("phone_en_pic/ui/cook_ui_06.png");
  res.write("phone_en_pic/ui/only_en.png");
  res.write("phone_gr_pic/ui/de.png");
  res.write("music_fr/cook_yx/bg_1.ogg");
  struct Case {
    const char* language;  // a code or a locale
    const char* file;
    const char* picture;
    const char* sound;
  };
  // Pictures and sounds are looked up in separate folder trees, so a picture name asked for as a
  // sound ends up in English. The English path is returned even when no file is there, as
  // "nowhere.png" shows. The German locale maps to the folder code "gr", and "nl", for which no
  // folder exists, falls back to English.
  const Case cases[] = {
      {"fr", "ui/cook_ui_06.png", "phone_fr_pic/ui/cook_ui_06.png", "music_en/ui/cook_ui_06.png"},
      {"fr", "ui/only_en.png", "phone_en_pic/ui/only_en.png", "music_en/ui/only_en.png"},
      {"fr", "ui/nowhere.png", "phone_en_pic/ui/nowhere.png", "music_en/ui/nowhere.png"},
      {"fr", "cook_yx/bg_1.ogg", "phone_en_pic/cook_yx/bg_1.ogg", "music_fr/cook_yx/bg_1.ogg"},
      {"en", "ui/cook_ui_06.png", "phone_en_pic/ui/cook_ui_06.png", "music_en/ui/cook_ui_06.png"},
      {"de_DE.UTF-8", "ui/de.png", "phone_gr_pic/ui/de.png", "music_en/ui/de.png"},
      {"nl", "ui/cook_ui_06.png", "phone_en_pic/ui/cook_ui_06.png", "music_en/ui/cook_ui_06.png"},
      {"nl", "cook_yx/bg_1.ogg", "phone_en_pic/cook_yx/bg_1.ogg", "music_en/cook_yx/bg_1.ogg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.language) + " " + c.file);
    engine::setLanguageOverride(c.language);
    EXPECT_EQ(zq::getPicPath(c.file), c.picture);
    EXPECT_EQ(zq::pic(c.file), c.picture);
    // The explicit string picks the single-path form, since the same name also takes a list.
    EXPECT_EQ(zq::getMusicPath(std::string(c.file)), c.sound);
    EXPECT_EQ(zq::music(std::string(c.file)), c.sound);
  }
}

TEST(ZqPaths, LanguageCodeAndFolderParts) {
  TempResources res;
  engine::setLanguageOverride("ja_JP");
  // The code used for folders is not always the locale's own: "ja_JP" becomes "jp".
  EXPECT_EQ(zq::getCurrentLang(), "jp");
  EXPECT_EQ(zq::getlangPath(), "jp/");
  res.write("a_jp_b/x.txt");
  // The path is built as prefix, language code, suffix, slash and file: "a_" + "jp" + "_b" +
  // "/x.txt". When that file is missing, "en" takes the place of the code.
  EXPECT_EQ(zq::getPath("a_", "_b", "x.txt"), "a_jp_b/x.txt");
  EXPECT_EQ(zq::getPath("a_", "_b", "y.txt"), "a_en_b/y.txt");
}

TEST(ZqPaths, LookupsAreNotCached) {
  TempResources res;
  engine::setLanguageOverride("it");
  EXPECT_EQ(zq::getPicPath("p.png"), "phone_en_pic/p.png");
  // The file appears between two equal requests, and the second must find it. The check for
  // existence therefore has to run on each call.
  res.write("phone_it_pic/p.png");
  EXPECT_EQ(zq::getPicPath("p.png"), "phone_it_pic/p.png");
}

TEST(ZqPaths, ListOfSoundsKeepsItsOrder) {
  TempResources res;
  engine::setLanguageOverride("sp");
  res.write("music_sp/b.ogg");
  // Entries are resolved one by one, so a single result can mix English and Spanish folders.
  const std::vector<std::string> out = zq::getMusicPath(std::vector<std::string>{"a.ogg", "b.ogg"});
  EXPECT_EQ(out, (std::vector<std::string>{"music_en/a.ogg", "music_sp/b.ogg"}));
  EXPECT_TRUE(zq::music(std::vector<std::string>{}).empty());
}

// ---- sound ----------------------------------------------------------------------------------

class ZqSound : public ::testing::Test {
 protected:
  // Sounds are copied into the English folders alone. Tests that need another language add their
  // own files on top.
  void SetUp() override {
    res.copyFixture("audio/loop.ogg", "music_en/cook_yx/bg_1.ogg");
    res.copyFixture("audio/loop.ogg", "music_en/cook_yx/bg_2.ogg");
    res.copyFixture("audio/tone.ogg", "music_en/common/box_click.ogg");
    res.copyFixture("audio/tone.ogg", "music_en/fx/a.ogg");
    res.copyFixture("audio/tone.ogg", "music_en/fx/b.ogg");
  }
  // The back-end records full paths on disk, so expected names have to be expanded in the same
  // way.
  std::string file(const std::string& rel) const { return res.full(rel).string(); }
  // Kind, file and loop of each record.
  struct Rec {
    W what;
    std::string path;
    bool loop;
    // The generated comparison lets whole lists of records be checked with one EXPECT_EQ.
    bool operator==(const Rec&) const = default;
  };
  std::vector<Rec> records() const {
    // Keeps the three fields the tests compare and leaves the order of the records as it was.
    std::vector<Rec> out;
    for (const auto& r : audio.backend->records()) out.push_back({r.what, r.path, r.loop});
    return out;
  }

  testsupport::Driver driver;
  TempResources res;
  RecordedAudio audio;
};

TEST_F(ZqSound, MusicPlaysOnceLoadedLoopsByDefaultAndReplacesTheOldPiece) {
  zq::playMusic("cook_yx/bg_1.ogg");
  // The request returns before the file is loaded, and playback starts on a later audio frame.
  // Checks made right after a call would see silence.
  EXPECT_TRUE(audio.backend->records().empty());  // still loading
  audio.frame();
  EXPECT_EQ(audio.backend->musicPlaying(), file("music_en/cook_yx/bg_1.ogg"));
  EXPECT_TRUE(audio.backend->musicLooping());

  zq::playMusic("cook_yx/bg_2.ogg", false);
  audio.frame();
  EXPECT_EQ(audio.backend->musicPlaying(), file("music_en/cook_yx/bg_2.ogg"));
  EXPECT_FALSE(audio.backend->musicLooping());
  // The old piece is stopped before the new one starts, so the two do not overlap. The stop record
  // carries the old piece's loop flag, hence true in the middle row.
  EXPECT_EQ(records(), (std::vector<Rec>{
                           {W::PlayMusic, file("music_en/cook_yx/bg_1.ogg"), true},
                           {W::StopMusic, file("music_en/cook_yx/bg_1.ogg"), true},
                           {W::PlayMusic, file("music_en/cook_yx/bg_2.ogg"), false},
                       }));
}

TEST_F(ZqSound, EffectsLoopOnlyWhenAskedAndPlayTogether) {
  zq::playSound("fx/a.ogg");
  zq::playSound("fx/b.ogg", false);
  zq::playSound("fx/a.ogg", true);
  audio.frame();
  EXPECT_EQ(records(), (std::vector<Rec>{
                           {W::PlayEffect, file("music_en/fx/a.ogg"), false},
                           {W::PlayEffect, file("music_en/fx/b.ogg"), false},
                           {W::PlayEffect, file("music_en/fx/a.ogg"), true},
                       }));
  // The first and third calls use the same file, and yet three effects are playing: a new start
  // does not cut off an earlier one.
  EXPECT_EQ(audio.backend->effectsPlaying().size(), 3u);
}

TEST_F(ZqSound, AFileLoadsOnceAndStaysCached) {
  zq::playSound("fx/a.ogg");
  audio.frame();
  // The second request comes after the first has loaded, so it must be served from the cache: two
  // effects play, but the file was read once.
  zq::playSound("fx/a.ogg");
  audio.frame();
  EXPECT_EQ(audio.backend->loadCount(file("music_en/fx/a.ogg")), 1);
  EXPECT_EQ(audio.backend->effectsPlaying().size(), 2u);
}

TEST_F(ZqSound, LanguageFolderIsUsedForSounds) {
  engine::setLanguageOverride("ru");
  // Only this one file has a Russian version. The second sound shows that the choice is made per
  // file and not once per language.
  res.copyFixture("audio/tone.ogg", "music_ru/fx/a.ogg");
  zq::playSound("fx/a.ogg");
  zq::playSound("fx/b.ogg");
  audio.frame();
  ASSERT_EQ(records().size(), 2u);
  EXPECT_EQ(records()[0].path, file("music_ru/fx/a.ogg"));
  EXPECT_EQ(records()[1].path, file("music_en/fx/b.ogg"));
}

// Sounds at a fixed path keep the English folder on a device of another language, even
// where the language folder holds the same file; music loops unless asked not to.
TEST_F(ZqSound, FixedPathSoundsSkipTheLanguageLookup) {
  engine::setLanguageOverride("ru");
  res.copyFixture("audio/loop.ogg", "music_ru/cook_yx/bg_1.ogg");
  res.copyFixture("audio/tone.ogg", "music_ru/fx/a.ogg");
  // These functions take a path that already includes its folder and use it unchanged. The Russian
  // copies above would be picked if the path went through the language lookup.
  CookConfig::playFixedMusic(CookConfig::kKitchenMusic);
  CookConfig::playFixedSound("music_en/fx/a.ogg");
  audio.frame();
  CookConfig::playFixedMusic("music_en/cook_yx/bg_2.ogg", false);
  audio.frame();
  EXPECT_EQ(records(), (std::vector<Rec>{
                           {W::PlayMusic, file("music_en/cook_yx/bg_1.ogg"), true},
                           {W::PlayEffect, file("music_en/fx/a.ogg"), false},
                           {W::StopMusic, file("music_en/cook_yx/bg_1.ogg"), true},
                           {W::PlayMusic, file("music_en/cook_yx/bg_2.ogg"), false},
                       }));
}

TEST_F(ZqSound, ButtonClickAndPreload) {
  zq::playBtnSound();
  audio.frame();
  ASSERT_EQ(records().size(), 1u);
  EXPECT_EQ(records()[0], (Rec{W::PlayEffect, file("music_en/common/box_click.ogg"), false}));

  // The records are cleared so that the emptiness check below concerns the preload alone.
  audio.backend->clearRecords();
  zq::preloadMusic("cook_yx/bg_2.ogg");
  audio.frame();
  EXPECT_TRUE(audio.backend->records().empty());
  // Preloading reads the file without starting it. The later playMusic finds it loaded, so the
  // count stays at 1.
  EXPECT_EQ(audio.backend->loadCount(file("music_en/cook_yx/bg_2.ogg")), 1);
  zq::playMusic("cook_yx/bg_2.ogg");
  audio.frame();
  EXPECT_EQ(audio.backend->loadCount(file("music_en/cook_yx/bg_2.ogg")), 1);
  EXPECT_EQ(audio.backend->musicPlaying(), file("music_en/cook_yx/bg_2.ogg"));
}

TEST_F(ZqSound, MissingFilePlaysNothingAndTheCallerSeesNothing) {
  zq::playSound("fx/missing.ogg");
  zq::playMusic("cook_yx/missing.ogg");
  // Two frames pass, so that a load that fails on the first still has a second one in which a
  // wrong start would show.
  audio.frame();
  audio.frame();
  EXPECT_TRUE(audio.backend->effectsPlaying().empty());
  EXPECT_EQ(audio.backend->musicPlaying(), "");
}

TEST_F(ZqSound, RandomBackgroundMusicPicksFromTheListAndLoops) {
  const std::vector<std::string> list = {"cook_yx/bg_1.ogg", "cook_yx/bg_2.ogg"};
  std::set<std::string> seen;
  // With even picks, the chance that one of the two pieces is not heard in 20 rounds is 2 x
  // 0.5^20, about 1 in 524,288, so the test needs no fixed seed.
  for (int i = 0; i < 20; ++i) {
    zq::playRandBgMusic(list);
    audio.frame();
    seen.insert(audio.backend->musicPlaying());
    EXPECT_TRUE(audio.backend->musicLooping());
  }
  EXPECT_EQ(seen, (std::set<std::string>{file("music_en/cook_yx/bg_1.ogg"),
                                         file("music_en/cook_yx/bg_2.ogg")}));
  audio.backend->clearRecords();
  // An empty list must be handled before an entry is picked. Nothing is played and nothing fails.
  zq::playRandBgMusic({});
  audio.frame();
  EXPECT_TRUE(audio.backend->records().empty());
}

TEST_F(ZqSound, MusicSwitchesHaveNoEffect) {
  // The callbacks passed here fail the test when called. The two functions must neither call them
  // nor change the state constants, and sounds go on playing as before.
  zq::openMusic(engine::Node::create(), [] { FAIL() << "callback called"; });
  zq::closeMusic([] { FAIL() << "callback called"; });
  zq::playSound("fx/a.ogg");
  audio.frame();
  EXPECT_EQ(audio.backend->effectsPlaying().size(), 1u);
  EXPECT_EQ(zq::curMusicState, zq::MUSIC_OPEN);
  EXPECT_EQ(zq::curEffectState, zq::EFFECT_OPEN);
  EXPECT_EQ(zq::MUSIC_CLOSE, 2);
  EXPECT_EQ(zq::EFFECT_CLOSE, 2);
}

// ---- debug output ---------------------------------------------------------------------------

class ZqDebug : public ::testing::Test {
 protected:
  // The switch is global, so it is turned back on after each test. Otherwise one that turns it off
  // would silence those that follow.
  void TearDown() override { zq::setDebugOutputOn(true); }
  testsupport::Driver driver;
};

// The expected value comes from the DEBUG setting at compile time, so the test holds in both kinds
// of build.
TEST_F(ZqDebug, OnFromTheSetting) { EXPECT_EQ(zq::isDebugOutputOn(), DEBUG != 0); }

TEST_F(ZqDebug, PrintfStyleFormatting) {
  struct Case {
    std::string out;
    std::string expected;
  };
  // %s takes numbers and booleans too and writes 3.0 as "3". %d cuts 2.9 to 2 and accepts the text
  // "12", and %c turns the code 72 into "H". A placeholder without an argument, an unknown one
  // such as %y and a lone % at the end stay in the text as they are. The 300-letter case guards
  // against a fixed-size buffer.
  const Case cases[] = {
      {zq::formatPrintf("n=%d", std::vector<zq::FormatArg>{3}), "n=3"},
      {zq::formatPrintf("%5.2f|", std::vector<zq::FormatArg>{3.14159}), " 3.14|"},
      {zq::formatPrintf("%s and %s", std::vector<zq::FormatArg>{2.5, std::string("x")}),
       "2.5 and x"},
      {zq::formatPrintf("%s", std::vector<zq::FormatArg>{3.0}), "3"},
      {zq::formatPrintf("100%%", {}), "100%"},
      {zq::formatPrintf("%x %X %o", std::vector<zq::FormatArg>{255, 255, 8}), "ff FF 10"},
      {zq::formatPrintf("%d %s", std::vector<zq::FormatArg>{1}), "1 %s"},
      {zq::formatPrintf("[%-4d][%03d]", std::vector<zq::FormatArg>{7, 7}), "[7   ][007]"},
      {zq::formatPrintf("%c%c", std::vector<zq::FormatArg>{72, 'i'}), "Hi"},
      {zq::formatPrintf("%s", std::vector<zq::FormatArg>{true}), "true"},
      {zq::formatPrintf("%.3s", std::vector<zq::FormatArg>{"abcdef"}), "abc"},
      {zq::formatPrintf("%d", std::vector<zq::FormatArg>{2.9}), "2"},
      {zq::formatPrintf("%d", std::vector<zq::FormatArg>{"12"}), "12"},
      {zq::formatPrintf("%ld %lld %zu", std::vector<zq::FormatArg>{1L, 2LL, size_t(3)}), "1 2 3"},
      {zq::formatPrintf("%g", std::vector<zq::FormatArg>{0.0001}), "0.0001"},
      {zq::formatPrintf("tail %", std::vector<zq::FormatArg>{1}), "tail %"},
      {zq::formatPrintf("%y", std::vector<zq::FormatArg>{1}), "%y"},
      {zq::formatPrintf("%s", std::vector<zq::FormatArg>{std::string(300, 'a')}),
       std::string(300, 'a')},
  };
  for (const Case& c : cases) EXPECT_EQ(c.out, c.expected);
}

TEST_F(ZqDebug, CclogAndLogPrintOneLineEach) {
  cclog("score %d of %s", 3, std::string("five"));
  // With no argument for it, the placeholder is printed unchanged instead of reading a value that
  // was not passed.
  log("plain text %d stays");
  log(std::string("a std::string"));
  log("%s=%.1f", "x", 0.26);
  // A text alone is formatted as cclog formats it.
  log("100%% sure");
  cclog("100%% sure");
  EXPECT_EQ(driver.logLines(),
            (std::vector<std::string>{"score 3 of five", "plain text %d stays", "a std::string",
                                      "x=0.3", "100% sure", "100% sure"}));
}

TEST_F(ZqDebug, LogOfANumberIsStillTheLogarithm) {
  // The debug function shares its name with the maths function, so the argument's type decides:
  // text prints, a number gives the logarithm. The integer calls matter because they need a
  // conversion and could otherwise be ambiguous.
  EXPECT_DOUBLE_EQ(log(2.0), std::log(2.0));
  EXPECT_DOUBLE_EQ(log(1.0), 0.0);
  EXPECT_FLOAT_EQ(log(8.0f), std::log(8.0f));
  EXPECT_DOUBLE_EQ(log(2), std::log(2.0));
  EXPECT_TRUE(std::isinf(log(0)));
  // None of the numeric calls may have reached the debug output.
  EXPECT_TRUE(driver.logLines().empty());
}

TEST_F(ZqDebug, LognodePrintsTenLines) {
  engine::NodePtr node = engine::Node::create();
  node->setName("hero");
  node->setPosition(12.5f, -3);
  // As a double, 0.1f is about 0.10000000149. The expected line reads 0.1, so the value must be
  // written with no more digits than a float carries.
  node->setAnchorPoint({0.5f, 0.1f});
  node->setContentSize({75, 45});
  node->setTag(7);
  node->setVisible(false);
  lognode(node);
  // The lines are compared exactly, including the wider gap before the last value, so a change in
  // spacing fails here.
  EXPECT_EQ(driver.logLines(), (std::vector<std::string>{
                                   "node info name   :   hero",
                                   "node info posx   :   12.5",
                                   "node info posy   :   -3",
                                   "node info anchorx   :   0.5",
                                   "node info anchory   :   0.1",
                                   "node info isIgnoreAnchor   :   false",
                                   "node info width   :   75",
                                   "node info height   :   45",
                                   "node info tag   :   7",
                                   "node info isVisible   :     false",
                               }));
  driver.clearLog();
  // The cast gives the null a node pointer type. Nothing is printed for it, and it must not be
  // dereferenced.
  lognode(static_cast<const engine::Node*>(nullptr));
  EXPECT_TRUE(driver.logLines().empty());
}

TEST_F(ZqDebug, NothingPrintsWhileDebugOutputIsOff) {
  zq::setDebugOutputOn(false);
  cclog("a %d", 1);
  log("b");
  log("c %d", 2);
  // The four calls cover the separate ways into the debug output, each of which has to respect the
  // switch.
  lognode(engine::Node::create());
  EXPECT_TRUE(driver.logLines().empty());
  zq::setDebugOutputOn(true);
  log("d");
  // Only "d" appears, so lines written while the output was off are dropped and not held back for
  // later.
  EXPECT_EQ(driver.logLines(), std::vector<std::string>{"d"});
}

}  // namespace
