/*
 * Builds the common frame of a gallery page (background, captions, exhibits and launchers) and
 * registers each page as a scene. Registration stores a factory that makes the page, hands it its
 * entry arguments and then runs its build function, which fills it through addExhibit, addLauncher
 * and forwardTouches. Fixed exhibits stay for the page's life, while launched ones replace each
 * other in a single slot. Handlers hold the page weakly, because the page owns the nodes that own
 * them.
 */
#include "src/gallery/GalleryPage.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Sprite.h"
#include "src/app/common/Common.h"
#include "src/app/elements/RunningScene.h"
#include "src/config.h"
#include "src/gallery/TextTexture.h"

namespace {

constexpr int kCaptionPoints = 16;
// From a figure's lowest point down to the middle of its caption.
constexpr float kCaptionGap = 18;

}  // namespace

GalleryPage::GalleryPage(const std::string& name) {
  zq::initSceneName(*this, name);
  const engine::Size size = engine::Director::instance().winSize();
  auto background = engine::ColorLayer::create(engine::Color4B{70, 110, 90, 255}, size);
  // Order -1 keeps it under exhibits (1) and captions (2); forwardTouches finds it again by this
  // name.
  addChild(background, -1, "background");
  addCaption(name, {size.width / 2, size.height - 14});
}

void GalleryPage::addExhibit(const engine::NodePtr& exhibit, const std::string& caption,
                             engine::Vec2 captionAt) {
  // A missing exhibit leaves a log line and no caption, so callers may pass a failed create()
  // straight in.
  if (!exhibit) {
    logHook("no exhibit for " + caption);
    return;
  }
  exhibit->setName(caption);
  addChild(exhibit, 1);
  exhibits_.push_back(exhibit);
  addCaption(caption, captionAt);
}

void GalleryPage::addCaption(const std::string& text, engine::Vec2 at) {
  engine::TexturePtr texture = textTexture(text, kCaptionPoints);
  if (!texture) return;
  engine::SpritePtr label = engine::Sprite::create(texture);
  label->setPosition(at.x, at.y);
  label->setName("caption " + text);
  addChild(label, 2);
}

void GalleryPage::logHook(const std::string& what) const {
  engine::logInfo(fullname + ": " + what);
}

void GalleryPage::forwardTouches(std::function<bool(const engine::TouchEvent&)> forwarder) {
  forwarders_.push_back(std::move(forwarder));
  engine::NodePtr background = childByName("background");
  // The handler is installed once; later forwarders only join the list, which it reads afresh at
  // each touch.
  if (!background || background->isTouchEnabled()) return;
  // The background takes the touches that no exhibit kept.
  std::weak_ptr<GalleryPage> weak = std::static_pointer_cast<GalleryPage>(shared_from_this());
  background->setTouchHandler([weak](const engine::TouchEvent& e) {
    auto page = weak.lock();
    if (!page) return false;
    bool claimed = false;
    // forward(e) stands first so that every forwarder sees the event; with the operands swapped,
    // the first claim would cut off the rest.
    for (const auto& forward : page->forwarders_) claimed = forward(e) || claimed;
    return claimed;
  });
  background->setTouchEnabled(true);
}

void GalleryPage::onLeave(std::function<void()> call) { leaveCalls_.push_back(std::move(call)); }

void GalleryPage::addLauncher(const std::string& caption, engine::Vec2 at,
                              std::function<void(GalleryPage&)> launch) {
  engine::TexturePtr texture = textTexture(caption, kCaptionPoints);
  if (!texture) return;
  engine::SpritePtr label = engine::Sprite::create(texture);
  label->setPosition(at.x, at.y);
  label->setName("launch " + caption);
  addChild(label, 2);
  std::weak_ptr<GalleryPage> weak = weakSelf<GalleryPage>();
  zq::touchEvent1(label, [weak, launch = std::move(launch)](const engine::TouchEvent&) {
    // Nothing once the page is being left: its armature files are unloaded at the request,
    // while the page still shows and takes taps until the next scene replaces it.
    auto page = weak.lock();
    if (page && snack::stageScene(page.get()) != nullptr) launch(*page);
  });
}

// The exhibit must not be null. The old one leaves before the new one is added, so at most one is
// on show.
void GalleryPage::showLaunched(const engine::NodePtr& exhibit, const std::string& name) {
  if (launched_) launched_->removeFromParent();
  resume();
  launched_ = exhibit;
  exhibit->setName(name);
  // An exhibit that sets its own order above the page's captions (the cross-promotion view)
  // keeps it, so that it shows over the launchers; the others lie under them.
  addChild(exhibit, std::max(1, exhibit->localZOrder()));
}

void GalleryPage::onExit() {
  // Runs while the page still has its children, before the base class's exit. A call must not add
  // another through onLeave, as that could invalidate this loop; clearing afterwards keeps a
  // second exit from repeating them.
  for (const auto& call : leaveCalls_) call();
  leaveCalls_.clear();
  GameScene::onExit();
}

// Sets flipX only; flipx is a separate field that a caller needing it must set itself.
CritterRecord galleryRecord(float x, float y, float destx, float desty, float speed, bool flipX) {
  CritterRecord r;
  r.moveType = 1;
  r.bornx = x;
  r.borny = y;
  r.preScale = 1;
  r.flipX = flipX;
  r.destx = destx;
  r.desty = desty;
  r.moveSpeed = speed;
  r.laughInterval = 1;
  return r;
}

// Rounds to whole units: at width 1136, a share of 0.3 gives 340.8, so 341. Call it when a page is
// built, not earlier, since the display replaces the width at start.
float across(float share) { return std::round(CONFIG_SCREEN_WIDTH * share); }

// Centres the caption on the figure's current bounds, so the exhibit must already have its place
// and scale; a lowest point at 60 puts the caption's middle at 42.
engine::Vec2 captionUnder(const engine::NodePtr& exhibit, engine::Vec2 otherwise) {
  if (!exhibit) return otherwise;
  const engine::Rect figure = exhibit->cascadeBoundingBoxWorld();
  return {figure.midX(), figure.minY() - kCaptionGap};
}

void registerGalleryPage(GalleryPageClass page) {
  const std::string name = page.name;
  const std::vector<std::string> files = page.boneFiles;
  auto build = page.build;
  auto make = page.make;
  // The lambdas copy what they need because `page` is gone when the scene is made. Building waits
  // until a shared pointer owns the page, since weakSelf and shared_from_this depend on that and
  // would fail in the constructor.
  registerScene(SceneClass{name,
                           [name, build, make](const SceneEntry& entry) -> engine::ScenePtr {
                             auto scene = make ? make(name) : std::make_shared<GalleryPage>(name);
                             scene->ALL_ARGS = entry;
                             if (build) build(*scene);
                             return scene;
                           },
                           [files](const nlohmann::json&) { return files; }, nullptr});
}

void registerGalleryScenes() {
  registerGalleryPage(galleryCrittersPage());
  registerGalleryPage(galleryWalkersPage());
  registerGalleryPage(galleryWidgetsPage());
  registerGalleryPage(galleryCreaturesPage());
  registerGalleryPage(galleryDialogsPage());
  registerGalleryPage(galleryResultsPage());
}
