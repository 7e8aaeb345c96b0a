// Armature costs: the per-frame update of a crowd of armatures (player alone, and the node
// with its display sprites), heap allocations per frame in steady playback, and the parse
// time of a large armature file.
#include "engine/armature/Armature.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "bench/AllocationCounter.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/armature/ArmatureData.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/assets/FileUtils.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "engine/render/Texture.h"

namespace {

using namespace engine;

// The crowd sizes fix the work in a frame: 12 armatures of 40 bones are 480 bones. Bones take
// their picture by b % kParts, so bones 0, 8, 16 and so on share part0.
constexpr int kArmatures = 12;
constexpr int kBones = 40;
constexpr int kParts = 8;

// A skeleton of `bones` bones (a tree three wide) and `movements` looping movements with
// five eased keys a bone.
std::string makeRig(const std::string& name, int bones, int movements) {
  // The name goes into the JSON unescaped, so it must hold no quotes or backslashes. It names both
  // the armature and its animation.
  std::string s = R"({"content_scale":1.0,"armature_data":[{"name":")" + name +
                  R"(","version":1.6,"bone_data":[)";
  for (int b = 0; b < bones; ++b) {
    // Bone b hangs from bone (b - 1) / 3: bones 1 to 3 from bone0, bones 4 to 6 from bone1. Bone 0
    // has an empty parent, and a parent is listed before its children.
    std::string parent = b == 0 ? "" : "bone" + std::to_string((b - 1) / 3);
    s +=
        std::string(b ? "," : "") + R"({"name":"bone)" + std::to_string(b) + R"(","parent":")" +
        parent + R"(","x":)" + std::to_string(3 + b % 5) + R"(,"y":)" + std::to_string(10 + b % 7) +
        R"(,"z":)" + std::to_string(b) +
        R"(,"cX":1.0,"cY":1.0,"kX":0.05,"kY":-0.05,"display_data":[{"name":"part)" +
        std::to_string(b % kParts) +
        R"(.png","displayType":0,"skin_data":[{"x":1.0,"y":2.0,"cX":1.0,"cY":1.0,"kX":0.0,"kY":0.0}]}]})";
  }
  s += R"(]}],"animation_data":[{"name":")" + name + R"(","mov_data":[)";
  for (int m = 0; m < movements; ++m) {
    s += std::string(m ? "," : "") + R"({"name":"move)" + std::to_string(m) +
         R"(","dr":60,"lp":true,"to":0,"drTW":0,"twE":0,"sc":1.0,"mov_bone_data":[)";
    for (int b = 0; b < bones; ++b) {
      s += std::string(b ? "," : "") + R"({"name":"bone)" + std::to_string(b) +
           R"(","dl":0.0,"frame_data":[)";
      // Five keys at uneven ends: three gaps of 15 frames and a last one of 14, so the final key
      // sits on frame 59 of a movement whose dr is 60.
      const int fis[] = {0, 15, 30, 45, 59};
      for (int k = 0; k < 5; ++k) {
        // The offset varies by key, bone and movement and stays within 0 to 0.30. For k = 2, b =
        // 3, m = 1 it is 18 % 11 = 7, so v = 0.21, which gives x 2.1, y -1.05, cX 1.21 and cY
        // 0.79.
        float v = float((k * 7 + b + m) % 11) * 0.03f;
        s += std::string(k ? "," : "") + R"({"fi":)" + std::to_string(fis[k]) + R"(,"dI":0,"x":)" +
             std::to_string(v * 10) + R"(,"y":)" + std::to_string(-v * 5) + R"(,"z":0,"cX":)" +
             std::to_string(1 + v) + R"(,"cY":)" + std::to_string(1 - v) + R"(,"kX":)" +
             std::to_string(v) + R"(,"kY":)" + std::to_string(-v) + R"(,"twE":)" +
             std::to_string((k + b) % 4) +
             R"(,"tweenFrame":true,"bd_src":1,"bd_dst":771,"color":{"a":255,"r":255,"g":)" +
             std::to_string(200 + k * 10) + R"(,"b":255}})";
      }
      s += "]}";
    }
    s += "]}";
  }
  s += R"(]}],"texture_data":[)";
  for (int p = 0; p < kParts; ++p)
    s += std::string(p ? "," : "") + R"({"name":"part)" + std::to_string(p) +
         R"(","width":32,"height":32,"pX":0.5,"pY":0.2})";
  s += R"(],"config_file_path":[],"config_png_path":[]})";
  return s;
}

// Lays the parts side by side in 32-pixel cells, so part3 starts at x = 96. The keys carry the
// .png ending because the bones' display names do, and the cells must stay inside the kParts * 32
// wide texture that NodeCrowd makes.
std::string sheetPlist() {
  std::string s = "<plist version=\"1.0\"><dict><key>frames</key><dict>";
  for (int p = 0; p < kParts; ++p)
    s += "<key>part" + std::to_string(p) + ".png</key><dict><key>frame</key><string>{{" +
         std::to_string(p * 32) +
         ",0},{32,32}}</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
         "<key>sourceColorRect</key><string>{{0,0},{32,32}}</string><key>sourceSize</"
         "key><string>{32,32}</string></dict>";
  s += "</dict><key>metadata</key><dict><key>format</key><integer>2</integer><key>textureFileName</"
       "key>"
       "<string>parts.png</string></dict></dict></plist>";
  return s;
}

std::shared_ptr<ArmatureFileData> parsedRig() {
  // The library may call a benchmark function several times to settle its iteration count. The
  // static keeps one parsed rig for all those calls, and a parse error is printed once.
  static std::shared_ptr<ArmatureFileData> file = [] {
    std::string error;
    auto f = parseArmatureJson(makeRig("crowd", kBones, 2), "crowd", &error);
    if (!f) std::fprintf(stderr, "%s\n", error.c_str());
    return f;
  }();
  return file;
}

void BM_PlayerUpdate(benchmark::State& state) {
  auto file = parsedRig();
  std::vector<std::unique_ptr<ArmatureAnimation>> players;
  for (int i = 0; i < kArmatures; ++i) {
    players.push_back(std::make_unique<ArmatureAnimation>(file->armatures[0], file->animations[0]));
    players.back()->play("move0");
    // Player i starts i / 60 s ahead, the last one 11/60 s, so the crowd is spread over the
    // movement instead of passing its keys in step.
    players.back()->update(float(i) / 60);
  }
  long long allocs = 0, frames = 0;
  for (auto _ : state) {
    // The counter covers the whole program, so it is read right before and right after the
    // updates; the loop's own bookkeeping stays out of the figure.
    long long before = gAllocations.load();
    for (auto& p : players) p->update(1.0f / 60);
    allocs += gAllocations.load() - before;
    ++frames;
    benchmark::ClobberMemory();
  }
  state.counters["bones"] = kArmatures * kBones;
  // The rate divides the bones updated by the measured time, and the inversion turns that into
  // seconds per bone. With 480 bones, 1,000 frames in 0.048 s give 10 million bones a second, or
  // 100 ns each.
  state.counters["ns_per_bone"] =
      benchmark::Counter(double(frames) * kArmatures * kBones,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_frame"] = double(allocs) / double(frames ? frames : 1);
}
BENCHMARK(BM_PlayerUpdate)->Unit(benchmark::kMicrosecond);

// The armature nodes of the crowd, with a real sheet so that every bone shows a sprite.
struct NodeCrowd {
  std::filesystem::path root;
  // The order of these members matters: each is built from references to those above it.
  // Destruction runs in reverse, so the armatures go before the registry, caches and file access
  // they were made with.
  FileUtils files;
  TextureCache textures{files};
  SpriteFrameCache frames{textures, files};
  ArmatureDataManager registry{frames, files};
  std::vector<ArmaturePtr> armatures;

  NodeCrowd() {
    // The process id keeps two benchmark runs at the same time from sharing a directory, which
    // either would delete at its end.
    root = std::filesystem::temp_directory_path() /
           ("snack-bench-armature-" + std::to_string(getpid()));
    std::filesystem::create_directories(root);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the registry is asked to load it.
    std::ofstream(root / "crowd.ExportJson") << makeRig("crowd", kBones, 2);
    files.setResourceRoot(root.string());
    // An opaque white 256 x 32 RGBA picture made in memory. It is handed over with the plist, as
    // no parts.png is written to the directory.
    auto texture = Texture::fromPixels(
        kParts * 32, 32, std::vector<uint8_t>(size_t(kParts) * 32 * 32 * 4, 255), "parts.png");
    frames.addSpriteFramesWithData(sheetPlist(), texture, "parts.plist");
    registry.addArmatureFileInfo("crowd.ExportJson");
    for (int i = 0; i < kArmatures; ++i) {
      auto a = Armature::create("crowd", registry);
      // An armature that fails to build is left out, which is why the node benchmark counts its
      // bones from armatures.size() and not from kArmatures.
      if (!a) continue;
      a->animation().play("move0");
      a->update(float(i) / 60);
      armatures.push_back(a);
    }
  }
  ~NodeCrowd() {
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
};

void BM_ArmatureNodeUpdate(benchmark::State& state) {
  // The crowd is built before the timed loop and removed after it, so file work and parsing are
  // not part of a frame.
  NodeCrowd crowd;
  long long allocs = 0, frames = 0;
  for (auto _ : state) {
    long long before = gAllocations.load();
    for (auto& a : crowd.armatures) a->update(1.0f / 60);
    allocs += gAllocations.load() - before;
    ++frames;
    benchmark::ClobberMemory();
  }
  state.counters["bones"] = double(crowd.armatures.size()) * kBones;
  state.counters["ns_per_bone"] =
      benchmark::Counter(double(frames) * double(crowd.armatures.size()) * kBones,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_frame"] = double(allocs) / double(frames ? frames : 1);
}
BENCHMARK(BM_ArmatureNodeUpdate)->Unit(benchmark::kMicrosecond);

void BM_ParseOneMegabyte(benchmark::State& state) {
  std::string text;
  // Rebuilds the whole text with 8, 12, 16 and more movements until it reaches 1,048,576 bytes.
  // The last step overshoots, so the real size is reported below.
  for (int movements = 8; text.size() < (1u << 20); movements += 4)
    text = makeRig("big", kBones, movements);
  for (auto _ : state) {
    std::string error;
    // The error string and the result end with each iteration, so releasing them is timed along
    // with the parse.
    auto file = parseArmatureJson(text, "big", &error);
    benchmark::DoNotOptimize(file);
  }
  state.counters["bytes"] = double(text.size());
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ParseOneMegabyte)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
