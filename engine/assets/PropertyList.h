// XML property lists (the format of sprite sheets and particle files): a small value tree
// and a reader. The reader is lenient where real files are sloppy (empty numbers, numbers
// written as strings) and refuses what it cannot read with one error text.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class PlistValue {
 public:
  enum class Type { String, Integer, Real, Bool, Data, Date, Array, Dict };
  using Array = std::vector<PlistValue>;
  using Dict = std::map<std::string, PlistValue, std::less<>>;
  using Data = std::vector<uint8_t>;

  // An empty string.
  PlistValue() = default;
  static PlistValue string(std::string s);
  static PlistValue integer(int64_t v);
  static PlistValue real(double v);
  static PlistValue boolean(bool v);
  static PlistValue data(Data bytes);
  // A date, kept as its ISO-8601 text.
  static PlistValue date(std::string text);
  static PlistValue array(Array items = {});
  static PlistValue dict(Dict entries = {});

  Type type() const { return type_; }
  bool isDict() const { return type_ == Type::Dict; }
  bool isArray() const { return type_ == Type::Array; }
  bool isString() const { return type_ == Type::String; }
  // Integer or real.
  bool isNumber() const { return type_ == Type::Integer || type_ == Type::Real; }

  // The entries of a dict (empty for other types).
  const Dict& entries() const { return dict_; }
  Dict& entries() { return dict_; }
  // The items of an array (empty for other types).
  const Array& items() const { return array_; }
  Array& items() { return array_; }
  // The decoded bytes of a data value (empty for other types).
  const Data& bytes() const { return bytes_; }

  // The text of a string or date; numbers and bools give their text form; else `def`.
  std::string asString(std::string_view def = {}) const;
  // A number; a string holding a whole decimal number is read too; a bool gives 0 or 1.
  double asDouble(double def = 0) const;
  float asFloat(float def = 0) const { return float(asDouble(def)); }
  // As asDouble, truncated towards zero (and clamped to the int range).
  int asInt(int def = 0) const;
  // A bool; numbers are true when non-zero; strings "true"/"yes"/"1" and "false"/"no"/"0".
  bool asBool(bool def = false) const;

  // The value under `key` of a dict, or nullptr (also when this is not a dict).
  const PlistValue* find(std::string_view key) const;
  // Typed lookups in a dict, with `def` when the key is missing or cannot be converted.
  std::string getString(std::string_view key, std::string_view def = {}) const;
  float getFloat(std::string_view key, float def = 0) const;
  double getDouble(std::string_view key, double def = 0) const;
  int getInt(std::string_view key, int def = 0) const;
  bool getBool(std::string_view key, bool def = false) const;
  // The dict or array under `key`, or nullptr when missing or of another type.
  const PlistValue* getDict(std::string_view key) const;
  const PlistValue* getArray(std::string_view key) const;

 private:
  Type type_ = Type::String;
  std::string text_;
  int64_t integer_ = 0;
  double real_ = 0;
  bool bool_ = false;
  Data bytes_;
  Array array_;
  Dict dict_;
};

// Reads an XML property list. On failure returns nothing and, when `error` is given,
// stores one line saying what is wrong. Binary property lists are refused.
std::optional<PlistValue> parsePropertyList(std::string_view text, std::string* error = nullptr);

// Decodes base64 (whitespace ignored, '=' padding optional); nothing on a bad character.
std::optional<std::vector<uint8_t>> decodeBase64(std::string_view text);

}  // namespace engine
