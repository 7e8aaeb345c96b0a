/*
 * Fills the shared tap-reaction base from a table of three animals and adds a repeating greeting.
 * startStand idles and sets a timer for the greeting; movement ends and a second timer then carry
 * it through three movements and back to startStand. Movement ends that arrive during a tap
 * reaction go to the base.
 */
#include "src/app/utils/decor/AnimalFall.h"

#include "engine/base/Log.h"

const std::array<AnimalFallConfig, 3> animalConfigs = {{
    {"Wkm_xm", "XM_tt", "XM_dj", "XM_hs", "XM_jz", "XM_ts1", "XM_ts2", 0.7f,
     "wkm/sound_xmao_dw.ogg"},
    {"Wkm_ls", "Wkm_ls_tt", "Wkm_ls_dzh", "Wkm_ls_hs", "Wkm_ls_jz", "Wkm_ls_dj", "Wkm_ls_hs", 0,
     "wkm/sound_laoshu_dw.ogg"},
    {"Wkm_tz", "Wkm_tz_tt", "Wkm_tz_dj", "Wkm_tz_hs", "Wkm_tz_jz", "Wkm_tz_ts", "Wkm_tz_hs", 0,
     "wkm/sound_tuzi_dw.ogg"},
}};

namespace {

TapReactRow memberRow(const AnimalFallConfig& config) {
  TapReactRow row;
  row.className = "AnimalFall";
  row.armature = config.bonePath;
  row.idle = config.standPath;
  row.reactions = {config.touch1Path, config.touch2Path};
  row.waits = {0, 0};
  row.sound = config.touchSound;
  row.soundDelay = config.touchDelay;
  return row;
}

}  // namespace

// The base is constructed before config_, so the row is made from the parameter and not from the
// member.
AnimalFall::AnimalFall(const CritterRecord& record, const AnimalFallConfig& config)
    : TapReactCritter(memberRow(config), record), config_(config) {}

std::shared_ptr<AnimalFall> AnimalFall::create(const CritterRecord& record, int index) {
  if (index < 1 || index > int(animalConfigs.size())) {
    engine::logError("AnimalFall: no animal of index " + std::to_string(index) + " (1 to 3)");
    return nullptr;
  }
  std::shared_ptr<AnimalFall> self(new AnimalFall(record, animalConfigs[size_t(index - 1)]));
  self->init();
  return self;
}

void AnimalFall::startStand() {
  TapReactCritter::startStand();
  after(3, [this] {
    setState(STATE_SAYHI);
    play(config_.sayhiPath1);
  });
}

bool AnimalFall::takesTaps() const { return state() == STATE_STAND || state() == STATE_SAYHI; }

void AnimalFall::onMovementComplete(const std::string& movement) {
  if (state() == STATE_REACT) {
    TapReactCritter::onMovementComplete(movement);
    return;
  }
  if (state() != STATE_SAYHI) return;
  // The end of sayhiPath2 matches neither branch: the 2 s timer, not that end, starts sayhiPath3.
  if (movement == config_.sayhiPath1) {
    play(config_.sayhiPath2);
    after(2, [this] { play(config_.sayhiPath3); });
  } else if (movement == config_.sayhiPath3) {
    startStand();
  }
}
