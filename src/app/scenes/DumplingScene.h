// The first stage of the dumpling kitchen ("DumplingScene", entered from the street): the
// child flattens the dough with the rolling pin, two strokes per sheet, and drags each of
// the five sheets into the bowl; then the scene loads the second stage and hands over to it.
#pragma once

#include <array>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "src/app/common/Common.h"
#include "src/app/dumpling/BoilNode.h"
#include "src/app/dumpling/Rocker.h"
#include "src/app/elements/CreateArmatureEx.h"
#include "src/app/tips/HandTip.h"

class DumplingScene : public GameScene, public RockerCalls {
 public:
  static constexpr int MAX_DUMPLING_NUM = 5;

  static std::vector<std::string> boneList(const nlohmann::json& args = nlohmann::json::array());
  static std::shared_ptr<DumplingScene> create();

  // "showb", the two voices and the kitchen music.
  void onEnter() override;
  void onExit() override {}
  // The hand-over to the second stage: this scene's files go, the next stage's load, and
  // when they are in, the next stage comes in through "fadeBL".
  void enterNextScene();

  // Forwards to a hosted boil node; nothing while none is hosted.
  std::vector<engine::NodePtr> getDumpling() const;
  std::pair<engine::NodePtr, engine::NodePtr> getArrowNodeAndHandTip() override;
  void moveBoilNode() {}

  CreateArmatureExPtr dumplingWrapper, rollingPin;
  engine::NodePtr pinArea;
  std::array<zq::PictureNodePtr, MAX_DUMPLING_NUM + 1> skinSprite{};
  zq::PictureNodePtr skinBowl;
  std::shared_ptr<HandTip> handTip, handTip2;
  zq::PictureNodePtr tipArrow;
  int pinNum = 0;
  bool pinFlag = true;
  engine::Vec2 pinBeganPos;
  bool pinTouchFlag = true;
  int skinNum = 0;
  bool wrapperFlag = false;
  zq::PictureNodePtr back_btn;
  // A hosted boil node; the game never sets one.
  std::shared_ptr<BoilNode> boilDumpling;

 private:
  DumplingScene() = default;
  void build();
  bool pinTouch(const engine::TouchEvent& e);
  void ctrlPinTouchAndBoneAct();
  bool skinTouch(int k, const engine::TouchEvent& e);
  void onDoughEvent(const std::string& movement);

  engine::NodePtr roundNode;
};

void registerDumplingScene();
