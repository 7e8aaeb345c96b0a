/*
 * Builds a title screen in two stages. The constructor places all the nodes but keeps the sign at
 * scale 0 and the title text and start button invisible; onEnter then reveals them on a timeline
 * and starts the sound. A tap on the button runs onStartTapped once, which shakes the button and
 * enters "SelScene". The registration at the end gives the scene registry the factory, the
 * armature list and the pictures.
 */
#include "src/app/scenes/StartScene.h"

#include "engine/action/Actions.h"
#include "engine/action/Ease.h"
#include "engine/audio/Audio.h"
#include "engine/director/Director.h"
#include "src/app/config/CookConfig.h"
#include "src/app/elements/SceneMgr.h"

namespace {

const char* const kIntroEffect = "music_en/cook_sy/sy_1.ogg";

}  // namespace

std::vector<std::string> StartScene::boneList(const nlohmann::json&) {
  return {
      "cook_zjm/bone/Game_cook_zjm_wk/Game_cook_zjm_wk.ExportJson",
      "cook_zjm/bone/Game_cook_zjm_gz/Game_cook_zjm_gz.ExportJson",
      "cook_zjm/bone/Game_cook_zjm_mm/Game_cook_zjm_mm.ExportJson",
      "cook_zjm/bone/Game_cook_zjm_xst/Game_cook_zjm_xst.ExportJson",
  };
}

// The places are offsets from the given centre, so the group follows the screen size: with the
// centre at (568, 320) the first character stands at (448, 320) and the last at (938, 150). The
// constructor derives the depths from the order of the records, so reordering them changes who
// stands in front. Each name needs its armature file in boneList.
std::vector<StandTouchRecord> StartScene::characterRecords(float cx, float cy) {
  auto record = [](std::string name, float scale, std::string stand, std::string touch,
                   std::string sound, float x, float y, std::vector<std::string> bones) {
    StandTouchRecord r;
    r.name = std::move(name);
    r.scale = scale;
    r.stand = std::move(stand);
    r.touch = std::move(touch);
    r.sound = std::move(sound);
    r.posx = x;
    r.posy = y;
    r.touchNodeCf = std::move(bones);
    return r;
  };
  return {
      record("Game_cook_zjm_wk", 1, "cook_zjm_wk01", "cook_zjm_wk02", "cook_sy/sy_2.ogg", cx - 120,
             cy, {"cook_zjm_wk_head"}),
      record("Game_cook_zjm_mm", 0.9f, "cook_zjm_mm01", "cook_zjm_mm02", "common/button3.ogg",
             cx - 300, cy - 110, {"cook_zjm_mm_head"}),
      record("Game_cook_zjm_gz", 0.9f, "cook_zjm_gz01", "cook_zjm_gz02", "common/click1.ogg",
             cx + 100, cy - 130, {"cook_zjm_gz_gz02", "cook_zjm_gz_gz"}),
      record("Game_cook_zjm_xst", 0.9f, "cook_zjm_xst_01", "cook_zjm_xst_02", "common/click1.ogg",
             cx + 370, cy - 170, {"cook_zjm_xst_slt"}),
  };
}

std::shared_ptr<StartScene> StartScene::create(const SceneEntry&) {
  return std::make_shared<StartScene>();
}

StartScene::StartScene() {
  setName("StartScene");
  const engine::Size win = engine::Director::instance().winSize();
  const float cx = win.width / 2, cy = win.height / 2;

  bg = zq::sprite("cook_zjm/cook_zjm_01.png", cx, cy);
  addChild(bg, 0);
  // The button, the sign, the title text and the range hood live in the background's space.
  const float bx = bg->contentSize().width / 2;

  rangeHood = zq::sprite("cook_zjm/cook_zjm_03.png", 130, 570);
  bg->addChild(rangeHood);

  // The desk is a child of the scene, not of the background, because depths sort siblings: this
  // way it can lie between the characters.
  desk = zq::sprite("cook_zjm/cook_zjm_04.png", cx, cy - 205);
  addChild(desk, 2);

  btn = zq::sprite("cook_zjm/cook_zjm_07.png", bx + 240, 370);
  btn->setVisible(false);
  bg->addChild(btn);
  // The handler holds a plain `this`. The scene owns the button through `bg`, so a shared pointer
  // here would close an ownership cycle and keep both alive.
  zq::touchEvent1(btn, [this](const engine::TouchEvent&) { onStartTapped(); });

  cookSign = zq::sprite("cook_zjm/cook_zjm_05.png", bx + 240, 700);
  cookSign->setScale(0);
  bg->addChild(cookSign);

  cookText = zq::sprite("cook_zjm/cook_zjm_06.png", bx + 240, 538);
  cookText->setVisible(false);
  bg->addChild(cookText);

  // The first character stands behind the desk (z 1), the others in front of it.
  int z = 1;
  // The depths run 1, 2, 3, 4. The second character shares depth 2 with the desk and passes in
  // front of it because it is added later, so the desk has to be added before this loop.
  for (const StandTouchRecord& record : characterRecords(cx, cy)) {
    std::shared_ptr<BoneStandTouch> character = BoneStandTouch::create(record);
    addChild(character, z++);
    bgBone.push_back(character);
  }
}

void StartScene::onStartTapped() {
  // The mark is set before the shake starts, because the scene change waits in the shake's
  // callback and a second tap in the meantime would ask for it again. It is not reset here; a new
  // title scene starts with a fresh one.
  if (btnUsed_) return;
  btnUsed_ = true;
  zq::playBtnSound();
  zq::touchShake1(
      btn, [] { ::SceneMgr->enterScene("SelScene", nlohmann::json::array(), "FADEDOWN", 1); });
}

void StartScene::onEnter() {
  GameScene::onEnter();
  // The same x as in the constructor, so the sign falls straight down, from y 700 to 550.
  const float signX = bg->contentSize().width / 2 + 240;
  // Move and scale run together under one ease, which overshoots: the sign dips a little below 550
  // and grows a little past full size before it settles.
  cookSign->runAction(engine::EaseBackOut::create(engine::Spawn::create(
      {engine::MoveTo::create(0.5f, {signX, 550}), engine::ScaleTo::create(0.5f, 1)})));

  // The delays are actions of the scene: a scene change stops them.
  engine::NodeWeak text = cookText, button = btn;
  // The text pops as the sign's 0.5 s drop ends, and the button follows 0.4 s later. Weak handles
  // keep the waiting delays from owning the nodes.
  scheduleOnce([text] { zq::popout(text.lock(), 0.1f, 1.0f); }, 0.5f);
  scheduleOnce([button] { zq::popout(button.lock(), 0.1f, 1.0f); }, 0.9f);

  zq::audio().setMusicVolume(0.75f);
  zq::audio().setEffectsVolume(0.75f);
  CookConfig::playFixedMusic(CookConfig::kTitleMusic);
  scheduleOnce([] { CookConfig::playFixedSound(kIntroEffect); }, 1);

  zq::registerBackKey(self());
  zq::commonHostCall("hideb", "");
}

void StartScene::onExit() { GameScene::onExit(); }

void registerStartScene() {
  // What the title shows: decoded ahead of its build.
  std::vector<std::string> pictures = {
      "cook_zjm/cook_zjm_01.png", "cook_zjm/cook_zjm_03.png", "cook_zjm/cook_zjm_04.png",
      "cook_zjm/cook_zjm_05.png", "cook_zjm/cook_zjm_06.png", "cook_zjm/cook_zjm_07.png",
  };
  registerScene(SceneClass{
      "StartScene",
      [](const SceneEntry& entry) -> engine::ScenePtr { return StartScene::create(entry); },
      [](const nlohmann::json& args) { return StartScene::boneList(args); }, nullptr, true,
      std::move(pictures)});
}
