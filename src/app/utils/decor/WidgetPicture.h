// The picture a widget node shows: the widgets are nodes of their own that wear one picture
// node, so that they can carry their own state and calls.
#pragma once

#include <string>

#include "engine/scene/Node.h"
#include "src/app/common/Common.h"

namespace decor {

// Adds the picture node of `fileName` (zq::getPackSprite) at the centre of `node`, gives
// `node` the picture node's size, a centred anchor, and cascading opacity and colour.
zq::PictureNodePtr wearPicture(engine::Node& node, const std::string& fileName);

}  // namespace decor
