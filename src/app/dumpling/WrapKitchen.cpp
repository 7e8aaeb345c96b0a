/*
 * Builds the table of the filling step and runs its drag and taps; buildWrap has to come first,
 * since the other methods use the pieces and the owner it sets. A filling drag dropped on the
 * sheets closes the bowl, raises skinNum and, 0.3 s later, lets sheet skinNum take taps. Three
 * taps play the folds; the fourth shows the finished dumpling and opens the bowl for the next. The
 * bowl's lock and the sheets' touch switches thus keep one dumpling in work at a time.
 */
#include "src/app/dumpling/WrapKitchen.h"

#include <string>

#include "engine/action/Actions.h"
#include "engine/director/Director.h"
#include "src/app/common/CommonSound.h"
#include "src/app/elements/RunningScene.h"

void WrapKitchen::playSound(const char* path) const {
  if (placement_.withSounds) zq::playSound(path);
}

void WrapKitchen::buildWrap(engine::Node& owner) {
  owner_ = &owner;
  const engine::Size screen = engine::Director::instance().winSize();
  const float H = screen.height, cx = screen.width / 2;
  // A picture placed by its own height h.
  auto byHeight = [&owner](const char* name, float x, auto y) {
    // The picture is created before it is placed because y needs its height: for the table, a
    // picture 300 high gets y = 150.
    zq::PictureNodePtr p = zq::sprite(name);
    p->setPosition(x, y(p->contentSize().height));
    owner.addChild(p);
    return p;
  };
  zq::PictureNodePtr far =
      byHeight("dumpling/4cook_jz_11.png", cx - 188, [H](float h) { return H - h / 2 + 6; });
  const float farY = far->position().y;
  const float cloudX[] = {cx - 300, cx - 50, cx - 400, cx + 200, cx + 600, cx + 800};
  const float cloudDy[] = {50, 20, -40, -40, 0, 30};
  for (int i = 0; i < 6; ++i) {
    zq::PictureNodePtr cloud = zq::sprite("dumpling/4cook_jz_12.png", cloudX[i], farY + cloudDy[i]);
    owner.addChild(cloud);
    zq::cloudFlyRepeat(cloud, 1, 30);
  }
  byHeight("dumpling/4cook_jz_13.png", cx - 188, [H](float h) { return H - 1.35f * h; });
  byHeight("dumpling/4cook_jz_14.png", cx, [H](float h) { return H - h / 2 + 6; });
  table = byHeight("dumpling/4cook_jz_15.png", cx, [](float h) { return h / 2; });
  table->setName("table");

  // The pieces on the table, in its own space.
  auto piece = [](const zq::PictureNodePtr& parent, const char* name, engine::Vec2 p, float scale,
                  int z, const char* nodeName) {
    zq::PictureNodePtr s = zq::sprite(name, p.x, p.y);
    s->setScale(scale);
    parent->addChild(s, z, nodeName);
    return s;
  };
  spoon = piece(table, "dumpling/4cook_jz_22.png", engine::Vec2{320, 200} + placement_.spoonShift,
                0.9f, 3, "spoon");
  spoon->setAnchorPoint({0.7f, 0.2f});
  spoon->setVisible(false);
  // A child of the spoon, so it moves, shows and hides with it; its position is in the spoon's
  // space and takes no shift.
  spoonXian = piece(spoon, "dumpling/4cook_jz_23.png", {155, 60}, 1.2f, 3, "spoonXian");
  jzXian = piece(table, "dumpling/4cook_jz_18.png", at(320, 250), 0.9f, 0, "jzXian");
  jzPiWan = piece(table, "dumpling/4cook_jz_19.png", at(750, 220), 0.9f, 0, "jzPiWan");
  jzWan = piece(table, "dumpling/4cook_jz_16.png", at(705, 395), 1, 0, "jzWan");
  jzPiXian = piece(table, "dumpling/4cook_jz_21.png", at(755, 239), 0.9f, 3, "jzPiXian");
  jzPiXian->setVisible(false);
  // Slots run from 1 to 5 and slot 0 stays null. The dumplings wait hidden at one point until
  // their sheet is folded.
  for (int k = 1; k <= MAX_DUMPLING_NUM; ++k) {
    dumpling[size_t(k)] = piece(table, "dumpling/4cook_jz_17.png", at(765, 240), 1, 2,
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
  handTip = HandTip::create({{at(320 + 20, 250 - 10), at(750 + 20, 220 - 10)}});
  table->addChild(handTip, 10, "handTip");

  // The handlers hold a bare kitchen pointer, which is valid only because the kitchen is part of
  // the owner; hence the check of the weak owner before each use.
  const engine::NodeWeak weak = owner.weakSelf();
  WrapKitchen* kitchen = this;
  zq::touchEvent2(jzXian, [weak, kitchen](const engine::TouchEvent& e) {
    return weak.lock() && kitchen->touchXian(e);
  });
  for (int k = 1; k <= MAX_DUMPLING_NUM; ++k) {
    zq::touchEvent1_1(jzSkin[size_t(k)], [weak, kitchen, k](const engine::TouchEvent&) {
      if (weak.lock()) kitchen->touchJzSkin(k);
    });
    // A sheet refuses taps until touchXian has filled it.
    jzSkin[size_t(k)]->setTouchEnabled(false);
  }
}

void WrapKitchen::showhandTip() {
  if (handTip) handTip->fingerMoved();
}

void WrapKitchen::particle(const engine::NodePtr& parent, float x, float y) {
  zq::particle("particles/wonderful01.plist", parent, x, y, 0.95f, placement_.withSounds);
}

bool WrapKitchen::touchXian(const engine::TouchEvent& e) {
  // The spoon is a child of the table, so the finger's world position is converted to the table's
  // space.
  const engine::Vec2 p = table->convertToNodeSpace({e.x, e.y});
  switch (e.phase) {
    case engine::TouchPhase::Began:
      if (!bowlOpen()) return false;
      if (handTip) {
        handTip->fingerDel();
        handTip = nullptr;
      }
      playSound("cook_yx/ss_1.ogg");
      spoon->setVisible(true);
      spoon->setPosition(p);
      return true;
    case engine::TouchPhase::Moved:
      spoon->setPosition(p);
      return true;
    default:
      // Sheet 1's box stands for all five, which share one picture and one position on the plate.
      // The test is in world space, so it takes the raw touch and not p.
      if (!jzSkin[1]->cascadeBoundingBoxWorld().containsPoint({e.x, e.y})) {
        spoon->setVisible(false);
        return true;
      }
      // Closed before the spoon moves, so that no second drag can raise skinNum during the 0.3 s
      // wait.
      setBowlOpen(false);
      const int k = ++skinNum;
      spoon->runAction(engine::MoveTo::create(0.3f, at(735, 270)));
      snack::stageDelay(owner_, 0.3f, [this, k] {
        spoon->setVisible(false);
        jzPiXian->setVisible(true);
        jzSkin[size_t(k)]->setTouchEnabled(true);
      });
      return true;
  }
}

void WrapKitchen::touchJzSkin(int k) {
  const zq::PictureNodePtr& sheet = jzSkin[size_t(k)];
  const int tap = ++num[size_t(k)];
  // Made transparent rather than hidden, because a hidden node takes no touches and the sheet
  // still has to receive the next folding taps.
  sheet->setOpacity(0);
  jzPiXian->setVisible(false);
  dumplingBone->setVisible(true);
  if (tap < 4) {
    static const char* const kFolds[] = {"cook_jz_bjz03", "cook_jz_bjz05", "cook_jz_bjz07"};
    // Taps 1, 2 and 3 play entries 0, 1 and 2; tap 4 never gets here.
    dumplingBone->play(kFolds[tap - 1]);
    playSound("cook_yx/ss_1.ogg");
    return;
  }
  sheet->setTouchEnabled(false);
  sheet->setVisible(false);
  // After the fifth sheet the bowl stays closed, which also keeps skinNum within the arrays.
  if (skinNum < MAX_DUMPLING_NUM) setBowlOpen(true);
  const zq::PictureNodePtr& folded = dumpling[size_t(k)];
  folded->setVisible(true);
  dumplingBone->setVisible(false);
  particle(folded, 50, 35);
  // The finished dumplings line up 80 apart: k = 1 goes to x = 545 and k = 5 to x = 865, before
  // the shift.
  folded->runAction(engine::Sequence::create(
      {engine::DelayTime::create(0.5f),
       engine::MoveTo::create(0.5f, at(545 + 80.0f * float(k - 1), 423))}));
  if (k == MAX_DUMPLING_NUM) lastDumpling();
}
