/*
 * Checks the property list parser and the base64 decoder on text held in memory. Most tests hand a
 * fragment to parseOk(), which has wrap() build a full document around it, requires it to parse,
 * and returns the value for the typed getters to read. The refusal tests call the parser directly,
 * since they need the error text or the lack of a result.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/PropertyList.h"

using engine::decodeBase64;
using engine::parsePropertyList;
using engine::PlistValue;

namespace {

// The body is not checked, so the refusal cases can pass nothing, or two values, to get a document
// that is sound XML but a bad plist.
std::string wrap(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\">\n" +
         body + "\n</plist>\n";
}

// A failed parse is recorded with the parser's reason, and the caller gets a default PlistValue,
// so an empty optional is never read.
PlistValue parseOk(const std::string& body) {
  std::string error;
  auto v = parsePropertyList(wrap(body), &error);
  EXPECT_TRUE(v.has_value()) << error << "\n" << body;
  return v.value_or(PlistValue());
}

}  // namespace

// The spaces in the first string and the line break in the data are deliberate: strings keep their
// white space, while base64 skips it.
TEST(PropertyList, ReadsEveryValueType) {
  PlistValue v = parseOk(R"(<dict>
    <key>name</key><string> a &amp; b &lt;c&gt; &#65; </string>
    <key>empty</key><string/>
    <key>count</key><integer>-42</integer>
    <key>ratio</key><real>0.25</real>
    <key>yes</key><true/>
    <key>no</key><false/>
    <key>blob</key><data>
      aGVs
      bG8=
    </data>
    <key>when</key><date>2020-01-02T03:04:05Z</date>
    <key>list</key><array><integer>1</integer><string>two</string><array/></array>
    <key>inner</key><dict><key>k</key><real>1.5</real></dict>
  </dict>)");
  ASSERT_TRUE(v.isDict());
  EXPECT_EQ(v.entries().size(), 10u);
  EXPECT_EQ(v.getString("name"), " a & b <c> A ");
  EXPECT_EQ(v.find("empty")->type(), PlistValue::Type::String);
  // An empty string element counts as present, so the default is not used.
  EXPECT_EQ(v.getString("empty", "def"), "");
  EXPECT_EQ(v.find("count")->type(), PlistValue::Type::Integer);
  EXPECT_EQ(v.getInt("count"), -42);
  EXPECT_EQ(v.find("ratio")->type(), PlistValue::Type::Real);
  EXPECT_DOUBLE_EQ(v.getDouble("ratio"), 0.25);
  EXPECT_TRUE(v.getBool("yes"));
  // The default is the opposite of the stored value, so a getter that missed the key would be
  // noticed.
  EXPECT_FALSE(v.getBool("no", true));
  // The two lines decode as one run: "aGVs" gives "hel" and "bG8=" gives "lo".
  const auto& blob = v.find("blob")->bytes();
  EXPECT_EQ(std::string(blob.begin(), blob.end()), "hello");
  EXPECT_EQ(v.find("when")->type(), PlistValue::Type::Date);
  // A date keeps its own type, but its text is read back unchanged through the string getter.
  EXPECT_EQ(v.getString("when"), "2020-01-02T03:04:05Z");
  const PlistValue* list = v.getArray("list");
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->items().size(), 3u);
  EXPECT_EQ(list->items()[0].asInt(), 1);
  EXPECT_EQ(list->items()[1].asString(), "two");
  EXPECT_TRUE(list->items()[2].isArray());
  ASSERT_NE(v.getDict("inner"), nullptr);
  EXPECT_FLOAT_EQ(v.getDict("inner")->getFloat("k"), 1.5f);
}

TEST(PropertyList, KeepsWhitespaceAndCdataInsideStrings) {
  PlistValue v = parseOk("<array><string>   </string><string>a<![CDATA[<b>]]>c</string></array>");
  ASSERT_EQ(v.items().size(), 2u);
  EXPECT_EQ(v.items()[0].asString(), "   ");
  // Markup inside CDATA is plain text and joins its neighbours: "a", "<b>" and "c" become one
  // string.
  EXPECT_EQ(v.items()[1].asString(), "a<b>c");
}

TEST(PropertyList, NumbersAreLenient) {
  PlistValue v = parseOk(R"(<dict>
    <key>emptyInt</key><integer></integer>
    <key>emptyReal</key><real> </real>
    <key>fractionInInteger</key><integer>3.75</integer>
    <key>plusSign</key><integer>+7</integer>
    <key>wholeReal</key><real>12</real>
    <key>exponent</key><real>1e3</real>
    <key>numberText</key><string> 2.5 </string>
    <key>intText</key><string>17</string>
    <key>boolText</key><string>true</string>
    <key>wordText</key><string>banana</string>
    <key>negativeReal</key><real>-9.99</real>
    <key>huge</key><integer>99999999999999</integer>
  </dict>)");
  // The default of 5 shows the rule: an empty number element is present and reads as 0, not as
  // missing.
  EXPECT_EQ(v.getInt("emptyInt", 5), 0);
  EXPECT_EQ(v.getFloat("emptyReal", 5), 0.0f);
  // The fraction survives in an integer element; it is getInt that cuts 3.75 down to 3.
  EXPECT_DOUBLE_EQ(v.getDouble("fractionInInteger"), 3.75);
  EXPECT_EQ(v.getInt("fractionInInteger"), 3);
  EXPECT_EQ(v.getInt("plusSign"), 7);
  EXPECT_EQ(v.getInt("wholeReal"), 12);
  EXPECT_FLOAT_EQ(v.getFloat("exponent"), 1000.0f);
  EXPECT_FLOAT_EQ(v.getFloat("numberText"), 2.5f);
  EXPECT_EQ(v.getInt("intText"), 17);
  EXPECT_EQ(v.getInt("numberText"), 2);
  EXPECT_TRUE(v.getBool("boolText"));
  // A string that is not a number falls back to the default, unlike " 2.5 " and "17" above.
  EXPECT_FLOAT_EQ(v.getFloat("wordText", -1), -1.0f);
  EXPECT_EQ(v.getInt("wordText", -1), -1);
  // Conversion cuts toward zero; rounding down would give -10.
  EXPECT_EQ(v.getInt("negativeReal"), -9);
  // A value too large for int stops at the largest int instead of wrapping, while getDouble still
  // gives it exactly.
  EXPECT_EQ(v.getInt("huge"), 2147483647);
  EXPECT_DOUBLE_EQ(v.getDouble("huge"), 99999999999999.0);
}

TEST(PropertyList, TypedGettersFallBackToDefaults) {
  PlistValue v = parseOk(R"(<dict>
    <key>text</key><string>hello</string>
    <key>one</key><integer>1</integer>
    <key>zero</key><real>0</real>
    <key>half</key><real>0.5</real>
    <key>list</key><array/>
  </dict>)");
  EXPECT_EQ(v.getString("missing", "def"), "def");
  // Numbers turn into their shortest text, but an array has no text form and gives the default.
  EXPECT_EQ(v.getString("one"), "1");
  EXPECT_EQ(v.getString("half"), "0.5");
  EXPECT_EQ(v.getString("list", "def"), "def");
  EXPECT_EQ(v.getInt("missing", 9), 9);
  EXPECT_EQ(v.getInt("list", 9), 9);
  EXPECT_TRUE(v.getBool("one"));
  EXPECT_FALSE(v.getBool("zero", true));
  // "hello" is not a boolean word, so each call returns whatever default it was given.
  EXPECT_TRUE(v.getBool("text", true));
  EXPECT_FALSE(v.getBool("text", false));
  EXPECT_EQ(v.getDict("text"), nullptr);
  EXPECT_EQ(v.getDict("list"), nullptr);
  EXPECT_NE(v.getArray("list"), nullptr);
  EXPECT_EQ(v.getArray("missing"), nullptr);
  // Lookups on something that is not a dict find nothing.
  EXPECT_EQ(v.find("text")->find("x"), nullptr);
  EXPECT_EQ(v.find("text")->getInt("x", 3), 3);
}

TEST(PropertyList, LaterDuplicateKeyReplacesEarlier) {
  PlistValue v =
      parseOk("<dict><key>a</key><integer>1</integer><key>a</key><integer>2</integer></dict>");
  // The second value takes the place of the first, so the count stays at one.
  EXPECT_EQ(v.entries().size(), 1u);
  EXPECT_EQ(v.getInt("a"), 2);
}

TEST(PropertyList, RefusesBrokenDocumentsWithAReason) {
  // The 200 arrays are properly closed, so depth is the only ground for refusing them.
  std::string deep;
  for (int i = 0; i < 200; ++i) deep += "<array>";
  for (int i = 0; i < 200; ++i) deep += "</array>";
  // reasonPart is only a piece of the expected message, so the words around it may change without
  // breaking a case.
  struct Case {
    const char* what;
    std::string text;
    const char* reasonPart;
  } cases[] = {
      {"empty input", "", "not XML"},
      {"plain text", "hello there", "not XML"},
      {"unclosed tags", "<plist><dict><key>a</key>", "not XML"},
      {"binary plist", "bplist00\x01\x02", "binary"},
      {"wrong root", "<dict></dict>", "no <plist>"},
      {"empty plist", wrap(""), "empty"},
      {"two top values", wrap("<dict/><dict/>"), "more than one"},
      {"key without value", wrap("<dict><key>a</key></dict>"), "'a' has no value"},
      {"two keys in a row", wrap("<dict><key>a</key><key>b</key><true/></dict>"),
       "'a' has no value"},
      {"value without key", wrap("<dict><integer>1</integer></dict>"), "where a <key> belongs"},
      {"unknown element", wrap("<array><float>1</float></array>"), "unknown element <float>"},
      {"bad integer", wrap("<integer>twelve</integer>"), "bad <integer>"},
      {"bad real", wrap("<real>1.2.3</real>"), "bad <real>"},
      {"infinite real", wrap("<real>1e999</real>"), "bad <real>"},
      {"nan real", wrap("<real>nan</real>"), "bad <real>"},
      {"bad base64", wrap("<data>ab$d</data>"), "base64"},
      {"text in dict", wrap("<dict>stray<key>a</key><true/></dict>"), "text inside <dict>"},
      {"text in array", wrap("<array>stray</array>"), "text inside <array>"},
      {"nesting too deep", wrap(deep), "nesting"},
  };
  // Among the numbers, 1e999 overflows a double to infinity and "nan" is a word strtod-style
  // parsers accept, so both need refusing on purpose. With two keys in a row, the second must not
  // be taken as the value of the first.
  for (const Case& c : cases) {
    std::string error;
    auto v = parsePropertyList(c.text, &error);
    EXPECT_FALSE(v.has_value()) << c.what;
    EXPECT_NE(error.find(c.reasonPart), std::string::npos) << c.what << ": " << error;
  }
}

TEST(PropertyList, ErrorPointerIsOptional) {
  // The failing call matters most here: the parser has a reason to report and nowhere to put it.
  EXPECT_FALSE(parsePropertyList("<<<").has_value());
  EXPECT_TRUE(parsePropertyList(wrap("<true/>")).has_value());
}

TEST(Base64, DecodesWithAndWithoutPadding) {
  struct Case {
    const char* in;
    std::string out;
  } cases[] = {
      {"", ""},        {"TQ==", "M"},       {"TQ", "M"},          {"TWE=", "Ma"},
      {"TWFu", "Man"}, {"TW\nFu\t", "Man"}, {"-_8=", "\xfb\xff"}, {"+/8=", "\xfb\xff"},
  };
  // Padding may be left out, white space is skipped, and "-" and "_" stand for the same values as
  // "+" and "/", so "-_8=" and "+/8=" give the same two bytes.
  for (const Case& c : cases) {
    auto bytes = decodeBase64(c.in);
    ASSERT_TRUE(bytes.has_value()) << c.in;
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), c.out) << c.in;
  }
  // Refused are a character outside the alphabet, data after the padding, and bytes beyond ASCII,
  // which are negative where char is signed.
  for (const char* bad : {"T*Q=", "TQ==TQ", "\x80\x81"}) {
    EXPECT_FALSE(decodeBase64(bad).has_value()) << bad;
  }
}
