// The page of the roaming, hovering and hatching creatures: the perch-hopping flier, the
// butterfly, the dragonfly, the spider, the two hoverers, the seagull, the beehive and the
// hatching chick. The page does what their owner must: it registers the armature files the
// library leaves to its host, names the host-named armatures, starts the roamers once they
// have a parent, and keeps the hive's manager for as long as the hive is shown.
#include <memory>
#include <string>
#include <vector>

#include "src/app/config/decor/AnimalConfig.h"
#include "src/app/utils/decor/Animal_Chick.h"
#include "src/app/utils/decor/Animal_Fly.h"
#include "src/app/utils/decor/Animal_Spider.h"
#include "src/app/utils/decor/Bee1Mgr.h"
#include "src/app/utils/decor/Bee2.h"
#include "src/app/utils/decor/Butterfly.h"
#include "src/app/utils/decor/Dragonfly.h"
#include "src/app/utils/decor/Haiou.h"
#include "src/app/utils/decor/PiaoChong1.h"
#include "src/gallery/GalleryPage.h"

namespace {

// The armatures whose names the library leaves to its host: the gallery's own.
constexpr const char* kFlier = "gallery_flier";
constexpr const char* kButterfly = "gallery_butterfly";
constexpr const char* kDragonfly = "gallery_dragonfly";
// The spider's row of AnimalConfig.
constexpr int kSpiderLoadId = 1;

// Picture path of an owner-registered armature file.
std::string critterFile(const std::string& name) {
  return "critters/" + name + "/" + name + ".ExportJson";
}

FlyConfig flierConfig() {
  return {kFlier, Fly::DIR_RIGHT, std::string(kFlier) + "_stand", std::string(kFlier) + "_fly"};
}

void addHive(GalleryPage& page) {
  auto layer = engine::Node::create();
  page.addExhibit(layer, "Bee1Mgr", {860, 150});
  BeeHiveRecord hive{Bee1Mgr::TYPE_HIVE, {860, 260, 0}, {}};
  const float places[][2] = {{790, 330}, {930, 330}, {780, 220}, {940, 220}, {860, 350}};
  for (int i = 0; i < 5; ++i) {
    CritterRecord bee =
        galleryRecord(places[i][0], places[i][1], 1000 + 30.0f * float(i), 600 - 40.0f * float(i));
    // The last bee only spins once it has flown away.
    bee.moveType = i < 4 ? Bee1::SPINNING : 0;
    bee.preScale = 0.8f;
    bee.zorder = 1;
    hive.beesConfig.push_back(bee);
  }
  auto manager = Bee1Mgr::create();
  manager->genBees(layer, hive);
  // The layer keeps the manager for as long as the hive is shown.
  layer->userData() = manager;
}

void build(GalleryPage& page) {
  // Top row: the flier hopping between three perches, the hovering bee, the seagull.
  auto flier = Fly::create(flierConfig());
  page.addExhibit(flier, "Fly", {240, 424});
  flier->startFly({{120, 470}, {360, 470}, {240, 540}}, 0);
  CritterRecord bee = galleryRecord(560, 470);
  bee.flipX = true;
  bee.delayTime = 0.5f;
  page.addExhibit(Bee2::create(bee), "Bee2", {560, 424});
  page.addExhibit(Haiou::create({0.87f, 0.8f, 1}), "Haiou", {990, 424});

  // The roamers over the whole screen.
  auto butterfly = Butterfly::create(kButterfly, std::string(kButterfly) + "_fly");
  page.addExhibit(butterfly, "Butterfly", {80, 610});
  butterfly->start();
  auto dragonfly = Dragonfly::create(kDragonfly, std::string(kDragonfly) + "_fly");
  page.addExhibit(dragonfly, "Dragonfly", {200, 610});
  dragonfly->start();

  // Bottom row: the ladybird (at its own place), the spider, the chick, the hive.
  page.addExhibit(PiaoChong1::create(), "PiaoChong1", {280, 60});
  if (auto spider = Spider::create(kSpiderLoadId)) {
    page.addExhibit(spider, "Spider", {560, 320});
    spider->setPosition(560, 250);
    spider->startMove({440, 200, 240, 90}, 40);
  }
  auto chick = Chick::create({1});
  chick->setPosition(560, 80);
  page.addExhibit(chick, "Chick", {560, 44});
  addHive(page);
}

}  // namespace

GalleryPageClass galleryCreaturesPage() {
  std::vector<std::string> files{critterFile(kFlier), critterFile(PiaoChong1::kArmature),
                                 critterFile(Bee2::kArmature)};
  if (const SpiderConfig* spider = AnimalConfig::spiderRow(kSpiderLoadId))
    files.push_back(critterFile(spider->armaName));
  return {"GalleryCreatures", files, build};
}
