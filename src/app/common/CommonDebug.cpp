/*
 * Turns printf-style formats and typed values into text and sends finished lines to the engine log
 * while one shared flag is on. formatPrintf splits each conversion into its parts, asInteger,
 * asDouble or asText brings the value to the type it needs, and printOne hands both to snprintf.
 * The flag gates printDebugLine and lognode, while formatting itself works regardless of it.
 */
#include "src/app/common/CommonDebug.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "src/config.h"

namespace zq {

namespace {

// The static is set from DEBUG on the first call, so other static initialisers can already use it.
// Returning a reference lets the setter write the same flag that the getter reads.
bool& debugOutputFlag() {
  static bool on = DEBUG != 0;
  return on;
}

// One value written with snprintf; `conversion` is a complete printf conversion.
template <class T>
std::string printOne(const std::string& conversion, T value) {
  // snprintf returns the full length even when it had to cut the text. Up to 127 characters fit
  // here beside the terminator; "%200d" returns 200, so a second pass writes into 201 bytes and
  // the terminator is then trimmed.
  char small[128];
  const int n = std::snprintf(small, sizeof small, conversion.c_str(), value);
  if (n < 0) return {};
  if (size_t(n) < sizeof small) return std::string(small, size_t(n));
  std::string out(size_t(n) + 1, '\0');
  std::snprintf(out.data(), out.size(), conversion.c_str(), value);
  out.resize(size_t(n));
  return out;
}

double asDouble(const FormatArg::Value& v) {
  struct Visit {
    double operator()(long long x) const { return double(x); }
    double operator()(unsigned long long x) const { return double(x); }
    double operator()(double x) const { return x; }
    double operator()(bool x) const { return x ? 1 : 0; }
    // Only the leading number counts: "12abc" gives 12 and "abc" gives 0.
    double operator()(const std::string& s) const { return std::strtod(s.c_str(), nullptr); }
    double operator()(const void*) const { return 0; }
  };
  return std::visit(Visit{}, v);
}

long long asInteger(const FormatArg::Value& v) {
  if (auto* i = std::get_if<long long>(&v)) return *i;
  // Values above INT64_MAX turn negative here; the unsigned conversions in formatPrintf cast back,
  // which restores the same 64 bits.
  if (auto* u = std::get_if<unsigned long long>(&v)) return static_cast<long long>(*u);
  const double d = asDouble(v);
  // Whole part, clamped to the integer range so the conversion stays defined.
  if (!(d == d)) return 0;
  // The limit lies just below 2^63 (about 9.223e18), so whatever passes both tests fits the cast.
  // Infinities end at these limits too.
  if (d >= 9.2e18) return INT64_MAX;
  if (d <= -9.2e18) return INT64_MIN;
  return static_cast<long long>(d);
}

std::string asText(const FormatArg::Value& v) {
  struct Visit {
    std::string operator()(long long x) const { return std::to_string(x); }
    std::string operator()(unsigned long long x) const { return std::to_string(x); }
    std::string operator()(double x) const { return numberText(x); }
    std::string operator()(bool x) const { return x ? "true" : "false"; }
    std::string operator()(const std::string& s) const { return s; }
    std::string operator()(const void* p) const { return printOne("%p", p); }
  };
  return std::visit(Visit{}, v);
}

}  // namespace

std::string numberText(double value) { return printOne("%.14g", value); }
// 0.1f widened to double is 0.10000000149..., which 14 digits would expose.
std::string numberText(float value) { return printOne("%.7g", double(value)); }

std::string formatPrintf(std::string_view format, std::span<const FormatArg> args) {
  std::string out;
  size_t next = 0;
  size_t i = 0;
  while (i < format.size()) {
    const char c = format[i];
    if (c != '%') {
      out += c;
      ++i;
      continue;
    }
    if (i + 1 < format.size() && format[i + 1] == '%') {
      out += '%';
      i += 2;
      continue;
    }
    // %[flags][width][.precision][length]conversion
    const size_t start = i++;
    // Rebuilt without the length modifier, because the value's real width is known here: "%05ld"
    // becomes "%05lld", and 42 prints as "00042".
    std::string conversion = "%";
    while (i < format.size() && std::strchr("-+ #0", format[i])) conversion += format[i++];
    while (i < format.size() && format[i] >= '0' && format[i] <= '9') conversion += format[i++];
    if (i < format.size() && format[i] == '.') {
      conversion += format[i++];
      while (i < format.size() && format[i] >= '0' && format[i] <= '9') conversion += format[i++];
    }
    while (i < format.size() && std::strchr("hlLqjzt", format[i])) ++i;
    // The format ended inside a conversion, so its tail is kept as text, as in "50%".
    if (i >= format.size()) {
      out.append(format.substr(start));
      break;
    }
    const char conv = format[i++];
    // No value is used up here, so an unknown conversion doesn't shift later ones. "%d %d" with
    // the single value 7 gives "7 %d".
    if (!std::strchr("diuoxXceEfFgGaAsp", conv) || next >= args.size()) {
      out.append(format.substr(start, i - start));
      continue;
    }
    const FormatArg::Value& v = args[next++].value();
    switch (conv) {
      case 'd':
      case 'i':
        out += printOne(conversion + "lld", asInteger(v));
        break;
      case 'u':
      case 'o':
      case 'x':
      case 'X':
        // The value is 64 bits wide whatever type was passed, so -1 under %x prints sixteen f
        // digits.
        out += printOne(conversion + "ll" + conv, static_cast<unsigned long long>(asInteger(v)));
        break;
      case 'c':
        out += printOne(conversion + 'c', int(asInteger(v)));
        break;
      case 's':
        // Precision applies to the converted text: "%.3s" with 12345 gives "123".
        out += printOne(conversion + 's', asText(v).c_str());
        break;
      case 'p': {
        const void* p = nullptr;
        // A value that isn't a pointer prints as a null pointer.
        if (auto* q = std::get_if<const void*>(&v)) p = *q;
        out += printOne(conversion + 'p', p);
        break;
      }
      default:
        out += printOne(conversion + conv, asDouble(v));
        break;
    }
  }
  return out;
}

bool isDebugOutputOn() { return debugOutputFlag(); }
void setDebugOutputOn(bool on) { debugOutputFlag() = on; }

void printDebugLine(std::string_view text) {
  if (isDebugOutputOn()) engine::logLine(engine::LogLevel::Debug, text);
}

}  // namespace zq

void log(const std::string& text) { cclog(text); }

void lognode(const engine::Node* node) {
  if (!zq::isDebugOutputOn() || !node) return;
  const auto yes = [](bool b) { return b ? "true" : "false"; };
  cclog("node info name   :   %s", node->name());
  // Formatting the number first keeps a float at 7 digits; passed directly it would be stored as a
  // double and written with 14.
  cclog("node info posx   :   %s", zq::numberText(node->position().x));
  cclog("node info posy   :   %s", zq::numberText(node->position().y));
  cclog("node info anchorx   :   %s", zq::numberText(node->anchorPoint().x));
  cclog("node info anchory   :   %s", zq::numberText(node->anchorPoint().y));
  cclog("node info isIgnoreAnchor   :   %s", yes(node->isIgnoreAnchorPointForPosition()));
  cclog("node info width   :   %s", zq::numberText(node->contentSize().width));
  cclog("node info height   :   %s", zq::numberText(node->contentSize().height));
  cclog("node info tag   :   %d", node->tag());
  cclog("node info isVisible   :     %s", yes(node->isVisible()));
}
