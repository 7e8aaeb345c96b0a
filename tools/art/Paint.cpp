/*
 * Turns names and captions into colours and draws labelled placeholder pictures on SDL surfaces,
 * then writes them to disk. Colours come from a text hash or from HSL adjustments of a given
 * colour, so equal text gives equal colours on every run. paintPlaceholder ties the parts
 * together: it draws the shape, picks an ink that contrasts with the fill, asks LabelFont::layout
 * for the largest text that fits, and hands the resulting block to LabelFont::draw. The opened
 * font sizes are shared state, used under a mutex whenever text is measured or rendered; pixels
 * are drawn outside it, so threads may paint separate surfaces with one LabelFont.
 */
#include "tools/art/Paint.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace art {

// FNV-1a in 32 bits, relying on unsigned wraparound. Every generated colour depends on it, so
// changing it recolours everything. The unsigned char keeps UTF-8 bytes above 127 from being
// sign-extended, which would make the result differ between platforms.
uint32_t hashText(std::string_view text) {
  uint32_t h = 2166136261u;
  for (unsigned char c : text) {
    h ^= c;
    h *= 16777619u;
  }
  return h;
}

namespace {

// Takes hue in degrees (not negative), sat and light in 0..1. Each channel reads the same curve at
// its own offset on a twelve-step hue circle. Hue 0, sat 0.55, light 0.5 gives a = 0.275, so red
// is 0.775 (198) and green and blue are 0.225 (57).
Rgb fromHsl(float hue, float sat, float light) {
  auto channel = [&](float n) {
    float k = std::fmod(n + hue / 30.0f, 12.0f);
    float a = sat * std::min(light, 1 - light);
    float v = light - a * std::max(-1.0f, std::min({k - 3, 9 - k, 1.0f}));
    return static_cast<uint8_t>(std::lround(v * 255));
  };
  return {channel(0), channel(8), channel(4)};
}

Rgb darker(Rgb c) {
  return {static_cast<uint8_t>(c.r / 2), static_cast<uint8_t>(c.g / 2),
          static_cast<uint8_t>(c.b / 2)};
}

// Hue is in degrees from 0 up to 360; sat and light run from 0 to 1. A grey keeps hue 0 and sat 0.
struct Hsl {
  float hue = 0, sat = 0, light = 0;
};

Hsl toHsl(Rgb c) {
  float r = c.r / 255.0f, g = c.g / 255.0f, b = c.b / 255.0f;
  float high = std::max({r, g, b}), low = std::min({r, g, b});
  Hsl out;
  out.light = (high + low) / 2;
  float range = high - low;
  // Greys leave here: the hue divides by range, and for black and white the saturation's divisor
  // would be zero too.
  if (range <= 0) return out;
  out.sat = range / (1 - std::fabs(2 * out.light - 1));
  if (high == r)
    out.hue = 60 * std::fmod((g - b) / range + 6, 6.0f);
  else if (high == g)
    out.hue = 60 * ((b - r) / range + 2);
  else
    out.hue = 60 * ((r - g) / range + 4);
  return out;
}

// Clamps before rounding, because converting an out-of-range value to a byte would wrap instead of
// saturating.
uint8_t toByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 255.0f))); }

}  // namespace

Rgb captionColour(std::string_view caption) {
  uint32_t h = hashText(caption);
  // Hue from the low bits; lightness and saturation from others, so that two captions whose
  // hues land close still tend to differ.
  static constexpr float kLight[] = {0.5f, 0.62f, 0.74f};
  static constexpr float kSat[] = {0.55f, 0.8f};
  return fromHsl(static_cast<float>(h % 360), kSat[(h >> 12) % 2], kLight[(h >> 16) % 3]);
}

Rgb turnHue(Rgb colour, float degrees) {
  Hsl c = toHsl(colour);
  // A grey has no hue to turn: give it some colour so the turn shows.
  float sat = std::max(c.sat, 0.45f);
  // Very dark or very light colours are pulled towards the middle, since near black or white a
  // turned hue would hardly be seen.
  float light = std::clamp(c.light, 0.3f, 0.75f);
  return fromHsl(std::fmod(c.hue + degrees + 360.0f, 360.0f), sat, light);
}

Rgb shiftLightness(Rgb colour, float amount) {
  // Lightness runs round 0.15..0.85, where the fill still shows its hue.
  constexpr float kLow = 0.15f, kRange = 0.7f;
  Hsl c = toHsl(colour);
  // The offset above kLow wraps within kRange. Light 0.5 with amount 0.5 gives 0.85, which wraps
  // to 0.15 and ends as 0.30. fmod keeps the sign of its input, so a negative amount needs the
  // correction below: 0.2 with -0.1 gives -0.05, then 0.65, and ends as 0.80.
  float light = std::fmod(std::clamp(c.light, kLow, kLow + kRange) - kLow + amount, kRange);
  if (light < 0) light += kRange;
  return fromHsl(c.hue, c.sat, kLow + light);
}

// Weighs the channels by how bright they look, so pure green (0.72) gets dark text while pure red
// (0.21) gets light text. paintPlaceholder tells the two inks apart by their red value, so one
// must stay below 128 and the other above.
Rgb textColourOn(Rgb fill) {
  float luminance = (0.2126f * fill.r + 0.7152f * fill.g + 0.0722f * fill.b) / 255.0f;
  return luminance > 0.5f ? Rgb{20, 20, 20} : Rgb{250, 250, 250};
}

Rgb assetColour(std::string_view folder, std::string_view name, Kind kind) {
  float hue = static_cast<float>(hashText(folder) % 360);
  // The folder sets the base hue and the name moves it by -12 to 12 degrees, so files of one
  // folder look related yet differ. The sum can fall below zero, hence the 360 added before the
  // wrap.
  hue += static_cast<float>(hashText(name) % 25) - 12.0f;
  hue = std::fmod(hue + 360.0f, 360.0f);
  switch (kind) {
    case Kind::Picture:
      return fromHsl(hue, 0.55f, 0.62f);
    case Kind::BoneDisplay:
      return fromHsl(hue, 0.75f, 0.45f);
    case Kind::Particle:
      return fromHsl(hue, 0.9f, 0.7f);
    case Kind::Atlas:
      return fromHsl(hue, 0.2f, 0.85f);
  }
  return {};
}

std::string shortName(std::string_view path) {
  auto slash = path.rfind('/');
  std::string_view base = slash == std::string_view::npos ? path : path.substr(slash + 1);
  // The dot is looked for only after the last slash, so a dot in a folder name cuts nothing. Only
  // the last extension goes: "ui/a.b.png" gives "a.b".
  auto dot = base.rfind('.');
  return std::string(dot == std::string_view::npos ? base : base.substr(0, dot));
}

std::string folderOf(std::string_view path) {
  auto slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash));
}

// Starts fully transparent, and holds null when SDL cannot create the surface, so callers must
// test it. RGBA32 means the bytes lie in the order R, G, B, A on any platform, which the ellipse
// code in drawShape relies on when it writes bytes directly.
SurfacePtr makeSurface(int width, int height) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (s) SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 0, 0));
  return SurfacePtr(s, SDL_FreeSurface);
}

void drawBox(SDL_Surface* surface, const SDL_Rect& rect, Rgb fill) {
  Rgb edge = darker(fill);
  // The border is a fortieth of the shorter side, kept to 1..6 pixels: a 200 by 120 box gets 3. A
  // box too small to have an inside shows the edge colour alone.
  int line = std::clamp(std::min(rect.w, rect.h) / 40, 1, 6);
  SDL_FillRect(surface, &rect, SDL_MapRGBA(surface->format, edge.r, edge.g, edge.b, 255));
  SDL_Rect inner{rect.x + line, rect.y + line, rect.w - 2 * line, rect.h - 2 * line};
  if (inner.w > 0 && inner.h > 0)
    SDL_FillRect(surface, &inner, SDL_MapRGBA(surface->format, fill.r, fill.g, fill.b, 255));
}

// Replaces pixels, alpha included, rather than blending, so the inner fill does not add to the
// edge painted beneath it. With alpha 0.25 the fill is stored at 64 and the edge at 128. The
// ellipse branch needs a 32-bit surface in R, G, B, A byte order.
void drawShape(SDL_Surface* surface, const SDL_Rect& rect, Rgb fill, bool round, float alpha) {
  alpha = std::clamp(alpha, 0.0f, 1.0f);
  // The outline stays a little more opaque than a see-through fill, so the shape's extent shows.
  const float fillA = 255 * alpha, edgeA = 255 * std::sqrt(alpha);
  Rgb edge = darker(fill);
  int line = std::clamp(std::min(rect.w, rect.h) / 40, 1, 6);
  if (!round) {
    SDL_FillRect(surface, &rect,
                 SDL_MapRGBA(surface->format, edge.r, edge.g, edge.b, toByte(edgeA)));
    SDL_Rect inner{rect.x + line, rect.y + line, rect.w - 2 * line, rect.h - 2 * line};
    if (inner.w > 0 && inner.h > 0)
      SDL_FillRect(surface, &inner,
                   SDL_MapRGBA(surface->format, fill.r, fill.g, fill.b, toByte(fillA)));
    return;
  }
  // The ellipse, its rim smoothed over about one pixel: the distance of a pixel centre inside
  // the rim is estimated from the ellipse's equation and its gradient.
  SDL_Rect clip = rect;
  SDL_Rect all{0, 0, surface->w, surface->h};
  // Clipping keeps the direct pixel writes within the surface. It also returns for an empty rect,
  // so a and b below are never zero.
  if (!SDL_IntersectRect(&rect, &all, &clip)) return;
  const double a = rect.w / 2.0, b = rect.h / 2.0;
  const double cx = rect.x + a, cy = rect.y + b;
  SDL_LockSurface(surface);
  for (int y = clip.y; y < clip.y + clip.h; ++y) {
    auto* row = static_cast<uint8_t*>(surface->pixels) + y * surface->pitch;
    for (int x = clip.x; x < clip.x + clip.w; ++x) {
      double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
      double f = dx * dx / (a * a) + dy * dy / (b * b);
      double g = 2 * std::sqrt(dx * dx / (a * a * a * a) + dy * dy / (b * b * b * b));
      // f is 1 on the rim and g is the length of its gradient, so (1 - f) / g approximates the
      // distance in pixels, negative outside. For a circle of radius 10 and a point 9 from the
      // centre, 0.19 / 0.18 gives about 1.06 where the true value is 1. At the centre the gradient
      // vanishes, so a + b stands for "deep inside".
      double inside = g > 1e-12 ? (1 - f) / g : a + b;
      // A pixel centre exactly on the rim is half covered; those more than half a pixel outside
      // are left untouched.
      float cover = static_cast<float>(std::clamp(inside + 0.5, 0.0, 1.0));
      if (cover <= 0) continue;
      float t = static_cast<float>(std::clamp(inside - line + 0.5, 0.0, 1.0));  // 0 rim, 1 fill
      uint8_t* px = row + x * 4;
      px[0] = toByte(edge.r + (fill.r - edge.r) * t);
      px[1] = toByte(edge.g + (fill.g - edge.g) * t);
      px[2] = toByte(edge.b + (fill.b - edge.b) * t);
      px[3] = toByte(cover * (edgeA + (fillA - edgeA) * t));
    }
  }
  SDL_UnlockSurface(surface);
}

LabelFont::LabelFont(const std::string& path) {
  if (!TTF_WasInit() && TTF_Init() != 0) return;
  // The sizes must stay in descending order: drawCentred takes the first that fits, and layout
  // stops at the first that is too small. A size that fails to open is skipped; with none open, no
  // text is drawn and the shapes still are.
  for (int size :
       {150, 128, 110, 94, 80, 68, 58, 50, 43, 37, 32, 27, 23, 20, 17, 15, 13, 11, 10, 9, 8, 7}) {
    if (TTF_Font* font = TTF_OpenFont(path.c_str(), size)) fonts_.push_back({size, font});
  }
}

LabelFont::~LabelFont() {
  for (auto& [size, font] : fonts_) TTF_CloseFont(font);
}

void LabelFont::drawCentred(SDL_Surface* surface, const SDL_Rect& rect, std::string_view text,
                            Rgb colour) {
  SDL_Surface* label = nullptr;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string s(text);
    for (auto& [size, font] : fonts_) {
      int w = 0, h = 0;
      if (TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) continue;
      if (w <= rect.w && h <= rect.h) {
        label =
            TTF_RenderUTF8_Blended(font, s.c_str(), SDL_Color{colour.r, colour.g, colour.b, 255});
        break;
      }
    }
  }
  // Text too large even at the smallest size is left out rather than cut.
  if (!label) return;
  SDL_Rect to{rect.x + (rect.w - label->w) / 2, rect.y + (rect.h - label->h) / 2, label->w,
              label->h};
  SDL_SetSurfaceBlendMode(label, SDL_BLENDMODE_BLEND);
  SDL_BlitSurface(label, nullptr, surface, &to);
  SDL_FreeSurface(label);
}

TextBlock LabelFont::layout(std::string_view text, int width, int height, int maxLineHeight,
                            int minLineHeight, int maxLines) {
  std::string whole(text);
  // The unbroken text comes first, which lets the search below stop as soon as it fits.
  std::vector<std::vector<std::string>> choices{{whole}};
  if (maxLines >= 2) {
    // Text made of two parts ("dumpling \u2014 fold") breaks only between them.
    const std::string dash = " \u2014 ";
    // The second line keeps its dash, since only the space before it is dropped: "dumpling" over
    // "— fold". Without a dash, every space is tried as a break.
    size_t parts = whole.find(dash);
    if (parts != std::string::npos)
      choices.push_back({whole.substr(0, parts), whole.substr(parts + 1)});
    else
      for (size_t at = whole.find(' '); at != std::string::npos; at = whole.find(' ', at + 1))
        choices.push_back({whole.substr(0, at), whole.substr(at + 1)});
  }
  std::lock_guard<std::mutex> lock(mutex_);
  // Size outranks line count: a two-line break that fits at a larger size is returned before the
  // single line is tried at a smaller one.
  for (size_t i = 0; i < fonts_.size(); ++i) {
    TTF_Font* font = fonts_[i].second;
    int lineHeight = TTF_FontHeight(font);
    if (lineHeight > maxLineHeight) continue;
    if (lineHeight < minLineHeight) break;
    TextBlock best;
    for (const std::vector<std::string>& lines : choices) {
      int blockHeight = lineHeight * static_cast<int>(lines.size());
      if (blockHeight > height) continue;
      int widest = 0;
      for (const std::string& line : lines) {
        int w = 0, h = 0;
        // A line that cannot be measured counts as too wide, which rules out its choice.
        if (TTF_SizeUTF8(font, line.c_str(), &w, &h) != 0) w = width + 1;
        widest = std::max(widest, w);
      }
      // One line wins a tie; of two-line breaks the evenest (narrowest) wins.
      if (widest <= width && (!best.fits() || widest < best.width)) {
        // Stores the index into fonts_, not the font, so a block is only meaningful to the
        // LabelFont that laid it out.
        best = {lines, static_cast<int>(i), widest, blockHeight, lineHeight};
        if (lines.size() == 1) break;
      }
    }
    if (best.fits()) return best;
  }
  return {};
}

void LabelFont::draw(SDL_Surface* surface, const TextBlock& block, int centreX, int top, Rgb colour,
                     const Rgb* halo) {
  if (!block.fits()) return;
  struct Line {
    SDL_Surface* text = nullptr;
    SDL_Surface* rim = nullptr;
  };
  std::vector<Line> lines;
  int rim = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto& [size, font] = fonts_[static_cast<size_t>(block.font)];
    for (const std::string& line : block.lines)
      lines.push_back({TTF_RenderUTF8_Blended(font, line.c_str(),
                                              SDL_Color{colour.r, colour.g, colour.b, 255})});
    if (halo) {
      // An outlined rendering is `rim` pixels larger on every side than the plain one.
      rim = std::max(1, size / 20);
      // The outline is a setting of the shared font, so it is changed under the lock and put back
      // to 0 before release; otherwise later measuring and rendering would include it.
      TTF_SetFontOutline(font, rim);
      for (size_t i = 0; i < lines.size(); ++i)
        lines[i].rim = TTF_RenderUTF8_Blended(font, block.lines[i].c_str(),
                                              SDL_Color{halo->r, halo->g, halo->b, 255});
      TTF_SetFontOutline(font, 0);
    }
  }
  auto blit = [surface](SDL_Surface* from, int x, int y) {
    if (!from) return;
    SDL_Rect to{x, y, from->w, from->h};
    SDL_SetSurfaceBlendMode(from, SDL_BLENDMODE_BLEND);
    SDL_BlitSurface(from, nullptr, surface, &to);
  };
  // Every rim first, so that no line's rim covers another line's text.
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].text)
      blit(lines[i].rim, centreX - lines[i].text->w / 2 - rim,
           top + static_cast<int>(i) * block.lineHeight - rim);
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].text)
      blit(lines[i].text, centreX - lines[i].text->w / 2,
           top + static_cast<int>(i) * block.lineHeight);
  for (Line& line : lines) {
    SDL_FreeSurface(line.text);
    SDL_FreeSurface(line.rim);
  }
}

void paintPlaceholder(SDL_Surface* surface, const SDL_Rect& rect, const Placeholder& look,
                      LabelFont& font) {
  if (look.mirrored) {
    // Painted the right way round apart, then copied in flipped: the shapes are symmetric, so
    // only the words turn.
    Placeholder plain = look;
    // Clearing the flag ends the recursion after one level.
    plain.mirrored = false;
    SurfacePtr apart = makeSurface(rect.w, rect.h);
    if (!apart || rect.w <= 0 || rect.h <= 0) return;
    paintPlaceholder(apart.get(), SDL_Rect{0, 0, rect.w, rect.h}, plain, font);
    for (int y = 0; y < rect.h; ++y) {
      const int toY = rect.y + y;
      if (toY < 0 || toY >= surface->h) continue;
      const auto* from = static_cast<const uint32_t*>(apart->pixels) + y * (apart->pitch / 4);
      auto* to = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) +
                                             toY * surface->pitch);
      for (int x = 0; x < rect.w; ++x) {
        // Column 0 lands on the right edge: with rect.x 10 and width 4, x = 0 goes to 13 and x = 3
        // to 10. Whole 32-bit pixels are copied unblended, so the target surface must have the
        // same format as makeSurface's.
        const int toX = rect.x + rect.w - 1 - x;
        if (toX >= 0 && toX < surface->w) to[toX] = from[x];
      }
    }
    return;
  }
  drawShape(surface, rect, look.fill, look.round, look.alpha);
  // Text stays inside the shape: an ellipse's inscribed box.
  SDL_Rect inner = rect;
  if (look.round) {
    // 0.7071 is about 1 / √2, the side of the largest box inside an ellipse relative to its own
    // box. A 200 by 100 ellipse leaves 141 by 70, and the margin of 5 then makes it 131 by 60.
    inner.w = static_cast<int>(rect.w * 0.7071);
    inner.h = static_cast<int>(rect.h * 0.7071);
    inner.x = rect.x + (rect.w - inner.w) / 2;
    inner.y = rect.y + (rect.h - inner.h) / 2;
  }
  int margin = std::max(2, std::min(inner.w, inner.h) / 14);
  inner = {inner.x + margin, inner.y + margin, inner.w - 2 * margin, inner.h - 2 * margin};
  if (inner.w <= 0 || inner.h <= 0) return;
  Rgb ink = textColourOn(look.fill);
  // Over a see-through fill whatever lies behind shows, so the text gets a rim of the other ink.
  Rgb rimColour = ink.r < 128 ? Rgb{250, 250, 250} : Rgb{20, 20, 20};
  const Rgb* halo = look.alpha < 0.6f ? &rimColour : nullptr;
  const int centreX = inner.x + inner.w / 2;

  if (look.caption.empty()) {
    // No caption: the name, as placeholders always showed it.
    TextBlock name =
        font.layout(look.name, inner.w, std::min(inner.h, std::max(inner.h / 3, 10)), inner.h);
    font.draw(surface, name, centreX, inner.y + (inner.h - name.height) / 2, ink, halo);
    return;
  }
  // The caption as large as fits, up to a heading's size on big pictures; the name on a line of
  // about a tenth of the height (11 to 26 pixels), dropped when both do not fit.
  const int headingCap = std::min(inner.h / 2, std::max(inner.h / 5, 110));
  const int nameCap = std::clamp(inner.h / 10, 11, 26);
  const int gap = std::max(1, nameCap / 4);
  // The name is laid out first because its height decides how much room the caption has left.
  TextBlock name = font.layout(look.name, inner.w, nameCap, nameCap, 9);
  TextBlock caption;
  if (name.fits()) {
    caption = font.layout(look.caption, inner.w, inner.h - name.height - gap, headingCap,
                          name.lineHeight * 3 / 2, 2);
    // The caption had to reach one and a half times the name's line height; if it could not, the
    // name gives way and the caption is tried again below with the whole height and no lower
    // limit.
    if (!caption.fits()) name = {};
  }
  if (!caption.fits()) caption = font.layout(look.caption, inner.w, inner.h, headingCap, 0, 2);
  int total = caption.height + (name.fits() ? gap + name.height : 0);
  int top = inner.y + (inner.h - total) / 2;
  font.draw(surface, caption, centreX, top, ink, halo);
  if (name.fits()) font.draw(surface, name, centreX, top + caption.height + gap, ink, halo);
}

// The bold face reads better as a caption; the plain one stands in where it is not installed.
std::string defaultFontPath() {
  const char* bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  std::error_code ec;
  // The error_code overload does not throw; a failed check counts as absent and selects the plain
  // face.
  return std::filesystem::exists(bold, ec) ? bold
                                           : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

namespace {
// Folders that already exist are no error, so files sharing a folder can each call this.
bool makeFolderOf(const std::string& path, std::string* error) {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  if (ec && error) *error = path + ": cannot create folder: " + ec.message();
  return !ec;
}
}  // namespace

bool savePng(SDL_Surface* surface, const std::string& path, std::string* error) {
  if (!makeFolderOf(path, error)) return false;
  if (IMG_SavePNG(surface, path.c_str()) != 0) {
    if (error) *error = path + ": " + SDL_GetError();
    return false;
  }
  return true;
}

bool saveFile(const std::string& path, std::string_view bytes, std::string* error) {
  if (!makeFolderOf(path, error)) return false;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // One test covers both steps: a stream that failed to open stays failed through the write.
  if (!out) {
    if (error) *error = path + ": cannot write";
    return false;
  }
  return true;
}

}  // namespace art
