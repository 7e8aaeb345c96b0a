/*
 * Wraps the shared WrapKitchen play in a scene of its own. build() hands the scene to buildWrap(),
 * onEnter() gives the voice and then the hint, and the overrides let the base read and set
 * jzXianTouchFlag and report the last dumpling. That report leads, after a pause, to
 * enterNextScene(), which swaps the resources and brings in the last stage.
 */
#include "src/app/scenes/DumplingScene2.h"

#include "engine/action/Actions.h"
#include "engine/director/Director.h"
#include "engine/director/Transitions.h"
#include "src/app/config/CookConfig.h"
#include "src/app/elements/ResMgr.h"
#include "src/app/elements/RunningScene.h"
#include "src/app/scenes/DumplingScene3.h"
#include "src/app/tips/HomeBtn.h"

namespace {

constexpr float A = ADD_BG_WIDTH;

}  // namespace

std::vector<std::string> DumplingScene2::boneList(const nlohmann::json&) {
  return {"dumpling/bone/Game_cook_jz_bjz/Game_cook_jz_bjz.ExportJson",
          "ui/Game_belmira_xzyx_sj/Game_belmira_xzyx_sj.ExportJson"};
}

std::shared_ptr<DumplingScene2> DumplingScene2::create() {
  std::shared_ptr<DumplingScene2> self(new DumplingScene2());
  // The scene name is the one the first stage uses, while the registry knows this stage as
  // "DumplingScene2"; lookups with findSceneClass() need the latter.
  zq::initSceneName(*self, "DumplingScene");
  self->build();
  return self;
}

// The base class gets its placement here, before create() calls build() and so before buildWrap()
// runs.
DumplingScene2::DumplingScene2() : WrapKitchen(Placement{{A, 0}, {A, 0}, true}) {}

void DumplingScene2::build() {
  buildWrap(*this);
  back_btn = HomeBtn::create("SelScene");
  addChild(back_btn, 99, "back_btn");
}

void DumplingScene2::onEnter() {
  GameScene::onEnter();
  playSound("cook_sy/sy_28.ogg");
  snack::stageDelay(this, 1.5f, [this] { showhandTip(); });
}

void DumplingScene2::lastDumpling() {
  playSound("cook_yx/ss_1.ogg");
  // Leaves 2 s for the sound and the last dumpling before the change of scene.
  snack::stageDelay(this, 2, [this] { enterNextScene(); });
}

void DumplingScene2::enterNextScene() {
  if (const SceneClass* own = findSceneClass("DumplingScene2")) ResMgr->removeSceneRes(*own);
  // The last stage is created only in the callback, since its create() builds the whole kitchen at
  // once.
  ResMgr->addSceneRes(DumplingScene3::boneList(), {}, snack::whileOnStage(this, [] {
                        engine::replaceSceneWithTransition(DumplingScene3::create(), "SLIDEINR", 1);
                      }));
}

void registerDumplingScene2() {
  // What the dumpling kitchen's boiling shows: decoded ahead of its build.
  std::vector<std::string> pictures = {
      "dumpling/4cook_jz_17_1.png", "dumpling/4cook_jz_27.png",      "dumpling/4cook_jz_28.png",
      "dumpling/4cook_jz_30.png",   "dumpling/cook_jz_gz_dcl02.png",
  };
  registerScene(
      SceneClass{"DumplingScene2",
                 [](const SceneEntry&) -> engine::ScenePtr { return DumplingScene2::create(); },
                 [](const nlohmann::json& args) { return DumplingScene2::boneList(args); },
                 nullptr,
                 true,
                 std::move(pictures),
                 {"DumplingScene3"}});
}
