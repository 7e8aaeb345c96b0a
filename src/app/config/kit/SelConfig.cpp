/*
 * Serves fixed tables from function-local statics; of these the stores have rows, readable whole
 * or through a range-checked lookup that counts from 1.
 */
#include "src/app/config/kit/SelConfig.h"

#include "engine/base/Log.h"

namespace SelConfig {

const std::vector<Store>& storesConfig() {
  static const std::vector<Store> stores{{10, {20}}, {20, {45}}, {30, {70}}};
  return stores;
}

const Store* store(int index) {
  const auto& stores = storesConfig();
  // The check must precede the subtraction below, since index 0 would become a huge size_t. With
  // three rows, index 3 passes and reads stores[2], whose fee is 30.
  if (index < 1 || index > int(stores.size())) {
    engine::logError("SelConfig: no store " + std::to_string(index) + " (there are " +
                     std::to_string(stores.size()) + ")");
    return nullptr;
  }
  // Points into the static table, so the caller must not delete it.
  return &stores[size_t(index - 1)];
}

const std::vector<StreetBackground>& bgConfig() {
  static const std::vector<StreetBackground> rows;
  return rows;
}

const std::vector<Flower>& flowerConfig() {
  static const std::vector<Flower> rows;
  return rows;
}

const std::vector<Card>& cardConfig() {
  static const std::vector<Card> rows;
  return rows;
}

const std::vector<engine::Vec2>& cloudPos() {
  static const std::vector<engine::Vec2> rows;
  return rows;
}

const std::vector<StandTouchRecord>& bgBoneConfig() {
  static const std::vector<StandTouchRecord> rows;
  return rows;
}

}  // namespace SelConfig
