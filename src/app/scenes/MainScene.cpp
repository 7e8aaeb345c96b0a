/*
 * Builds a plain title page from pictures placed relative to the window size and wires its pulsing
 * button to the street scene. All nodes are made in the constructor, so create() returns a
 * finished scene; registerMainScene gives the registry a factory that calls it, plus the pictures
 * to decode first.
 */
#include "src/app/scenes/MainScene.h"

#include "engine/director/Director.h"
#include "src/app/elements/SceneMgr.h"

std::shared_ptr<MainScene> MainScene::create(const SceneEntry&) {
  return std::make_shared<MainScene>();
}

MainScene::MainScene() {
  setName("MainScene");
  const engine::Size win = engine::Director::instance().winSize();
  const float W = win.width, H = win.height, cx = W / 2, cy = H / 2;

  addChild(zq::sprite("cook_zjm/cook_zjm_01.png", cx, cy));
  zq::PictureNodePtr sign = zq::sprite("cook_zjm/cook_zjm_05.png", 0.7f * W, H - 100);
  // The title picture is a child of the sign, so (200, 80) counts in the sign's own space, not
  // from the window's corner.
  sign->addChild(zq::sprite("cook_zjm/cook_zjm_06.png", 200, 80));
  addChild(sign);
  addChild(zq::sprite("cook_zjm/cook_zjm_04.png", cx, 120));
  addChild(zq::sprite("cook_zjm/cook_zjm_03.png", cx, cy));

  btn = zq::sprite("cook_zjm/cook_zjm_07.png", 0.7f * W, cy + 50);
  addChild(btn);
  zq::scaleToBigSmall3(btn, 0.05f, {}, 1);
  // Acts on touch-down without claiming the touch; every touch-down asks again.
  zq::touchEvent2(btn, [this](const engine::TouchEvent& event) {
    if (event.phase == engine::TouchPhase::Began) {
      // The lambda captures nothing, so the request does not depend on this scene's members.
      scheduleOnce([] { ::SceneMgr->enterScenes({SceneEntry{"SelScene"}}); }, 0.1f);
    }
    return false;
  });
}

void registerMainScene() {
  // What the first screen shows: decoded ahead of its build.
  std::vector<std::string> pictures = {
      "cook_zjm/cook_zjm_01.png", "cook_zjm/cook_zjm_03.png", "cook_zjm/cook_zjm_04.png",
      "cook_zjm/cook_zjm_05.png", "cook_zjm/cook_zjm_06.png", "cook_zjm/cook_zjm_07.png",
  };
  registerScene(SceneClass{
      "MainScene",
      [](const SceneEntry& entry) -> engine::ScenePtr { return MainScene::create(entry); }, nullptr,
      nullptr, true, std::move(pictures)});
}
