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
#include "src/config.h"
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

// The margin that keeps a roamer's whole figure on the screen: roamers pick their points in
// the screen's rectangle of their parent, so their parent is this much smaller than the
// screen and centred on it.
constexpr float kRoamMargin = 45;

engine::NodePtr roamingFrame(GalleryPage& page) {
  auto frame = engine::Node::create();
  const float scale = (CONFIG_SCREEN_HEIGHT - 2 * kRoamMargin) / CONFIG_SCREEN_HEIGHT;
  frame->setScale(scale);
  frame->setPosition(CONFIG_SCREEN_WIDTH * (1 - scale) / 2, kRoamMargin);
  page.addChild(frame, 1);
  return frame;
}

void addHive(GalleryPage& page) {
  auto layer = engine::Node::create();
  const float x = across(0.8f);
  page.addExhibit(layer, "Bee1Mgr", {x, 160});
  BeeHiveRecord hive{Bee1Mgr::TYPE_HIVE, {x, 260, 0}, {}};
  const float places[][2] = {{-70, 330}, {70, 330}, {-80, 220}, {80, 220}, {0, 350}};
  for (int i = 0; i < 5; ++i) {
    // They swarm away to the left of the hive, above the spider's corner.
    CritterRecord bee = galleryRecord(x + places[i][0], places[i][1],
                                      across(0.56f) - 40.0f * float(i), 380 - 25.0f * float(i));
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
  page.addExhibit(flier, "Fly", {across(0.2f), 450});
  flier->startFly({{across(0.1f), 470}, {across(0.3f), 470}, {across(0.2f), 520}}, 0);
  CritterRecord bee = galleryRecord(across(0.48f), 470);
  bee.flipX = true;
  bee.delayTime = 0.5f;
  auto hoverer = Bee2::create(bee);
  page.addExhibit(hoverer, "Bee2", captionUnder(hoverer, {across(0.48f), 424}));
  auto seagull = Haiou::create({0.87f, 0.8f, 1});
  page.addExhibit(seagull, "Haiou", captionUnder(seagull, {across(0.87f), 424}));

  // The roamers fly over the whole screen; their captions stand at the top.
  auto butterfly = Butterfly::create(kButterfly, std::string(kButterfly) + "_fly");
  page.addExhibit(butterfly, "Butterfly", {across(0.68f), 612});
  auto dragonfly = Dragonfly::create(kDragonfly, std::string(kDragonfly) + "_fly");
  page.addExhibit(dragonfly, "Dragonfly", {across(0.84f), 612});
  auto frame = roamingFrame(page);
  for (const auto& roamer : {engine::NodePtr(butterfly), engine::NodePtr(dragonfly)}) {
    roamer->removeFromParent();
    frame->addChild(roamer);
  }
  butterfly->start();
  dragonfly->start();

  // Bottom row: the ladybird (at its own place), the spider, the chick, the hive.
  auto ladybird = PiaoChong1::create();
  page.addExhibit(ladybird, "PiaoChong1", captionUnder(ladybird, {280, 60}));
  if (auto spider = Spider::create(kSpiderLoadId)) {
    page.addExhibit(spider, "Spider", {across(0.48f), 190});
    spider->setPosition(across(0.48f), 260);
    spider->startMove({across(0.38f), 240, across(0.2f), 60}, 40);
  }
  auto chick = Chick::create({1});
  chick->setPosition(across(0.48f), 80);
  page.addExhibit(chick, "Chick", {across(0.48f), 44});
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
