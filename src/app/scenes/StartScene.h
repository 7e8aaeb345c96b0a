// The title scene: a kitchen with four touchable characters, a sign that drops in, a title
// text and a start button that pop in, the title music, and the way on to the street.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "src/app/common/Common.h"
#include "src/app/config/SceneRegistry.h"
#include "src/app/utils/BoneStandTouch.h"

class StartScene : public GameScene {
 public:
  // The armature files of the four characters (whatever the arguments).
  static std::vector<std::string> boneList(const nlohmann::json& args = nlohmann::json::array());
  // The records of the four characters around the screen centre (cx, cy), in order.
  static std::vector<StandTouchRecord> characterRecords(float cx, float cy);
  static std::shared_ptr<StartScene> create(const SceneEntry& entry = {});

  StartScene();
  // Drops the sign, pops the title text (0.5 s) and the start button (0.9 s), starts the
  // music and the 1-s effect, binds the back key and tells the host to hide its banner.
  void onEnter() override;
  void onExit() override;

  zq::PictureNodePtr bg;
  zq::PictureNodePtr rangeHood;
  zq::PictureNodePtr desk;
  zq::PictureNodePtr btn;
  zq::PictureNodePtr cookSign;
  zq::PictureNodePtr cookText;
  // The four characters in record order.
  std::vector<std::shared_ptr<BoneStandTouch>> bgBone;

 private:
  // The start button's one-shot mark: later taps do nothing.
  bool btnUsed_ = false;
  void onStartTapped();
};

// Registers the title scene with the scene registry.
void registerStartScene();
