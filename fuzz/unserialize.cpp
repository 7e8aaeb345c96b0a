// Fuzzes the reader of serialized values: any bytes either give nothing or a value whose
// written text reads back. The text is only parsed, never run.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "src/app/MyApp.h"
#include "src/app/common/Common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::optional<nlohmann::json> value = zq::unserialize(text);
  if (!value) return 0;
  try {
    std::optional<std::string> again = zq::serialize(*value);
    if (again) {
      // Numbers keep 14 digits, so the value may round; the text must still read back.
      if (!zq::unserialize(*again)) __builtin_trap();
    }
  } catch (const GameAssertError&) {
    // A value serialize refuses (it reports and throws by design).
  }
  return 0;
}
