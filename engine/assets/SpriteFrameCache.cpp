/*
 * Turns sprite sheet property lists into named frames that share a texture, and keeps them until
 * they are removed or purged. Text goes through readSheet, which picks the keys to read by the
 * sheet's format number and collects problems instead of logging them. addFrames then checks each
 * frame against the real texture size and stores it in State. State records which names each sheet
 * put in, so that a sheet can be removed, purged or completed again later. State has no lock: the
 * asynchronous load does its reading and parsing on a separate job object and touches State only
 * in the later callbacks.
 */
#include "engine/assets/SpriteFrameCache.h"

#include <charconv>
#include <cmath>
#include <filesystem>

#include "engine/assets/PropertyList.h"
#include "engine/base/Log.h"
#include "engine/base/Tasks.h"

namespace engine {

namespace {

// Reads geometry strings: braces, commas, decimal numbers, optional spaces.
class GeometryReader {
 public:
  explicit GeometryReader(std::string_view s) : s_(s) {}

  // Stops at the first part that does not match. `*a` may already be written by then, so the
  // callers drop their result on false.
  bool pair(float* a, float* b) {
    return symbol('{') && number(a) && symbol(',') && number(b) && symbol('}');
  }
  // Rejects trailing text: "{1,2} " passes, "{1,2}x" does not.
  bool done() {
    skipSpaces();
    return pos_ == s_.size();
  }
  // On a mismatch only spaces are consumed; a match moves past the character.
  bool symbol(char c) {
    skipSpaces();
    if (pos_ >= s_.size() || s_[pos_] != c) return false;
    ++pos_;
    return true;
  }

 private:
  void skipSpaces() {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t')) ++pos_;
  }
  // Optional sign, digits, optional fraction; at least one digit.
  bool number(float* out) {
    skipSpaces();
    bool negative = false;
    // The sign is taken by hand because from_chars does not accept a leading '+'. A space after
    // the sign leaves no digit at the start, so "- 5" fails.
    if (pos_ < s_.size() && (s_[pos_] == '-' || s_[pos_] == '+')) negative = s_[pos_++] == '-';
    size_t start = pos_;
    bool digit = false;
    // Exponents are not part of the syntax: "1e5" stops at the 'e', and the caller's next symbol
    // then fails to match.
    while (pos_ < s_.size() && ((s_[pos_] >= '0' && s_[pos_] <= '9') || s_[pos_] == '.')) {
      digit = digit || s_[pos_] != '.';
      ++pos_;
    }
    if (!digit) return false;
    double v = 0;
    auto [end, ec] =
        std::from_chars(s_.data() + start, s_.data() + pos_, v, std::chars_format::fixed);
    // The scan above lets several dots through. For "1.2.3" from_chars stops after "1.2", short of
    // pos_, and the number is refused.
    if (ec != std::errc() || end != s_.data() + pos_) return false;
    float f = float(negative ? -v : v);
    // A number can fit a double and still be too large for a float; infinity must not reach the
    // rectangle checks.
    if (!std::isfinite(f)) return false;
    *out = f;
    return true;
  }

  // A view only: the text has to outlive the reader.
  std::string_view s_;
  size_t pos_ = 0;
};

// One frame as the sheet describes it, before it is checked against its texture.
struct FrameEntry {
  std::string name;
  // The size is that of the upright picture, also when the frame lies rotated in the texture.
  Rect rect;
  bool rotated = false;
  Vec2 offset;
  Size originalSize;
  std::vector<std::string> aliases;
};

// A number under `key`, or nothing when it is missing or not a number.
std::optional<float> numberAt(const PlistValue& dict, std::string_view key) {
  const PlistValue* v = dict.find(key);
  if (!v) return std::nullopt;
  // NaN serves as the default, so a value that cannot be converted fails the finite test below,
  // while a real 0 is kept. Numbers written as strings are accepted through asDouble.
  float f = float(v->asDouble(std::nan("")));
  if (!std::isfinite(f)) return std::nullopt;
  return f;
}

// A geometry string under `key`: `def` when missing, nothing (with `why` set) when malformed.
template <typename T, typename Parser>
std::optional<T> geometryAt(const PlistValue& dict, std::string_view key, Parser parse,
                            std::optional<T> def, std::string* why) {
  // An empty `def` makes the key required. A default covers only a missing key: a value that is
  // present but malformed is still an error.
  const PlistValue* v = dict.find(key);
  if (!v) {
    if (!def) *why = "missing '" + std::string(key) + "'";
    return def;
  }
  auto parsed = v->isString() ? parse(v->asString()) : std::nullopt;
  if (!parsed) *why = "'" + std::string(key) + "' is not a geometry string";
  return parsed;
}

// The untrimmed size, taking magnitudes; a zero size falls back to the trimmed size.
Size originalOr(Size original, Size trimmed) {
  Size s{std::fabs(original.width), std::fabs(original.height)};
  // One zero side discards both: {-100,50} gives 100 x 50, but {100,0} gives the trimmed size, not
  // 100 by the trimmed height.
  if (s.width == 0 || s.height == 0) return trimmed;
  return s;
}

// Format 0 holds separate numbers, formats 1 and 2 geometry strings under the older keys, and
// format 3 geometry strings under its own keys. Only 2 and 3 can mark a frame as rotated, and only
// 3 has aliases. On failure `why` holds the reason that goes into the sheet's problem line.
std::optional<FrameEntry> readFrame(int format, const std::string& name, const PlistValue& d,
                                    std::string* why) {
  FrameEntry f;
  f.name = name;
  if (format == 0) {
    auto x = numberAt(d, "x"), y = numberAt(d, "y");
    auto w = numberAt(d, "width"), h = numberAt(d, "height");
    if (!x || !y || !w || !h) {
      *why = "needs numbers 'x', 'y', 'width' and 'height'";
      return std::nullopt;
    }
    f.rect = Rect(*x, *y, *w, *h);
    // Offsets and original size are optional here: a missing offset is 0, and a missing original
    // side is 0, which makes originalOr use the trimmed size.
    f.offset = Vec2(numberAt(d, "offsetX").value_or(0), numberAt(d, "offsetY").value_or(0));
    f.originalSize = originalOr(
        Size(numberAt(d, "originalWidth").value_or(0), numberAt(d, "originalHeight").value_or(0)),
        f.rect.size);
    return f;
  }

  const bool modern = format == 3;
  auto rect =
      geometryAt<Rect>(d, modern ? "textureRect" : "frame", parseRectString, std::nullopt, why);
  if (!rect) return std::nullopt;
  f.rect = *rect;
  if (modern) {
    // The position comes from textureRect, but spriteSize, when present, replaces its size:
    // {{2,4},{30,50}} with {28,48} gives a 28 x 48 frame at 2,4.
    auto size = geometryAt<Size>(d, "spriteSize", parseSizeString, rect->size, why);
    if (!size) return std::nullopt;
    f.rect.size = *size;
  }
  auto offset =
      geometryAt<Vec2>(d, modern ? "spriteOffset" : "offset", parsePointString, Vec2(), why);
  auto original =
      geometryAt<Size>(d, modern ? "spriteSourceSize" : "sourceSize", parseSizeString, Size(), why);
  if (!offset || !original) return std::nullopt;
  f.offset = *offset;
  f.originalSize = originalOr(*original, f.rect.size);
  if (format == 2) f.rotated = d.getBool("rotated", false);
  if (modern) {
    f.rotated = d.getBool("textureRotated", false);
    if (const PlistValue* aliases = d.getArray("aliases")) {
      for (const PlistValue& a : aliases->items()) {
        if (a.isString() && !a.asString().empty()) f.aliases.push_back(a.asString());
      }
    }
  }
  return f;
}

// What reading a sheet gives: frames to add and the problems to report.
struct SheetRead {
  std::string textureFileName;
  std::vector<FrameEntry> frames;
  // Kept as finished lines for addFrames to log, as readSheet may be running on a worker.
  std::vector<std::string> problems;
};

// Reads sheet text; nothing (with `error`, the reason) when it is not a usable sheet at all.
std::optional<SheetRead> readSheet(std::string_view text, const std::string& sheetName,
                                   std::string* error) {
  std::string why;
  auto root = parsePropertyList(text, &why);
  if (!root) {
    *error = why;
    return std::nullopt;
  }
  const PlistValue* frames = root->getDict("frames");
  if (!frames) {
    *error = "no 'frames' dictionary";
    return std::nullopt;
  }
  const PlistValue* metadata = root->getDict("metadata");
  // A sheet without metadata, or without a format in it, is read as format 0.
  int format = metadata ? metadata->getInt("format", 0) : 0;
  if (format < 0 || format > 3) {
    *error = "unsupported format " + std::to_string(format);
    return std::nullopt;
  }

  SheetRead sheet;
  if (metadata) sheet.textureFileName = metadata->getString("textureFileName");
  // The dict is a sorted map, so frames come in name order. When two frames of a sheet claim the
  // same alias, the first in that order that is added gets it.
  for (const auto& [name, value] : frames->entries()) {
    std::string problem;
    std::optional<FrameEntry> frame;
    if (!value.isDict()) {
      problem = "not a dictionary";
    } else {
      frame = readFrame(format, name, value, &problem);
    }
    // A bad frame costs only itself; the sheet stays usable even if all its frames were skipped.
    if (frame) {
      sheet.frames.push_back(std::move(*frame));
    } else {
      sheet.problems.push_back("sprite sheet " + sheetName + ": frame '" + name +
                               "' skipped: " + problem);
    }
  }
  return sheet;
}

// Where the sheet's picture is: its textureFileName next to the sheet, else the sheet's own
// name with ".png".
std::string texturePathFor(const std::string& sheetPath, const std::string& textureFileName) {
  // For "ui/menu.plist", an empty name gives "ui/menu.png", "a.png" gives "ui/a.png" and
  // "../img/a.png" gives "img/a.png". The ".." is resolved on the text alone, without looking at
  // the disk.
  std::filesystem::path sheet(sheetPath);
  if (textureFileName.empty()) return sheet.replace_extension(".png").string();
  return (sheet.parent_path() / textureFileName).lexically_normal().string();
}

// Writes the same syntax parseRectString reads, with the shortest digits that give back the same
// float.
std::string rectText(const Rect& r) {
  auto n = [](float v) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::string("?");
  };
  return "{{" + n(r.origin.x) + "," + n(r.origin.y) + "},{" + n(r.size.width) + "," +
         n(r.size.height) + "}}";
}

}  // namespace

std::optional<Vec2> parsePointString(std::string_view text) {
  GeometryReader r(text);
  Vec2 p;
  if (!r.pair(&p.x, &p.y) || !r.done()) return std::nullopt;
  return p;
}

std::optional<Size> parseSizeString(std::string_view text) {
  GeometryReader r(text);
  Size s;
  if (!r.pair(&s.width, &s.height) || !r.done()) return std::nullopt;
  return s;
}

// "{{2,4},{30,50}}" gives origin 2,4 and size 30 x 50. Negative numbers are read as well;
// addFrames is what refuses them in a frame's rectangle.
std::optional<Rect> parseRectString(std::string_view text) {
  GeometryReader r(text);
  Rect rect;
  if (!r.symbol('{') || !r.pair(&rect.origin.x, &rect.origin.y) || !r.symbol(',') ||
      !r.pair(&rect.size.width, &rect.size.height) || !r.symbol('}') || !r.done()) {
    return std::nullopt;
  }
  return rect;
}

struct SpriteFrameCache::Sheet {
  std::string name;  // as the caller gave it, for error lines
  // The sheet's entry in State::sheets: the full path for a sheet read from a file, the caller's
  // sheet name for one given as text.
  std::string key;
  SheetRead read;
};

// Held by a shared pointer so that asynchronous callbacks can watch it through a weak one and tell
// whether the cache still exists.
struct SpriteFrameCache::State {
  struct Loaded {
    std::vector<std::string> frames, aliases;
    // False once a frame of it was purged: loading the sheet again puts it back.
    bool complete = true;
  };
  std::map<std::string, SpriteFramePtr, std::less<>> frames;
  std::map<std::string, std::string, std::less<>> aliases;  // alias -> frame name
  // By Sheet::key. A name is listed only under the sheet that really added it.
  std::map<std::string, Loaded, std::less<>> sheets;
};

SpriteFrameCache::SpriteFrameCache(TextureCache& textures, FileUtils& files)
    : textures_(textures), files_(files), state_(std::make_shared<State>()) {}

SpriteFrameCache::~SpriteFrameCache() = default;

SpriteFrameCache& SpriteFrameCache::instance() {
  static SpriteFrameCache cache;
  return cache;
}

// Falls back to the path as given when no file is found, which is the form under which sheets
// added from text are stored.
std::string SpriteFrameCache::sheetKey(std::string_view plistPath) const {
  std::string full = files_.fullPathForFilename(plistPath);
  return full.empty() ? std::string(plistPath) : full;
}

// Returns the number of frames added, or -1 when there is no usable texture. 0 is a success: the
// names may all be taken or the frames all skipped.
int SpriteFrameCache::addFrames(const Sheet& sheet, const TexturePtr& texture) {
  for (const std::string& problem : sheet.read.problems) logError(problem);
  if (!texture || texture->isEmpty()) {
    // A picture that was reported missing or damaged already says why the sheet is empty.
    if (!texture || !files_.hasFault(texture->key()))
      files_.reportFault("sprite sheet", sheet.name,
                         "its picture is missing or broken; no frames added");
    return -1;
  }
  const float tw = float(texture->width()), th = float(texture->height());
  // The record is made only after the texture test, so a sheet whose picture failed does not count
  // as loaded and can be tried again. On a reload the existing record and its lists are extended.
  State::Loaded& loaded = state_->sheets[sheet.key];
  loaded.complete = true;
  int added = 0;
  for (const FrameEntry& f : sheet.read.frames) {
    // A rotated frame occupies height x width pixels of the texture.
    float w = f.rotated ? f.rect.size.height : f.rect.size.width;
    float h = f.rotated ? f.rect.size.width : f.rect.size.height;
    // With a 64 x 64 texture, a 30 x 50 frame at 20,10 fits upright (50 and 60). Rotated it covers
    // 50 x 30, its right edge falls at 70, and it is skipped.
    if (f.rect.size.width <= 0 || f.rect.size.height <= 0 || f.rect.origin.x < 0 ||
        f.rect.origin.y < 0 || f.rect.origin.x + w > tw || f.rect.origin.y + h > th) {
      logError("sprite sheet " + sheet.name + ": frame '" + f.name + "' skipped: rectangle " +
               rectText(f.rect) + (f.rotated ? " (rotated)" : "") + " lies outside the " +
               std::to_string(texture->width()) + " x " + std::to_string(texture->height()) +
               " texture");
      continue;
    }
    // This also makes reloading a purged sheet work: frames still present keep their object, and
    // only the missing ones are made anew. The aliases of a skipped frame are passed over too.
    if (state_->frames.count(f.name)) continue;  // the first sheet loaded keeps the name
    auto frame = std::make_shared<SpriteFrame>();
    frame->texture = texture;
    frame->rect = f.rect;
    frame->rotated = f.rotated;
    frame->offset = f.offset;
    frame->originalSize = f.originalSize;
    state_->frames.emplace(f.name, std::move(frame));
    loaded.frames.push_back(f.name);
    ++added;
    for (const std::string& alias : f.aliases) {
      // An alias never replaces a frame or an earlier alias. Only aliases entered here are listed
      // for the sheet, so removing it leaves those of other sheets alone.
      if (state_->frames.count(alias) || state_->aliases.count(alias)) continue;
      state_->aliases.emplace(alias, f.name);
      loaded.aliases.push_back(alias);
    }
  }
  return added;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistPath) {
  std::string full = files_.fullPathForFilename(plistPath);
  if (full.empty()) {
    files_.reportFault("sprite sheet", plistPath, "not found");
    return false;
  }
  // Tested before any reading, so adding a complete sheet again costs no file access beyond the
  // path lookup. A sheet that lost frames to a purge goes on and is read again.
  if (isSheetLoaded(full)) return true;
  auto bytes = FileUtils::readFileAt(full);
  if (!bytes) {
    files_.reportFault("sprite sheet", plistPath, "cannot be read");
    return false;
  }
  std::string error;
  auto read =
      readSheet(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()),
                plistPath, &error);
  if (!read) {
    files_.reportFault("sprite sheet", plistPath, error);
    return false;
  }
  Sheet sheet{plistPath, full, std::move(*read)};
  // Uses sheet.read, since `read` was moved from on the line above.
  TexturePtr texture = textures_.addImage(texturePathFor(full, sheet.read.textureFileName));
  return addFrames(sheet, texture) >= 0;
}

void SpriteFrameCache::addSpriteFramesWithFileAsync(const std::string& plistPath,
                                                    LoadCallback done) {
  std::string full = files_.fullPathForFilename(plistPath);
  if (!full.empty() && isSheetLoaded(full)) {
    // Posted rather than called here, so `done` does not run inside the caller's own call.
    postToFrameThread([done = std::move(done)] {
      if (done) done(true);
    });
    return;
  }

  // Filled by the worker, then read by the callbacks; the shared pointer keeps it alive until the
  // picture has arrived.
  struct Job {
    std::optional<Sheet> sheet;
    std::string error;
  };
  auto job = std::make_shared<Job>();
  // A strong pointer would keep the State alive by itself, and the expired() tests would never
  // fire.
  std::weak_ptr<State> weakState = state_;
  runAsync(
      [job, plistPath, full] {
        // A missing file also takes this route, so that its report and `done(false)` come from the
        // same callback as other failures.
        if (full.empty()) {
          job->error = "not found";
          return;
        }
        auto bytes = FileUtils::readFileAt(full);
        if (!bytes) {
          job->error = "cannot be read";
          return;
        }
        auto read =
            readSheet(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()),
                      plistPath, &job->error);
        if (read) job->sheet = Sheet{plistPath, full, std::move(*read)};
      },
      [this, job, plistPath, weakState, done = std::move(done)]() mutable {
        if (!job->sheet) {
          files_.reportFault("sprite sheet", plistPath, job->error);
          if (done) done(false);
          return;
        }
        if (weakState.expired()) {
          if (done) done(false);
          return;
        }
        std::string texturePath = texturePathFor(job->sheet->key, job->sheet->read.textureFileName);
        textures_.addImageAsync(
            texturePath, [this, job, weakState, done = std::move(done)](TexturePtr texture) {
              bool ok = false;
              // Tested again because the cache may have gone while the picture was loading.
              if (!weakState.expired()) {
                // Another request may have finished the same sheet meanwhile. That counts as
                // success whatever this texture is, and addFrames is not run a second time.
                ok = isSheetLoaded(job->sheet->key) || addFrames(*job->sheet, texture) >= 0;
              }
              if (done) done(ok);
            });
      });
}

// There is no loaded test here: a second call with the same name adds only frames whose names are
// free.
int SpriteFrameCache::addSpriteFramesWithData(std::string_view plistText, const TexturePtr& texture,
                                              const std::string& sheetName) {
  std::string error;
  auto read = readSheet(plistText, sheetName, &error);
  if (!read) {
    files_.reportFault("sprite sheet", sheetName, error);
    return 0;
  }
  Sheet sheet{sheetName, sheetName, std::move(*read)};
  // The -1 for an unusable texture becomes 0, so callers cannot tell it from a sheet that added
  // nothing.
  return std::max(0, addFrames(sheet, texture));
}

// Frame names win over aliases, and an alias is followed one step only. The returned pointer
// counts as a use, which protects the frame from removeUnusedSpriteFrames while it is held.
SpriteFramePtr SpriteFrameCache::spriteFrameByName(std::string_view name) const {
  if (auto it = state_->frames.find(name); it != state_->frames.end()) return it->second;
  if (auto a = state_->aliases.find(name); a != state_->aliases.end()) {
    if (auto it = state_->frames.find(a->second); it != state_->frames.end()) return it->second;
  }
  return nullptr;
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plistPath) {
  auto it = state_->sheets.find(plistPath);
  if (it == state_->sheets.end()) it = state_->sheets.find(sheetKey(plistPath));
  if (it == state_->sheets.end()) return;
  // Erases only the names this sheet added. Frames that someone still holds live on through their
  // pointers but can no longer be found by name.
  for (const std::string& name : it->second.frames) state_->frames.erase(name);
  for (const std::string& alias : it->second.aliases) state_->aliases.erase(alias);
  state_->sheets.erase(it);
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
  for (auto& entry : state_->sheets) {
    State::Loaded& sheet = entry.second;
    std::erase_if(sheet.frames, [&](const std::string& name) {
      auto it = state_->frames.find(name);
      // A count of 1 means that only the map holds the frame. If a sheet has "a" and "b" and a
      // sprite holds "b", "a" goes and the sheet becomes incomplete; adding it again restores "a"
      // and leaves "b" as it is.
      if (it == state_->frames.end() || it->second.use_count() > 1) return false;
      state_->frames.erase(it);
      sheet.complete = false;
      return true;
    });
    // Has to follow the frame purge, as an alias is dropped when its target is no longer there.
    std::erase_if(sheet.aliases, [&](const std::string& alias) {
      auto a = state_->aliases.find(alias);
      if (a == state_->aliases.end() || state_->frames.count(a->second)) return false;
      state_->aliases.erase(a);
      return true;
    });
  }
}

// The sheet records must go along with the frames: a record left complete would make the next load
// return early with nothing added.
void SpriteFrameCache::removeAll() {
  state_->frames.clear();
  state_->aliases.clear();
  state_->sheets.clear();
}

bool SpriteFrameCache::isSheetLoaded(const std::string& plistPath) const {
  // The path is tried as given first, which finds full paths and text sheets without a file
  // search; only then is it resolved.
  auto it = state_->sheets.find(plistPath);
  if (it == state_->sheets.end()) it = state_->sheets.find(sheetKey(plistPath));
  return it != state_->sheets.end() && it->second.complete;
}

// Aliases are not counted.
size_t SpriteFrameCache::frameCount() const { return state_->frames.size(); }

}  // namespace engine
