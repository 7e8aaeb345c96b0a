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

engine::Size screenSize() { return engine::Director::instance().winSize(); }

void playSound(const char* path) { CookConfig::playFixedSound(std::string("music_en/") + path); }

constexpr float A = ADD_BG_WIDTH;

}  // namespace

std::vector<std::string> DumplingScene2::boneList(const nlohmann::json&) {
  return {"dumpling/bone/Game_cook_jz_bjz/Game_cook_jz_bjz.ExportJson",
          "ui/Game_belmira_xzyx_sj/Game_belmira_xzyx_sj.ExportJson"};
}

std::shared_ptr<DumplingScene2> DumplingScene2::create() {
  std::shared_ptr<DumplingScene2> self(new DumplingScene2());
  zq::initSceneName(*self, "DumplingScene");
  self->build();
  return self;
}

void DumplingScene2::build() {
  const engine::Size screen = screenSize();
  const float H = screen.height, cx = screen.width / 2;
  // A picture placed by its own height h.
  auto byHeight = [this](const char* name, float x, auto y) {
    zq::PictureNodePtr p = zq::sprite(name);
    p->setPosition(x, y(p->contentSize().height));
    addChild(p);
    return p;
  };
  zq::PictureNodePtr far =
      byHeight("dumpling/4cook_jz_11.png", cx - 188, [H](float h) { return H - h / 2 + 6; });
  const float farY = far->position().y;
  const float cloudX[] = {cx - 300, cx - 50, cx - 400, cx + 200, cx + 600, cx + 800};
  const float cloudDy[] = {50, 20, -40, -40, 0, 30};
  for (int i = 0; i < 6; ++i) {
    zq::PictureNodePtr cloud = zq::sprite("dumpling/4cook_jz_12.png", cloudX[i], farY + cloudDy[i]);
    addChild(cloud);
    zq::cloudFlyRepeat(cloud, 1, 30);
  }
  byHeight("dumpling/4cook_jz_13.png", cx - 188, [H](float h) { return H - 1.35f * h; });
  byHeight("dumpling/4cook_jz_14.png", cx, [H](float h) { return H - h / 2 + 6; });
  table = byHeight("dumpling/4cook_jz_15.png", cx, [](float h) { return h / 2; });
  table->setName("table");

  // The pieces on the table, in its own space.
  auto piece = [](const zq::PictureNodePtr& parent, const char* name, engine::Vec2 at, float scale,
                  int z, const char* nodeName) {
    zq::PictureNodePtr p = zq::sprite(name, at.x, at.y);
    p->setScale(scale);
    parent->addChild(p, z, nodeName);
    return p;
  };
  spoon = piece(table, "dumpling/4cook_jz_22.png", {320 + A, 200}, 0.9f, 3, "spoon");
  spoon->setAnchorPoint({0.7f, 0.2f});
  spoon->setVisible(false);
  spoonXian = piece(spoon, "dumpling/4cook_jz_23.png", {155, 60}, 1.2f, 3, "spoonXian");
  jzXian = piece(table, "dumpling/4cook_jz_18.png", {320 + A, 250}, 0.9f, 0, "jzXian");
  jzPiWan = piece(table, "dumpling/4cook_jz_19.png", {750 + A, 220}, 0.9f, 0, "jzPiWan");
  jzWan = piece(table, "dumpling/4cook_jz_16.png", {705 + A, 395}, 1, 0, "jzWan");
  jzPiXian = piece(table, "dumpling/4cook_jz_21.png", {755 + A, 239}, 0.9f, 3, "jzPiXian");
  jzPiXian->setVisible(false);
  for (int k = 1; k <= MAX_DUMPLING_NUM; ++k) {
    dumpling[size_t(k)] = piece(table, "dumpling/4cook_jz_17.png", {765 + A, 240}, 1, 2,
                                ("dumpling" + std::to_string(k)).c_str());
    dumpling[size_t(k)]->setVisible(false);
  }
  for (int k = 1; k <= MAX_DUMPLING_NUM; ++k)
    jzSkin[size_t(k)] = piece(jzPiWan, "dumpling/4cook_jz_20.png", {235, 135}, 1, 0,
                              ("jzSkin" + std::to_string(k)).c_str());
  dumplingBone = zq::armature("Game_cook_jz_bjz");
  dumplingBone->setPosition(235, 138);
  jzPiWan->addChild(dumplingBone, 0, "dumplingBone");

  // The hint runs from the filling bowl to the plate, each + (20, -10), in the table's space.
  handTip = HandTip::create({{{320 + A + 20, 250 - 10}, {750 + A + 20, 220 - 10}}});
  table->addChild(handTip, 10, "handTip");

  std::weak_ptr<DumplingScene2> weak = weakSelf<DumplingScene2>();
  zq::touchEvent2(jzXian, [weak](const engine::TouchEvent& e) {
    auto self = weak.lock();
    return self && self->touchXian(e);
  });
  for (int k = 1; k <= MAX_DUMPLING_NUM; ++k) {
    zq::touchEvent1_1(jzSkin[size_t(k)], [weak, k](const engine::TouchEvent&) {
      if (auto self = weak.lock()) self->touchJzSkin(k);
    });
    jzSkin[size_t(k)]->setTouchEnabled(false);
  }

  back_btn = HomeBtn::create("SelScene");
  addChild(back_btn, 99, "back_btn");
}

void DumplingScene2::onEnter() {
  GameScene::onEnter();
  playSound("cook_sy/sy_28.ogg");
  snack::stageDelay(this, 1.5f, [this] { showhandTip(); });
}

void DumplingScene2::showhandTip() {
  if (handTip) handTip->fingerMoved();
}

void DumplingScene2::particle(const engine::NodePtr& parent, float x, float y) {
  zq::particle("particles/wonderful01.plist", parent, x, y, 0.95f);
}

bool DumplingScene2::touchXian(const engine::TouchEvent& e) {
  const engine::Vec2 at = table->convertToNodeSpace({e.x, e.y});
  switch (e.phase) {
    case engine::TouchPhase::Began:
      if (!jzXianTouchFlag) return false;
      if (handTip) {
        handTip->fingerDel();
        handTip = nullptr;
      }
      playSound("cook_yx/ss_1.ogg");
      spoon->setVisible(true);
      spoon->setPosition(at);
      return true;
    case engine::TouchPhase::Moved:
      spoon->setPosition(at);
      return true;
    default:
      if (!jzSkin[1]->cascadeBoundingBoxWorld().containsPoint({e.x, e.y})) {
        spoon->setVisible(false);
        return true;
      }
      jzXianTouchFlag = false;
      const int k = ++skinNum;
      spoon->runAction(engine::MoveTo::create(0.3f, {735 + A, 270}));
      snack::stageDelay(this, 0.3f, [this, k] {
        spoon->setVisible(false);
        jzPiXian->setVisible(true);
        jzSkin[size_t(k)]->setTouchEnabled(true);
      });
      return true;
  }
}

void DumplingScene2::touchJzSkin(int k) {
  const zq::PictureNodePtr& sheet = jzSkin[size_t(k)];
  const int tap = ++num[size_t(k)];
  sheet->setOpacity(0);
  jzPiXian->setVisible(false);
  dumplingBone->setVisible(true);
  if (tap < 4) {
    static const char* const kFolds[] = {"cook_jz_bjz03", "cook_jz_bjz05", "cook_jz_bjz07"};
    dumplingBone->play(kFolds[tap - 1]);
    playSound("cook_yx/ss_1.ogg");
    return;
  }
  sheet->setTouchEnabled(false);
  sheet->setVisible(false);
  if (skinNum < MAX_DUMPLING_NUM) jzXianTouchFlag = true;
  const zq::PictureNodePtr& folded = dumpling[size_t(k)];
  folded->setVisible(true);
  dumplingBone->setVisible(false);
  particle(folded, 50, 35);
  folded->runAction(engine::Sequence::create(
      {engine::DelayTime::create(0.5f),
       engine::MoveTo::create(0.5f, {545 + A + 80.0f * float(k - 1), 423})}));
  if (k < MAX_DUMPLING_NUM) return;
  playSound("cook_yx/ss_1.ogg");
  snack::stageDelay(this, 2, [this] { enterNextScene(); });
}

void DumplingScene2::enterNextScene() {
  if (const SceneClass* own = findSceneClass("DumplingScene2")) ResMgr->removeSceneRes(*own);
  ResMgr->addSceneRes(DumplingScene3::boneList(), {}, snack::whileOnStage(this, [] {
                        engine::replaceSceneWithTransition(DumplingScene3::create(), "SLIDEINR", 1);
                      }));
}

void registerDumplingScene2() {
  registerScene(SceneClass{
      "DumplingScene2",
      [](const SceneEntry&) -> engine::ScenePtr { return DumplingScene2::create(); },
      [](const nlohmann::json& args) { return DumplingScene2::boneList(args); }, nullptr});
}
