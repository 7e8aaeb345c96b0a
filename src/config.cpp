// The secret settings, taken from the build and overridable by the environment.
#include "src/config.h"

#include <cstdlib>

#ifndef SNACK_GAME_STATE_KEY_BUILD
#error "SNACK_GAME_STATE_KEY_BUILD must be given by the build"
#endif
#ifndef SNACK_BD_KEY1_BUILD
#error "SNACK_BD_KEY1_BUILD must be given by the build"
#endif
#ifndef SNACK_BD_KEY2_BUILD
#error "SNACK_BD_KEY2_BUILD must be given by the build"
#endif

std::string secretSetting(const char* envName, const char* buildValue) {
  const char* env = std::getenv(envName);
  if (env != nullptr && env[0] != '\0') return env;
  return buildValue;
}

const std::string GAME_STATE_KEY =
    secretSetting("SNACK_GAME_STATE_KEY", SNACK_GAME_STATE_KEY_BUILD);
const std::string BD_KEY1 = secretSetting("SNACK_BD_KEY1", SNACK_BD_KEY1_BUILD);
const std::string BD_KEY2 = secretSetting("SNACK_BD_KEY2", SNACK_BD_KEY2_BUILD);
