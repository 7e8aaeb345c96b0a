// `art generate`: writes a complete placeholder resource tree for a contract.
#pragma once

#include <string>

#include "tools/art/Contract.h"

namespace art {

struct GenerateReport {
  int files = 0;       // files written
  double seconds = 0;  // wall time
};

// Writes every file of the contract under `outDir` in the real formats (PNG pictures, sprite
// sheets with property lists, armature JSON, particle property lists, Ogg sounds) using
// `threads` workers (0: one per core). The same contract always gives the same bytes.
// False with the first problem in `error`.
bool generateTree(const Contract& contract, const std::string& outDir, std::string* error,
                  GenerateReport* report = nullptr, unsigned threads = 0);

// The bone of `armature` that shows which movement plays: movement k switches it to its
// display k + 1, all of one size, saying "<bone> — <movement>" in a colour of its own; display
// 0, the bone's own caption, is its look at rest, before anything plays; null without
// movements or a bone free to switch (the game swaps skins into the first display of some).
const Bone* movementBone(const Contract& contract, const Armature& armature);

// The sheet frame of the display that shows `movement` on `bone`.
std::string movementFrameName(const Bone& bone, const Movement& movement);

// The movement's caption, or plain words from its name when it has none.
std::string movementCaption(const Armature& armature, const Movement& movement);

// The armature JSON text (.ExportJson) of a contract armature (exposed for tests and tools);
// `shows` is its movementBone.
std::string armatureJson(const Armature& armature, const Bone* shows = nullptr);

}  // namespace art
