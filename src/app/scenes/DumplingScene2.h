// The second stage of the dumpling kitchen (module "DumplingScene2", scene "DumplingScene"):
// five times the child drags filling from the bowl onto the sheets and folds the filled
// sheet with four taps; each dumpling flies into the bowl, and after the fifth the scene
// loads the last stage and hands over to it.
#pragma once

#include <array>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "src/app/common/Common.h"
#include "src/app/elements/CreateArmatureEx.h"
#include "src/app/tips/HandTip.h"

class DumplingScene2 : public GameScene {
 public:
  static constexpr int MAX_DUMPLING_NUM = 5;

  static std::vector<std::string> boneList(const nlohmann::json& args = nlohmann::json::array());
  static std::shared_ptr<DumplingScene2> create();

  // The voice, and the drag hint 1.5 s later.
  void onEnter() override;
  // Starts the drag hint while it exists.
  void showhandTip();
  // The sparkle on the parent at (x, y), scale 0.95, with its sound.
  void particle(const engine::NodePtr& parent, float x, float y);
  // The hand-over to the last stage, through "SLIDEINR".
  void enterNextScene();

  int skinNum = 0;
  bool jzXianTouchFlag = true;
  zq::PictureNodePtr jzXian, spoon, spoonXian, jzPiWan, jzPiXian, jzWan;
  // The table background the pieces stand on.
  zq::PictureNodePtr table;
  std::array<zq::PictureNodePtr, MAX_DUMPLING_NUM + 1> jzSkin{};
  // Each sheet's tap counter.
  std::array<int, MAX_DUMPLING_NUM + 1> num{};
  CreateArmatureExPtr dumplingBone;
  std::array<zq::PictureNodePtr, MAX_DUMPLING_NUM + 1> dumpling{};
  std::shared_ptr<HandTip> handTip;
  zq::PictureNodePtr back_btn;

 private:
  DumplingScene2() = default;
  void build();
  bool touchXian(const engine::TouchEvent& e);
  void touchJzSkin(int k);
};

void registerDumplingScene2();
