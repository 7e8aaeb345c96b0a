/*
 * Runs the wrapping stage of the dumpling kitchen: two pin strokes across the dough make a sheet,
 * and dragging that sheet to the bowl frees the pin for the next one. Touches on the pin lead
 * through pinTouch to ctrlPinTouchAndBoneAct, and the dough's own movement events come back
 * through onDoughEvent. pinTouchFlag is the gate between the halves: it closes on the second
 * stroke and opens again once a sheet has landed in the bowl, so sheets come one at a time. When
 * the last one lands, resources are swapped and DumplingScene2 takes over.
 */
#include "src/app/scenes/DumplingScene.h"

#include <cmath>

#include "engine/action/Actions.h"
#include "engine/director/Director.h"
#include "engine/director/Transitions.h"
#include "src/app/common/CommonSound.h"
#include "src/app/elements/ResMgr.h"
#include "src/app/elements/RunningScene.h"
#include "src/app/scenes/DumplingScene2.h"
#include "src/app/tips/HomeBtn.h"

namespace {

engine::Size screenSize() { return engine::Director::instance().winSize(); }

}  // namespace

// The argument is ignored. build makes two of these armatures by name, so the files have to be
// loaded before create runs.
std::vector<std::string> DumplingScene::boneList(const nlohmann::json&) {
  return {"dumpling/bone/Game_cook_jz_jzp/Game_cook_jz_jzp.ExportJson",
          "dumpling/bone/Game_cook_jz_gmz/Game_cook_jz_gmz.ExportJson",
          "ui/Game_belmira_xzyx_sj/Game_belmira_xzyx_sj.ExportJson"};
}

std::shared_ptr<DumplingScene> DumplingScene::create() {
  std::shared_ptr<DumplingScene> self(new DumplingScene());
  zq::initSceneName(*self, "DumplingScene");
  // build asks for a weak pointer to the scene, so it runs after the shared pointer exists and not
  // in the constructor.
  self->build();
  return self;
}

void DumplingScene::build() {
  const engine::Size screen = screenSize();
  const float cx = screen.width / 2, cy = screen.height / 2;
  engine::NodePtr node = engine::Node::create();
  addChild(node, 0, "node");
  roundNode = engine::Node::create();
  node->addChild(roundNode, 0, "roundNode");

  zq::PictureNodePtr background = zq::sprite("dumpling/4cook_jz_01.png", cx, cy);
  roundNode->addChild(background);
  for (auto [name, x, y] : {std::tuple{"dumpling/4cook_jz_08.png", 270.0f, 200.0f},
                            std::tuple{"dumpling/4cook_jz_09.png", 168.0f, 200.0f},
                            std::tuple{"dumpling/4cook_jz_10.png", 965.0f, 130.0f}}) {
    zq::PictureNodePtr decoration = zq::sprite(name, x, y);
    decoration->setScale(0.75f);
    background->addChild(decoration);
  }
  skinBowl = zq::sprite("dumpling/4cook_jz_05.png", cx - 320, cy + 120);
  skinBowl->setScale(0.75f);
  roundNode->addChild(skinBowl, 0, "skinBowl");
  roundNode->addChild(zq::sprite("dumpling/4cook_jz_02.png", cx, cy));

  dumplingWrapper = zq::armature("Game_cook_jz_jzp");
  dumplingWrapper->setPosition(cx, cy);
  dumplingWrapper->setScale(0.8);
  roundNode->addChild(dumplingWrapper, 0, "dumplingWrapper");
  // Every sheet is made up front and stays hidden until it is rolled. The numbering starts at 1 to
  // match skinNum, which is raised before it is used as an index.
  for (int k = 1; k <= MAX_DUMPLING_NUM; ++k) {
    zq::PictureNodePtr sheet = zq::sprite("dumpling/4cook_jz_04.png", cx - 1, cy - 3);
    sheet->setScale(0.8f);
    sheet->setVisible(false);
    roundNode->addChild(sheet, 0, "skinSprite" + std::to_string(k));
    skinSprite[size_t(k)] = sheet;
  }
  rollingPin = zq::armature("Game_cook_jz_gmz");
  rollingPin->setPosition(cx + 330, cy);
  rollingPin->setRotation(90);
  roundNode->addChild(rollingPin, 10, "rollingPin");
  rollingPin->play("cook_jz_gmz01");
  // The grab area, in the pin's own space (its origin is the skeleton origin).
  pinArea = engine::Node::create();
  // The area turns with the pin, which is rotated by 90 degrees, so its 385 side stands upright on
  // the screen.
  pinArea->setContentSize({385, 100});
  pinArea->setPosition(-180, -55);
  rollingPin->addChild(pinArea, 100, "pinArea");

  handTip = HandTip::create({{{cx, cy - 40}, {cx - 300, cy + 70}}});
  roundNode->addChild(handTip, 0, "handTip");
  handTip2 = HandTip::create({{{cx + 345, cy - 45}, {cx + 345, cy - 45}}});
  roundNode->addChild(handTip2, 20, "handTip2");
  tipArrow = zq::sprite("dumpling/4cook_jz_31.png", cx + 160, cy - 15);
  tipArrow->setScale(2, 1);
  roundNode->addChild(tipArrow, 0, "tipArrow");

  // The handlers hold the scene weakly: they do not keep it alive, and one that runs after it is
  // gone answers false.
  std::weak_ptr<DumplingScene> weak = weakSelf<DumplingScene>();
  zq::touchEvent2(pinArea, [weak](const engine::TouchEvent& e) {
    auto self = weak.lock();
    return self && self->pinTouch(e);
  });
  for (int k = 1; k <= MAX_DUMPLING_NUM; ++k) {
    zq::touchEvent2(skinSprite[size_t(k)], [weak, k](const engine::TouchEvent& e) {
      auto self = weak.lock();
      return self && self->skinTouch(k, e);
    });
  }
  dumplingWrapper->setMovementEventCallFunc(
      [weak](CreateArmatureEx&, engine::MovementEventType, const std::string& movement) {
        if (auto self = weak.lock()) self->onDoughEvent(movement);
      });
  handTip2->fingerStatic(0.6f);

  back_btn = HomeBtn::create("SelScene");
  addChild(back_btn, 99, "back_btn");
}

void DumplingScene::onEnter() {
  GameScene::onEnter();
  zq::commonHostCall("showb", "");
  zq::playSound("cook_sy/sy_26.ogg");
  snack::stageDelay(this, 2.5f, [] { zq::playSound("cook_sy/sy_27.ogg"); });
  zq::playMusic("cook_yx/bg_1.ogg");
}

bool DumplingScene::pinTouch(const engine::TouchEvent& e) {
  const float cy = screenSize().height / 2;
  switch (e.phase) {
    case engine::TouchPhase::Began:
      // Clearing the pointer limits this to the first press; the arrow goes together with the
      // hint.
      if (handTip2) {
        handTip2->fingerDel();
        handTip2 = nullptr;
        tipArrow->setVisible(false);
      }
      rollingPin->play("cook_jz_gmz02");
      return true;
    case engine::TouchPhase::Moved: {
      // The height is fixed at the screen's middle, so only the finger's x steers the pin and
      // counts for a stroke.
      const engine::Vec2 at{e.x, cy};
      rollingPin->setPosition(at);
      if (!pinTouchFlag) return true;
      // A stroke starts at the first point inside the dough's box, not where the finger went down.
      // pinFlag is true while such a start is awaited.
      if (pinFlag && dumplingWrapper->cascadeBoundingBoxWorld().containsPoint(at)) {
        pinBeganPos = at;
        pinFlag = false;
      }
      if (pinFlag) return true;
      // The distance counts in either direction. With a content width of 300 and a start at x 500,
      // the stroke is complete at x 195 or 805.
      if (std::abs(pinBeganPos.x - e.x) >= dumplingWrapper->getContentSize().width + 5 &&
          pinNum < 2)
        ctrlPinTouchAndBoneAct();
      return true;
    }
    default:
      // A lift leaves pinFlag and pinBeganPos alone, so a stroke begun in one drag can be
      // completed in the next.
      rollingPin->play("cook_jz_gmz01");
      return true;
  }
}

// Counts one finished stroke. The first flattens the dough and arms the next stroke; the second
// uses up a sheet number and closes the pin's gate.
void DumplingScene::ctrlPinTouchAndBoneAct() {
  if (skinNum >= MAX_DUMPLING_NUM) return;
  ++pinNum;
  if (pinNum == 1) {
    dumplingWrapper->play("cook_jz_gjzp02");
    pinFlag = true;
    // After the movement has started: an event raised while it starts does not count.
    wrapperFlag = false;
    zq::playSound("cook_yx/ss_1.ogg");
    return;
  }
  // If the first stroke's movement has not reported yet, nothing is played here and onDoughEvent
  // starts this movement instead.
  if (wrapperFlag) dumplingWrapper->play("cook_jz_jzp04");
  zq::playSound("cook_yx/ss_1.ogg");
  const int k = ++skinNum;
  pinTouchFlag = false;
  snack::stageDelay(this, 1.3f, [this, k] {
    if (k == 1 && handTip) handTip->fingerMoved();
    zq::particle("particles/wonderful01.plist", skinSprite[size_t(k)], 80, 80, 1);
    // The stroke state is reset here, but pinTouchFlag stays false until the sheet is in the bowl.
    pinFlag = true;
    pinNum = 0;
    dumplingWrapper->setVisible(false);
    skinSprite[size_t(k)]->setVisible(true);
    // Started while the dough is hidden, so it no longer shows the rolled state when skinTouch
    // makes it visible again.
    dumplingWrapper->play("cook_jz_gjzp01");
  });
}

// The event's type is not passed on, so any event of this movement counts. pinNum is 2 here only
// if the second stroke came before the event, and the movement it held back then starts.
void DumplingScene::onDoughEvent(const std::string& movement) {
  if (movement != "cook_jz_gjzp02") return;
  wrapperFlag = true;
  if (pinNum == 2) dumplingWrapper->play("cook_jz_jzp04");
}

bool DumplingScene::skinTouch(int k, const engine::TouchEvent& e) {
  const engine::Size screen = screenSize();
  const float cx = screen.width / 2, cy = screen.height / 2;
  const zq::PictureNodePtr& sheet = skinSprite[size_t(k)];
  switch (e.phase) {
    case engine::TouchPhase::Began:
      if (handTip) {
        handTip->fingerDel();
        handTip = nullptr;
      }
      zq::playSound("cook_yx/cc_5.ogg");
      return true;
    case engine::TouchPhase::Moved:
      sheet->setPosition(e.x, e.y);
      // Above the pin, which has z order 10, while the sheet is carried.
      sheet->setLocalZOrder(20);
      return true;
    default:
      sheet->setLocalZOrder(1);
      // The finger's point decides, not the sheet's outline. A miss puts the sheet back where it
      // was rolled, still draggable.
      if (!skinBowl->cascadeBoundingBoxWorld().containsPoint({e.x, e.y})) {
        sheet->setPosition(cx - 1, cy - 3);
        return true;
      }
      // A sheet in the bowl can't be picked up again, so each one is counted as landed once.
      sheet->setTouchEnabled(false);
      // Each sheet lands 5 further right and up than the one before: sheet 2 goes to (cx - 315, cy
      // + 120).
      sheet->runAction(
          engine::MoveTo::create(0.3f, {cx - 325 + 5.0f * float(k), cy + 110 + 5.0f * float(k)}));
      // Waits out the 0.3 s slide. After the last sheet another 1.8 s pass, so the stage changes
      // 2.1 s after the drop.
      snack::stageDelay(this, 0.3f, [this] {
        if (skinNum >= MAX_DUMPLING_NUM) {
          snack::stageDelay(this, 1.8f, [this] { enterNextScene(); });
        } else {
          dumplingWrapper->setVisible(true);
          pinTouchFlag = true;
        }
      });
      return true;
  }
}

void DumplingScene::enterNextScene() {
  // The scene's own resources are released first. The next scene is created only in the callback,
  // because its armatures are requested here.
  if (const SceneClass* own = findSceneClass("DumplingScene")) ResMgr->removeSceneRes(*own);
  ResMgr->addSceneRes(DumplingScene2::boneList(), {}, snack::whileOnStage(this, [] {
                        engine::replaceSceneWithTransition(DumplingScene2::create(), "fadeBL", 1);
                      }));
}

// Gives an empty list while boilDumpling is null; the pair below is then two null pointers, which
// callers must expect.
std::vector<engine::NodePtr> DumplingScene::getDumpling() const {
  return boilDumpling ? boilDumpling->getDumpling() : std::vector<engine::NodePtr>{};
}

std::pair<engine::NodePtr, engine::NodePtr> DumplingScene::getArrowNodeAndHandTip() {
  return boilDumpling ? boilDumpling->getArrowNodeAndHandTip()
                      : std::pair<engine::NodePtr, engine::NodePtr>{};
}

void registerDumplingScene() {
  // What the dumpling kitchen's wrapping shows: decoded ahead of its build.
  std::vector<std::string> pictures = {
      "dumpling/4cook_jz_01.png",  "dumpling/4cook_jz_02.png",  "dumpling/4cook_jz_04.png",
      "dumpling/4cook_jz_05.png",  "dumpling/4cook_jz_08.png",  "dumpling/4cook_jz_09.png",
      "dumpling/4cook_jz_10.png",  "dumpling/4cook_jz_11.png",  "dumpling/4cook_jz_12.png",
      "dumpling/4cook_jz_13.png",  "dumpling/4cook_jz_14.png",  "dumpling/4cook_jz_15.png",
      "dumpling/4cook_jz_16.png",  "dumpling/4cook_jz_17.png",  "dumpling/4cook_jz_18.png",
      "dumpling/4cook_jz_19.png",  "dumpling/4cook_jz_20.png",  "dumpling/4cook_jz_21.png",
      "dumpling/4cook_jz_22.png",  "dumpling/4cook_jz_23.png",  "dumpling/4cook_jz_31.png",
      "particles/wonderful01.png", "particles/wonderful02.png", "ui/cook_ui_06.png",
  };
  // enterNextScene looks the class up by this same name; if the two differ, the scene's resources
  // are not released.
  registerScene(
      SceneClass{"DumplingScene",
                 [](const SceneEntry&) -> engine::ScenePtr { return DumplingScene::create(); },
                 [](const nlohmann::json& args) { return DumplingScene::boneList(args); },
                 nullptr,
                 true,
                 std::move(pictures),
                 {"DumplingScene2"}});
}
