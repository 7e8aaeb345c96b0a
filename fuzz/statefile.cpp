// Fuzzes the saved-state reader: file bytes -> header checks -> XXTEA -> JSON, with and
// without a key. The first input byte picks the key so both paths are reached.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/platform/StateStore.h"
#include "engine/platform/Xxtea.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view key = (data[0] & 1) ? "fuzz-key" : "";
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  engine::StateError error = engine::StateError::None;
  if (std::optional<std::string> payload = engine::decodeStateFile(bytes, key, error)) {
    nlohmann::json record = {{"data", *payload}};
    engine::stateValueFromRecord(record, key);
  }
  // The listener's half on raw bytes, as if a file's header had been valid.
  engine::stateValueFromRecord(nlohmann::json{{"data", std::string(bytes)}}, key);
  engine::xxteaDecrypt(bytes, key);
  return 0;
}
