/*
 * Hands out one shared, read-only empty JSON array, built on first call.
 */
#include "src/app/config/tables/TableCommon.h"

namespace tables {

const nlohmann::json& emptyList() {
  static const nlohmann::json rows = nlohmann::json::array();
  return rows;
}

}  // namespace tables
