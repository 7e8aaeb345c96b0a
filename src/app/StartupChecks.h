// The checks the game makes on its settings before it opens any audio or video device.
#pragma once

#include <optional>

#include "engine/app/AppOptions.h"

// The exit status of a start the game refuses, after one error line that says why: 2 for a
// bad setting (an environment override of a secret setting that breaks its rule, or a first
// scene that does not exist or cannot be entered directly), 1 when the resource root holds no
// resource tree (no res/ folder) or none is found. Nothing when the game may start.
std::optional<int> refusedStart(const engine::AppOptions& options);
