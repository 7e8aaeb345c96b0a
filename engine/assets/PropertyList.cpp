/*
 * Parses XML property lists into a tree of typed values and reads those values back with
 * conversions and defaults. The parse entry point checks the outer document with pugixml, then a
 * recursive reader turns the single top element into a value, descending through arrays and
 * dictionaries. Any malformed part fails the whole parse, with one reason reported. Once parsed,
 * the accessors are lenient instead: a missing key or an unsuitable type gives the caller's
 * default.
 */
#include "engine/assets/PropertyList.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <pugixml.hpp>

namespace engine {

namespace {

// Deeper nesting than this is refused: real files nest three or four levels.
constexpr int kMaxDepth = 64;

// The result is a view into s, so it must not outlive the text it was cut from.
std::string_view trimmed(std::string_view s) {
  const char* ws = " \t\r\n";
  size_t b = s.find_first_not_of(ws);
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(ws);
  return s.substr(b, e - b + 1);
}

// A whole decimal number (optional sign, fraction, exponent); nothing for other text and
// for values that are not finite.
std::optional<double> parseDouble(std::string_view s) {
  s = trimmed(s);
  // from_chars does not accept a leading plus sign, so it is removed first.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  double v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The end check rejects trailing text such as "12px", and the finite check rejects "inf" and
  // "nan", which from_chars would accept.
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

// Fails for fractions, exponents and values beyond 64 bits; callers use that failure to try
// parseDouble next.
std::optional<int64_t> parseInt64(std::string_view s) {
  s = trimmed(s);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  int64_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

// Without a precision, to_chars writes the shortest text that reads back as the same double, so
// 0.1 becomes "0.1".
std::string numberText(double v) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  if (ec != std::errc()) return {};
  return std::string(buf, end);
}

// All character data of an element (text and CDATA pieces joined).
std::string elementText(const pugi::xml_node& node) {
  std::string out;
  for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
    if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) out += c.value();
  }
  return out;
}

// Whitespace between elements arrives as text nodes because the parser is told to keep it; this
// tells such layout from real content.
bool isBlank(const pugi::xml_node& node) {
  return (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) &&
         trimmed(node.value()).empty();
}

// Character data that is not whitespace where only elements belong.
bool isStrayText(const pugi::xml_node& node) {
  return (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) && !isBlank(node);
}

// Recursive descent over the element tree: value() dispatches on the element name, and array() and
// dict() call it again one level deeper. Failures travel up as nullopt, with the reason left in
// error. Use one Reader per document, since error is not cleared.
class Reader {
 public:
  std::string error;

  std::optional<PlistValue> value(const pugi::xml_node& node, int depth) {
    // The top value has depth 1, so 64 levels pass and the 65th is refused. This bounds the
    // recursion, and with it the stack, on hostile or broken input.
    if (depth > kMaxDepth) return fail("nesting deeper than " + std::to_string(kMaxDepth));
    std::string_view name = node.name();
    if (name == "dict") return dict(node, depth);
    if (name == "array") return array(node, depth);
    if (name == "string") return PlistValue::string(elementText(node));
    // The trimmed view points into a temporary string, which lives until the end of this
    // statement; the copy must be made here.
    if (name == "date") return PlistValue::date(std::string(trimmed(elementText(node))));
    if (name == "true") return PlistValue::boolean(true);
    if (name == "false") return PlistValue::boolean(false);
    if (name == "integer") return integer(node);
    if (name == "real") return real(node);
    if (name == "data") {
      auto bytes = decodeBase64(elementText(node));
      if (!bytes) return fail("bad base64 in <data>");
      return PlistValue::data(std::move(*bytes));
    }
    return fail("unknown element <" + std::string(name) + ">");
  }

 private:
  std::nullopt_t fail(std::string text) {
    // The first reason is kept, so a later failure cannot replace it.
    if (error.empty()) error = std::move(text);
    return std::nullopt;
  }

  std::optional<PlistValue> integer(const pugi::xml_node& node) {
    std::string text = elementText(node);
    // An empty element counts as zero and is not an error.
    if (trimmed(text).empty()) return PlistValue::integer(0);
    // The exact integer parse goes first because a double cannot hold every 64-bit value. "42"
    // stays an integer, while "2.5" and "9223372036854775808" fail here and become reals.
    if (auto v = parseInt64(text)) return PlistValue::integer(*v);
    // A fraction or a huge value in an <integer>: keep it as a real.
    if (auto d = parseDouble(text)) return PlistValue::real(*d);
    return fail("bad <integer> value '" + std::string(trimmed(text)) + "'");
  }

  std::optional<PlistValue> real(const pugi::xml_node& node) {
    std::string text = elementText(node);
    if (trimmed(text).empty()) return PlistValue::real(0);
    if (auto d = parseDouble(text)) return PlistValue::real(*d);
    return fail("bad <real> value '" + std::string(trimmed(text)) + "'");
  }

  std::optional<PlistValue> array(const pugi::xml_node& node, int depth) {
    PlistValue::Array items;
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
      if (isStrayText(c)) return fail("text inside <array>");
      // What remains besides elements is blank layout text.
      if (c.type() != pugi::node_element) continue;
      auto v = value(c, depth + 1);
      // One bad item fails the whole array, so positions never shift because of a skipped item.
      if (!v) return std::nullopt;
      items.push_back(std::move(*v));
    }
    return PlistValue::array(std::move(items));
  }

  std::optional<PlistValue> dict(const pugi::xml_node& node, int depth) {
    PlistValue::Dict entries;
    // Holds the key waiting for its value; its being set or empty decides whether the next element
    // must be a value or a key.
    std::optional<std::string> key;
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
      if (isStrayText(c)) return fail("text inside <dict>");
      if (c.type() != pugi::node_element) continue;
      if (!key) {
        if (std::string_view(c.name()) != "key") {
          return fail("<dict> holds <" + std::string(c.name()) + "> where a <key> belongs");
        }
        key = elementText(c);
        continue;
      }
      if (std::string_view(c.name()) == "key") {
        return fail("<dict> key '" + *key + "' has no value");
      }
      auto v = value(c, depth + 1);
      if (!v) return std::nullopt;
      // A repeated key replaces the earlier value, so the last one in the file wins.
      entries.insert_or_assign(std::move(*key), std::move(*v));
      key.reset();
    }
    // The loop can end between a key and its value; that last key is reported here.
    if (key) return fail("<dict> key '" + *key + "' has no value");
    return PlistValue::dict(std::move(entries));
  }
};

// Takes both the standard alphabet and the URL variant, where '-' and '_' stand for 62 and 63.
// Returns -1 for other characters, including '=', which the decoder handles before calling this.
int base64Digit(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+' || c == '-') return 62;
  if (c == '/' || c == '_') return 63;
  return -1;
}

}  // namespace

// Like the factories below, sets type_ together with the one member that belongs to it. Accessors
// choose the member by type_, so the two must always be set as a pair.
PlistValue PlistValue::string(std::string s) {
  PlistValue v;
  v.type_ = Type::String;
  v.text_ = std::move(s);
  return v;
}

PlistValue PlistValue::integer(int64_t i) {
  PlistValue v;
  v.type_ = Type::Integer;
  v.integer_ = i;
  return v;
}

PlistValue PlistValue::real(double d) {
  PlistValue v;
  v.type_ = Type::Real;
  v.real_ = d;
  return v;
}

PlistValue PlistValue::boolean(bool b) {
  PlistValue v;
  v.type_ = Type::Bool;
  v.bool_ = b;
  return v;
}

PlistValue PlistValue::data(Data bytes) {
  PlistValue v;
  v.type_ = Type::Data;
  v.bytes_ = std::move(bytes);
  return v;
}

PlistValue PlistValue::date(std::string text) {
  PlistValue v;
  v.type_ = Type::Date;
  v.text_ = std::move(text);
  return v;
}

PlistValue PlistValue::array(Array items) {
  PlistValue v;
  v.type_ = Type::Array;
  v.array_ = std::move(items);
  return v;
}

PlistValue PlistValue::dict(Dict entries) {
  PlistValue v;
  v.type_ = Type::Dict;
  v.dict_ = std::move(entries);
  return v;
}

// Scalars are turned into text; data, arrays and dictionaries have no text form here and give the
// default.
std::string PlistValue::asString(std::string_view def) const {
  switch (type_) {
    case Type::String:
    case Type::Date:
      return text_;
    case Type::Integer:
      return std::to_string(integer_);
    case Type::Real:
      return numberText(real_);
    case Type::Bool:
      return bool_ ? "true" : "false";
    default:
      return std::string(def);
  }
}

// Strings are parsed as whole numbers with optional fraction, so "1.5" gives 1.5 and "1.5x" gives
// the default, as does a date.
double PlistValue::asDouble(double def) const {
  switch (type_) {
    case Type::Integer:
      return double(integer_);
    case Type::Real:
      return real_;
    case Type::Bool:
      return bool_ ? 1 : 0;
    case Type::String:
      return parseDouble(text_).value_or(def);
    default:
      return def;
  }
}

// Values outside the range of int are clamped, not wrapped: 3000000000 gives 2147483647. Fractions
// are cut toward zero, so a real 2.9 gives 2.
int PlistValue::asInt(int def) const {
  if (type_ == Type::Integer) {
    constexpr int64_t lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    return int(integer_ < lo ? lo : integer_ > hi ? hi : integer_);
  }
  if (type_ == Type::String) {
    // The parsed number goes through the integer branch above for the same clamping. Text such as
    // "1e3" fails this parse and reaches the double path, giving 1000.
    if (auto i = parseInt64(text_)) return PlistValue::integer(*i).asInt(def);
  }
  // NaN serves as a marker for "no number", which no finite default could do without clashing with
  // a real value.
  double d = asDouble(std::numeric_limits<double>::quiet_NaN());
  if (std::isnan(d)) return def;
  constexpr double lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
  // Clamping must come before the cast, because converting an out-of-range double to int is
  // undefined behaviour.
  return int(d < lo ? lo : d > hi ? hi : d);
}

bool PlistValue::asBool(bool def) const {
  switch (type_) {
    case Type::Bool:
      return bool_;
    case Type::Integer:
      return integer_ != 0;
    case Type::Real:
      return real_ != 0;
    case Type::String: {
      std::string_view t = trimmed(text_);
      // Only these exact spellings count. The string "2" gives the default, although the integer 2
      // is true.
      if (t == "true" || t == "YES" || t == "yes" || t == "1") return true;
      if (t == "false" || t == "NO" || t == "no" || t == "0") return false;
      return def;
    }
    default:
      return def;
  }
}

// The pointer refers to an entry owned by this value, so it must not be used after this value is
// destroyed. Asking a value that is not a dictionary gives null, just like a missing key.
const PlistValue* PlistValue::find(std::string_view key) const {
  if (type_ != Type::Dict) return nullptr;
  auto it = dict_.find(key);
  return it == dict_.end() ? nullptr : &it->second;
}

// The default serves twice: for a missing key and for a value that cannot be converted. The
// getters for numbers and booleans below work the same way.
std::string PlistValue::getString(std::string_view key, std::string_view def) const {
  const PlistValue* v = find(key);
  return v ? v->asString(def) : std::string(def);
}

float PlistValue::getFloat(std::string_view key, float def) const {
  const PlistValue* v = find(key);
  return v ? v->asFloat(def) : def;
}

double PlistValue::getDouble(std::string_view key, double def) const {
  const PlistValue* v = find(key);
  return v ? v->asDouble(def) : def;
}

int PlistValue::getInt(std::string_view key, int def) const {
  const PlistValue* v = find(key);
  return v ? v->asInt(def) : def;
}

bool PlistValue::getBool(std::string_view key, bool def) const {
  const PlistValue* v = find(key);
  return v ? v->asBool(def) : def;
}

// A value of another type is treated as missing, so callers need only a null test before using the
// result as a dictionary.
const PlistValue* PlistValue::getDict(std::string_view key) const {
  const PlistValue* v = find(key);
  return v && v->isDict() ? v : nullptr;
}

const PlistValue* PlistValue::getArray(std::string_view key) const {
  const PlistValue* v = find(key);
  return v && v->isArray() ? v : nullptr;
}

std::optional<PlistValue> parsePropertyList(std::string_view text, std::string* error) {
  // Writes the reason only on failure; after a success the caller's string is unchanged.
  auto fail = [&](std::string why) -> std::optional<PlistValue> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  // Caught before the XML parser so that a binary file gets a clear reason and not a syntax error.
  if (text.substr(0, 6) == "bplist") return fail("binary property lists are not supported");

  pugi::xml_document doc;
  // Whitespace-only text is kept so that "<string> </string>" keeps its space. The DOCTYPE
  // is skipped, never fetched.
  unsigned options = pugi::parse_default | pugi::parse_ws_pcdata;
  pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size(), options);
  if (!parsed) {
    return fail(std::string("not XML: ") + parsed.description() + " at byte " +
                std::to_string(parsed.offset));
  }
  pugi::xml_node root = doc.document_element();
  if (!root || std::string_view(root.name()) != "plist") return fail("no <plist> element");

  // A default node tests as false, so it doubles as the "no value seen yet" state in the loop.
  pugi::xml_node top;
  for (pugi::xml_node c = root.first_child(); c; c = c.next_sibling()) {
    if (isStrayText(c)) return fail("text inside <plist>");
    if (c.type() != pugi::node_element) continue;
    if (top) return fail("<plist> holds more than one value");
    top = c;
  }
  if (!top) return fail("<plist> is empty");

  Reader reader;
  auto value = reader.value(top, 1);
  if (!value) return fail(reader.error);
  return value;
}

// Collects six bits per character and emits a byte whenever eight are present. For "TWFu", T = 19
// and W = 22 make 1238 in 12 bits; shifting by 4 gives 77 ('M') and leaves 6. The rest yields 'a'
// and 'n'.
std::optional<std::vector<uint8_t>> decodeBase64(std::string_view text) {
  std::vector<uint8_t> out;
  // Whitespace and padding only make the result smaller, so this estimate avoids regrowth.
  out.reserve(text.size() * 3 / 4);
  uint32_t acc = 0;
  int bits = 0;
  bool padding = false;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    if (c == '=') {
      padding = true;
      continue;
    }
    int d = base64Digit(c);
    // Once a '=' has been seen, only whitespace or more '=' may follow.
    if (d < 0 || padding) return std::nullopt;
    acc = (acc << 6) | uint32_t(d);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(uint8_t(acc >> bits));
      // Drops the bits just emitted, so the accumulator stays small and cannot overflow on long
      // input.
      acc &= (1u << bits) - 1;
    }
  }
  // Leftover bits that do not fill a byte are dropped and padding is optional: "TQ" and "TQ=="
  // both give the single byte 77.
  return out;
}

}  // namespace engine
