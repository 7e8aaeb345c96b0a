// Property-list reader: any bytes must give a value tree or an error text, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/assets/PropertyList.h"

namespace {

// Visits the whole tree through the typed getters the engine's readers use.
size_t walk(const engine::PlistValue& v) {
  size_t n = v.asString().size() + size_t(v.asInt()) % 7 + (v.asBool() ? 1 : 0) + v.bytes().size();
  n += size_t(v.asFloat() != 0);
  for (const auto& item : v.items()) n += walk(item);
  for (const auto& [key, value] : v.entries()) {
    n += key.size() + walk(value);
    n += v.getString(key).size() + size_t(v.getInt(key)) % 3 + (v.getDict(key) ? 1 : 0);
  }
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  auto value = engine::parsePropertyList(
      std::string_view(reinterpret_cast<const char*>(data), size), &error);
  if (value) {
    volatile size_t sink = walk(*value);
    (void)sink;
  } else if (error.empty()) {
    __builtin_trap();  // a refusal always says why
  }
  return 0;
}
