// The seagull: it flies into the distance, shrinking and fading away over 9 s, and 10 s
// after it set off is back at full size, fading in over 1.5 s; over and over.
// Armature file: it registers kArmatureFile itself; the owner registers nothing.
#pragma once

#include <memory>

#include "src/app/elements/CreateArmatureEx.h"

// Where the seagull flies, as fractions of the screen, and its scale.
struct HaiouRecord {
  float xRecent = 0.5f;
  float yRecent = 0.5f;
  float scale = 1;
};

class Haiou : public CreateArmatureEx {
 public:
  static constexpr const char* kArmatureFile =
      "tug/bones/game_lumaq_BH_haiou/game_lumaq_BH_haiou.ExportJson";
  // Seconds of one flight into the distance and back.
  static constexpr float kPeriod = 11.5f;

  static std::shared_ptr<Haiou> create(const HaiouRecord& record);

 private:
  explicit Haiou(const HaiouRecord& record);
  HaiouRecord record_;
};
