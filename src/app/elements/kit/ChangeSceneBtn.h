// The scene-change arrows: two arrows at the left and right edges of a host node that bob
// outwards and back for ever and, once armed by start, enter the previous or the next
// scene when tapped (a lift inside the arrow).
//
// A plain object that places its pictures into the host's node, which keeps it alive until
// that node is cleaned up (leaves the stage), so the caller need not keep the handle; the
// arrows hold it weakly and do nothing once it is gone.
#pragma once

#include <memory>
#include <string>

#include "src/app/common/Common.h"

class Button : public std::enable_shared_from_this<Button> {
 public:
  // The arrows at (30, cy) and (W - 30, cy), scale 0.8, added to superNode at zorder; they
  // bob but take no taps until start.
  static std::shared_ptr<Button> create(const engine::NodePtr& superNode, int zorder,
                                        std::string preName, std::string nextName);

  // Arms both arrows: a tap turns that arrow off, stops the music and every sound, clicks
  // and enters preName (left) or nextName (right) with "MOVEINB" of 0.5 s.
  void start();
  // For ever: move to (x + dis, y) in 1.5 s and back in 1.5 s, (x, y) the sprite's place.
  static void repeatBtn(const engine::NodePtr& sprite, float dis);

  zq::PictureNodePtr leftBtn;
  zq::PictureNodePtr rightBtn;
  std::string preName;
  std::string nextName;

 private:
  Button() = default;
  void arm(const zq::PictureNodePtr& arrow, std::string Button::*scene);
};
