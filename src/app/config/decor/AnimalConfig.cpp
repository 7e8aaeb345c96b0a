/*
 * Holds the spider rows and finds one by its load id, which counts from 1.
 */
#include "src/app/config/decor/AnimalConfig.h"

#include "engine/base/Log.h"

namespace AnimalConfig {

const std::vector<SpiderConfig>& getAnimal_SpiderConfig() {
  static const std::vector<SpiderConfig> rows = {
      {"gallery_spider", "gallery_spider_walk"},
  };
  return rows;
}

const SpiderConfig* spiderRow(int loadID) {
  const std::vector<SpiderConfig>& rows = getAnimal_SpiderConfig();
  // Testing for ids below 1 first keeps negatives out of the unsigned cast. With one row, id 1
  // reads index 0, while 0 and 2 give null.
  if (loadID < 1 || size_t(loadID) > rows.size()) {
    engine::logError("AnimalConfig: no spider row for load id " + std::to_string(loadID) +
                     " (the table has " + std::to_string(rows.size()) + ")");
    return nullptr;
  }
  return &rows[size_t(loadID) - 1];
}

}  // namespace AnimalConfig
