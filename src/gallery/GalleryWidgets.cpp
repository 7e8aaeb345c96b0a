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

// The showers' cadence and settings, as the result layers use them.
constexpr float kBurstSeconds = 3;
constexpr float kBandHeight = 150;
constexpr float kDensity = 0.6f;
constexpr float kFallDistance = 400;
constexpr float kFallSpeed = 280;
// Seconds between two changes of the digit row.
constexpr float kDigitSeconds = 2;
constexpr int kLeaves = 4;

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
    page.addExhibit(shower, name, {CONFIG_SCREEN_WIDTH / 2 - 120 + 240.0f * float(row - 1), 600});
    if (!shower) continue;
    shower->setLocalZOrder(10);
    shower->genRibbon_();
    page.every<Ribbon>(kBurstSeconds, shower, [host, name](Ribbon& target, int) {
      host->logHook(name + " genRibbon_");
      target.genRibbon_();
    });
  }
}

void addClouds(GalleryPage& page) {
  auto layer = screenLayer();
  page.addExhibit(layer, "FloatingCloud", {90, 470});
  auto across = FloatingCloud::create("widget/yun_1.png");
  across->setName("FloatingCloud loopMoveInBg");
  across->loopMoveInBg(layer, 0, 560, 70);
  auto screen = FloatingCloud::create("widget/yun_1.png");
  screen->setName("FloatingCloud loopMoveAction");
  screen->setScale(0.7f);
  layer->addChild(screen);
  screen->loopMoveAction({CONFIG_SCREEN_WIDTH + 100, 500}, -50, 1);
  auto perFrame = FloatingCloud::create("widget/yun_1.png");
  perFrame->setName("FloatingCloud loopMoveFrameEvent");
  perFrame->setScale(0.5f);
  layer->addChild(perFrame);
  perFrame->loopMoveFrameEvent({300, 450}, 40);
}

void addStanding(GalleryPage& page) {
  const WidgetConfig::WindmillRow& mill = WidgetConfig::getWidget_WindmillConfig().front();
  auto body = zq::getPackSprite(mill.body, 120.0f, 280.0f);
  page.addChild(body, 0);
  auto windmill = Windmill::create(mill.head);
  windmill->setPosition(120, 355);
  page.addExhibit(windmill, "Windmill", {120, 190});

  auto flower = Flower::create("widget/hua_1.png", 1.2f, 15);
  flower->setPosition(330, 210);
  page.addExhibit(flower, "Flower", {330, 190});

  auto star = HangStar::create(1, {1.5f, 15, 2});
  if (star) star->setPosition(520, 430);
  page.addExhibit(star, "HangStar", {520, 190});

  auto boomLayer = engine::Node::create();
  boomLayer->setContentSize({200, 150});
  boomLayer->setPosition(900, 230);
  page.addExhibit(boomLayer, "Boom", {1000, 190});
  Boom::create()->randomBoom(boomLayer, {std::nullopt, 0, 40, 1.5f});
}

void addDigitRow(GalleryPage& page) {
  auto row = NumberMgr::create(0, 1);
  if (row) row->setPosition(660, 240);
  page.addExhibit(row, "NumberMgr", {720, 190});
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

void addLeavesAndFireflies(GalleryPage& page) {
  auto leaves = screenLayer();
  page.addExhibit(leaves, "Leaf", {200, 20});
  LeafFall fall{{4, 6}, {40, 190, 320, 20}, {-60, 60}, {30, 60}, {}};
  // The page restarts each leaf when it lands.
  fall.complete = [](const std::shared_ptr<Leaf>& leaf) { leaf->reStartAction(); };
  for (int i = 0; i < kLeaves; ++i)
    if (auto leaf = Leaf::getManager().genLeaf({1, 2}, fall)) leaves->addChild(leaf);

  auto spawner = Firefly::getManager().genFireflys({0, 0, 360, 170}, {1, 2, 3}, 0.8f);
  spawner->setPosition(460, 30);
  page.addExhibit(spawner, "Firefly", {640, 20});
}

void build(GalleryPage& page) {
  addClouds(page);
  addStanding(page);
  addDigitRow(page);
  addLeavesAndFireflies(page);
  addShowers(page);
}

}  // namespace

GalleryPageClass galleryWidgetsPage() { return {"GalleryWidgets", {}, build}; }
