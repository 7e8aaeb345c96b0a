// Fuzzes the armature JSON reader, then plays what it accepted for a few ticks so that
// the player meets every shape of data the reader lets through.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/armature/ArmatureAnimation.h"
#include "engine/armature/ArmatureData.h"
#include "engine/base/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A static initializer runs once per process, so the log is silenced on the first input only and
  // later runs pay nothing for it.
  static bool quiet = [] {
    engine::setLogSink([](engine::LogLevel, std::string_view) {});
    return true;
  }();
  (void)quiet;
  std::string error;
  auto file = engine::parseArmatureJson(std::string_view(reinterpret_cast<const char*>(data), size),
                                        "fuzz.ExportJson", &error);
  if (!file) return 0;
  for (const auto& armature : file->armatures) {
    // Stays null when no animation bears the armature's name, so the player is also built without
    // movements data. If several share the name, the last one wins.
    std::shared_ptr<const engine::AnimationData> animation;
    for (const auto& a : file->animations)
      if (a->name == armature->name) animation = a;
    engine::ArmatureAnimation player(armature, animation);
    player.setFrameEventCallback([](int, const std::string&, int, int) {});
    player.setMovementEventCallback([](engine::MovementEventType, const std::string&) {});
    // The cap bounds the time one input can take, however many movements it declares.
    int movements = std::min(player.movementCount(), 8);
    for (int m = 0; m < movements; ++m) {
      player.playWithIndex(m);
      for (int i = 0; i < 6; ++i) player.update(0.2f);
      // The jump to frame 3 is made whatever the movement's length, so short movements are tried
      // as well.
      player.gotoAndPlay(3);
      player.update(0.5f);
    }
    // The list below names movements 0 and 1, so both must exist.
    if (movements > 1) {
      player.playWithIndexes({0, 1}, 0, true);
      for (int i = 0; i < 6; ++i) player.update(0.3f);
    }
  }
  return 0;
}
