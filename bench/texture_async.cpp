// How much of a frame an asynchronous texture load costs: a 2048 x 2048 PNG is decoded on a
// worker while a loop of simulated frames runs, each calling drainCompletions. Prints the
// synchronous decode time for comparison and the longest frame held by the load.
#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/FileUtils.h"
#include "engine/assets/TextureCache.h"
#include "engine/base/Random.h"
#include "engine/base/Tasks.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// Takes a copy because sorting reorders it. For seven runs this is the fourth smallest value; an
// even count gives the upper of the two middle ones, so 1, 2, 3, 4 gives 3.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

double maxOf(const std::vector<double>& v) {
  return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

// A picture with smooth shapes and some noise, so that it compresses like real art.
bool makePicture(const std::string& path, int side) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return false;
  // The generator starts from the same constant on every run, so the noise does not differ between
  // runs of the benchmark.
  engine::Random random(7);
  for (int y = 0; y < side; ++y) {
    // Rows are found by the surface's pitch, since SDL may make a row longer than side * 4 bytes.
    auto* row = static_cast<uint8_t*>(s->pixels) + size_t(s->pitch) * size_t(y);
    for (int x = 0; x < side; ++x) {
      int noise = random.range(0, 15);
      row[x * 4 + 0] = uint8_t((x / 8) ^ (y / 8));
      row[x * 4 + 1] = uint8_t(x * 255 / side + noise);
      row[x * 4 + 2] = uint8_t(y * 255 / side);
      // Opaque inside a centred circle, clear outside. For side 2048 the squared radius is
      // 838,860, a radius of about 916 pixels; the largest sum, at a corner, is 2,097,152 and fits
      // an int.
      row[x * 4 + 3] = uint8_t(((x - side / 2) * (x - side / 2) + (y - side / 2) * (y - side / 2)) <
                                       side * side / 5
                                   ? 255
                                   : 0);
    }
  }
  bool ok = IMG_SavePNG(s, path.c_str()) == 0;
  SDL_FreeSurface(s);
  return ok;
}

}  // namespace

int main() {
  constexpr int kSide = 2048;
  constexpr int kRuns = 7;
  // A frame's own work besides draining (the rest of a 60 Hz frame is idle here).
  constexpr auto kFrameGap = std::chrono::milliseconds(1);

  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("snack-bench-texture-" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::string file = (dir / "big.png").string();
  if (!makePicture(file, kSide)) {
    std::fprintf(stderr, "cannot write %s: %s\n", file.c_str(), IMG_GetError());
    return 1;
  }
  // Read now because the directory is gone by the time the results are printed.
  const uintmax_t fileBytes = fs::file_size(file);
  engine::FileUtils files;
  files.setResourceRoot(dir.string());
  // In deterministic mode a drain would wait for the load inside the frame, and the loop below
  // would measure the decode itself.
  engine::setDeterministicTasks(false);

  std::vector<double> syncMs, asyncMs, longestFrameMs, completionFrameMs, framesWhileLoading,
      idleFrameMs;
  for (int run = 0; run < kRuns; ++run) {
    {
      // This cache ends with the block and the asynchronous load gets a new one, so neither load
      // finds the picture already cached.
      engine::TextureCache cache(files);
      auto t0 = Clock::now();
      auto t = cache.addImage("big.png");
      syncMs.push_back(msSince(t0));
      if (t->width() != kSide) return 1;
    }
    engine::TextureCache cache(files);
    bool done = false;
    double completionFrame = 0, longest = 0;
    int frames = 0;
    auto start = Clock::now();
    // The callback holds references to locals of this run; the loop below does not end before it
    // has run. It runs inside drainCompletions on this thread, so a plain bool is enough.
    cache.addImageAsync("big.png", [&](engine::TexturePtr) { done = true; });
    while (!done) {
      auto f0 = Clock::now();
      engine::drainCompletions();
      // Taken before the sleep, so a frame's figure is the drain alone. The time from request to
      // completion does include the sleeps, and is therefore only as fine as the frame gap.
      double frame = msSince(f0);
      longest = std::max(longest, frame);
      // Only the drain that ran the callback leaves done set here, as the loop then ends.
      if (done) completionFrame = frame;
      ++frames;
      std::this_thread::sleep_for(kFrameGap);
    }
    asyncMs.push_back(msSince(start));
    longestFrameMs.push_back(longest);
    completionFrameMs.push_back(completionFrame);
    framesWhileLoading.push_back(frames);
    cache.removeAll();

    // The run's one load has completed, so this drain shows the cost of a frame with no work to
    // deliver.
    auto i0 = Clock::now();
    engine::drainCompletions();
    idleFrameMs.push_back(msSince(i0));
  }
  fs::remove_all(dir);

  std::printf("texture_async: %d x %d PNG (%ju bytes), %d runs, frames %lld ms apart\n", kSide,
              kSide, fileBytes, kRuns, static_cast<long long>(kFrameGap.count()));
  std::printf("%-44s %10s %10s\n", "measure", "median", "max");
  // The unit follows both figures. The frame count passes two spaces for it, which keeps the
  // columns aligned with the ms rows.
  auto row = [](const char* what, const std::vector<double>& v, const char* unit) {
    std::printf("%-44s %8.3f%s %8.3f%s\n", what, median(v), unit, maxOf(v), unit);
  };
  row("synchronous decode (addImage)", syncMs, "ms");
  row("async: request to completion", asyncMs, "ms");
  row("async: frames run while loading", framesWhileLoading, "  ");
  row("async: longest frame (drainCompletions)", longestFrameMs, "ms");
  row("async: frame that ran the completion", completionFrameMs, "ms");
  row("idle frame (drain with nothing pending)", idleFrameMs, "ms");
  return 0;
}
