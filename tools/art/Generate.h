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

// The armature JSON text (.ExportJson) of a contract armature (exposed for tests and tools).
std::string armatureJson(const Armature& armature);

}  // namespace art
