// Drawing helpers of the placeholder art: colours from names and captions, captioned boxes and
// ellipses, PNG output.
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

// The fill colour of a placeholder captioned `caption`: the same caption always gives the same
// colour, different captions differ in hue (and often in lightness).
Rgb captionColour(std::string_view caption);

// `colour` with its hue turned by `degrees`, its saturation and lightness kept.
Rgb turnHue(Rgb colour, float degrees);

// `colour` with its hue and saturation kept and its lightness moved by `amount`, round and
// round a range in which the hue still shows (so every shift shows, however large).
Rgb shiftLightness(Rgb colour, float amount);

// Dark text on light fills, light text on dark ones.
Rgb textColourOn(Rgb fill);

// The last path component without its extension ("a/b/c.png" -> "c").
std::string shortName(std::string_view path);
// The path without its last component ("a/b/c.png" -> "a/b").
std::string folderOf(std::string_view path);

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// A new 32-bit RGBA surface filled with transparent black.
SurfacePtr makeSurface(int width, int height);

// Fills `rect` of `surface` with `fill` and draws a darker outline of about 1/40 of its size.
void drawBox(SDL_Surface* surface, const SDL_Rect& rect, Rgb fill);

// As drawBox, or an ellipse filling `rect` with transparent corners when `round`; the fill
// has the opacity `alpha` (0..1), the outline a little more.
void drawShape(SDL_Surface* surface, const SDL_Rect& rect, Rgb fill, bool round, float alpha);

// Lines of text laid out at one font size by LabelFont::layout.
struct TextBlock {
  std::vector<std::string> lines;
  int font = -1;  // index into the font sizes; -1: nothing fits
  int width = 0, height = 0, lineHeight = 0;
  bool fits() const { return font >= 0; }
};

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

  // `text` at the largest size whose lines fit `width` x `height` with lines no taller than
  // `maxLineHeight` nor shorter than `minLineHeight`, on one line or, when that is larger,
  // broken at a space into `maxLines` = 2 lines as even as can be.
  TextBlock layout(std::string_view text, int width, int height, int maxLineHeight,
                   int minLineHeight = 0, int maxLines = 1);
  // Draws a laid-out block with its lines centred on `centreX`, the first line's top at `top`;
  // with `halo` each glyph gets a rim of that colour so the text reads over anything.
  void draw(SDL_Surface* surface, const TextBlock& block, int centreX, int top, Rgb colour,
            const Rgb* halo = nullptr);

 private:
  std::mutex mutex_;
  std::vector<std::pair<int, TTF_Font*>> fonts_;  // largest first
};

// What a placeholder shows: its caption large, its file name small beneath.
struct Placeholder {
  std::string caption;  // empty: only `name`, as large as fits
  std::string name;
  Rgb fill;
  bool round = false;
  float alpha = 1;
  bool mirrored = false;  // painted flipped left to right (for a picture the game flips)
};

// Paints `look` into `rect` of `surface`: its shape, the caption as large as reads well (a
// heading, not a poster, on a big picture) and the name on a small line beneath where both fit.
void paintPlaceholder(SDL_Surface* surface, const SDL_Rect& rect, const Placeholder& look,
                      LabelFont& font);

// The DejaVu font the labels use.
std::string defaultFontPath();

// Writes the surface as a PNG file, creating its folder; false with a reason on failure.
bool savePng(SDL_Surface* surface, const std::string& path, std::string* error);

// Writes `bytes` to `path`, creating its folder; false with a reason on failure.
bool saveFile(const std::string& path, std::string_view bytes, std::string* error);

}  // namespace art
