// The loading scene: background, dots that jump in turn, the loading armature, and the
// request for the list after the wait.
#include "src/app/scenes/LoadingScene.h"

#include "engine/action/Actions.h"
#include "engine/director/Director.h"
#include "src/app/common/Common.h"
#include "src/app/elements/CreateArmatureEx.h"
#include "src/app/elements/SceneMgr.h"

namespace {

const char* const kArmatureFile =
    "loading/Game_glimtrove_loading/Game_glimtrove_loading.ExportJson";
const char* const kArmatureName = "Game_glimtrove_loading";
const char* const kMovement = "glimtrove_loading01";

}  // namespace

std::vector<std::string> LoadingScene::boneList(const nlohmann::json&) { return {kArmatureFile}; }

LoadingScene::LoadingScene(std::vector<SceneEntry> requested) : args(std::move(requested)) {
  zq::initSceneName(*this, "LoadingScene");
  const engine::Size win = engine::Director::instance().winSize();
  const float cx = win.width / 2, cy = win.height / 2, h = win.height;

  bg = zq::getUnPackSprite("loading/loading_1.png", cx, cy);
  addChild(bg);
  star1 = zq::getUnPackSprite("loading/loading_2.png", cx, 0.12f * h);
  addChild(star1);
  // Dot i uses picture i + 1 and stands 20 further right than the one before: i = 1 is
  // loading_bg_2.png at cx + 170, i = 2 is loading_bg_3.png at cx + 190.
  for (int i = 1; i <= MAX_POINT; ++i) {
    auto dot = zq::getUnPackSprite("loading/loading_bg_" + std::to_string(i + 1) + ".png",
                                   cx + 150 + 20 * i, 0.1f * h);
    addChild(dot);
    // The order in this table is the order in which loadingText makes the dots jump.
    loadingTable.push_back(dot);
  }
  armature = zq::armature(kArmatureName);
  armature->setPosition(cx, cy - 20);
  armature->setScale(0.9f);
  addChild(armature, 3);
}

std::shared_ptr<LoadingScene> LoadingScene::create(const SceneEntry& entry) {
  std::vector<SceneEntry> requested;
  // The first argument is expected to be an array of scene records. Without arguments, or with
  // another type in first place, the list stays empty and enterNext passes on an empty list.
  if (!entry.args.empty() && entry.args[0].is_array()) {
    for (const nlohmann::json& record : entry.args[0])
      requested.push_back(sceneEntryFromJson(record));
  }
  return std::make_shared<LoadingScene>(std::move(requested));
}

// Builds one endless sequence on the scene that starts each dot's jump without waiting for it to
// end. The jumps last 0.3 s but start 0.06 s apart, so they overlap like a wave. With three dots
// the starts are at 0, 0.06 and 0.12 s, and the cycle takes 3 x 0.06 + 1.3 = 1.48 s.
void LoadingScene::loadingText() {
  std::vector<std::shared_ptr<engine::Action>> cycle;
  for (const engine::NodePtr& dot : loadingTable) {
    engine::NodeWeak weakDot = dot;
    cycle.push_back(engine::CallFunc::create([weakDot] {
      // The jump ends where it began, at the position read when it starts. The 1.3 s pause
      // outlasts the jump, so a dot is at rest again by then; a cycle shorter than 0.3 s would
      // read a height in mid-jump and let the dot drift.
      if (auto d = weakDot.lock()) d->runAction(engine::JumpTo::create(0.3f, d->position(), 28, 1));
    }));
    cycle.push_back(engine::DelayTime::create(0.06f));
  }
  cycle.push_back(engine::DelayTime::create(1.3f));
  runAction(engine::RepeatForever::create(engine::Sequence::create(cycle)));
}

void LoadingScene::onEnter() {
  GameScene::onEnter();
  armature->play(kMovement);
  loadingText();
  // The wait runs as an action of the scene itself, next to the endless dot cycle, and asks for
  // the requested scenes once.
  runAction(engine::Sequence::create({engine::DelayTime::create(START_LOAD_TIME),
                                      engine::CallFunc::create([this] { enterNext(); })}));
}

void LoadingScene::onExit() { GameScene::onExit(); }

void LoadingScene::enterNext() { ::SceneMgr->enterScenes(args); }

void registerLoadingScene() {
  // What the loading scene shows: decoded ahead of its build.
  std::vector<std::string> pictures = {
      "loading/loading_1.png",    "loading/loading_2.png",    "loading/loading_bg_2.png",
      "loading/loading_bg_3.png", "loading/loading_bg_4.png",
  };
  registerScene(SceneClass{
      "LoadingScene",
      [](const SceneEntry& entry) -> engine::ScenePtr { return LoadingScene::create(entry); },
      [](const nlohmann::json& a) { return LoadingScene::boneList(a); }, nullptr, false,
      std::move(pictures)});
}
