/*
 * Runs the first stir-fry step as a chain of callbacks from the kitchen objects. onEnter lays a
 * touch lock and lifts it after 2 s together with the cabinet hint; a pick reaches foodSel, which
 * hands the food to the board. When pan is called, the pan picture comes in, and its first
 * touch-down leads through gotoNextScene to changeStage. foodName is the state that crosses the
 * steps: set by the pick and passed to the second scene as its argument.
 */
#include "src/app/scenes/FryScene.h"

#include "engine/action/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/director/Director.h"
#include "src/app/config/CookConfig.h"
#include "src/app/elements/RunningScene.h"

namespace {

constexpr float kMusicVolume = 0.75f;

engine::Size screenSize() { return engine::Director::instance().winSize(); }

}  // namespace

const std::vector<engine::Vec2> FryScene::kCabinetTips = {{80, 430},  {160, 430}, {90, 300},
                                                          {170, 300}, {90, 160},  {170, 160}};

// The arguments are ignored, so changeStage unregisters the same files on leaving, whatever entry
// opened the scene.
std::vector<std::string> FryScene::boneList(const nlohmann::json&) {
  return kitchen::boneFiles("cook_cc_fry/bone",
                            {"Game_cook_cc_hg", "Game_cook_cc_hlb", "Game_cook_cc_qz",
                             "Game_cook_cc_rou", "Game_cook_cc_xc", "Game_cook_cc_xhs"});
}

std::shared_ptr<FryScene> FryScene::create() {
  std::shared_ptr<FryScene> self(new FryScene());
  zq::initSceneName(*self, "FryScene");
  self->build();
  return self;
}

void FryScene::build() {
  const engine::Size screen = screenSize();
  const float cx = screen.width / 2, cy = screen.height / 2;
  engine::NodePtr desk = engine::Node::create();
  // With cascading on, a fade of the desk node fades both of its pictures too.
  desk->setCascadeOpacityEnabled(true);
  desk->addChild(zq::sprite("cook_cc_fry/3cook_cc_01.png", cx, cy));
  desk->addChild(zq::sprite("cook_cc_fry/3cook_cc_02.png", cx, cy));
  addChild(desk, 0, "desk");
  addHomeBtn();
  cabinet = cabinet::create();
  // The cabinet's origin starts 70 units left of the scene's left edge.
  cabinet->setPosition(-70, cy);
  addChild(cabinet, 0, "cabinet");
  foodanimal = foodanimal::create();
  foodanimal->setPosition(cx, cy);
  addChild(foodanimal, 0, "foodanimal");
}

void FryScene::onEnter() {
  KitchenScene::onEnter();
  zq::commonHostCall("showb", "");
  // The lock is taken here and given back once, in the 2 s step below. A second disableTouch on
  // this path would need its own enableTouch, because each call removes a single lock.
  disableTouch();
  zq::audio().setMusicVolume(kMusicVolume);
  CookConfig::playFixedMusic(CookConfig::kKitchenMusic);
  snack::stageDelay(this, 0.5f, [] { CookConfig::playFixedSound("music_en/cook_sy/sy_10.ogg"); });
  // The step captures a bare this, so it must not run after the scene is gone.
  snack::stageDelay(this, 2, [this] {
    showTips(kCabinetTips);
    enableTouch();
    CookConfig::playFixedSound("music_en/cook_sy/sy_11.ogg");
  });
}

void FryScene::foodSel(const std::string& name, engine::Vec2 pos) {
  // The name is kept because gotoNextScene reads it much later, when the pan is tapped.
  foodName = name;
  foodanimal->initFoodAnimal(name, pos);
  cabinet->hideCabinet();
  hideTips();
  CookConfig::playFixedSound("music_en/cook_yx/cc_5.ogg");
  snack::stageDelay(this, 1.5f, [] { CookConfig::playFixedSound("music_en/cook_sy/sy_12.ogg"); });
}

void FryScene::showTips(const std::vector<engine::Vec2>& points) {
  hand = kitchen::HandTip::show(*this, 0, "hand", kitchen::HandTip::Kind::Tap, points);
}

void FryScene::hideTips() { kitchen::HandTip::end(hand); }

void FryScene::pan() {
  const engine::Size screen = screenSize();
  // The pan starts centred 150 beyond the right edge and moves 300 to the left: on a screen 960
  // wide it goes from x 1110 to 810.
  panPicture = zq::sprite(kPanPicture, screen.width + 150, screen.height / 2);
  addChild(panPicture, 0, "pan");
  zq::scaleToBigSmall3(panPicture, 0.15f, 1, 1);
  panPicture->runAction(engine::MoveBy::create(0.5f, {-300, 0}));
  // The handler is stored on a picture the scene owns, so a strong pointer here would keep scene
  // and picture alive through each other.
  std::weak_ptr<FryScene> weak = weakSelf<FryScene>();
  kitchen::onTouchDown(panPicture, [weak](const engine::TouchEvent&) {
    auto self = weak.lock();
    // Further touches during the 1 s transition find the flag already down, so the stage change is
    // started once.
    if (!self || !self->sceneFlag) return;
    self->sceneFlag = false;
    self->gotoNextScene();
  });
}

void FryScene::playParticle() {
  const engine::Size screen = screenSize();
  particleAt({screen.width / 2, screen.height / 2}, 1.2f);
}

void FryScene::gotoNextScene() {
  // The food travels as a one-element array, for example ["carrot"], which is the form the second
  // scene's factory reads.
  changeStage("FryScene", SceneEntry{"FryScene2", nlohmann::json::array({foodName})});
}

void registerFryScene() {
  // What the stir-fry kitchen's first step shows: decoded ahead of its build.
  std::vector<std::string> pictures = {
      "cook_cc_fry/3cook_cc_01.png",
      "cook_cc_fry/3cook_cc_02.png",
      "cook_cc_fry/3cook_cc_03.png",
      "cook_cc_fry/3cook_cc_04.png",
      "cook_cc_fry/3cook_cc_05.png",
      "cook_cc_fry/3cook_cc_06.png",
      "cook_cc_fry/3cook_cc_07.png",
      "cook_cc_fry/3cook_cc_08.png",
      "cook_cc_fry/3cook_cc_09.png",
      "cook_cc_fry/3cook_cc_10.png",
      "cook_cc_fry/3cook_cc_11.png",
      "cook_cc_fry/3cook_cc_28.png",
      "cook_cc_fry/bone/Game_cook_cc_gz/carrot/cook_cc_gz_cai01.png",
      "cook_cc_fry/bone/Game_cook_cc_gz/meat/cook_cc_gz_cai01.png",
      "particles/wonderful01.png",
      "ui/cook_ui_06.png",
  };
  // changeStage finds this record by its name, so the name here and the one passed in
  // gotoNextScene must stay equal.
  registerScene(SceneClass{"FryScene",
                           [](const SceneEntry&) -> engine::ScenePtr { return FryScene::create(); },
                           [](const nlohmann::json& args) { return FryScene::boneList(args); },
                           nullptr,
                           true,
                           std::move(pictures),
                           {"FryScene2"}});
}
