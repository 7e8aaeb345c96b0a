// XXTEA, JSON helpers, device facts and the host bridge.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/platform/Device.h"
#include "engine/platform/HostBridge.h"
#include "engine/platform/Json.h"
#include "engine/platform/Xxtea.h"

namespace {

// Turns pairs of hex digits into bytes, so "d44f" gives the two bytes 0xd4 and 0x4f. The bound i +
// 1 < size leaves out an unpaired last digit, and std::stoi throws on a pair that does not begin
// as a number.
std::string fromHex(std::string_view hex) {
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(char(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return out;
}

// The digits are lower case, as in the expected strings of the vectors, because the results are
// compared as text.
std::string toHex(std::string_view bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (char c : bytes) {
    // Plain char may be signed. Without the cast 0xd4 would shift as a negative number and index
    // before the table; with it, 0xd4 gives 13 and 4, written "d4".
    out.push_back(digits[std::uint8_t(c) >> 4]);
    out.push_back(digits[std::uint8_t(c) & 15]);
  }
  return out;
}

// Packs four bytes to a word with the lowest byte first, whatever the machine's own byte order: 01
// 02 04 08 becomes 0x08040201. One to three bytes left over at the end are dropped.
std::vector<std::uint32_t> wordsLE(std::string_view bytes) {
  std::vector<std::uint32_t> w(bytes.size() / 4, 0);
  for (std::size_t i = 0; i < w.size() * 4; ++i)
    w[i / 4] |= std::uint32_t(std::uint8_t(bytes[i])) << (8 * (i % 4));
  return w;
}

// Needs at least 32 hex digits, which make four words; a shorter key would read past the end of
// the vector.
engine::XxteaKey keyWords(std::string_view keyHex) {
  auto w = wordsLE(fromHex(keyHex));
  return {w[0], w[1], w[2], w[3]};
}

// Collects log lines while alive.
struct LogCapture {
  std::vector<std::string> lines;
  // The sink that was active before, put back by the destructor so that later tests log as they
  // did.
  engine::LogSink previous;
  LogCapture() {
    // The sink holds this object's address, so the object must stay where it was built until its
    // destructor has run.
    previous =
        engine::setLogSink([this](engine::LogLevel, std::string_view t) { lines.emplace_back(t); });
  }
  ~LogCapture() { engine::setLogSink(previous); }
};

// ---- XXTEA ----

struct RawVector {
  // Key and plain text are hex here, unlike in FramedVector, where both are used as they stand.
  const char* key;
  const char* plain;
  // The two encrypted words, compared as numbers and so free of byte order.
  std::uint32_t c0, c1;
};

TEST(Xxtea, RawBlockMatchesPublishedVectors) {
  const RawVector vectors[] = {
      {"00000000000000000000000000000000", "0000000000000000", 0x053704ab, 0x575d8c80},
      {"0102040810204080fffefcf8f0e0c080", "0000000000000000", 0xe28be7d1, 0x8a7246c7},
      {"9e3779b99b9773e9b979379e6b695156", "ffffffffffffffff", 0xa80eed67, 0xc53f97e8},
      {"0102040810204080fffefcf8f0e0c080", "fffefcf8f0e0c080", 0xc007378c, 0xc4cc7f1c},
  };
  for (const RawVector& v : vectors) {
    SCOPED_TRACE(v.key);
    const auto key = keyWords(v.key);
    const auto plain = wordsLE(fromHex(v.plain));
    // Both calls below work in place: the copy is encrypted, checked, then decrypted back, and
    // plain stays untouched for the last comparison.
    auto words = plain;
    engine::xxteaEncryptWords(words, key);
    EXPECT_EQ(words, (std::vector<std::uint32_t>{v.c0, v.c1}));
    engine::xxteaDecryptWords(words, key);
    EXPECT_EQ(words, plain);
  }
}

struct FramedVector {
  const char* key;
  const char* plain;
  const char* cipherHex;
};

// Checks the string interface, which adds one word to the padded text: the 5 bytes of "Hello" fill
// two words and come out as 12 bytes, or 24 hex digits. Keys need not be 16 characters long; the
// two "ABCD" rows share their first 16 and so share a cipher.
TEST(Xxtea, EngineFramingMatchesVectors) {
  const FramedVector vectors[] = {
      {"key", "Hello", "d44f952d968a2d9dd0191d57"},
      {"abc123", "Hello, world!", "9c6c28b4e020c226eadd9fc73c29a0f2a25b617b"},
      {"0123456789abcdef", "ABCD", "e4b3a2be87a59ba7"},
      {"0123456789abcdefXYZ", "ABCD", "e4b3a2be87a59ba7"},
      {"secret", "The quick brown fox", "146c8760e4a0a54450d7212b668d0c3e910390189e53e365"},
  };
  for (const FramedVector& v : vectors) {
    SCOPED_TRACE(v.key);
    EXPECT_EQ(toHex(engine::xxteaEncrypt(v.plain, v.key)), v.cipherHex);
    // Compared as an optional, so a refused decryption shows up as a mismatch instead of being
    // dereferenced.
    EXPECT_EQ(engine::xxteaDecrypt(fromHex(v.cipherHex), v.key),
              std::optional<std::string>(v.plain));
  }
}

TEST(Xxtea, RoundTripsEveryLengthAndBinaryBytes) {
  // A fixed seed makes a failure repeatable.
  engine::Random rng(7);
  for (int len = 1; len <= 40; ++len) {
    std::string plain;
    // Zero bytes are in the requested range, so the true length has to survive encryption; it
    // cannot be found by trimming padding.
    for (int i = 0; i < len; ++i) plain.push_back(char(rng.range(0, 255)));
    const std::string cipher = engine::xxteaEncrypt(plain, "k3y");
    // Length rounded up to whole words, plus one word: 5 bytes give 2 + 1 words or 12 bytes, 4
    // bytes give 1 + 1 words or 8 bytes.
    EXPECT_EQ(cipher.size(), 4 * ((std::size_t(len) + 3) / 4 + 1));
    EXPECT_EQ(engine::xxteaDecrypt(cipher, "k3y"), plain) << len;
  }
  EXPECT_EQ(engine::xxteaEncrypt("", "k"), "");
  EXPECT_EQ(engine::xxteaDecrypt("", "k"), std::string());
}

TEST(Xxtea, OnlyTheFirstSixteenCharactersOfTheKeyCount) {
  // An 18-character save key: the last two characters do not change the cipher.
  const std::string cipher = engine::xxteaEncrypt("{\"star_num\":100}", "Zq7mP2_xR9tK4wB8nL");
  EXPECT_EQ(engine::xxteaEncrypt("{\"star_num\":100}", "Zq7mP2_xR9tK4wB8"), cipher);
  // Checks that there is a result, not what it says.
  EXPECT_TRUE(engine::xxteaDecrypt(cipher, "Zq7mP2_xR9tK4wB8zz"));
  // Here the sixteenth character differs, the last one that counts, and decryption must report
  // failure.
  EXPECT_FALSE(engine::xxteaDecrypt(cipher, "Zq7mP2_xR9tK4wBXnL"));
}

TEST(Xxtea, WrongKeyAndBadSizesAreErrors) {
  // The 16 bytes of text make a cipher of 4 + 1 words, 20 bytes, which the cuts below shorten.
  const std::string cipher = engine::xxteaEncrypt("{\"star_num\":100}", "right");
  for (const char* wrong : {"wrong", "", "righT", "right\x01"})
    EXPECT_FALSE(engine::xxteaDecrypt(cipher, wrong)) << wrong;
  // 19 bytes are not a whole number of words.
  EXPECT_FALSE(engine::xxteaDecrypt(cipher.substr(0, cipher.size() - 1), "right"));
  // 16 bytes are whole words, so this must be caught by what they decrypt to and not by the size
  // alone.
  EXPECT_FALSE(engine::xxteaDecrypt(cipher.substr(0, cipher.size() - 4), "right"));
  // A single word is less than the two that a framed cipher takes at the least.
  EXPECT_FALSE(engine::xxteaDecrypt("abcd", "right"));
  EXPECT_FALSE(engine::xxteaDecrypt("abcde", "right"));
}

TEST(Xxtea, GarbageNeverReadsPastItsInput) {
  engine::Random rng(11);
  for (int round = 0; round < 500; ++round) {
    std::string bytes;
    const int len = rng.range(0, 64);
    for (int i = 0; i < len; ++i) bytes.push_back(char(rng.range(0, 255)));
    std::optional<std::string> plain = engine::xxteaDecrypt(bytes, "key");
    // Random bytes may happen to decrypt to something acceptable, so a result is allowed and just
    // its size is checked. Zero input bytes are left out because the bounds below count the extra
    // word.
    if (plain && !bytes.empty()) {
      // A cipher of B bytes holds between B - 7 and B - 4 bytes of text: for 12 bytes that is 5 to
      // 8.
      EXPECT_LE(plain->size() + 4, bytes.size());
      EXPECT_GE(plain->size() + 7, bytes.size());
    }
  }
}

// ---- JSON ----

TEST(Json, DecodeReportsNonJsonAsError) {
  // The last entry starts with a valid value; text following it must still make the whole input an
  // error.
  for (const char* bad : {"", "{", "[1,2", "not json", "{\"a\":}", "\x01\x02", "1 2"})
    EXPECT_FALSE(engine::jsonDecode(bad)) << bad;
  EXPECT_EQ(engine::jsonDecode("1"), nlohmann::json(1));
  // nlohmann::json reads a braced list of pairs that start with a string as an object, while {1,
  // "x"} starts with a number and stays an array.
  EXPECT_EQ(engine::jsonDecode(" {\"a\": [1, \"x\"]} "), nlohmann::json({{"a", {1, "x"}}}));
}

TEST(Json, EncodeRoundTripsAndReportsInvalidText) {
  nlohmann::json value = {{"cur_fnbtn", 4}, {"star_num", 100}, {"clothes_data", {0, 0, 0, 0, 0}}};
  auto text = engine::jsonEncode(value);
  // An ASSERT, because the next line dereferences the result.
  ASSERT_TRUE(text);
  EXPECT_EQ(engine::jsonDecode(*text), value);
  // The bytes 0xff and 0xfe cannot occur in UTF-8, so such a string has no JSON text and the
  // encoder must return no value.
  EXPECT_FALSE(engine::jsonEncode(nlohmann::json(std::string("\xff\xfe"))));
}

// ---- Device ----

TEST(Device, LocaleMapsToLanguageCode) {
  // The codes are the engine's own and not ISO ones: "gr" is German, while Greek (el_GR) falls
  // back to "en". The rows also cover both separators, encoding and @ suffixes, and upper case.
  const std::pair<const char*, const char*> cases[] = {
      {"zh_CN.UTF-8", "cn"}, {"zh_TW.UTF-8", "cn"}, {"zh-Hant-HK", "cn"},
      {"zh", "cn"},          {"fr_FR", "fr"},       {"it_CH.UTF-8", "it"},
      {"de_DE@euro", "gr"},  {"es_MX", "sp"},       {"ru_RU.KOI8-R", "ru"},
      {"ko_KR", "kr"},       {"ja_JP.eucJP", "jp"}, {"hu_HU", "hu"},
      {"pt_BR", "pt"},       {"pt_PT.UTF-8", "pt"}, {"ar_EG", "ar"},
      {"EN_us", "en"},       {"el_GR", "en"},       {"nl_NL", "en"},
      {"C", "en"},           {"POSIX", "en"},       {"", "en"},
      {"DE", "gr"},
  };
  for (const auto& [locale, code] : cases)
    EXPECT_EQ(engine::languageCodeFromLocale(locale), code) << locale;
}

TEST(Device, SystemLocaleTakesLcAllThenLcMessagesThenLang) {
  const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  // An optional keeps a variable that was not set apart from one set to empty text, so each can be
  // put back as it was.
  std::vector<std::optional<std::string>> saved;
  for (const char* n : names)
    saved.push_back(std::getenv(n) ? std::optional<std::string>(std::getenv(n)) : std::nullopt);

  // The three variables get different languages, so the answer tells which one was read.
  setenv("LC_ALL", "ja_JP.UTF-8", 1);
  setenv("LC_MESSAGES", "fr_FR", 1);
  setenv("LANG", "de_DE", 1);
  EXPECT_EQ(engine::systemLocale(), "ja_JP.UTF-8");
  setenv("LC_ALL", "", 1);
  EXPECT_EQ(engine::systemLocale(), "fr_FR");
  unsetenv("LC_MESSAGES");
  EXPECT_EQ(engine::systemLocale(), "de_DE");
  unsetenv("LANG");
  EXPECT_EQ(engine::systemLocale(), "");

  // The environment belongs to the whole process. The checks above are EXPECTs, which carry on
  // after a failure, so this restoring loop is still reached.
  for (std::size_t i = 0; i < 3; ++i) {
    if (saved[i])
      setenv(names[i], saved[i]->c_str(), 1);
    else
      unsetenv(names[i]);
  }
}

TEST(Device, LanguageOverrideTakesCodesOrLocales) {
  // Depends on the machine running the test, so it is remembered here and not written out as a
  // fixed code.
  const std::string system = engine::currentLanguage();
  const std::pair<const char*, const char*> cases[] = {
      {"fr", "fr"},    {"gr", "gr"},    {"kr", "kr"}, {"cn", "cn"},
      {"de_DE", "gr"}, {"zh_TW", "cn"}, {"xx", "en"}};
  for (const auto& [given, code] : cases) {
    engine::setLanguageOverride(given);
    EXPECT_EQ(engine::currentLanguage(), code) << given;
  }
  engine::setLanguageOverride("");
  EXPECT_EQ(engine::currentLanguage(), system);
}

TEST(Device, PlatformAndFrameSize) {
  // Holds for a Linux build; the names below are checked on any platform.
  EXPECT_EQ(engine::currentPlatform(), engine::Platform::Linux);
  EXPECT_STREQ(engine::platformName(engine::Platform::Windows), "Windows");
  EXPECT_STREQ(engine::platformName(engine::Platform::MacOS), "macOS");
  EXPECT_STREQ(engine::platformName(engine::Platform::Linux), "Linux");
  EXPECT_STREQ(engine::platformName(engine::Platform::Android), "Android");
  EXPECT_STREQ(engine::platformName(engine::Platform::IOS), "iOS");

  const engine::Size before = engine::frameSize();
  engine::setFrameSize({960, 640});
  EXPECT_EQ(engine::frameSize(), engine::Size(960, 640));
  // A zero width is refused as a whole: the earlier 960 x 640 stays.
  engine::setFrameSize({0, 640});
  EXPECT_EQ(engine::frameSize(), engine::Size(960, 640));
  engine::setFrameSize(before);
}

// ---- Host bridge ----

TEST(HostBridge, DesktopCallsTheCallbackAtOnceWithoutAnAnswerAndPrintsNothing) {
  LogCapture log;
  engine::DesktopHostBridge bridge;
  std::vector<std::string> answers;
  // The answers are read straight after this call, so the callback has to run before commonCall
  // returns.
  bridge.commonCall("isExpireDate", "", [&](const std::string& a) { answers.push_back(a); });
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0], "");
  bridge.commonCall("quit", "", nullptr);
  EXPECT_EQ(answers.size(), 1u);
  EXPECT_TRUE(log.lines.empty());
}

TEST(HostBridge, DesktopMadeWithAnEndEndsTheGameOnQuitOnly) {
  int ends = 0;
  engine::DesktopHostBridge bridge([&ends] { ++ends; });
  std::vector<std::string> answers;
  // The near misses "quitx" and "Quit" show that the command is matched whole and by case.
  for (const char* command : {"hideb", "isExpireDate", "quitx", "Quit"})
    bridge.commonCall(command, "", [&](const std::string& a) { answers.push_back(a); });
  EXPECT_EQ(ends, 0);
  bridge.commonCall("quit", "", nullptr);
  EXPECT_EQ(ends, 1);
  bridge.commonCall("quit", "", [&](const std::string& a) { answers.push_back(a); });
  EXPECT_EQ(ends, 2);
  // Four answers from the loop and one from the second quit; the first quit had no callback to
  // call.
  EXPECT_EQ(answers, std::vector<std::string>(5, "")) << "every callback still gets no answer";
}

TEST(HostBridge, RecordingAnswersNowLaterOrNeverAsScripted) {
  using When = engine::RecordingHostBridge::When;
  engine::RecordingHostBridge bridge;
  bridge.script("now", When::Now, "true");
  bridge.script("later", When::Later, "false");
  bridge.script("never", When::Never, "x");
  std::vector<std::string> got;
  auto cb = [&](const char* tag) {
    // The tag is captured by value because the returned callback outlives this call; the "later"
    // one runs at deliverPending.
    return [&got, tag](const std::string& a) { got.push_back(std::string(tag) + "=" + a); };
  };

  bridge.commonCall("now", "", cb("now"));
  bridge.commonCall("later", "a1", cb("later"));
  bridge.commonCall("never", "", cb("never"));
  bridge.commonCall("unscripted", "", cb("unscripted"));
  bridge.commonCall("showb", "", nullptr);
  EXPECT_EQ(got, (std::vector<std::string>{"now=true", "unscripted="}));
  // Just the "later" call is waiting; a call scripted as Never is recorded but not queued.
  EXPECT_EQ(bridge.pendingCount(), 1u);

  EXPECT_EQ(bridge.deliverPending(), 1);
  EXPECT_EQ(got.back(), "later=false");
  EXPECT_EQ(bridge.deliverPending(), 0);
  EXPECT_EQ(got.size(), 3u);

  // Calls are recorded in order, answered or not. The ASSERT guards the indexing below.
  ASSERT_EQ(bridge.calls().size(), 5u);
  EXPECT_EQ(bridge.commands(),
            (std::vector<std::string>{"now", "later", "never", "unscripted", "showb"}));
  EXPECT_EQ(bridge.calls()[1].argument, "a1");
  EXPECT_TRUE(bridge.calls()[1].hasCallback);
  EXPECT_FALSE(bridge.calls()[4].hasCallback);
}

TEST(HostBridge, AnswersQueuedDuringDeliveryWaitForTheNextOne) {
  engine::RecordingHostBridge bridge;
  bridge.script("ask", engine::RecordingHostBridge::When::Later, "yes");
  int answered = 0;
  // Named as a std::function so that the lambda can refer to itself. It is captured by reference
  // and must outlive both deliveries.
  std::function<void(const std::string&)> again = [&](const std::string&) {
    // Asks again on the first answer only; otherwise each delivery would queue another call.
    if (++answered == 1) bridge.commonCall("ask", "", again);
  };
  bridge.commonCall("ask", "", again);
  // Returns 1 and not 2: the call queued by the callback stays for the next delivery.
  EXPECT_EQ(bridge.deliverPending(), 1);
  EXPECT_EQ(answered, 1);
  EXPECT_EQ(bridge.pendingCount(), 1u);
  EXPECT_EQ(bridge.deliverPending(), 1);
  EXPECT_EQ(answered, 2);
}

TEST(HostBridge, ProcessWideBridgeCanBeReplacedAndRestored) {
  auto recording = std::make_shared<engine::RecordingHostBridge>();
  engine::setHostBridge(recording);
  engine::hostBridge()->commonCall("hideb", "", nullptr);
  EXPECT_EQ(recording->commands(), std::vector<std::string>{"hideb"});

  // A callback that replaces the bridge while the bridge is still answering.
  recording->script("swap", engine::RecordingHostBridge::When::Now, "ok");
  std::weak_ptr<engine::HostBridge> weak = recording;
  // Gives up the test's own reference, so that the weak pointer can tell when the bridge is really
  // released.
  recording.reset();
  std::string answer;
  // The callback replaces the bridge in the middle of its own call, so something has to keep the
  // old one alive until commonCall returns. That hold must end with the statement, or the expired
  // check below fails.
  engine::hostBridge()->commonCall("swap", "", [&](const std::string& a) {
    engine::setHostBridge(nullptr);
    answer = a;
  });
  EXPECT_EQ(answer, "ok");
  EXPECT_TRUE(weak.expired());
  // Setting a null bridge brings back a desktop one, so hostBridge() can still be called through.
  EXPECT_NE(dynamic_cast<engine::DesktopHostBridge*>(engine::hostBridge().get()), nullptr);
}

TEST(HostBridge, SecretArgumentsAreMaskedForPrinting) {
  // Masking goes by command, and the mask has a fixed width: arguments of eight characters and of
  // one both show as four stars, so the length is not shown either.
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"initbdkey1", "1a2b3c4d", "****"},
      {"initbdkey2", "deadbeef", "****"},
      {"setApiKey", "x", "****"},
      {"initbdkey1", "", ""},
      {"openapp", "com.example.sibling", "com.example.sibling"},
      {"initload", "", ""},
  };
  for (const auto& [command, argument, shown] : cases)
    EXPECT_EQ(engine::maskedHostArgument(command, argument), shown) << command;
  // The printable form uses the masked argument, between quotes and brackets after the command.
  const std::string line = engine::describeHostCall("initbdkey1", "1a2b3c4d");
  EXPECT_EQ(line, "initbdkey1(\"****\")");
  EXPECT_EQ(engine::describeHostCall("openapp", "com.example.a"), "openapp(\"com.example.a\")");
}

}  // namespace
