/*
 * Supplies what the kitchen scenes have in common: armature file lists, a touch-down handler, the
 * home button, the burst and the direct change from one stage to the next. changeStage is the
 * delicate part, as it swaps the registered armature files before it builds and shows the next
 * scene.
 */
#include "src/app/scenes/KitchenScene.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/director/Transitions.h"
#include "src/app/AppMgr.h"
#include "src/app/common/Common.h"
#include "src/app/tips/HomeBtn.h"

namespace kitchen {

std::vector<std::string> boneFiles(const std::string& folder,
                                   const std::vector<std::string>& names) {
  std::vector<std::string> files = {"ui/Game_belmira_xzyx_sj/Game_belmira_xzyx_sj.ExportJson"};
  for (const std::string& name : names)
    files.push_back(folder + "/" + name + "/" + name + ".ExportJson");
  return files;
}

void onTouchDown(const engine::NodePtr& node, std::function<void(const engine::TouchEvent&)> fn) {
  zq::touchEvent2(node, [fn = std::move(fn)](const engine::TouchEvent& e) {
    if (e.phase == engine::TouchPhase::Began && fn) fn(e);
    return false;
  });
}

}  // namespace kitchen

void KitchenScene::addHomeBtn() {
  const engine::Size screen = engine::Director::instance().winSize();
  zq::PictureNodePtr button = HomeBtn::create("SelScene");
  button->setPosition(screen.width * kHomeX, screen.height * kHomeY);
  addChild(button, 0, "homeBtn");
}

void KitchenScene::particleAt(engine::Vec2 spot, float scale) {
  zq::particle(kParticleFile, self(), spot.x, spot.y, scale);
}

void KitchenScene::changeStage(const std::string& ownClass, const SceneEntry& next) {
  const SceneClass* own = findSceneClass(ownClass);
  const SceneClass* coming = findSceneClass(next.name);
  // Both classes are checked before anything is unregistered, so an unknown name leaves the
  // current scene's armature files in place.
  if (!own || !coming || !coming->factory) {
    engine::logError("KitchenScene: no scene class for the stage change " + ownClass + " -> " +
                     next.name);
    return;
  }
  // Removal comes before registration because the lists can overlap: the hint hand's file is in
  // every boneFiles list, and the reverse order would drop it again.
  engine::ArmatureDataManager& registry = *BoneMgr;
  if (own->boneList)
    for (const std::string& file : own->boneList(ALL_ARGS.args))
      registry.removeArmatureFileInfo(zq::getPicPath(file));
  if (coming->boneList)
    for (const std::string& file : coming->boneList(next.args))
      registry.addArmatureFileInfo(zq::getPicPath(file));
  // The factory runs after registration, so armatures made while the scene is built find their
  // files.
  engine::ScenePtr scene = coming->factory(next);
  if (!scene) return;
  // The entry is stored on the new scene because a later changeStage from there reads its
  // arguments from ALL_ARGS.
  if (auto* gameScene = dynamic_cast<GameScene*>(scene.get())) gameScene->ALL_ARGS = next;
  engine::Director::instance().replaceScene(
      scene, engine::makeTransition(kStageTransition, kStageSeconds));
}
