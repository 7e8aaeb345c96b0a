/*
 * Turns the JSON library's encoding exception and discarded parse result into empty optionals; the
 * text "null" still decodes to a real null value.
 */
#include "engine/platform/Json.h"

namespace engine {

std::optional<std::string> jsonEncode(const nlohmann::json& value) {
  try {
    return value.dump();
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;
  }
}

std::optional<nlohmann::json> jsonDecode(std::string_view text) {
  nlohmann::json value = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded()) return std::nullopt;
  return value;
}

}  // namespace engine
