// The art contract reader: any text is refused with a reason that names its source, or read
// into entries whose numbers all lie within the contract's limits.
#include "tools/art/Contract.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

// NaN and infinities fail here, so a bound check cannot be passed by a value that compares oddly.
// Both ends are inclusive.
bool within(double v, double low, double high) { return std::isfinite(v) && v >= low && v <= high; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  art::Contract contract;
  std::string error;
  if (!art::parseContract(text, "fuzz.json", &contract, &error)) {
    // Searching backwards from position 0 can match only at the start, so this demands the source
    // name as a prefix. The trap turns a broken promise into a crash the fuzzer records.
    if (error.rfind("fuzz.json: ", 0) != 0) __builtin_trap();
    return 0;
  }
  for (const art::Picture& p : contract.pictures) {
    if (!within(p.width, 1, 8192) || !within(p.height, 1, 8192)) __builtin_trap();
    // Cells lie side by side in one row: 10 cells of 2 x 6 need a picture of exactly 20 x 6.
    if (p.cells > 0 && (p.width != p.cells * p.cellWidth || p.height != p.cellHeight))
      __builtin_trap();
  }
  for (const art::Armature& a : contract.armatures) {
    if (a.bones.empty()) __builtin_trap();
    // The range check lets 0 through, so the extra tests make width and height strictly positive.
    for (const art::Bone& b : a.bones)
      if (!within(b.left, -8192, 8192) || !within(b.bottom, -8192, 8192) ||
          !within(b.width, 0, 8192) || !within(b.height, 0, 8192) || b.width <= 0 || b.height <= 0)
        __builtin_trap();
    for (const art::Movement& m : a.movements) {
      // A movement that is waited for must not loop, and its speed must be above 0.
      if (!within(m.frames, 2, 36000) || !within(m.speed, 0, 100) || m.speed <= 0 ||
          (m.wait && m.loop))
        __builtin_trap();
      // Event frames count from 0, so a movement of 3 frames takes events on 0 to 2. The bone must
      // belong to the same armature.
      for (const art::FrameEvent& e : m.events)
        if (e.frame < 0 || e.frame >= m.frames || !a.findBone(e.bone)) __builtin_trap();
    }
    // The result is unused; the call only has to survive every accepted armature.
    a.folder();
  }
  for (const art::Particle& p : contract.particles)
    if (!within(p.duration, -1, 600)) __builtin_trap();
  for (const art::Sound& s : contract.sounds)
    if (!within(s.seconds, 0, 600) || s.seconds <= 0) __builtin_trap();
  contract.allFiles();
  return 0;
}
