// JSON text <-> values (nlohmann::json) with failures reported as empty results.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Encodes a value as compact JSON text; empty when it cannot be encoded (invalid UTF-8 text).
std::optional<std::string> jsonEncode(const nlohmann::json& value);
// Decodes JSON text (any value, also a bare number or string); empty when it is not JSON.
std::optional<nlohmann::json> jsonDecode(std::string_view text);

}  // namespace engine
