// The second stage of the dumpling kitchen (module "DumplingScene2", scene "DumplingScene"):
// five times the child drags filling from the bowl onto the sheets and folds the filled
// sheet with four taps; each dumpling flies into the bowl, and after the fifth the scene
// loads the last stage and hands over to it.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "src/app/common/Common.h"
#include "src/app/dumpling/WrapKitchen.h"

class DumplingScene2 : public GameScene, public WrapKitchen {
 public:
  static std::vector<std::string> boneList(const nlohmann::json& args = nlohmann::json::array());
  static std::shared_ptr<DumplingScene2> create();

  // The voice, and the drag hint 1.5 s later.
  void onEnter() override;
  // The sparkle on the parent at (x, y), scale 0.95, with its sound.
  using WrapKitchen::particle;
  // The hand-over to the last stage, through "SLIDEINR".
  void enterNextScene();

  bool jzXianTouchFlag = true;
  zq::PictureNodePtr back_btn;

 private:
  DumplingScene2();
  void build();
  bool bowlOpen() const override { return jzXianTouchFlag; }
  void setBowlOpen(bool open) override { jzXianTouchFlag = open; }
  void lastDumpling() override;
};

void registerDumplingScene2();
