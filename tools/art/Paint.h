// Drawing helpers of the placeholder art: colours from names, labelled boxes, PNG output.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace art {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
};

// What a colour stands for: scenes get their hue from the folder, kinds their lightness.
enum class Kind { Picture, BoneDisplay, Particle, Atlas };

// 32-bit FNV-1a hash of the text (stable across runs and machines).
uint32_t hashText(std::string_view text);

// The fill colour of an asset of `kind` in `folder` (hue from the folder, a little shift by name).
Rgb assetColour(std::string_view folder, std::string_view name, Kind kind);

// The last path component without its extension ("a/b/c.png" -> "c").
std::string shortName(std::string_view path);
// The path without its last component ("a/b/c.png" -> "a/b").
std::string folderOf(std::string_view path);

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// A new 32-bit RGBA surface filled with transparent black.
SurfacePtr makeSurface(int width, int height);

// Fills `rect` of `surface` with `fill` and draws a darker outline of about 1/40 of its size.
void drawBox(SDL_Surface* surface, const SDL_Rect& rect, Rgb fill);

// Labels drawn with one TrueType font at a few sizes; safe to use from several threads.
class LabelFont {
 public:
  // Opens the font at `path`; ok() tells whether that worked.
  explicit LabelFont(const std::string& path);
  ~LabelFont();
  LabelFont(const LabelFont&) = delete;
  LabelFont& operator=(const LabelFont&) = delete;

  bool ok() const { return !fonts_.empty(); }
  // Draws `text` centred in `rect`, at the largest size that fits (nothing if none fits).
  void drawCentred(SDL_Surface* surface, const SDL_Rect& rect, std::string_view text, Rgb colour);

 private:
  std::mutex mutex_;
  std::vector<std::pair<int, TTF_Font*>> fonts_;  // largest first
};

// The DejaVu font the labels use.
std::string defaultFontPath();

// Writes the surface as a PNG file, creating its folder; false with a reason on failure.
bool savePng(SDL_Surface* surface, const std::string& path, std::string* error);

// Writes `bytes` to `path`, creating its folder; false with a reason on failure.
bool saveFile(const std::string& path, std::string_view bytes, std::string* error);

}  // namespace art
