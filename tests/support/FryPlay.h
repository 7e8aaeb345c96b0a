// The stir-fry kitchen played the way a child plays it, through the game driver's touches
// only, at the places the kitchen puts its pieces: each function plays one step and returns
// when what the child waits for has come (false when it did not come in time).
#pragma once

#include <string>

#include "engine/base/Math.h"
#include "tests/support/GameDriver.h"

namespace testsupport::fry {

// The screen centre, and the places of the kitchen's pieces in world points: the cut mark
// (the board's food lands at the centre, 10 up), the switch, the oil bottle's home, the
// point over the pan, the pan's handle (where its hint points) and the plate button.
engine::Vec2 centre();
engine::Vec2 markPoint();
engine::Vec2 switchPoint();
engine::Vec2 oilHome();
engine::Vec2 overThePan();
engine::Vec2 panPoint();
engine::Vec2 platePoint();

// The first scene: waits for the cabinet to open and taps the food ("meat", "carrot", ...);
// false when the food is not there.
bool pick(GameDriver& game, const std::string& food);
// Four strokes on the cut mark, each as soon as the mark is back.
void cutAll(GameDriver& game);
// Waits for the pan and taps it; true once the second scene runs alone.
bool panToStage2(GameDriver& game);
// The second scene: waits out the entry lock and switches the stove on.
void stoveOn(GameDriver& game);
// Drags the oil over the pan; true once the frying is ready for the first stir.
bool pourOil(GameDriver& game);
// One stir: a tap on the pan, then the stir's end.
void stir(GameDriver& game);
// Five stirs, then the plate button once it shows; true once the way back has started (the
// loading scene runs).
bool stirAndServe(GameDriver& game);

}  // namespace testsupport::fry
