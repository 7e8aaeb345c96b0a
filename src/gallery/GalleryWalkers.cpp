// The page of the moving critters: the line walkers, the bird, the mouse, the lotus, the
// peek-a-boo animal, the referee and a group of ants. The page does what their owner must:
// it forwards its touches to the ant manager, calls the referee's lines in turn and tells
// the ant manager when it leaves.
#include <memory>

#include "src/app/utils/decor/Bird1.h"
#include "src/app/utils/decor/ChongZi1.h"
#include "src/app/utils/decor/DodgeAnimal.h"
#include "src/app/utils/decor/Fish1.h"
#include "src/app/utils/decor/Fish2.h"
#include "src/app/utils/decor/Hehua1.h"
#include "src/app/utils/decor/Mayi1Mgr.h"
#include "src/app/utils/decor/Mouse1.h"
#include "src/app/utils/decor/Referee.h"
#include "src/app/utils/decor/Yazi1.h"
#include "src/gallery/GalleryPage.h"

namespace {

// Seconds between two lines of the referee.
constexpr float kRefereeLineSeconds = 4;

DodgeRecord foxRecord() {
  return {"game_peek_fox", "left",    "fox_stand", "fox_move",  "fox_tan",
          "fox_hello",     "fox_duo", "fox_dian1", "fox_dian2", "fox_jump"};
}

// Calls the referee's lines one after another, logging each.
void cycleRefereeLines(GalleryPage& page, const std::shared_ptr<Referee>& referee) {
  // The call is an action of the page, so the page outlives it.
  GalleryPage* host = &page;
  page.every<Referee>(kRefereeLineSeconds, referee, [host](Referee& target, int count) {
    static const std::pair<const char*, void (Referee::*)()> kLines[] = {
        {"sayStart1", &Referee::sayStart1},   {"sayRightWin", &Referee::sayRightWin},
        {"sayLeftWin", &Referee::sayLeftWin}, {"daiji2", &Referee::daiji2},
        {"sayStart2", &Referee::sayStart2},   {"daiji1", &Referee::daiji1}};
    const auto& [label, call] = kLines[size_t(count - 1) % std::size(kLines)];
    host->logHook(std::string("Referee ") + label);
    (target.*call)();
  });
}

void build(GalleryPage& page) {
  // Top row: the bird, the lotus, the peek-a-boo animal, the referee.
  CritterRecord bird = galleryRecord(across(0.12f), 440, 0, 440, 0, false);
  bird.singName = "chang";
  bird.flipx = true;
  auto bird1 = Bird1::create(bird);
  page.addExhibit(bird1, "Bird1", captionUnder(bird1, {across(0.12f), 424}));
  // The lotus stands on its point with its leaf below it.
  auto lotus = Hehua1::create(galleryRecord(across(0.34f), 490, 0, 490, 0, false));
  page.addExhibit(lotus, "Hehua1", captionUnder(lotus, {across(0.34f), 410}));
  auto fox = DodgeAnimal::create(foxRecord(), 3);
  fox->setPosition(across(0.56f), 440);
  page.addExhibit(fox, "DodgeAnimal", {across(0.56f), 424});
  auto referee = Referee::create();
  referee->setPosition(across(0.8f), 440);
  page.addExhibit(referee, "Referee", {across(0.8f), 424});
  cycleRefereeLines(page, referee);

  // Middle row: the step walkers, each captioned in the middle of its walk, and the mouse.
  page.addExhibit(ChongZi1::create(galleryRecord(across(0.34f), 250, across(0.16f), 250, 30, true)),
                  "ChongZi1", {across(0.25f), 234});
  page.addExhibit(Yazi1::create(galleryRecord(across(0.46f), 250, across(0.62f), 250, 40, true)),
                  "Yazi1", {across(0.54f), 234});
  // The mouse's figure stands left of and below its point.
  auto mouse = Mouse1::create(galleryRecord(across(0.88f), 300, 0, 300, 0, false));
  page.addExhibit(mouse, "Mouse1", captionUnder(mouse, {across(0.88f) - 50, 234}));

  // Bottom row: the fish and the ants.
  page.addExhibit(Fish1::create(galleryRecord(across(0.06f), 60, across(0.24f), 60, 40, true)),
                  "Fish1", {across(0.15f), 44});
  CritterRecord jumper = galleryRecord(across(0.38f), 60, across(0.38f), 60, 1, false);
  jumper.moveType = Fish1::TYPE_JUMP_REPEAT;
  page.addExhibit(Fish1::create(jumper), "Fish1 jumping", {across(0.38f), 44});
  page.addExhibit(Fish2::create(galleryRecord(across(0.66f), 60, across(0.52f), 60, 40, true), 2),
                  "Fish2", {across(0.59f), 44});

  // The ants walk left to right along the bottom edge, their caption under their path.
  auto ants = std::make_shared<Mayi1Mgr>();
  MayiGroupRecord group{Mayi1Mgr::TYPE_THREE_SEQ, 3, {}};
  for (int i = 0; i < 3; ++i) {
    const float y = 100 + 20.0f * float(i);
    CritterRecord ant = galleryRecord(across(0.74f) + 20.0f * float(i), y,
                                      across(0.93f) + 20.0f * float(i) - 40, y, 20, true);
    ant.zorder = 1;
    group.mayiConfig.push_back(ant);
  }
  auto antLayer = engine::Node::create();
  page.addExhibit(antLayer, "Mayi1", {across(0.85f), 44});
  ants->genMayis(antLayer, group);
  page.forwardTouches([ants](const engine::TouchEvent& e) {
    ants->touchEvent(e);
    return true;
  });
  // Called from the page's own exit.
  GalleryPage* host = &page;
  page.onLeave([ants, host] {
    host->logHook("Mayi1Mgr onExit");
    ants->onExit();
  });
}

}  // namespace

GalleryPageClass galleryWalkersPage() {
  std::vector<std::string> files;
  for (const char* name : {"Game1_2_2_yz", "Game1_2_3_fish", "Game1_2_3_yu2", "game2_GC_bird",
                           "game1_3_3mouse", "Game1_2_2_hhqwmf", "game_peek_fox", "game_lumaq_CP"})
    files.push_back(std::string("critters/") + name + "/" + name + ".ExportJson");
  return {"GalleryWalkers", files, build};
}
