// The page of the scene widgets: both ribbon showers bursting every 3 s as the result
// layers have them, the three cloud modes, the windmill, the flower, the hanging star,
// the explosion, falling leaves, fireflies and the digit row. The page does what their
// owner must: it asks the showers for their bursts, restarts each leaf when it lands, and
// changes the digit row's number and gap in turn, logging each call.
#include <memory>
#include <string>

#include "src/app/common/Common.h"
#include "src/app/config/decor/WidgetConfig.h"
#include "src/app/utils/decor/FloatingCloud.h"
#include "src/app/utils/decor/NumberMgr.h"
#include "src/app/utils/decor/Widget_Boom.h"
#include "src/app/utils/decor/Widget_Firefly.h"
#include "src/app/utils/decor/Widget_Flower.h"
#include "src/app/utils/decor/Widget_HangStar.h"
#include "src/app/utils/decor/Widget_Leaf.h"
#include "src/app/utils/decor/Widget_Ribbon.h"
#include "src/app/utils/decor/Widget_Windmill.h"
#include "src/config.h"
#include "src/gallery/GalleryPage.h"

namespace {

// The showers' cadence and settings, as the result layers use them: they fall from the band
// above the top edge over the upper part of the page, under its captions.
constexpr float kBurstSeconds = 3;
constexpr float kBandHeight = 150;
constexpr float kDensity = 0.6f;
constexpr float kFallDistance = 400;
constexpr float kFallSpeed = 280;
// Seconds between two changes of the digit row.
constexpr float kDigitSeconds = 2;
constexpr int kLeaves = 4;
// The height of the captions of the sky's exhibits (the clouds and the showers), under the sky.
constexpr float kSkyCaptions = 425;

// A plain node of the screen's size at the page's origin, for widgets that add themselves.
engine::NodePtr screenLayer() {
  auto layer = engine::Node::create();
  layer->setContentSize({CONFIG_SCREEN_WIDTH, CONFIG_SCREEN_HEIGHT});
  return layer;
}

void addShowers(GalleryPage& page) {
  const engine::Rect band{0, CONFIG_SCREEN_HEIGHT, CONFIG_SCREEN_WIDTH, kBandHeight};
  GalleryPage* host = &page;
  for (int row = 1; row <= 2; ++row) {
    const std::string name = "Ribbon " + std::to_string(row);
    auto shower = Ribbon::create(row, band, kDensity, kFallDistance, kFallSpeed);
    page.addExhibit(shower, name, {row == 1 ? across(0.35f) : across(0.65f), kSkyCaptions});
    if (!shower) continue;
    shower->genRibbon_();
    page.every<Ribbon>(kBurstSeconds, shower, [host, name](Ribbon& target, int) {
      host->logHook(name + " genRibbon_");
      target.genRibbon_();
    });
  }
}

void addClouds(GalleryPage& page) {
  auto layer = screenLayer();
  page.addExhibit(layer, "FloatingCloud", {across(0.15f), kSkyCaptions});
  auto crossing = FloatingCloud::create("widget/yun_1.png");
  crossing->setName("FloatingCloud loopMoveInBg");
  crossing->setScale(0.6f);
  crossing->loopMoveInBg(layer, 0, 560, 70);
  auto screen = FloatingCloud::create("widget/yun_1.png");
  screen->setName("FloatingCloud loopMoveAction");
  screen->setScale(0.5f);
  layer->addChild(screen);
  screen->loopMoveAction({CONFIG_SCREEN_WIDTH + 100, 505}, -50, 1);
  auto perFrame = FloatingCloud::create("widget/yun_1.png");
  perFrame->setName("FloatingCloud loopMoveFrameEvent");
  perFrame->setScale(0.4f);
  layer->addChild(perFrame);
  perFrame->loopMoveFrameEvent({300, 465}, 40);
}

void addStanding(GalleryPage& page) {
  const WidgetConfig::WindmillRow& mill = WidgetConfig::getWidget_WindmillConfig().front();
  auto body = zq::getPackSprite(mill.body, across(0.1f), 300.0f);
  page.addChild(body, 0);
  auto windmill = Windmill::create(mill.head);
  windmill->setPosition(across(0.1f), 340);
  page.addExhibit(windmill, "Windmill", {across(0.1f), 230});

  auto flower = Flower::create("widget/hua_1.png", 1.2f, 15);
  flower->setPosition(across(0.3f), 260);
  page.addExhibit(flower, "Flower", {across(0.3f), 230});

  auto star = HangStar::create(1, {1.5f, 15, 2});
  if (star) star->setPosition(across(0.5f), 420);
  page.addExhibit(star, "HangStar", {across(0.5f), 230});
}

void addDigitRow(GalleryPage& page) {
  auto row = NumberMgr::create(0, 1);
  if (row) row->setPosition(across(0.04f), 90);
  page.addExhibit(row, "NumberMgr", {across(0.04f) + 150, 44});
  if (!row) return;
  GalleryPage* host = &page;
  page.every<NumberMgr>(kDigitSeconds, row, [host](NumberMgr& digits, int count) {
    const int64_t number = int64_t(count) * 105 % 10000;
    const float gap = float(count % 2) * 20;
    host->logHook("NumberMgr setNumber " + std::to_string(number));
    digits.setNumber(number);
    host->logHook("NumberMgr setHorizontalPadding " + std::to_string(int(gap)));
    digits.setHorizontalPadding(gap);
  });
}

void addBoom(GalleryPage& page) {
  auto boomLayer = engine::Node::create();
  boomLayer->setContentSize({160, 40});
  boomLayer->setPosition(across(0.44f) - 80, 112);
  page.addExhibit(boomLayer, "Boom", {across(0.44f), 44});
  Boom::create()->randomBoom(boomLayer, {std::nullopt, 0, 40, 1.5f});
}

void addLeavesAndFireflies(GalleryPage& page) {
  // The leaves fall in the right of the page, where no caption lies above the bottom row:
  // flipping over about its far-away pivot, a leaf may stand well above or beside the point
  // it falls through.
  auto leaves = screenLayer();
  page.addExhibit(leaves, "Leaf", {across(0.86f), 44});
  LeafFall fall{{4, 6}, {across(0.78f), 250, across(0.04f), 20}, {-25, 25}, {110, 130}, {}};
  // The page restarts each leaf when it lands.
  fall.complete = [](const std::shared_ptr<Leaf>& leaf) { leaf->reStartAction(); };
  for (int i = 0; i < kLeaves; ++i)
    if (auto leaf = Leaf::getManager().genLeaf({1, 2}, fall)) leaves->addChild(leaf);

  // The fireflies wander over the bottom row, right of the explosion.
  auto spawner = Firefly::getManager().genFireflys({0, 0, across(0.14f), 60}, {1, 2, 3}, 0.8f);
  spawner->setPosition(across(0.56f), 82);
  page.addExhibit(spawner, "Firefly", {across(0.63f), 44});
}

void build(GalleryPage& page) {
  addClouds(page);
  addStanding(page);
  addDigitRow(page);
  addBoom(page);
  addLeavesAndFireflies(page);
  addShowers(page);
}

}  // namespace

GalleryPageClass galleryWidgetsPage() { return {"GalleryWidgets", {}, build}; }
