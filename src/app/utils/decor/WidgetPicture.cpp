/*
 * Makes a plain node measure and fade like one picture by taking its size and adding it as a
 * child.
 */
#include "src/app/utils/decor/WidgetPicture.h"

namespace decor {

zq::PictureNodePtr wearPicture(engine::Node& node, const std::string& fileName) {
  zq::PictureNodePtr picture = zq::getPackSprite(fileName);
  const engine::Size size = picture->contentSize();
  node.setContentSize(size);
  node.setAnchorPoint({0.5f, 0.5f});
  node.setCascadeOpacityEnabled(true);
  node.setCascadeColorEnabled(true);
  // Half the size is the centre: a 100 by 60 picture goes to (50, 30).
  picture->setPosition(size.width / 2, size.height / 2);
  node.addChild(picture);
  return picture;
}

}  // namespace decor
