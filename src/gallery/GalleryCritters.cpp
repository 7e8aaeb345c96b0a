// The page of the tap-react critters: every member, the three animals of AnimalFall and
// the crab widget, each captioned with its class name. The willow branch is mirrored, and
// the page forwards its own touches to it, as its owner must.
#include <memory>

#include "src/app/utils/decor/AnimalFall.h"
#include "src/app/utils/decor/Crab1.h"
#include "src/app/utils/decor/Dishu1.h"
#include "src/app/utils/decor/Homecar.h"
#include "src/app/utils/decor/House1.h"
#include "src/app/utils/decor/Jelly1.h"
#include "src/app/utils/decor/Liutiao1.h"
#include "src/app/utils/decor/Mgw.h"
#include "src/app/utils/decor/Qq.h"
#include "src/app/utils/decor/StarFish1.h"
#include "src/app/utils/decor/Sun.h"
#include "src/app/utils/decor/Widget_Crab.h"
#include "src/app/utils/decor/Woniu1.h"
#include "src/gallery/GalleryPage.h"

namespace {

// The feet of the exhibit in column c (0..4) of row r (0 at the top): five columns spread
// over the screen's width, whatever it is.
engine::Vec2 cell(int c, int r) {
  return {across((0.5f + float(c)) / 5), 440.0f - 190.0f * float(r)};
}
engine::Vec2 below(engine::Vec2 feet) { return {feet.x, feet.y - 16}; }

CritterRecord standing(engine::Vec2 at, bool mirrored = false) {
  CritterRecord r = galleryRecord(at.x, at.y, 0, 0, 0, mirrored);
  r.flipx = mirrored;
  return r;
}

// Places an exhibit that its owner positions.
void placed(GalleryPage& page, const engine::NodePtr& exhibit, const std::string& caption,
            engine::Vec2 at) {
  if (exhibit) exhibit->setPosition(at);
  page.addExhibit(exhibit, caption, below(at));
}

void build(GalleryPage& page) {
  page.addExhibit(Crab1::create(standing(cell(0, 0))), "Crab1", below(cell(0, 0)));
  page.addExhibit(Dishu1::create(standing(cell(1, 0), true)), "Dishu1", below(cell(1, 0)));
  page.addExhibit(Jelly1::create(standing(cell(2, 0))), "Jelly1", below(cell(2, 0)));
  auto branch = Liutiao1::create(standing(cell(3, 0), true));
  page.addExhibit(branch, "Liutiao1", below(cell(3, 0)));
  std::weak_ptr<Liutiao1> weakBranch = branch;
  page.forwardTouches([weakBranch](const engine::TouchEvent& e) {
    auto target = weakBranch.lock();
    return target ? target->touchEvent(e) : false;
  });
  // Qq hangs from the top edge at a point of its own, over the fifth column of the first row
  // (left empty for it); its caption goes under its figure.
  auto qq = Qq::create(QqRecord{0, 0});
  const engine::Vec2 qqCaption = captionUnder(qq, {across(0.85f), 500});
  page.addExhibit(qq, "Qq", qqCaption);

  page.addExhibit(StarFish1::create(standing(cell(0, 1))), "StarFish1", below(cell(0, 1)));
  page.addExhibit(Woniu1::create(standing(cell(1, 1))), "Woniu1", below(cell(1, 1)));
  for (int index = 1; index <= 3; ++index) {
    const engine::Vec2 at = cell(1 + index, 1);
    page.addExhibit(AnimalFall::create(standing(at), index), "AnimalFall " + std::to_string(index),
                    below(at));
  }
  placed(page, Homecar::create(), "Homecar", cell(0, 2));
  placed(page, House1::create(), "House1", cell(1, 2));
  placed(page, Mgw::create(), "Mgw", cell(2, 2));
  placed(page, Sun::create(), "Sun", cell(3, 2));
  placed(page, Crab::create(), "Crab", cell(4, 2));
}

}  // namespace

GalleryPageClass galleryCrittersPage() {
  std::vector<std::string> files;
  for (const char* name :
       {"Game1_2_3_px", "Game1_2_1_ds", "Game1_2_3_sm", "Game1_2_2_ltqt", "Game1_2_3_hx",
        "Game1_2_1_wn", "Wkm_xm", "Wkm_ls", "Wkm_tz", "game_vorlan_ZJM", "game_quib_ZJM_fz",
        "game_quib_GYmgw", "Game2_drevol_ZT4_qq", "game_quib_CJgy2_sun"})
    files.push_back(std::string("critters/") + name + "/" + name + ".ExportJson");
  return {"GalleryCritters", files, build};
}
