// Debug output of the game: `cclog` and `log` print one printf-style line, `lognode` prints
// ten lines about a node. They print only while debug output is on, which is decided from
// the setting DEBUG when the program starts. Lines go through the engine's log at the
// debug level, so a log sink sees them.
//
// `log` shares its name with the C library's logarithm: the formatted form only takes a
// text as its first argument, so `log(2.0)` still means the math function.
#pragma once

#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace engine {
class Node;
}

namespace zq {

// One value handed to a printf-style format.
class FormatArg {
 public:
  template <class T>
  requires std::is_integral_v<T> &&(!std::is_same_v<T, bool>)&&std::is_signed_v<T> FormatArg(T v)
      : value_(static_cast<long long>(v)) {}
  template <class T>
  requires std::is_integral_v<T> &&(!std::is_same_v<T, bool>)&&std::is_unsigned_v<T> FormatArg(T v)
      : value_(static_cast<unsigned long long>(v)) {}
  template <class T>
  requires std::is_enum_v<T> FormatArg(T v) : value_(static_cast<long long>(v)) {}
  FormatArg(bool v) : value_(v) {}
  FormatArg(double v) : value_(v) {}
  FormatArg(float v) : value_(double(v)) {}
  FormatArg(long double v) : value_(double(v)) {}
  FormatArg(const char* v) : value_(std::string(v ? v : "(null)")) {}
  FormatArg(std::string_view v) : value_(std::string(v)) {}
  FormatArg(const std::string& v) : value_(v) {}
  FormatArg(const void* v) : value_(v) {}

  using Value = std::variant<long long, unsigned long long, double, bool, std::string, const void*>;
  const Value& value() const { return value_; }

 private:
  Value value_;
};

// The format with the values substituted printf-style (%d %i %u %o %x %X %c %e %E %f %F
// %g %G %a %A %s %p %% with flags, width and precision; length modifiers are accepted and
// ignored). Values are converted to what each conversion needs (a number for %s is written
// as text); a conversion without a value is written unchanged; extra values are ignored.
std::string formatPrintf(std::string_view format, std::span<const FormatArg> args);

// A number as the game writes it in text: up to 14 significant digits, no fraction when it
// is whole. A float is written with the 7 digits it holds, so 0.1f reads "0.1".
std::string numberText(double value);
std::string numberText(float value);

// Whether the debug output functions print (from DEBUG at start; tests may switch it).
bool isDebugOutputOn();
void setDebugOutputOn(bool on);

// Prints one debug line when debug output is on.
void printDebugLine(std::string_view text);

// A text-like type: what the formatted `log` accepts as its first argument.
template <class T>
concept TextLike = std::convertible_to<const T&, std::string_view>;

}  // namespace zq

// Prints one line: the format with the values substituted printf-style.
template <class... Args>
void cclog(std::string_view format, const Args&... args) {
  if (!zq::isDebugOutputOn()) return;
  const zq::FormatArg values[sizeof...(Args) + 1] = {zq::FormatArg(args)..., zq::FormatArg(0)};
  zq::printDebugLine(zq::formatPrintf(format, std::span(values, sizeof...(Args))));
}

// The same as cclog (a text alone goes through the same formatting: "%%" prints "%").
void log(const std::string& text);
template <zq::TextLike Format, class... Args>
requires(sizeof...(Args) > 0) void log(const Format& format, const Args&... args) {
  cclog(std::string_view(format), args...);
}

// Prints ten lines about the node (name, position, anchor, ignore-anchor, size, tag,
// visibility); nothing for no node.
void lognode(const engine::Node* node);
template <class NodeLike>
requires requires(const NodeLike& n) { n.get(); }
void lognode(const NodeLike& node) { lognode(static_cast<const engine::Node*>(node.get())); }
