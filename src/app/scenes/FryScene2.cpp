/*
 * Sets up the stove step around two objects, the pan and the bottle bar, and relays calls between
 * them and the scene. The food given at creation picks the pan's look and later the dish sent to
 * the street. plate and createVictory are the two endings; both go through finishButton, which
 * locks the scene and leaves one live button above the lock. Its touch-down silences the sound
 * and, after kExitDelay, enters the street.
 */
#include "src/app/scenes/FryScene2.h"

#include "engine/audio/Audio.h"
#include "engine/director/Director.h"
#include "src/app/config/CookConfig.h"
#include "src/app/elements/RunningScene.h"

namespace {

engine::Size screenSize() { return engine::Director::instance().winSize(); }

}  // namespace

std::vector<std::string> FryScene2::boneList(const nlohmann::json&) {
  return kitchen::boneFiles("cook_cc_fry/bone",
                            {"Game_cook_cc_dyp", "Game_cook_cc_gz", "Game_cook_cc_hjf",
                             "Game_cook_cc_yan", "Game_cook_cc_you", "Game_cook_cc_gz_kg"});
}

std::string FryScene2::dishId(const std::string& food) {
  // "carrot" stays "carrot", while "meat" or an empty name becomes "fry".
  return food == "carrot" || food == "eggplant" ? food : "fry";
}

std::shared_ptr<FryScene2> FryScene2::create(const std::string& food) {
  std::shared_ptr<FryScene2> self(new FryScene2());
  zq::initSceneName(*self, "FryScene");
  self->build(food);
  return self;
}

void FryScene2::build(const std::string& food) {
  const engine::Size screen = screenSize();
  const float cx = screen.width / 2, cy = screen.height / 2;
  // The food must be stored before an ending is shown, since finishButton works out the dish from
  // it.
  foodName = food;
  struct Row {
    const char* picture;
    engine::Vec2 pos;
    int z;
    const char* name;
  };
  // Depths run from the sky at -5 to the kitchen at -2, with the clouds between sky and city. All
  // are negative, so the pan, the bar and the touch lock at 0 lie in front.
  const Row rows[] = {
      {"cook_cc_fry/3cook_cc_20.png", {cx + 107, cy + 220}, -5, "sky"},
      {"cook_cc_fry/3cook_cc_19.png", {cx, cy + 200}, -4, "cloud1"},
      {"cook_cc_fry/3cook_cc_19.png", {cx + 400, cy + 300}, -4, "cloud2"},
      {"cook_cc_fry/3cook_cc_18.png", {cx + 107, cy + 168}, -3, "city"},
      {"cook_cc_fry/3cook_cc_17.png", {cx, cy}, -2, "kitchen"},
      {"cook_cc_fry/3cook_cc_21.png", {cx - 450, cy + 20}, -2, "salt"},
  };
  for (const Row& row : rows)
    addChild(zq::sprite(row.picture, row.pos.x, row.pos.y), row.z, row.name);
  // The clouds are looked up by the names in the table above, so a renamed row must be changed
  // here too.
  zq::cloudFlyRepeat(childByName("cloud1"), 1, 7);
  zq::cloudFlyRepeat(childByName("cloud2"), 1, 5);
  addHomeBtn();
  pan = pananimal::create(food);
  pan->setPosition(cx, cy - 40);
  addChild(pan, 0, "pan");
  bar = bottleanimal::create();
  bar->setPosition(cx + 260, cy - 275);
  addChild(bar, 0, "bar");
}

void FryScene2::onEnter() {
  KitchenScene::onEnter();
  disableTouch();
  snack::stageDelay(this, 0.5f, [] { CookConfig::playFixedSound("music_en/cook_sy/sy_13.ogg"); });
  snack::stageDelay(this, 1.5f, [this] { enableTouch(); });
}

void FryScene2::onExit() {
  // Sound is stopped before the street's music starts; the other way round the new music would be
  // cut off at once.
  zq::audio().stopAll();
  CookConfig::playFixedMusic(CookConfig::kTitleMusic);
  KitchenScene::onExit();
}

// The message is passed on to the pan, so a sender needs to reach the scene but not the pan.
void FryScene2::sendMessage(const std::string& msg) { pan->sendMessage(msg); }

void FryScene2::showTip() { bar->showTips(); }

void FryScene2::playParticle() {
  const engine::Size screen = screenSize();
  particleAt({screen.width / 2, screen.height / 2 + 50}, 1.5f);
}

zq::PictureNodePtr FryScene2::finishButton(const char* picture, engine::Vec2 place, float scale,
                                           std::function<void(const zq::PictureNodePtr&)> react,
                                           const std::string& hostCommand) {
  const engine::Size screen = screenSize();
  // place holds fractions of the screen: {0.9, 0.92} on 960 x 640 gives x 864 and y 588.8.
  zq::PictureNodePtr button = zq::sprite(picture, screen.width * place.x, screen.height * place.y);
  button->setScale(scale);
  addChild(button, kButtonZ, "plateButton");
  // The handler is stored on the button itself, so it holds the button weakly to avoid an
  // ownership cycle.
  std::weak_ptr<zq::PictureNode> weak = button;
  // The dish is copied into the handler, which therefore never has to reach back to the scene for
  // it.
  const std::string dish = dishId(foodName);
  kitchen::onTouchDown(button, [weak, react, dish, hostCommand](const engine::TouchEvent&) {
    zq::PictureNodePtr self = weak.lock();
    if (!self) return;
    // react runs before the delay is set on the same button, so a react that stops the button's
    // actions affects just those already running.
    react(self);
    // Switching touch off at the first touch-down keeps a second tap from starting another exit
    // during the 0.6 s wait.
    self->setTouchEnabled(false);
    zq::audio().stopAll();
    // node is a bare pointer, so the button has to stay alive until the delay has run.
    snack::stageDelay(self.get(), kExitDelay, [node = self.get(), dish, hostCommand] {
      snack::enterSceneFrom(node, "SelScene", nlohmann::json::array({dish}));
      if (!hostCommand.empty()) zq::commonHostCall(hostCommand, "");
    });
  });
  // The lock lies at depth 0 and the button at kButtonZ, 11, so the button still answers while the
  // pan and the bottles do not.
  disableTouch();
  return button;
}

void FryScene2::plate() {
  // The reaction to the tap is to end the pulse that btnShowAction starts below.
  plateButton = finishButton(
      kPlateButton, {0.9f, 0.92f}, 0.5f, [](const zq::PictureNodePtr& b) { b->stopAllActions(); },
      "");
  zq::btnShowAction(plateButton, 0.5f, 0.5f);
}

void FryScene2::createVictory() {
  zq::PictureNodePtr button = finishButton(
      kVictoryButton, {0.9f, 0.9f}, 0.2f,
      [](const zq::PictureNodePtr& b) { zq::touchShake2(b, 0.2f); }, "showf");
  // finishButton names its button "plateButton", so this ending renames it. The plateButton field
  // is not set on this path.
  button->setName("victoryButton");
}

void registerFryScene2() {
  // What the stir-fry kitchen's pan shows: decoded ahead of its build.
  std::vector<std::string> pictures = {
      "cook_cc_fry/3cook_cc_17.png",
      "cook_cc_fry/3cook_cc_18.png",
      "cook_cc_fry/3cook_cc_19.png",
      "cook_cc_fry/3cook_cc_20.png",
      "cook_cc_fry/3cook_cc_21.png",
      "cook_cc_fry/3cook_cc_26.png",
      "cook_cc_fry/4cook_jz_33.png",
      "cook_cc_fry/5cook_rbll_07.png",
      "cook_cc_fry/bone/Game_cook_cc_gz/sausage/cook_cc_gz_cai01.png",
      "particles/wonderful01.png",
      "ui/cook_ui_06.png",
  };
  registerScene(SceneClass{"FryScene2",
                           [](const SceneEntry& entry) -> engine::ScenePtr {
                             // The emptiness test comes before args[0], because reading the first
                             // element of an empty constant array is undefined. ["carrot"] gives
                             // "carrot"; [] or [3] gives "", which ends up as the dish "fry".
                             const nlohmann::json& args = entry.args;
                             const bool named =
                                 args.is_array() && !args.empty() && args[0].is_string();
                             return FryScene2::create(named ? args[0].get<std::string>() : "");
                           },
                           [](const nlohmann::json& args) { return FryScene2::boneList(args); },
                           nullptr, true, std::move(pictures)});
}
