/*
 * Builds a demonstration scene that puts shapes, labels, touchable sprites, actions, clipping, a
 * progress bar, an armature and particles on screen together. The basic pictures are painted in
 * memory, so that part needs no resource files; the armature and the particles are added only if a
 * suitable file is found and loads. A tap on the background calls createTestScene again and moves
 * to the new scene through the next transition in the cycle. The cycle position, the random source
 * and the file search paths outlive a single scene, while the tap count belongs to one.
 */
#include "engine/app/TestScene.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "engine/action/Actions.h"
#include "engine/action/Ease.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/assets/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/director/Transitions.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/particle/ParticleSystem.h"
#include "engine/scene/AtlasLabel.h"
#include "engine/scene/ClipRect.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"

namespace engine {

namespace {

// The transitions the background tap cycles through.
constexpr std::array kTransitionCycle = {"FADEDOWN",  "SLIDEINR", "fadeBL",  "MOVEINB",  "FADE",
                                         "CROSSFADE", "FADETR",   "FADEUP",  "SLIDEINL", "SLIDEINT",
                                         "SLIDEINB",  "MOVEINL",  "MOVEINR", "MOVEINT"};

// A picture drawn pixel by pixel.
struct Canvas {
  int w, h;
  // RGBA bytes, row after row with row 0 at the top, starting out fully transparent.
  std::vector<uint8_t> px;
  Canvas(int width, int height) : w(width), h(height), px(size_t(width) * height * 4, 0) {}
  void set(int x, int y, Color4B c) {
    // Pixels outside the picture are dropped, so shapes may overlap its edge without corrupting
    // memory.
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    uint8_t* p = &px[(size_t(y) * w + x) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
  }
  void fillRect(int x0, int y0, int rw, int rh, Color4B c) {
    for (int y = y0; y < y0 + rh; ++y)
      for (int x = x0; x < x0 + rw; ++x) set(x, y, c);
  }
  // Gives the pixel buffer away, so this must be the last call on a canvas: nothing may be drawn
  // afterwards.
  TexturePtr texture(const char* key) { return Texture::fromPixels(w, h, std::move(px), key); }
};

// A white disc with a darker rim and a highlight, so tinting shows.
TexturePtr makeBallTexture() {
  const int n = 96;
  Canvas c(n, n);
  const float r = n / 2.0f - 1;
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      // Distances are taken from pixel centres, hence the 0.5, which keeps the disc symmetric
      // about (48, 48). With r = 47, pixels farther out are skipped and stay transparent.
      const float dx = x + 0.5f - n / 2.0f, dy = y + 0.5f - n / 2.0f;
      const float d = std::sqrt(dx * dx + dy * dy);
      if (d > r) continue;
      // Moves the highlight's centre about 16 pixels left and up. Its radius is about 12, so it
      // stays clear of the 5-pixel rim.
      const float hx = dx + r * 0.35f, hy = dy + r * 0.35f;
      const bool highlight = std::sqrt(hx * hx + hy * hy) < r * 0.25f;
      const uint8_t v = d > r - 5 ? 170 : (highlight ? 255 : 225);
      c.set(x, y, {v, v, v, 255});
    }
  }
  return c.texture("test ball");
}

// A striped bar for the progress timer.
TexturePtr makeBarTexture() {
  Canvas c(300, 36);
  for (int x = 0; x < c.w; ++x) {
    // Each stripe is 12 pixels wide: columns 0-11 take the first colour, 12-23 the second, and so
    // on.
    const bool stripe = (x / 12) % 2 == 0;
    for (int y = 0; y < c.h; ++y) {
      c.set(x, y, stripe ? Color4B{250, 190, 60, 255} : Color4B{240, 140, 40, 255});
    }
  }
  return c.texture("test bar");
}

// The digits 0-9 as seven-segment figures, one 20 x 32 cell each, left to right.
TexturePtr makeDigitAtlas() {
  // Cell width and height must match the values createTestScene passes to AtlasLabel::create, or
  // the label would cut the digits in the wrong places.
  const int cw = 20, ch = 32, t = 4;
  // Segments a..g as bits 0..6.
  constexpr std::array<int, 10> kSegments = {0x3f, 0x06, 0x5b, 0x4f, 0x66,
                                             0x6d, 0x7d, 0x07, 0x7f, 0x6f};
  Canvas c(cw * 10, ch);
  const Color4B ink{255, 255, 255, 255};
  for (int d = 0; d < 10; ++d) {
    // Leaves a 2-pixel margin on both sides of a cell so neighbouring digits do not touch. Digit
    // 3, for instance, starts at x0 = 62 and is 16 pixels wide.
    const int x0 = d * cw + 2, w = cw - 4, mid = ch / 2 - t / 2;
    const int s = kSegments[size_t(d)];
    if (s & 0x01) c.fillRect(x0, 1, w, t, ink);                        // a: top
    if (s & 0x02) c.fillRect(x0 + w - t, 1, t, ch / 2, ink);           // b: upper right
    if (s & 0x04) c.fillRect(x0 + w - t, ch / 2, t, ch / 2 - 1, ink);  // c: lower right
    if (s & 0x08) c.fillRect(x0, ch - 1 - t, w, t, ink);               // d: bottom
    if (s & 0x10) c.fillRect(x0, ch / 2, t, ch / 2 - 1, ink);          // e: lower left
    if (s & 0x20) c.fillRect(x0, 1, t, ch / 2, ink);                   // f: upper left
    if (s & 0x40) c.fillRect(x0, mid, w, t, ink);                      // g: middle
  }
  return c.texture("test digits");
}

// The first file (in path order) of the resource tree (the root's res/ folder, or the root
// itself when it has none) whose path relative to the tree satisfies `want`; "" when none
// does. The walk stops after a bounded number of entries so a wrong root cannot stall it.
template <typename Want>
std::string firstResFile(Want want) {
  namespace fs = std::filesystem;
  const fs::path root(FileUtils::instance().resourceRoot());
  std::error_code ec;
  const fs::path tree = fs::is_directory(root / "res", ec) ? root / "res" : root;
  if (!fs::is_directory(tree, ec)) return {};
  std::vector<std::string> found;
  int budget = 20000;
  // Only a failure to open the tree or to advance ends the walk early: increment() resets `ec`, so
  // an entry that cannot be examined is merely skipped.
  for (auto it = fs::recursive_directory_iterator(tree, ec); !ec && it != fs::end(it) && budget > 0;
       it.increment(ec), --budget) {
    if (!it->is_regular_file(ec)) continue;
    const std::string rel = fs::relative(it->path(), tree, ec).generic_string();
    if (want(rel)) found.push_back(rel);
  }
  if (found.empty()) return {};
  // Directory order is unspecified, so the smallest path is picked to get the same file on each
  // run. In a tree larger than the budget it is the smallest among the entries visited.
  return *std::min_element(found.begin(), found.end());
}

Color3B randomColor() {
  Random& r = globalRandom();
  // The lower bound of 60 keeps tints from going nearly black. A braced list is evaluated left to
  // right, so the same random state gives the same colour.
  return {uint8_t(r.range(60, 255)), uint8_t(r.range(60, 255)), uint8_t(r.range(60, 255))};
}

void addArmature(const ScenePtr& scene, Vec2 at) {
  const std::string file =
      firstResFile([](const std::string& p) { return p.ends_with(".ExportJson"); });
  if (file.empty()) return;
  // firstResFile returns a path relative to res/, so that folder has to be searchable before the
  // file is loaded.
  FileUtils::instance().addSearchPath("res/");
  auto& registry = ArmatureDataManager::instance();
  if (!registry.addArmatureFileInfo(file)) return;
  // The armature is looked up by the file's stem, so "hero.ExportJson" must define one called
  // "hero"; if creation fails, the scene goes without.
  const std::string name = std::filesystem::path(file).stem().string();
  ArmaturePtr armature = Armature::create(name);
  if (!armature) return;
  if (armature->animation().movementCount() > 0) armature->animation().playWithIndex(0);
  const Rect box = armature->displayBoundingBox();
  const float longest = std::max(box.size.width, box.size.height);
  // Shrinks large figures to at most 220 units on the longer side: 440 gives a scale of 0.5. Small
  // ones keep their size, and an empty box never reaches the division.
  if (longest > 220) armature->setScale(220 / longest);
  armature->setPosition(at);
  scene->addChild(armature, 2);
}

void addParticles(const ScenePtr& scene, Vec2 at) {
  const std::string file = firstResFile([](const std::string& p) {
    return p.ends_with(".plist") && p.find("particles/") != std::string::npos;
  });
  if (file.empty()) return;
  FileUtils::instance().addSearchPath("res/");
  auto emitter = ParticleSystem::create(file);
  if (!emitter) return;
  emitter->setPosition(at);
  // Bursts that end by themselves start over every few seconds.
  ParticleSystem* raw = emitter.get();
  emitter->schedule([raw](float) { raw->resetSystem(); }, 2.5f);
  scene->addChild(emitter, 5);
}

}  // namespace

ScenePtr createTestScene() {
  const Size s = Director::instance().winSize();
  ScenePtr scene = Scene::create();
  scene->setName("test");

  // The background takes the taps nothing else claims and changes scene with them.
  auto background = ColorLayer::create({54, 92, 120, 255}, s);
  background->setTouchHandler([](const TouchEvent& e) {
    // Static, so the position in the cycle carries over from scene to scene. After the 14th
    // transition the modulo returns to the first.
    static size_t next = 0;
    if (e.phase == engine::TouchPhase::Ended) {
      const char* name = kTransitionCycle[next++ % kTransitionCycle.size()];
      logInfo(std::string("test scene: changing scene with ") + name);
      replaceSceneWithTransition(createTestScene(), name, 1.0f);
    }
    // Claims the touch in every phase, although only its end changes the scene.
    return true;
  });
  background->setTouchEnabled(true);
  scene->addChild(background, -10);

  // Shapes.
  auto shapes = DrawNode::create();
  shapes->drawPolygon({{40, 40}, {200, 40}, {200, 120}, {40, 120}}, {90, 160, 90, 255}, 4,
                      {255, 255, 255, 255});
  shapes->drawPolygon({{260, 40}, {340, 150}, {180, 150}}, {200, 80, 120, 255}, 0, {});
  shapes->drawSegment({30, s.height - 30}, {s.width - 30, s.height - 30}, 6, {250, 230, 120, 255});
  shapes->drawRect({20, 20}, {s.width - 20, s.height - 20}, {255, 255, 255, 160}, 2);
  scene->addChild(shapes, 0);

  // Tap counter.
  auto counter = AtlasLabel::create("0", makeDigitAtlas(), 20, 32, '0');
  counter->setPosition(s.width / 2, s.height - 70);
  counter->setScale(1.5f);
  counter->setName("counter");
  scene->addChild(counter, 3);

  // Balls that pop and change colour when tapped.
  const TexturePtr ball = makeBallTexture();
  // One count shared by the three ball handlers; it lives as long as they do and starts at 0 in
  // each new scene. The label is held weakly so the handlers do not prolong its life.
  auto taps = std::make_shared<int>(0);
  const std::weak_ptr<AtlasLabel> counterRef = counter;
  for (int i = 0; i < 3; ++i) {
    SpritePtr sprite = Sprite::create(ball);
    sprite->setPosition(s.width / 2 - 160 + 160 * i, s.height / 2 + 60);
    sprite->setColor(randomColor());
    sprite->setName("ball" + std::to_string(i));
    Sprite* raw = sprite.get();
    sprite->setTouchHandler([raw, taps, counterRef](const TouchEvent& e) {
      if (e.phase != engine::TouchPhase::Began) return true;
      // Ends a pop still in progress and restores the scale, so quick taps neither pile up nor
      // leave the ball enlarged. Tag 7 marks only the pop, which lets the floating movement go on.
      raw->stopActionByTag(7);
      raw->setScale(1);
      auto pop = Sequence::create(
          {ScaleTo::create(0.08f, 1.3f), EaseOut::create(ScaleTo::create(0.2f, 1.0f), 2)});
      pop->setTag(7);
      raw->runAction(pop);
      raw->setColor(randomColor());
      if (auto label = counterRef.lock()) label->setString(std::to_string(++*taps));
      return true;
    });
    sprite->setTouchEnabled(true);
    // Equal and opposite moves bring each ball back to its starting height. One way takes 0.8, 1.0
    // or 1.2 seconds, so the three drift out of step.
    sprite->runAction(RepeatForever::create(Sequence::create(
        {MoveBy::create(0.8f + 0.2f * i, {0, 18}), MoveBy::create(0.8f + 0.2f * i, {0, -18})})));
    scene->addChild(sprite, 1);
  }

  // A window whose content slides past its edges.
  const Rect window(s.width - 320, 40, 280, 140);
  auto clip = ClipRect::create(window);
  // The border is a sibling of the clip node, not a child, so its outer half is not cut off.
  auto frame = DrawNode::create();
  frame->drawRect(window.origin, {window.maxX(), window.maxY()}, {255, 255, 255, 255}, 3);
  for (int i = 0; i < 3; ++i) {
    SpritePtr mover = Sprite::create(ball);
    mover->setColor({255, uint8_t(120 + 60 * i), 80});
    mover->setPosition(window.minX() - 60 + 90 * i, window.midY() + (i - 1) * 30);
    // The distance shrinks by 90 for each later start, so all three turn 60 units beyond the right
    // edge. With the window at x = 816, they start at 756, 846 and 936, travel 400, 310 and 220,
    // and meet at 1156.
    mover->runAction(RepeatForever::create(
        Sequence::create({MoveBy::create(1.5f, {window.size.width + 120 - 90 * i, 0}),
                          MoveBy::create(1.5f, {-(window.size.width + 120 - 90 * i), 0})})));
    clip->addChild(mover);
  }
  scene->addChild(clip, 1);
  scene->addChild(frame, 1);

  // A bar that fills and empties.
  auto bar = ProgressTimer::create(Sprite::create(makeBarTexture()));
  // The midpoint on the left edge and a change rate along x only make the bar grow from left to
  // right at full height.
  bar->setMidpoint({0, 0.5f});
  bar->setBarChangeRate({1, 0});
  bar->setPosition(s.width / 2, 110);
  ProgressTimer* barRaw = bar.get();
  bar->runAction(RepeatForever::create(Sequence::create(
      {ActionFloat::create(1.5f, 0, 100, [barRaw](float v) { barRaw->setPercentage(v); }),
       ActionFloat::create(1.5f, 100, 0, [barRaw](float v) { barRaw->setPercentage(v); })})));
  scene->addChild(bar, 1);

  // Both helpers return quietly when they find no usable file, so the scene is complete without
  // them.
  addArmature(scene, {170, s.height / 2 - 40});
  addParticles(scene, {s.width - 180, s.height - 150});

  scene->setKeyHandler([](const std::string& key, const std::string& type) {
    logInfo("test scene: key " + key + " " + type);
  });
  return scene;
}

}  // namespace engine
