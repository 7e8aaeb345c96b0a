// Shared set-up of the asset tests: a scratch resource folder, captured error lines,
// deterministic background tasks and small PNG files made on the spot.
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "engine/assets/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Tasks.h"

namespace assettest {

namespace fs = std::filesystem;

// The test pattern: red = x, green = y, blue = x + y, opaque.
inline uint32_t patternPixel(int x, int y) {
  return uint32_t(x & 255) | uint32_t(y & 255) << 8 | uint32_t((x + y) & 255) << 16 | 0xffu << 24;
}

class AssetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    root = fs::temp_directory_path() / ("snack-assets-" + std::to_string(getpid()) + "-" + name);
    fs::remove_all(root);
    fs::create_directories(root);
    files.setResourceRoot(root.string());
    wasDeterministic = engine::deterministicTasks();
    engine::setDeterministicTasks(true);
    previousSink = engine::setLogSink([this](engine::LogLevel level, std::string_view text) {
      if (level != engine::LogLevel::Error) return;
      std::lock_guard l(errorsMutex);
      errors.emplace_back(text);
    });
  }

  void TearDown() override {
    engine::finishAllTasks();
    engine::setLogSink(previousSink);
    engine::setDeterministicTasks(wasDeterministic);
    std::error_code ec;
    fs::remove_all(root, ec);
  }

  // Writes `content` to `rel` under the scratch root, making folders as needed.
  std::string write(const std::string& rel, std::string_view content) {
    fs::path p = root / rel;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary).write(content.data(), std::streamsize(content.size()));
    return p.string();
  }
  std::string write(const std::string& rel, const std::vector<uint8_t>& bytes) {
    return write(rel, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }

  // Writes a w x h PNG holding the test pattern; returns its full path.
  std::string writePng(const std::string& rel, int w, int h) {
    fs::path p = root / rel;
    fs::create_directories(p.parent_path());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    EXPECT_NE(s, nullptr);
    for (int y = 0; y < h; ++y) {
      auto* row = reinterpret_cast<uint8_t*>(s->pixels) + size_t(s->pitch) * size_t(y);
      for (int x = 0; x < w; ++x) {
        uint32_t px = patternPixel(x, y);
        for (int c = 0; c < 4; ++c) row[x * 4 + c] = uint8_t(px >> (8 * c));
      }
    }
    EXPECT_EQ(IMG_SavePNG(s, p.string().c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
    return p.string();
  }

  // The bytes of a w x h pattern PNG.
  std::vector<uint8_t> pngBytes(int w, int h) {
    std::string path = writePng("scratch/made.png", w, h);
    auto bytes = engine::FileUtils::readFileAt(path);
    EXPECT_TRUE(bytes.has_value());
    return bytes.value_or(std::vector<uint8_t>{});
  }

  std::vector<std::string> takeErrors() {
    std::lock_guard l(errorsMutex);
    return std::exchange(errors, {});
  }

  // Whether exactly one error line was logged and it contains every one of `parts`.
  ::testing::AssertionResult oneErrorWith(std::initializer_list<std::string_view> parts) {
    auto lines = takeErrors();
    if (lines.size() != 1) {
      auto r = ::testing::AssertionFailure() << lines.size() << " error lines:";
      for (auto& l : lines) r << "\n  " << l;
      return r;
    }
    for (std::string_view part : parts) {
      if (lines[0].find(part) == std::string::npos) {
        return ::testing::AssertionFailure() << "'" << lines[0] << "' lacks '" << part << "'";
      }
    }
    return ::testing::AssertionSuccess();
  }

  fs::path root;
  engine::FileUtils files;
  std::vector<std::string> errors;
  std::mutex errorsMutex;

 private:
  bool wasDeterministic = false;
  engine::LogSink previousSink;
};

}  // namespace assettest
