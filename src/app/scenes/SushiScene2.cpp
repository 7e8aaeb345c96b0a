/*
 * Builds a cutting stage and links its two active parts, the cutter and the plate, which reach
 * each other through the scene. check passes a touch to the plate, whetherCanTouch asks the
 * cutter, and sushiFinish tells the host and returns to the street with the dish. build ends by
 * shifting the working nodes left when the plate would stick out of the screen.
 */
#include "src/app/scenes/SushiScene2.h"

#include "engine/audio/Audio.h"
#include "engine/director/Director.h"
#include "src/app/common/CommonSound.h"
#include "src/app/config/CookConfig.h"
#include "src/app/elements/RunningScene.h"

namespace {

engine::Size screenSize() { return engine::Director::instance().winSize(); }

}  // namespace

std::vector<std::string> SushiScene2::boneList(const nlohmann::json&) {
  return kitchen::boneFiles("cook_rbll_sushi/Bone", {"Game_cook_rbll_q_nmj"});
}

std::shared_ptr<SushiScene2> SushiScene2::create() {
  std::shared_ptr<SushiScene2> self(new SushiScene2());
  zq::initSceneName(*self, "SushiScene");
  self->build();
  return self;
}

void SushiScene2::build() {
  const engine::Size screen = screenSize();
  const float cx = screen.width / 2, cy = screen.height / 2;
  addChild(zq::sprite("cook_rbll_sushi/5cook_rbll_26.png", cx, cy), 0, "background");
  zq::PictureNodePtr shadow = zq::sprite("cook_rbll_sushi/5cook_rbll_28.png", cx - 10, cy - 10);
  addChild(shadow, 0, "boardShadow");
  zq::PictureNodePtr board = zq::sprite("cook_rbll_sushi/5cook_rbll_27.png", cx, cy);
  addChild(board, 0, "board");
  addHomeBtn();
  plate = platefood::create();
  plate->setPosition(cx + 400, cy);
  addChild(plate, 0, "plate");
  cutter = sushianimal2::create();
  cutter->setPosition(cx - 10, cy);
  addChild(cutter, 0, "cutter");
  // This has to come last, since it measures the plate where it was placed. The background and the
  // home button are left out and keep their places.
  fitScreen({shadow, board, plate, cutter});
}

void SushiScene2::fitScreen(const std::vector<engine::NodePtr>& moved) {
  // On a screen 1024 wide, a plate ending at 1060 is 36 over; the shift is 36 + 10 = 46 and the
  // edge comes to 1014. All the nodes move by the same amount, so the roll stays on the board and
  // the plate keeps its distance.
  const float over = plate->cascadeBoundingBoxWorld().maxX() - screenSize().width;
  // A plate that ends exactly at the screen edge counts as fitting: nothing moves and the margin
  // is not applied.
  if (over <= 0) return;
  fitShift = over + kFitMargin;
  for (const engine::NodePtr& node : moved)
    node->setPosition(node->position() - engine::Vec2{fitShift, 0});
}

void SushiScene2::onExit() {
  // Stopping comes first, or it would silence the music started on the next line too.
  zq::audio().stopAll();
  CookConfig::playFixedMusic(CookConfig::kTitleMusic);
  KitchenScene::onExit();
}

bool SushiScene2::check(const engine::TouchEvent& event) { return plate->check(event); }

bool SushiScene2::whetherCanTouch() { return cutter->whetherLastCanTouch(); }

void SushiScene2::sushiFinish() {
  zq::commonHostCall("showf", "");
  // The array becomes ["sushi"], and the street reads its first element as the finished dish.
  snack::enterSceneFrom(this, "SelScene", nlohmann::json::array({kDish}));
}

void SushiScene2::playParticle() {
  const engine::Size screen = screenSize();
  particleAt({screen.width / 2, screen.height / 2}, 1.5f);
}

void registerSushiScene2() {
  // What the sushi kitchen's cutting shows: decoded ahead of its build.
  std::vector<std::string> pictures = {
      "cook_rbll_sushi/5cook_rbll_26.png",
      "cook_rbll_sushi/5cook_rbll_27.png",
      "cook_rbll_sushi/5cook_rbll_28.png",
      "cook_rbll_sushi/5cook_rbll_29.png",
      "cook_rbll_sushi/5cook_rbll_30.png",
      "cook_rbll_sushi/5cook_rbll_31.png",
      "cook_rbll_sushi/5cook_rbll_32.png",
      "particles/wonderful01.png",
      "ui/cook_ui_06.png",
  };
  registerScene(SceneClass{
      "SushiScene2", [](const SceneEntry&) -> engine::ScenePtr { return SushiScene2::create(); },
      [](const nlohmann::json& args) { return SushiScene2::boneList(args); }, nullptr, true,
      std::move(pictures)});
}
