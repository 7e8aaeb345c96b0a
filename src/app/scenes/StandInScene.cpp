// Stand-in scenes, drawn with a colour layer and a text picture.
#include "src/app/scenes/StandInScene.h"

#include <functional>

#include "engine/director/Director.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Sprite.h"
#include "src/app/elements/TextTexture.h"
#include "src/app/tips/HomeBtn.h"

namespace {

// A calm colour that differs from scene to scene.
engine::Color4B backgroundFor(const std::string& name) {
  // Each channel takes another part of the hash, so it lands in 60..149 and never gets very dark
  // or very bright. A hash of 1000 gives red 60 + 10 = 70, green 60 + 3 = 63 and blue 60 + 0 = 60.
  // The same name keeps its colour within a run.
  const size_t h = std::hash<std::string>{}(name);
  return engine::Color4B{static_cast<uint8_t>(60 + h % 90),
                         static_cast<uint8_t>(60 + (h >> 8) % 90),
                         static_cast<uint8_t>(60 + (h >> 16) % 90), 255};
}

}  // namespace

std::string StandInScene::caption(const SceneEntry& entry) {
  return entry.name + "  " + entry.args.dump();
}

StandInScene::StandInScene(const SceneEntry& entry, const std::string& homeScene) {
  setName(entry.name);
  const engine::Size size = engine::Director::instance().winSize();
  addChild(engine::ColorLayer::create(backgroundFor(entry.name), size), 0, "background");
  // Without a text picture the scene still works: it shows the background and, when asked for, the
  // home button.
  if (engine::TexturePtr text = textTexture(caption(entry), 28)) {
    engine::SpritePtr label = engine::Sprite::create(text);
    label->setPosition(size.width / 2, size.height / 2);
    addChild(label, 1, "caption");
  }
  if (!homeScene.empty()) addChild(HomeBtn::create(homeScene), 2, "homeBtn");
}

std::shared_ptr<StandInScene> StandInScene::create(const SceneEntry& entry,
                                                   const std::string& homeScene) {
  return std::make_shared<StandInScene>(entry, homeScene);
}

void registerStandInScene(const std::string& name, const std::string& homeScene) {
  // The factory captures `homeScene` by value because it is called after this function has
  // returned, when a reference to the parameter would dangle.
  registerScene(SceneClass{name,
                           [homeScene](const SceneEntry& entry) -> engine::ScenePtr {
                             return StandInScene::create(entry, homeScene);
                           },
                           nullptr, nullptr});
}
