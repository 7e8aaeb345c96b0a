// The dumpling kitchen played the way a child plays it, through the game driver's touches
// only: each function plays one step of a stage and returns when what the child waits for
// has come (false when it did not come in time). A step whose node the running scene lacks
// (the kitchen has moved on) fails the test with the node's name and touches nothing.
#pragma once

#include "engine/base/Math.h"
#include "tests/support/GameDriver.h"

namespace testsupport::dumpling {

// The screen centre.
engine::Vec2 centre();

// Stage 1: the pin's two strokes across the dough for the next sheet (pressing the pin where
// it stands); true once the sheet shows on the board.
bool rollSheet(GameDriver& game, int k);
// Stage 1: the sheet k dragged from the board into the bowl.
void sheetToBowl(GameDriver& game, int k);
// Stage 1 whole: five sheets rolled and put in the bowl; true once stage 2 runs.
bool playRolling(GameDriver& game);

// Stage 2: filling from the bowl onto the sheets (true once the sheet takes taps), and the
// four fold taps.
bool fill(GameDriver& game, int k);
void fold(GameDriver& game, int taps = 4);
// Stage 2 whole; true once stage 3 runs.
bool playFilling(GameDriver& game);

// Stage 3 steps: the jug onto the pot (true once the switch shows), the switch tapped, the
// tray dumplings dropped into the pot (true once the tray is in before the first), a turn of
// the ladle (an arc of `degrees` clockwise), and waiting until the dumplings are cooked and
// the switch is back.
bool pourWater(GameDriver& game);
void tapSwitch(GameDriver& game);
bool waitForTray(GameDriver& game);
void dropDumpling(GameDriver& game, int i);
void turnLadle(GameDriver& game, float degrees, int steps = 24);
bool waitForCooked(GameDriver& game);

}  // namespace testsupport::dumpling
