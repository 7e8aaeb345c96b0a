/*
 * Stacks three phase nodes in one scene and shows one at a time, each step handing over to the
 * next. onEnter slides in the cup, waterTouch lets it be dragged, pourWater starts the pour, and
 * the end of the cup's movement calls showSpoon. From there the phase objects drive the scene
 * through showMaxFlour, showEatNoodle and backSelScene, which must come in that order. Delayed
 * steps that use the scene hold it weakly and check it first, so a step that fires after the scene
 * is gone does nothing.
 */
#include "src/app/scenes/NoodleScene.h"

#include "engine/action/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/director/Director.h"
#include "src/app/config/CookConfig.h"
#include "src/app/elements/CreateArmatureEx.h"
#include "src/app/elements/RunningScene.h"
#include "src/app/elements/SceneMgr.h"
#include "src/app/noodle/EatNoodle.h"
#include "src/app/noodle/MaxFlour.h"
#include "src/app/noodle/SpoonRocker.h"
#include "src/app/tips/HomeBtn.h"

namespace {

const float kBowlScale = 0.9f;
const float kWaterScale = 0.8f;
// Also the delay before the pour in pourWater: the movements must start just when the cup arrives,
// so both uses have to share one value.
const float kWaterSlideSeconds = 0.3f;
// Where the cup pours from, relative to the bowl.
const engine::Vec2 kPourOffset{170, 200};

engine::Size screenSize() { return engine::Director::instance().winSize(); }

}  // namespace

std::vector<std::string> NoodleScene::boneList(const nlohmann::json&) {
  std::vector<std::string> files;
  for (const char* folder :
       {"Game_cook_mt_wan", "Game_cook_mt_bz", "Game_cook_mt_jbj", "jiang/Game_cook_mt_hsj",
        "jiang/Game_cook_mt_cyj", "jiang/Game_cook_mt_mlj", "jiang/Game_cook_mt_zj",
        "jiangmian/Game_cook_mt_mljm"}) {
    const std::string path = folder;
    // The file carries the name of its last folder: "jiang/Game_cook_mt_hsj" gives
    // "noodle/bone/jiang/Game_cook_mt_hsj/Game_cook_mt_hsj.ExportJson". Without a slash
    // find_last_of returns npos, and npos + 1 wraps to 0, so the whole string is kept.
    const std::string name = path.substr(path.find_last_of('/') + 1);
    files.push_back("noodle/bone/" + path + "/" + name + ".ExportJson");
  }
  return files;
}

std::shared_ptr<NoodleScene> NoodleScene::create() {
  // The private constructor rules out make_shared. The scene must be held by a shared_ptr before
  // ctor() runs, because ctor() takes weak pointers to it for its handlers.
  std::shared_ptr<NoodleScene> scene(new NoodleScene());
  scene->setName("NoodleScene");
  scene->ctor();
  return scene;
}

engine::Vec2 NoodleScene::waterWaitPos() const {
  const engine::Size screen = screenSize();
  // On a 1136 x 640 screen this is (1016, 420).
  return {screen.width - waterWaitRight, screen.height / 2 + waterWaitUp};
}

// Builds all three phases at once and hides the later two. The children of flourNode share depth
// 0, so the order in which they are added decides what covers what: back of the bowl, flour bowl,
// spoon, front of the bowl, cup. Moving the spoon's addChild would take it out of the bowl.
void NoodleScene::ctor() {
  const engine::Size screen = screenSize();
  const float cx = screen.width / 2, cy = screen.height / 2;

  back_btn = HomeBtn::create("SelScene");
  addChild(back_btn, 99, "homeBtn");
  bg = zq::sprite("noodle/6cook_mt_01.png", cx, cy);
  addChild(bg, 0, "bg");

  flourNode = engine::Node::create();
  addChild(flourNode, 0, "flourNode");
  maxFlourNode = engine::Node::create();
  maxFlourNode->setVisible(false);
  addChild(maxFlourNode, 1, "maxFlourNode");
  eatNoodleNode = engine::Node::create();
  eatNoodleNode->setVisible(false);
  addChild(eatNoodleNode, 0, "eatNoodleNode");

  bowl = zq::sprite("noodle/cook_mt_wan_h01.png", cx - 4, cy - 95);
  bowl->setScale(kBowlScale);
  flourNode->addChild(bowl, 0, "bowl");

  flour = zq::sprite("noodle/6cook_mt_17.png", cx - 380, cy - 20);
  flour->setFlippedX(true);
  // Added to the scene and not to flourNode, so the flour is not hidden with the first phase.
  addChild(flour, 0, "flour");

  flourBowl = zq::armature("Game_cook_mt_wan");
  flourBowl->setPosition(cx - 10, cy - 120);
  flourBowl->setScale(kBowlScale);
  flourNode->addChild(flourBowl, 0, "flourBowl");
  flourTouchNode = flourBowl->addTouchNode();

  spoonRocker = Rocker::create();
  spoonRocker->setVisible(false);
  // Starts fully transparent so that the FadeIn in showSpoon has something to fade from.
  spoonRocker->setOpacity(0);
  flourNode->addChild(spoonRocker, 0, "spoonRocker");

  bowl2 = zq::sprite("noodle/cook_mt_wan_q01.png", cx - 4.5f, cy - 170);
  bowl2->setScale(kBowlScale);
  flourNode->addChild(bowl2, 0, "bowl2");

  water = zq::armature("Game_cook_mt_bz");
  // Starts 150 units past the right edge at the waiting height, so the slide in moveWater is
  // purely horizontal.
  water->setPosition(screen.width + 150, cy + waterWaitUp);
  water->setScale(kWaterScale);
  flourNode->addChild(water, 0, "water");
  waterTouchNode = water->addTouchNode();
  // The cup's nodes keep these handlers and the scene keeps the nodes; a strong pointer here would
  // form a cycle and the scene would never be freed.
  std::weak_ptr<NoodleScene> weak = weakSelf<NoodleScene>();
  waterTouchNode->setTouchHandler([weak](const engine::TouchEvent& e) {
    std::shared_ptr<NoodleScene> scene = weak.lock();
    return scene && scene->waterTouch(e);
  });

  maxFlour = MaxFlour::create();
  maxFlourNode->addChild(maxFlour, 0, "maxFlour");
  eatNoodle = EatNoodle::create();
  eatNoodleNode->addChild(eatNoodle, 0, "eatNoodle");

  // The cup belongs to this scene, so its callback cannot outlive the scene's handle.
  water->setMovementEventCallFunc(
      [weak](CreateArmatureEx&, engine::MovementEventType type, const std::string& movement) {
        std::shared_ptr<NoodleScene> scene = weak.lock();
        // Only the end of the pouring movement started by pourWater counts; other events and
        // movements of the cup are ignored.
        if (scene && type == engine::MovementEventType::Complete && movement == "cook_mt_bz02")
          scene->showSpoon();
      });
}

void NoodleScene::onEnter() {
  GameScene::onEnter();
  zq::commonHostCall("showb", "");
  std::weak_ptr<NoodleScene> weak = weakSelf<NoodleScene>();
  snack::stageDelay(flourNode.get(), 0.5f, [weak] {
    if (std::shared_ptr<NoodleScene> scene = weak.lock()) scene->moveWater();
  });
  zq::playMusic("cook_yx/bg_1.ogg");
}

void NoodleScene::onExit() {
  // The stops come before the new music: in the other order stopMusic would silence the title
  // music just started.
  zq::audio().stopAll();
  zq::audio().stopMusic();
  CookConfig::playFixedMusic(CookConfig::kTitleMusic);
  GameScene::onExit();
}

void NoodleScene::moveWater() {
  water->runAction(engine::MoveTo::create(kWaterSlideSeconds, waterWaitPos()));
  zq::playSound("cook_sy/sy_21.ogg");
}

bool NoodleScene::waterTouch(const engine::TouchEvent& e) {
  // Returning true on Began claims the touch, so that the moves and the release arrive here too.
  if (e.phase == engine::TouchPhase::Began) return true;
  if (e.phase == engine::TouchPhase::Moved) {
    // The finger's world point is used directly as a position inside flourNode, which holds only
    // while flourNode and the scene stay unmoved and unscaled.
    water->setPosition(e.x, e.y);
    return false;
  }
  // Every phase other than Began and Moved ends the drag here. The test uses the finger's point,
  // not the cup's outline; a miss puts the cup back at once, without a slide.
  if (flourTouchNode->cascadeBoundingBoxWorld().containsPoint({e.x, e.y})) {
    // Locked before the pour starts: another drag would pull the cup away from the bowl, and
    // another release could start a second pour.
    waterTouchNode->setTouchEnabled(false);
    pourWater();
  } else {
    water->setPosition(waterWaitPos());
  }
  return false;
}

// Runs on a timeline: the slide takes 0.3 s, then the cup and bowl movements start together, and
// the sound and sparkle follow 0.5 s later, 0.8 s after the release. With the bowl at (cx - 10, cy
// - 120), the cup stops at (cx + 160, cy + 80).
void NoodleScene::pourWater() {
  const engine::Vec2 bowlPos = flourBowl->position();
  water->runAction(engine::MoveTo::create(kWaterSlideSeconds, bowlPos + kPourOffset));
  std::weak_ptr<NoodleScene> weak = weakSelf<NoodleScene>();
  snack::stageDelay(water.get(), kWaterSlideSeconds, [weak] {
    std::shared_ptr<NoodleScene> scene = weak.lock();
    if (!scene) return;
    scene->water->play("cook_mt_bz02");
    scene->flourBowl->play("cook_mt_wan02");
    // The inner step captures the weak pointer again, not the locked scene, so the wait does not
    // keep a left kitchen alive.
    snack::stageDelay(scene->flourNode.get(), 0.5f, [weak] {
      std::shared_ptr<NoodleScene> scene = weak.lock();
      if (!scene) return;
      zq::playSound("cook_yx/jz_1.ogg");
      zq::particle("particles/correct01.plist", scene->flourBowl, 50, 50, 1);
    });
  });
}

void NoodleScene::showSpoon() {
  water->setVisible(false);
  spoonRocker->setVisible(true);
  spoonRocker->showSpoon();
  zq::playSound("cook_sy/sy_22.ogg");
  spoonRocker->runAction(engine::FadeIn::create(1));
}

std::shared_ptr<CreateArmatureEx> NoodleScene::getFlourBowl() { return flourBowl; }

// The delay runs on flourNode, which must therefore stay in the scene until the switch. The mixer
// starts to move only once its node is visible.
void NoodleScene::showMaxFlour() {
  std::weak_ptr<NoodleScene> weak = weakSelf<NoodleScene>();
  snack::stageDelay(flourNode.get(), 1, [weak] {
    std::shared_ptr<NoodleScene> scene = weak.lock();
    if (!scene) return;
    scene->flourNode->setVisible(false);
    scene->maxFlourNode->setVisible(true);
    scene->maxFlour->moveMixMachine();
  });
}

void NoodleScene::showEatNoodle() {
  std::weak_ptr<NoodleScene> weak = weakSelf<NoodleScene>();
  // The wait runs on the scene itself and not on a phase node. The sound follows one second after
  // the switch, so two seconds after the call.
  snack::stageDelay(this, 1, [weak] {
    std::shared_ptr<NoodleScene> scene = weak.lock();
    if (!scene) return;
    scene->eatNoodle->moveJiangLiao();
    scene->maxFlourNode->setVisible(false);
    scene->eatNoodleNode->setVisible(true);
    snack::stageDelay(scene.get(), 1, [] { zq::playSound("cook_sy/sy_25.ogg"); });
  });
}

void NoodleScene::backSelScene() {
  // A null result means there is no scene to leave from, so neither the host call nor the change
  // is made.
  if (!snack::stageScene(this)) return;
  zq::commonHostCall("showf", "");
  // "noodle" is the dish name; a street entered with a dish skips its fresh-visit voice and opens
  // at the customer's place.
  snack::enterSceneFrom(this, "SelScene", {"noodle"});
}

void registerNoodleScene() {
  // What the noodle kitchen shows: decoded ahead of its build.
  std::vector<std::string> pictures = {
      "noodle/6cook_mt_01.png",
      "noodle/6cook_mt_02.png",
      "noodle/6cook_mt_03.png",
      "noodle/6cook_mt_04.png",
      "noodle/6cook_mt_05.png",
      "noodle/6cook_mt_06.png",
      "noodle/6cook_mt_07.png",
      "noodle/6cook_mt_08.png",
      "noodle/6cook_mt_09.png",
      "noodle/6cook_mt_10.png",
      "noodle/6cook_mt_11.png",
      "noodle/6cook_mt_12.png",
      "noodle/6cook_mt_13.png",
      "noodle/6cook_mt_14.png",
      "noodle/6cook_mt_15.png",
      "noodle/6cook_mt_16.png",
      "noodle/6cook_mt_17.png",
      "noodle/bone/jiangmian/skin/cyj/cook_mt_mljm_dz.png",
      "noodle/bone/jiangmian/skin/cyj/cook_mt_mljm_jiang01.png",
      "noodle/bone/jiangmian/skin/cyj/cook_mt_mljm_jiang02.png",
      "noodle/bone/jiangmian/skin/cyj/cook_mt_mljm_mian01.png",
      "noodle/bone/jiangmian/skin/cyj/cook_mt_mljm_mian02.png",
      "noodle/bone/jiangmian/skin/hsj/cook_mt_mljm_dz.png",
      "noodle/bone/jiangmian/skin/hsj/cook_mt_mljm_jiang01.png",
      "noodle/bone/jiangmian/skin/hsj/cook_mt_mljm_jiang02.png",
      "noodle/bone/jiangmian/skin/hsj/cook_mt_mljm_mian01.png",
      "noodle/bone/jiangmian/skin/hsj/cook_mt_mljm_mian02.png",
      "noodle/cook_mt_jbj_mt1.png",
      "noodle/cook_mt_jbj_yg01.png",
      "noodle/cook_mt_wan_h01.png",
      "noodle/cook_mt_wan_q01.png",
      "noodle/cook_mt_wan_sz.png",
      "particles/correct01.png",
      "particles/correct03.png",
      "particles/wonderful02.png",
      "ui/cook_ui_06.png",
  };
  // The factory ignores its entry: the kitchen takes no arguments.
  registerScene(SceneClass{
      "NoodleScene", [](const SceneEntry&) -> engine::ScenePtr { return NoodleScene::create(); },
      [](const nlohmann::json& args) { return NoodleScene::boneList(args); }, nullptr, true,
      std::move(pictures)});
}
