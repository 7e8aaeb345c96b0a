// What a child sees on one frame: the running scene drawn at its design size, one pixel a
// design unit, with a clear colour no art uses, checked for places the clear colour shows
// through (nothing covers the screen there) and for the objects the child must touch or watch:
// each must lie on the screen and show, not be hidden under what is drawn over it.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "tests/support/Screenshot.h"

namespace engine {
class Node;
}

namespace testsupport {

// The window sizes of the phones and tablets the game is laid out for: the design height
// stays 640 and the width follows the aspect ratio (1136, 853 and 1386 design units).
struct ScreenSize {
  std::string name;  // "1136x640"
  engine::Size frame;
};
const std::vector<ScreenSize>& screenSizes();

// One object on the screen a child must touch or watch.
struct Watched {
  std::string label;  // what it is ("knife"), for the fault lines
  engine::Node* node = nullptr;
  // The least share of its on-screen box whose pixels are its own (they change when it is
  // hidden): less means it lies under something drawn over it.
  float minShown = 0.5f;
  // The least share of its box (its cascaded world box) that lies on the screen.
  float minOnScreen = 1.0f;
};

struct ScreenCheck {
  Screenshot shot;
  std::vector<std::string> faults;
  bool ok() const { return faults.empty(); }
  // The faults, one a line (empty when none).
  std::string describe() const;
};

// The clear colour the check draws with; no placeholder or real art paints it.
engine::Color4B screenCheckClearColour();

// Draws the running frame (the director's scene, no time passes) and lists its faults: the
// clear colour showing on more than a few pixels (with the box they lie in), a watched node that
// is null or invisible, one whose box lies off the screen beyond its `minOnScreen`, or one
// hidden beyond its `minShown`. With SNACK_SCREENS_DIR set, the frame is also written to
// <dir>/<shotName>.png (to look at).
ScreenCheck checkScreen(const std::vector<Watched>& watched, const std::string& shotName);

// The share (0..1) of `node`'s on-screen box whose pixels change when the node is hidden, and
// of its box that lies on the screen; both 0 for a null node or an empty box.
struct Showing {
  float shown = 0;
  float onScreen = 0;
  engine::Rect box;  // its cascaded world box
};
Showing showingOf(engine::Node* node);

}  // namespace testsupport
