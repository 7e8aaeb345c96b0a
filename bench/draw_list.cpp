// Drawing 10,000 sprites from 2 textures: the engine's draw list (built, batched and
// submitted with SDL_RenderGeometry) against a plain SDL program that hands the same quads
// to SDL_RenderGeometry itself, one call per texture run (one call when a texture is
// shared by all), in the same process and alternating frame by frame.
//
// Both draw into a 4 x 4 picture with SDL's software renderer: SDL does its whole geometry
// work (vertex conversion, triangle setup, clipping) but fills almost no pixels, so the
// figures are the cost of the draw calls, not of rasterising.
//
// run_length is how many consecutive sprites share a texture: 5000 (2 runs), 100 (100 runs),
// 1 (every sprite switches: 10,000 runs). "quads" feeds the renderer precomputed quads;
// "scene" visits a scene of Sprite nodes (transforms, colours and the quad of each sprite
// computed every frame). The ratio is the engine's median over the plain program's.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/SdlBackend.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSprites = 10000;
constexpr int kFrames = 200;
constexpr int kTarget = 4;
constexpr Size kDesign{1136, 640};

std::vector<uint8_t> texels(Color4B c) {
  std::vector<uint8_t> px(64 * 64 * 4);
  for (size_t i = 0; i < px.size(); i += 4) {
    px[i] = c.r;
    px[i + 1] = c.g;
    px[i + 2] = c.b;
    px[i + 3] = c.a;
  }
  return px;
}

const Color4B kColours[2] = {{255, 0, 0, 255}, {0, 0, 255, 255}};

// Which texture sprite i uses: switches every `runLength` sprites.
int textureOf(int i, int runLength) { return (i / runLength) % 2; }

int runsFor(int runLength) { return (kSprites + runLength - 1) / runLength; }

// Small rotated quads spread over the screen, precomputed like a particle system would.
std::vector<Quad> makeQuads() {
  std::vector<Quad> quads(kSprites);
  for (int i = 0; i < kSprites; ++i) {
    const float x = float(i % 100) * 11.0f, y = float(i / 100) * 6.0f;
    const Affine m = Affine::translation(x, y) * Affine::rotation(float(i % 360));
    const Vec2 c[4] = {{-16, -16}, {16, -16}, {16, 16}, {-16, 16}};
    const Vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (int k = 0; k < 4; ++k) quads[i].v[k] = {m.apply(c[k]), {255, 255, 255, 200}, uv[k]};
  }
  return quads;
}

// The engine side: its renderer on the offscreen back-end.
struct Engine {
  OffscreenBackend backend{kTarget, kTarget};
  Renderer renderer{backend, kDesign};
  TexturePtr textures[2] = {Texture::fromPixels(64, 64, texels(kColours[0]), "a"),
                            Texture::fromPixels(64, 64, texels(kColours[1]), "b")};
};

// The plain program: its own software renderer, textures and vertex arrays, one
// SDL_RenderGeometry per texture run.
struct Plain {
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, kTarget, kTarget, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  SDL_Texture* textures[2] = {};
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
  // A texture run: its vertices and its indices (counted from the run's first vertex).
  struct Run {
    int texture, firstVertex, vertexCount;
  };
  std::vector<Run> runs;

  Plain(const std::vector<Quad>& quads, int runLength) {
    for (int t = 0; t < 2; ++t) {
      textures[t] =
          SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 64, 64);
      std::vector<uint8_t> px = texels(kColours[t]);
      SDL_UpdateTexture(textures[t], nullptr, px.data(), 64 * 4);
      SDL_SetTextureBlendMode(textures[t], SDL_BLENDMODE_BLEND);
    }
    // Design units to pixels of the target, y down, as any program would map them.
    const float sx = float(kTarget) / kDesign.width, sy = float(kTarget) / kDesign.height;
    for (int i = 0; i < kSprites; ++i) {
      const int base = int(vertices.size());
      for (const Vertex& v : quads[i].v)
        vertices.push_back({{v.pos.x * sx, (kDesign.height - v.pos.y) * sy},
                            {v.color.r, v.color.g, v.color.b, v.color.a},
                            {v.uv.x, v.uv.y}});
      const int t = textureOf(i, runLength);
      if (runs.empty() || runs.back().texture != t) runs.push_back({t, base, 0});
      for (int k : {0, 1, 2, 0, 2, 3}) indices.push_back(runs.back().vertexCount + k);
      runs.back().vertexCount += 4;
    }
  }
  ~Plain() {
    for (SDL_Texture* t : textures) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }

  void frame() {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    for (const Run& r : runs)
      SDL_RenderGeometry(renderer, textures[r.texture], vertices.data() + r.firstVertex,
                         r.vertexCount, indices.data() + r.firstVertex / 4 * 6,
                         r.vertexCount / 4 * 6);
    SDL_RenderFlush(renderer);
  }
};

double timeMs(const std::function<void()>& fn) {
  const auto t0 = Clock::now();
  fn();
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main() {
  const std::vector<Quad> quads = makeQuads();
  std::printf("draw_list: %d sprites, 2 textures, %d x %d software target, %d frames each,\n",
              kSprites, kTarget, kTarget, kFrames);
  std::printf("engine and plain SDL alternating; medians in ms\n\n");
  std::printf("%-7s %10s %12s %10s %10s %9s %12s %10s\n", "case", "run_length", "texture_runs",
              "draw_calls", "engine", "plain", "ratio", "triangles");
  for (int runLength : {kSprites / 2, 100, 1}) {
    Engine e;
    Plain plain(quads, runLength);
    ScenePtr scene = Scene::create();
    for (int i = 0; i < kSprites; ++i) {
      SpritePtr s = Sprite::create(e.textures[textureOf(i, runLength)]);
      s->setPosition(float(i % 100) * 11.0f, float(i / 100) * 6.0f);
      s->setRotation(float(i % 360));
      s->setScale(0.5f);
      s->setOpacity(200);
      scene->addChild(s);
    }
    auto drawQuads = [&] {
      e.renderer.beginFrame();
      for (int i = 0; i < kSprites; ++i)
        e.renderer.drawQuad(e.textures[textureOf(i, runLength)], quads[i]);
      e.renderer.endFrame();
    };
    auto drawScene = [&] {
      e.renderer.beginFrame();
      scene->visit(e.renderer, Affine::identity());
      e.renderer.endFrame();
    };
    std::vector<double> quadMs, sceneMs, plainMs;
    for (int f = 0; f < kFrames; ++f) {
      quadMs.push_back(timeMs(drawQuads));
      plainMs.push_back(timeMs([&] { plain.frame(); }));
      sceneMs.push_back(timeMs(drawScene));
    }
    const double p = median(plainMs);
    for (const auto& [name, ms] : {std::pair{"quads", &quadMs}, std::pair{"scene", &sceneMs}}) {
      if (name[0] == 'q')
        drawQuads();
      else
        drawScene();
      const RenderStats& stats = e.renderer.stats();
      std::printf("%-7s %10d %12d %10d %10.3f %9.3f %11.2fx %10d\n", name, runLength,
                  runsFor(runLength), stats.drawCalls, median(*ms), p, median(*ms) / p,
                  stats.triangles);
    }
  }
  return 0;
}
