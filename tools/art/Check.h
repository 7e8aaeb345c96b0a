// `art check`: validates a resource tree against the contract.
#pragma once

#include <string>
#include <vector>

#include "tools/art/Contract.h"

namespace art {

// Every problem of the tree under `root`, one line each ("<path>: <what is wrong>"), in
// contract order: missing or unreadable files, wrong fixed sizes and atlas cells, missing
// armatures, bones, displays, movements and frame events, movements out of their file order,
// looping movements that the game waits for, particle files whose texture is missing.
// `threads` workers check the entries (0: one per core, up to 8).
std::vector<std::string> checkTree(const Contract& contract, const std::string& root,
                                   unsigned threads = 0);

}  // namespace art
