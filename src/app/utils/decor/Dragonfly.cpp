/*
 * Wraps a new dragonfly in a shared pointer; the constructor does all the set-up.
 */
#include "src/app/utils/decor/Dragonfly.h"

std::shared_ptr<Dragonfly> Dragonfly::create(const std::string& armaName,
                                             const std::string& flyName) {
  return std::shared_ptr<Dragonfly>(new Dragonfly(armaName, flyName));
}
