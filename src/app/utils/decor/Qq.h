// A hanging ball: it hangs from the top edge at a fixed point of the screen (its owner adds
// it without placing it); a tap on either of its two parts, lifted on that part, plays its
// reaction and a sound.
// Armature file: its owner registers "critters/Game2_drevol_ZT4_qq/Game2_drevol_ZT4_qq.ExportJson"
// (a picture path, decor::reregisterArmatureFile) before making it.
#pragma once

#include <memory>

#include "src/app/utils/decor/TapReactCritter.h"

// The settings of Qq: two values the critter keeps under the same names.
struct QqRecord {
  float posX = 0;
  float posY = 0;
};

class Qq : public TapReactCritter {
 public:
  static constexpr int STATE_MOVE = STATE_REACT;
  static std::shared_ptr<Qq> create(const QqRecord& record);

  void type1TouchMove() { react(); }

  float posX = 0;
  float posY = 0;

 private:
  explicit Qq(const QqRecord& record);
};
