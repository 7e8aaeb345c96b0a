/*
 * Passes the armature and movement names to the private constructor without starting the roaming.
 */
#include "src/app/utils/decor/Butterfly.h"

std::shared_ptr<Butterfly> Butterfly::create(const std::string& armaName,
                                             const std::string& flyName) {
  return std::shared_ptr<Butterfly>(new Butterfly(armaName, flyName));
}
