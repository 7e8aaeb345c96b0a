/*
 * Sets up a kitchen stage and acts as the go-between for its parts. build places the mat, the rice
 * and nori sources in their containers and the bowl of fillings; onEnter locks touch, starts the
 * sound and schedules the unlock and the first hint. After that the scene mostly reacts through
 * its overrides: it passes reported food on to the mat, raises the container of the selected
 * source and shows or ends the hints. nextScene hands over to "SushiScene2".
 */
#include "src/app/scenes/SushiScene.h"

#include "engine/audio/Audio.h"
#include "engine/director/Director.h"
#include "src/app/common/CommonSound.h"
#include "src/app/config/CookConfig.h"
#include "src/app/scenes/SushiScene2.h"

namespace {

constexpr float kMusicVolume = 0.75f;
// The filling hint's points: each filling's place in the bowl plus (100, 75).
constexpr engine::Vec2 kFillingTipOffset{100, 75};

engine::Size screenSize() { return engine::Director::instance().winSize(); }

}  // namespace

std::vector<std::string> SushiScene::boneList(const nlohmann::json&) {
  return kitchen::boneFiles("cook_rbll_sushi/Bone",
                            {"Game_cook_rbll_nmj", "Game_cook_rbll_q_nmj", "Game_cook_rbll_sst"});
}

std::shared_ptr<SushiScene> SushiScene::create() {
  // The constructor is private, so std::make_shared cannot be used. build runs after the
  // shared_ptr has taken ownership, as a constructor would have no owner to hand out yet.
  std::shared_ptr<SushiScene> self(new SushiScene());
  zq::initSceneName(*self, "SushiScene");
  self->build();
  return self;
}

void SushiScene::build() {
  const engine::Size screen = screenSize();
  const float cx = screen.width / 2, cy = screen.height / 2;
  addChild(zq::sprite("cook_rbll_sushi/5cook_rbll_01.png", cx, cy + 170), -1, "wall");
  addChild(zq::sprite("cook_rbll_sushi/5cook_rbll_001.png", cx, cy - 80), 0, "counter");
  addHomeBtn();
  zq::PictureNodePtr riceBox = zq::sprite("cook_rbll_sushi/5cook_rbll_07.png", cx + 300, cy - 50);
  zq::PictureNodePtr bucket = zq::sprite("cook_rbll_sushi/5cook_rbll_06.png", 90, 102);
  // The rice sits in the bucket and the bucket in the box, so changing the depth of the box alone
  // carries the rice with it.
  riceBox->addChild(bucket, 0, "bucket");
  addChild(riceBox, kContainerZ, "riceContainer");
  zq::PictureNodePtr noriBox = zq::sprite("cook_rbll_sushi/5cook_rbll_08.png", cx + 350, cy - 160);
  addChild(noriBox, kContainerZ, "noriContainer");
  mat = sushianimal::create();
  mat->setPosition(cx - 50, cy - 110);
  addChild(mat, 0, "mat");
  CreateArmatureExPtr bar = zq::armature("Game_cook_rbll_sst");
  bar->setPosition(cx + 210, cy + 80);
  bar->play("cook_rbll_sst01");
  // The bar shares depth -1 with the wall but is added later: it shows in front of the wall and
  // behind the counter at 0.
  addChild(bar, -1, "sushiBar");
  zq::PictureNodePtr bowl = zq::sprite("cook_rbll_sushi/5cook_rbll_20.png", 150, 300);
  for (const CookConfig::SushiFilling& row : CookConfig::sushifood) {
    sushifoodPtr item = sushifood::create(row.record);
    item->setPosition(row.place);
    bowl->addChild(item, kContainerZ, row.record.name);
    fillings.push_back(item);
  }
  // Depth 2 lies between a container at rest (1) and a raised one (5), so a dragged source passes
  // in front of the bowl. The fillings' own depths count inside the bowl only.
  addChild(bowl, 2, "bowl");
  rice = sushifood2::create({"rice", "cook_rbll_sushi/5cook_rbll_05.png"});
  rice->setPosition(120, 170);
  bucket->addChild(rice, 0, "rice");
  nori = sushifood2::create({"nori", "cook_rbll_sushi/5cook_rbll_09.png"});
  nori->setPosition(140, 70);
  noriBox->addChild(nori, 0, "nori");
  // The map is keyed by the address of the source, so it can be filled only once both sources
  // exist. The `rice` and `nori` members keep those addresses valid.
  containers = {{rice.get(), riceBox}, {nori.get(), noriBox}};
}

void SushiScene::onEnter() {
  KitchenScene::onEnter();
  zq::commonHostCall("showb", "");
  disableTouch();
  zq::audio().setMusicVolume(kMusicVolume);
  CookConfig::playFixedMusic(CookConfig::kKitchenMusic);
  scheduleOnce([] { CookConfig::playFixedSound("music_en/cook_sy/sy_16.ogg"); }, 0.5f);
  scheduleOnce([this] { enableTouch(); }, 1.5f);
  // A rice laid before its hint's time needs no hint (it would show until the street).
  scheduleOnce(
      [this] {
        // Touch opens at 1.5 s, which leaves the player half a second to lay the rice before this
        // test. A count of 1 means that the mat is still waiting for it.
        if (mat->num.num() == 1) showTip1();
      },
      2);
}

void SushiScene::foodSel(const std::string& foodName, engine::Vec2 pos) {
  mat->receiveMessage(foodName, pos);
}

std::optional<engine::Vec2> SushiScene::getfoodPoint() { return mat->getfoodPos(); }

// All containers go back to rest first, so at most one is raised at a time, even when the previous
// drag never reported its end. A source that is not in the map raises nothing.
void SushiScene::beSelect(const shushifood& source) {
  unSelect();
  auto it = containers.find(&source);
  if (it != containers.end()) it->second->setLocalZOrder(kDraggedZ);
}

void SushiScene::unSelect() {
  for (auto& [source, container] : containers) container->setLocalZOrder(kContainerZ);
}

void SushiScene::showTip1() {
  // The rice is nested two levels deep, so its point has to be converted to world space, while the
  // mat is a direct child of the scene and its position is used as it is. The last argument is a
  // distance, not a target: from (800, 300) to a mat at (500, 200) it is (-300, -100).
  const engine::Vec2 from = rice->convertToWorldSpace({0, -40});
  riceTip = kitchen::HandTip::show(*this, kTipZ, "riceTip", kitchen::HandTip::Kind::Drag, {from},
                                   {mat->position() - from});
}

void SushiScene::hideTip1() { kitchen::HandTip::end(riceTip); }

void SushiScene::showTip2() {
  std::vector<engine::Vec2> points;
  // The places are in the bowl's space and the hint is shown on the scene. A fixed offset bridges
  // the two, (40, 30) becoming (140, 105), so moving the bowl means adjusting the offset as well.
  for (const CookConfig::SushiFilling& row : CookConfig::sushifood)
    points.push_back(row.place + kFillingTipOffset);
  fillingTip =
      kitchen::HandTip::show(*this, kTipZ, "fillingTip", kitchen::HandTip::Kind::Tap, points);
}

void SushiScene::hideTip2() { kitchen::HandTip::end(fillingTip); }

// The filling is found by identity, not by name. The others are lowered first, so one filling at
// most stands out.
void SushiScene::insideFoodSelect(const sushifood& filling) {
  insideFoodUnselect();
  for (const sushifoodPtr& item : fillings)
    if (item.get() == &filling) item->setLocalZOrder(kDraggedZ);
}

void SushiScene::insideFoodUnselect() {
  for (const sushifoodPtr& item : fillings) item->setLocalZOrder(kContainerZ);
}

void SushiScene::playParticle() {
  // The point follows the mat's place in build, 10 units above its position; move the two
  // together.
  const engine::Size screen = screenSize();
  particleAt({screen.width / 2 - 50, screen.height / 2 - 100}, 1.2f);
}

// The entry needs the name under which registerSushiScene2 registers. The second scene's node
// name, "SushiScene", would lead back to this one.
void SushiScene::nextScene() { changeStage("SushiScene", SceneEntry{"SushiScene2"}); }

void registerSushiScene() {
  // What the sushi kitchen's mat shows: decoded ahead of its build.
  std::vector<std::string> pictures = {
      "cook_rbll_sushi/5cook_rbll_001.png", "cook_rbll_sushi/5cook_rbll_01.png",
      "cook_rbll_sushi/5cook_rbll_05.png",  "cook_rbll_sushi/5cook_rbll_06.png",
      "cook_rbll_sushi/5cook_rbll_07.png",  "cook_rbll_sushi/5cook_rbll_08.png",
      "cook_rbll_sushi/5cook_rbll_09.png",  "cook_rbll_sushi/5cook_rbll_15.png",
      "cook_rbll_sushi/5cook_rbll_16.png",  "cook_rbll_sushi/5cook_rbll_17.png",
      "cook_rbll_sushi/5cook_rbll_18.png",  "cook_rbll_sushi/5cook_rbll_19.png",
      "cook_rbll_sushi/5cook_rbll_20.png",  "cook_rbll_sushi/5cook_rbll_21.png",
      "cook_rbll_sushi/5cook_rbll_22.png",  "cook_rbll_sushi/5cook_rbll_23.png",
      "cook_rbll_sushi/5cook_rbll_24.png",  "cook_rbll_sushi/5cook_rbll_25.png",
      "particles/wonderful01.png",          "ui/cook_ui_06.png",
  };
  // The last list names the scene that nextScene leads to, so keep the two in step.
  registerScene(
      SceneClass{"SushiScene",
                 [](const SceneEntry&) -> engine::ScenePtr { return SushiScene::create(); },
                 [](const nlohmann::json& args) { return SushiScene::boneList(args); },
                 nullptr,
                 true,
                 std::move(pictures),
                 {"SushiScene2"}});
}
