// Building and submitting the draw list of 10,000 sprites from 2 textures on the offscreen
// back-end with pixel fill off: time per frame and back-end draw calls per frame, against
// the number of texture runs in drawing order (the draw calls a perfect batcher makes).
//
// run_length is how many consecutive sprites share a texture: 5000 (2 runs), 100 (100 runs),
// 1 (every sprite switches: 10,000 runs). The table's _median rows are the figures to read.
// "quads" feeds the renderer directly; "scene" visits a scene of Sprite nodes (transforms,
// colours and the quad of each sprite computed every frame).
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/SdlBackend.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

constexpr int kSprites = 10000;
constexpr Size kDesign{1136, 640};

TexturePtr makeTexture(Color4B c, const char* key) {
  std::vector<uint8_t> px(64 * 64 * 4);
  for (size_t i = 0; i < px.size(); i += 4) {
    px[i] = c.r;
    px[i + 1] = c.g;
    px[i + 2] = c.b;
    px[i + 3] = c.a;
  }
  return Texture::fromPixels(64, 64, std::move(px), key);
}

// Which texture sprite i uses: switches every `runLength` sprites.
int textureOf(int i, int runLength) { return (i / runLength) % 2; }

int runsFor(int runLength) { return (kSprites + runLength - 1) / runLength; }

struct Fixture {
  OffscreenBackend backend{1136, 640};
  Renderer renderer{backend, kDesign};
  TexturePtr textures[2] = {makeTexture({255, 0, 0, 255}, "a"), makeTexture({0, 0, 255, 255}, "b")};
  Fixture() { backend.setPixelFill(false); }
};

void report(benchmark::State& state, const Renderer& r, int runLength) {
  state.counters["sprites"] = kSprites;
  state.counters["draw_calls"] = r.stats().drawCalls;
  state.counters["texture_runs"] = runsFor(runLength);
  state.counters["triangles"] = r.stats().triangles;
}

void BM_Quads(benchmark::State& state) {
  const int runLength = int(state.range(0));
  Fixture f;
  // Small rotated quads spread over the screen, precomputed like a particle system would.
  std::vector<Quad> quads(kSprites);
  for (int i = 0; i < kSprites; ++i) {
    const float x = float(i % 100) * 11.0f, y = float(i / 100) * 6.0f;
    const Affine m = Affine::translation(x, y) * Affine::rotation(float(i % 360));
    const Vec2 c[4] = {{-16, -16}, {16, -16}, {16, 16}, {-16, 16}};
    const Vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (int k = 0; k < 4; ++k) quads[i].v[k] = {m.apply(c[k]), {255, 255, 255, 200}, uv[k]};
  }
  for (auto _ : state) {
    f.renderer.beginFrame();
    for (int i = 0; i < kSprites; ++i)
      f.renderer.drawQuad(f.textures[textureOf(i, runLength)], quads[i]);
    f.renderer.endFrame();
  }
  report(state, f.renderer, runLength);
}

void BM_Scene(benchmark::State& state) {
  const int runLength = int(state.range(0));
  Fixture f;
  ScenePtr scene = Scene::create();
  for (int i = 0; i < kSprites; ++i) {
    SpritePtr s = Sprite::create(f.textures[textureOf(i, runLength)]);
    s->setPosition(float(i % 100) * 11.0f, float(i / 100) * 6.0f);
    s->setRotation(float(i % 360));
    s->setScale(0.5f);
    s->setOpacity(200);
    scene->addChild(s);
  }
  for (auto _ : state) {
    f.renderer.beginFrame();
    scene->visit(f.renderer, Affine::identity());
    f.renderer.endFrame();
  }
  report(state, f.renderer, runLength);
}

}  // namespace

BENCHMARK(BM_Quads)
    ->ArgName("run_length")
    ->Arg(kSprites / 2)
    ->Arg(100)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Scene)
    ->ArgName("run_length")
    ->Arg(kSprites / 2)
    ->Arg(100)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
