// The secret settings, taken from the build and overridable by the environment.
#include "src/config.h"

#include <cctype>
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

namespace {

// Empty text passes, so callers check the length themselves. The cast matters because the ctype
// functions are undefined for negative char values.
bool allOf(std::string_view text, bool (*ok)(unsigned char)) {
  for (char c : text)
    if (!ok(static_cast<unsigned char>(c))) return false;
  return true;
}

struct SecretSetting {
  const char* envName;
  bool (*valid)(std::string_view);
  const char* rule;
};

// Checked in this order, so the first broken rule is the one reported. Names and checks must match
// those used for the constants at the end.
const SecretSetting kSecretSettings[] = {
    {"SNACK_GAME_STATE_KEY", isGameStateKeyText, "18 letters, digits or underscores"},
    {"SNACK_BD_KEY1", isHostKeyText, "8 hexadecimal digits"},
    {"SNACK_BD_KEY2", isHostKeyText, "8 hexadecimal digits"},
};

}  // namespace

bool isGameStateKeyText(std::string_view text) {
  return text.empty() || (text.size() == 18 && allOf(text, [](unsigned char c) {
                            return std::isalnum(c) != 0 || c == '_';
                          }));
}

bool isHostKeyText(std::string_view text) {
  return text.size() == 8 && allOf(text, [](unsigned char c) { return std::isxdigit(c) != 0; });
}

std::string secretSetting(const char* envName, const char* buildValue,
                          bool (*valid)(std::string_view)) {
  const char* env = std::getenv(envName);
  // An empty variable counts as unset. A value that breaks its rule is passed over without a
  // message here; secretSettingsProblem reports it.
  if (env != nullptr && env[0] != '\0' && valid(env)) return env;
  return buildValue;
}

std::string secretSettingsProblem() {
  for (const SecretSetting& setting : kSecretSettings) {
    const char* env = std::getenv(setting.envName);
    // The same test as in secretSetting with the rule negated, so a report means that the build's
    // value is in use.
    if (env != nullptr && env[0] != '\0' && !setting.valid(env))
      return std::string("settings: ") + setting.envName + " is refused: it must be " +
             setting.rule + " (its value is not shown)";
  }
  return "";
}

// These three are set during static initialisation, so later changes to the environment do not
// reach them. Globals of other source files must not read them while being initialised, as that
// order is not fixed.
const std::string GAME_STATE_KEY =
    secretSetting("SNACK_GAME_STATE_KEY", SNACK_GAME_STATE_KEY_BUILD, isGameStateKeyText);
const std::string BD_KEY1 = secretSetting("SNACK_BD_KEY1", SNACK_BD_KEY1_BUILD, isHostKeyText);
const std::string BD_KEY2 = secretSetting("SNACK_BD_KEY2", SNACK_BD_KEY2_BUILD, isHostKeyText);
