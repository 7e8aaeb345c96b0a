/*
 * Writes placeholder files for a whole contract: painted pictures, sprite sheets with their
 * plists, armature JSON, particle plists and synthesized sounds. generateTree turns each file into
 * a job for JobList, whose workers run the jobs in no fixed order until one fails. The jobs share
 * no results: an armature's JSON, sheet plist and sheet picture are each computed from the
 * contract. They fit together because all of them use the bone chosen by movementBone, the names
 * from movementFrameName and the sizes from roundedSize, and because packSheet gives the same
 * layout for the same input. The jobs refer to the contract and the font, so both must outlive the
 * run.
 */
#include "tools/art/Generate.h"

#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>
#include <tuple>

#include "tools/art/Paint.h"
#include "tools/art/Sound.h"

namespace art {
namespace {

// The armature's name without a "Game_"-like head: the prefix its bones and movements share.
std::string armatureStem(const Armature& a) {
  auto underscore = a.name.find('_');
  // "Game_cook_cc_gz" becomes "cook_cc_gz", while "snack_test" has no such head and stays whole. A
  // name without an underscore is kept as well.
  bool head = underscore != std::string::npos && a.name.size() >= 4 &&
              (a.name.compare(0, 4, "Game") == 0 || a.name.compare(0, 4, "game") == 0);
  return head ? a.name.substr(underscore + 1) : a.name;
}

}  // namespace

// The sheet and the armature JSON both take the name from here; if they differed, a display would
// name a frame that the sheet lacks. armatureJson also cuts the four characters of ".png" off the
// end again.
std::string movementFrameName(const Bone& bone, const Movement& movement) {
  return bone.name + "-" + movement.name + ".png";
}

std::string movementCaption(const Armature& a, const Movement& m) {
  if (!m.caption.empty()) return m.caption;
  // The name without the armature's: "snack_test_idle" of "snack_test" is "idle",
  // "cook_cc_gz02" of "Game_cook_cc_gz" is "move 2".
  std::string rest = m.name;
  // The full name is tried before the stem. The prefix must be shorter than the movement's name,
  // so a movement named exactly like its armature keeps its name.
  for (const std::string& prefix : {a.name, armatureStem(a)})
    if (rest.size() > prefix.size() && rest.rfind(prefix, 0) == 0) {
      rest = rest.substr(prefix.size());
      break;
    }
  while (!rest.empty() && rest.front() == '_') rest.erase(0, 1);
  // A name such as "snack_test_" leaves nothing once the prefix and the underscores are gone, so
  // the full name is used.
  if (rest.empty()) return m.name;
  if (rest.find_first_not_of("0123456789") == std::string::npos) {
    // Leading zeros go: "02" reads "move 2". A rest made of zeros alone, such as "00", has no
    // other digit to start from and reads "move 0".
    size_t digits = rest.find_first_not_of('0');
    return "move " + (digits == std::string::npos ? std::string("0") : rest.substr(digits));
  }
  std::replace(rest.begin(), rest.end(), '_', ' ');
  return rest;
}

// Picks the bone that gets one extra display per movement. Null means that there are no movements
// or that each bone is a skin. The pointer leads into a.bones, and later code recognises the bone
// by its address, so it must be used with this same Armature and not with a copy.
const Bone* movementBone(const Contract& contract, const Armature& a) {
  if (a.movements.empty()) return nullptr;
  // A bone whose picture the contract also lists on its own is a skin the game swaps into its
  // first display, which must then stay shown.
  std::set<std::string> skins;
  for (const Picture& p : contract.pictures) skins.insert(shortName(p.path));
  const Bone* best = nullptr;
  // Tuples compare from the left, so an extra bone of 10 by 10 beats a 200 by 200 bone that is not
  // extra. The area counts only when both flags are equal.
  auto rank = [](const Bone& b) {
    // Invented bones first (the game never touches them), then bones whose box it does not
    // read, then the largest.
    return std::tuple<bool, bool, float>(b.extra, !b.read, b.width * b.height);
  };
  // The strict comparison keeps the earlier bone on a tie, so the choice depends on the contract's
  // order alone.
  for (const Bone& b : a.bones)
    if (!skins.count(b.name) && (!best || rank(b) > rank(*best))) best = &b;
  return best;
}

namespace {

using nlohmann::ordered_json;

// Quotes are left as they are, because the result is placed between tags and not in attributes.
// UTF-8 bytes pass through unchanged.
std::string xmlEscape(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Four significant digits without trailing zeros: 128 / 255.0 becomes "0.502" and 140 stays "140".
std::string fmt(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.4g", v);
  return buffer;
}

// The fill of a placeholder: its own colour, else one from its caption, else (uncaptioned
// entries) one from its folder and name.
Rgb lookColour(const Look& look, std::string_view folder, std::string_view name, Kind kind) {
  if (look.hasColour) return Rgb{look.red, look.green, look.blue};
  if (!look.caption.empty()) return captionColour(look.caption);
  return assetColour(folder, name, kind);
}

// Ends with the plist element open; sheetPlist and particlePlist add the dict and close both.
const char* kPlistHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\">\n";

// ---------------------------------------------------------------------------------------
// Names and captions

// What an uncaptioned bone's display says: its name without the armature's common prefix.
std::string boneLabel(const Armature& a, const Bone& b) {
  std::string label = b.name;
  std::string prefix = armatureStem(a);
  // The two prefixes are tried in turn, so both can go: with the stem "hand", "hand_cook_pot"
  // becomes "cook_pot" and then "pot". The size test keeps a label from becoming empty.
  for (std::string p : {prefix + "_", std::string("cook_")})
    if (label.rfind(p, 0) == 0 && label.size() > p.size()) label = label.substr(p.size());
  return label;
}

std::string boneCaption(const Armature& a, const Bone& b) {
  return b.look.caption.empty() ? boneLabel(a, b) : b.look.caption;
}

// ---------------------------------------------------------------------------------------
// Pictures

SurfacePtr paintPicture(const Picture& p, LabelFont& font) {
  SurfacePtr s = makeSurface(p.width, p.height);
  // A null surface is handed on, and the job that asked for it reports the failure with the path.
  if (!s) return s;
  std::string folder = folderOf(p.path);
  std::string name = shortName(p.path);
  if (p.cells > 0) {
    // An atlas is a row of numbered cells and ignores the picture's look. The digits start again
    // after 9, so cell 12 shows "2".
    for (int i = 0; i < p.cells; ++i) {
      SDL_Rect cell{i * p.cellWidth, 0, p.cellWidth, p.cellHeight};
      drawBox(s.get(), cell, assetColour(folder, name, Kind::Atlas));
      font.drawCentred(s.get(), cell, std::to_string(i % 10), Rgb{20, 20, 20});
    }
    return s;
  }
  Placeholder look{p.look.caption, name,         lookColour(p.look, folder, name, Kind::Picture),
                   p.look.round,   p.look.alpha, p.look.mirrored};
  paintPlaceholder(s.get(), SDL_Rect{0, 0, p.width, p.height}, look, font);
  return s;
}

// ---------------------------------------------------------------------------------------
// Sprite sheets: one per armature, one frame per bone, packed in shelves.

struct Frame {
  std::string name;  // "<bone>.png", or "<bone>-<movement>.png" for a movement's display
  SDL_Rect rect;
  // Leads into the armature's bones, so a Sheet must not outlive the Armature it was packed from.
  const Bone* bone = nullptr;
  int movement = -1;  // index of the movement it shows, -1 for none
};

struct Sheet {
  int width = 0, height = 0;
  std::vector<Frame> frames;
};

// Rounds to whole pixels with a floor of 2, so a box 0.4 wide still gets a visible frame. The
// texture sizes in the armature JSON use it too and so match the packed frames.
int roundedSize(float v) { return std::max(2, static_cast<int>(std::lround(v))); }

// Lays out the rest frames of all bones plus the movement frames of `shows`; a null `shows` adds
// none. The plist job and the picture job each call this, so the result must depend on the
// arguments alone, or the plist would point at the wrong pixels.
Sheet packSheet(const Armature& a, const Bone* shows) {
  std::vector<Frame> order;
  for (const Bone& b : a.bones) {
    order.push_back({b.name + ".png", {}, &b, -1});
    // The showing bone keeps its own display for the rest pose; every movement gets one more.
    if (&b == shows)
      for (size_t i = 0; i < a.movements.size(); ++i)
        order.push_back({movementFrameName(b, a.movements[i]), {}, &b, static_cast<int>(i)});
  }
  // Tallest first, so the first frame on a shelf sets its height and little is wasted above the
  // rest. The stable sort keeps frames of equal height in contract order, which makes the layout
  // repeatable.
  std::stable_sort(order.begin(), order.end(),
                   [](const Frame& x, const Frame& y) { return x.bone->height > y.bone->height; });
  int widest = 0;
  for (const Frame& f : order) widest = std::max(widest, roundedSize(f.bone->width));
  const int pad = 2;
  // Shelves of frames as wide as `width`; of a few widths the one that wastes least wins.
  auto shelve = [&](int width) {
    Sheet sheet;
    sheet.width = width;
    int x = pad, y = pad, shelf = 0;
    for (const Frame& f : order) {
      int w = roundedSize(f.bone->width), h = roundedSize(f.bone->height);
      // With width 512 and frames of 250 by 100, the first two sit at x = 2 and x = 254. The third
      // would start at 506 and end past the edge, so it opens a new shelf at y = 2 + 100 + 2 =
      // 104.
      if (x + w + pad > sheet.width) {
        x = pad;
        y += shelf + pad;
        shelf = 0;
      }
      sheet.frames.push_back(f);
      sheet.frames.back().rect = SDL_Rect{x, y, w, h};
      x += w + pad;
      shelf = std::max(shelf, h);
    }
    sheet.height = y + shelf + pad;
    return sheet;
  };
  // The first try is at least as wide as the widest frame plus padding, so there is a valid sheet
  // even when the fixed widths below are all too narrow.
  Sheet best = shelve(std::max(512, widest + 2 * pad));
  for (int width : {768, 1024, 1536, 2048})
    if (width >= widest + 2 * pad) {
      Sheet wider = shelve(width);
      // A wider sheet must have a strictly smaller area to win, so on a tie the narrower one
      // stays.
      if (static_cast<long>(wider.width) * wider.height <
          static_cast<long>(best.width) * best.height)
        best = std::move(wider);
    }
  return best;
}

std::string sheetPlist(const Sheet& sheet, const std::string& textureName) {
  // Built by appending: "literal" + std::string&& inlined at -O3 trips g++ 12's -Wrestrict.
  auto pair = [](int a, int b) {
    std::string text = "{";
    text += std::to_string(a);
    text += ',';
    text += std::to_string(b);
    text += '}';
    return text;
  };
  auto rect = [&pair](const SDL_Rect& r) {
    std::string text = "{";
    text += pair(r.x, r.y);
    text += ',';
    text += pair(r.w, r.h);
    text += '}';
    return text;
  };
  // Frames are written untrimmed and unrotated, so the offset is zero and the source size equals
  // the size of the packed frame. A loader then needs no correction to place them.
  std::string out = kPlistHead;
  out += "<dict>\n    <key>frames</key>\n    <dict>\n";
  for (const Frame& f : sheet.frames) {
    const std::string size = pair(f.rect.w, f.rect.h);
    out += "        <key>" + xmlEscape(f.name) + "</key>\n        <dict>\n";
    out += "            <key>frame</key><string>" + rect(f.rect) + "</string>\n";
    out += "            <key>offset</key><string>{0,0}</string>\n";
    out += "            <key>rotated</key><false/>\n";
    out += "            <key>sourceColorRect</key><string>" +
           rect(SDL_Rect{0, 0, f.rect.w, f.rect.h}) + "</string>\n";
    out += "            <key>sourceSize</key><string>" + size + "</string>\n";
    out += "        </dict>\n";
  }
  out += "    </dict>\n    <key>metadata</key>\n    <dict>\n";
  out += "        <key>format</key><integer>2</integer>\n";
  out += "        <key>realTextureFileName</key><string>" + xmlEscape(textureName) + "</string>\n";
  out += "        <key>size</key><string>{" + std::to_string(sheet.width) + "," +
         std::to_string(sheet.height) + "}</string>\n";
  out += "        <key>textureFileName</key><string>" + xmlEscape(textureName) + "</string>\n";
  out += "    </dict>\n</dict>\n</plist>\n";
  return out;
}

SurfacePtr paintSheet(const Armature& a, const Sheet& sheet, LabelFont& font) {
  SurfacePtr s = makeSurface(sheet.width, sheet.height);
  if (!s) return s;
  std::string folder = folderOf(a.file);
  for (const Frame& f : sheet.frames) {
    const Bone& b = *f.bone;
    Placeholder look{
        b.look.caption, b.name,       lookColour(b.look, folder, b.name, Kind::BoneDisplay),
        b.look.round,   b.look.alpha, b.look.mirrored};
    // Only an uncaptioned bone gets the shortened label; the fill was already worked out from the
    // full bone name, so shortening the label does not change the colour.
    if (look.caption.empty()) look.name = boneLabel(a, b);
    if (f.movement >= 0) {
      // The display a movement switches to: the bone and the movement in words, the colour
      // turned a step round the wheel for each movement. A colour the contract gives is what
      // the thing is (water, rice), so that one keeps its hue and changes its lightness, in
      // golden-ratio steps that stay apart.
      const Movement& m = a.movements[static_cast<size_t>(f.movement)];
      look.caption = boneCaption(a, b) + " \u2014 " + movementCaption(a, m);
      look.name = m.name;
      // Steps count from 1 so that a movement's colour differs from the rest display. With three
      // movements the hue turns by 90, 180 and 270 degrees; dividing by the count plus one keeps
      // the last from coming round to the start.
      const float step = static_cast<float>(f.movement + 1);
      if (b.look.hasColour)
        look.fill = shiftLightness(look.fill, 0.7f * 0.382f * step);
      else
        look.fill = turnHue(look.fill, 360.0f * step / static_cast<float>(a.movements.size() + 1));
    }
    paintPlaceholder(s.get(), f.rect, look, font);
  }
  return s;
}

// ---------------------------------------------------------------------------------------
// Armature JSON

// The local pose of one key: position delta, skew (rotation), scale.
struct Pose {
  double x = 0, y = 0, k = 0, cx = 1, cy = 1;
  // The key's tint alpha, written for every key of a movement that tints: a key without a tint
  // keeps the tint the bone had.
  bool tinted = false;
  int alpha = 255;
};

// A bone growing in from nothing: transparent, small and low at the first frame, whole from
// three quarters of the way on, as water rises in a pot.
Pose appearingAt(const Bone& bone, int f, int frames) {
  double last = frames - 1;
  // Growth ends at three quarters of the movement. With 41 frames, `last` is 40 and t reaches 1 at
  // frame 30. At frame 10, t is 1/3: the scale is about 0.53, the alpha 85, and a bone 100 high
  // sits 20 below its place.
  double t = last > 0 ? std::min(1.0, f / (0.75 * last)) : 1;
  Pose p;
  p.cx = p.cy = 0.3 + 0.7 * t;
  p.y = -(1 - t) * bone.height * 0.3;
  p.tinted = true;
  p.alpha = static_cast<int>(std::lround(255 * t));
  return p;
}

// How a movement moves its bones: a different recipe for each movement of an armature.
enum class Style { Bob, Sway, Squash, Hop };

// The pose of a moving bone at frame f of a movement of `frames` frames.
Pose poseAt(Style style, double amount, const Bone& bone, int f, int frames) {
  // Both curves are 0 at the first and the last frame, so each style starts and ends in the rest
  // pose and a loop joins without a jump. At the quarters `tri` gives 0.5, 1, 0.5 and `wave` gives
  // 1, 0, -1.
  double last = frames - 1;
  double t = last > 0 ? f / last : 0;                                 // 0..1 across the movement
  double tri = 1 - std::fabs(2 * t - 1);                              // 0 -> 1 -> 0
  double wave = t < 0.25 ? 4 * t : t < 0.75 ? 2 - 4 * t : 4 * t - 4;  // 0 -> 1 -> -1 -> 0
  Pose p;
  switch (style) {
    case Style::Bob:
      // The minimum keeps small bones visibly moving: at amount 1 a bone 50 high rises 6 rather
      // than 4, and one 200 high rises 16.
      p.y = tri * amount * std::max(6.0, bone.height * 0.08);
      break;
    case Style::Sway:
      p.k = wave * amount * 0.14;
      break;
    case Style::Squash:
      // Width and height change by the same amount in opposite directions, so the bone looks
      // pressed and not just resized.
      p.cx = 1 + tri * amount * 0.1;
      p.cy = 1 - tri * amount * 0.1;
      break;
    case Style::Hop:
      p.y = tri * amount * std::max(10.0, bone.height * 0.18);
      p.cy = 1 + tri * amount * 0.06;
      break;
  }
  return p;
}

ordered_json keyJson(int fi, int display, const Pose& p, const std::string& event) {
  ordered_json k;
  k["fi"] = fi;
  k["dI"] = display;
  k["x"] = p.x;
  k["y"] = p.y;
  k["z"] = 0;
  k["cX"] = p.cx;
  k["cY"] = p.cy;
  // Equal and opposite skews turn the display instead of shearing it.
  k["kX"] = p.k;
  k["kY"] = -p.k;
  k["twE"] = 0;
  k["tweenFrame"] = true;
  k["bd_src"] = 1;
  k["bd_dst"] = 771;
  if (p.tinted) k["color"] = {{"a", p.alpha}, {"r", 255}, {"g", 255}, {"b", 255}};
  // An empty name stands for "no event" in the key map, so the field is left out.
  if (!event.empty()) k["evt"] = event;
  return k;
}

// Keeps noise from floating-point sums out of the JSON: 0.30000000000000004 is written as 0.3.
double round4(double v) { return std::round(v * 10000.0) / 10000.0; }

}  // namespace

// `shows` must point into a.bones or be null, because it is compared by address. With null, no
// bone gets extra displays and the keys stay on display 0. The ordered JSON type writes members in
// the order they are added, so the same armature gives the same text.
std::string armatureJson(const Armature& a, const Bone* shows) {
  std::map<std::string, const Bone*> byName;
  for (const Bone& b : a.bones) byName[b.name] = &b;
  auto centre = [](const Bone& b) {
    return std::pair<double, double>{b.left + b.width / 2, b.bottom + b.height / 2};
  };

  ordered_json bones = ordered_json::array();
  for (const Bone& b : a.bones) {
    auto [x, y] = centre(b);
    if (!b.parent.empty()) {
      // Contract boxes are in armature space, but a bone's position is relative to its parent. A
      // parent box [0, 0, 100, 100] has its centre at (50, 50) and a child [80, 40, 20, 20] at
      // (90, 50), so the child gets (40, 0). The lookup needs each parent to be among the bones,
      // which readArmature checks.
      auto [px, py] = centre(*byName.at(b.parent));
      x -= px;
      y -= py;
    }
    ordered_json skin = {{"x", 0.0},  {"y", 0.0},  {"cX", 1.0},
                         {"cY", 1.0}, {"kX", 0.0}, {"kY", 0.0}};
    auto display = [&skin](const std::string& frame) {
      return ordered_json{
          {"name", frame}, {"displayType", 0}, {"skin_data", ordered_json::array({skin})}};
    };
    // The order is part of the format here: index 0 is the rest display and index i + 1 belongs to
    // movement i, the number that the keys below write.
    ordered_json displays = ordered_json::array({display(b.name + ".png")});
    if (&b == shows)
      for (const Movement& m : a.movements) displays.push_back(display(movementFrameName(b, m)));
    ordered_json jb;
    jb["name"] = b.name;
    jb["parent"] = b.parent;
    jb["x"] = round4(x);
    jb["y"] = round4(y);
    jb["z"] = b.z;
    jb["cX"] = 1.0;
    jb["cY"] = 1.0;
    jb["kX"] = 0.0;
    jb["kY"] = 0.0;
    jb["arrow_x"] = 0.0;
    jb["arrow_y"] = 0.0;
    jb["effectbyskeleton"] = false;
    jb["display_data"] = displays;
    bones.push_back(jb);
  }

  ordered_json movements = ordered_json::array();
  for (size_t i = 0; i < a.movements.size(); ++i) {
    const Movement& m = a.movements[i];
    // The four styles repeat, and each further round is stronger by half: movement 5 sways like
    // movement 1, but with an amount of 1.5 instead of 1.
    Style style = static_cast<Style>(i % 4);
    double amount = 1.0 + 0.5 * static_cast<double>(i / 4);
    ordered_json tracks = ordered_json::array();
    for (const Bone& b : a.bones) {
      bool moves = std::find(m.moves.begin(), m.moves.end(), b.name) != m.moves.end();
      // The map sorts keys by frame and merges an event with a pose key on the same frame, so a
      // frame is not written twice.
      std::map<int, std::string> keys;  // frame -> event name ("" for none)
      // Indexing creates the entry. Each bone thus has a key at frame 0 in each movement, even
      // when it neither moves nor carries an event.
      keys[0];
      if (moves) {
        int last = m.frames - 1;
        // A movement of 30 frames gets keys at 0, 7, 14, 21 and 29. In a short one some fall
        // together: three frames leave 0, 1 and 2.
        for (int f : {0, last / 4, last / 2, (3 * last) / 4, last}) keys[f];
      }
      // An event between the pose keys adds a key of its own, and its pose is computed for that
      // very frame below, so a moving bone stays on its curve.
      for (const FrameEvent& e : m.events)
        if (e.bone == b.name) keys[e.frame] = e.name;
      // Children follow their parent; give them half the amplitude so the parts do not stiffen.
      double boneAmount = b.parent.empty() ? amount : amount * 0.5;
      // The bone that shows the movement switches to its display for it (display i + 1) at
      // every key. The armature takes the first movement's first key before anything plays:
      // unless that movement loops, its first key keeps the rest look (display 0) and the
      // movement's own display follows a frame later.
      int display = &b == shows ? static_cast<int>(i) + 1 : 0;
      const bool restFirst = &b == shows && i == 0 && !m.loop;
      // Frame 1 exists because the contract reader demands at least two frames.
      if (restFirst) keys[1];
      ordered_json frames = ordered_json::array();
      for (const auto& [f, event] : keys) {
        // "appear" affects only the bones listed in "moves"; the others hold the neutral pose.
        Pose p = !moves     ? Pose{}
                 : m.appear ? appearingAt(b, f, m.frames)
                            : poseAt(style, boneAmount, b, f, m.frames);
        p = {round4(p.x), round4(p.y), round4(p.k), round4(p.cx), round4(p.cy), p.tinted, p.alpha};
        frames.push_back(keyJson(f, restFirst && f == 0 ? 0 : display, p, event));
      }
      tracks.push_back({{"name", b.name}, {"dl", 0.0}, {"frame_data", frames}});
    }
    ordered_json jm;
    jm["name"] = m.name;
    jm["dr"] = m.frames;
    jm["lp"] = m.loop;
    jm["to"] = 0;
    jm["drTW"] = 0;
    jm["twE"] = 0;
    jm["sc"] = m.speed;
    jm["mov_bone_data"] = tracks;
    movements.push_back(jm);
  }

  ordered_json textures = ordered_json::array();
  // Naming the first sheet for all textures is enough, because generateTree packs the full set of
  // frames into each sheet of an armature.
  std::string firstSheet = a.sheets.empty() ? std::string() : a.sheets.front();
  for (const Bone& b : a.bones) {
    auto texture = [&](const std::string& name) {
      // The pivot is the middle of the frame, which agrees with bone positions taken from box
      // centres and with the zero skin offsets above.
      return ordered_json{{"name", name},
                          {"width", roundedSize(b.width)},
                          {"height", roundedSize(b.height)},
                          {"pX", 0.5},
                          {"pY", 0.5},
                          {"plistFile", firstSheet}};
    };
    textures.push_back(texture(b.name));
    if (&b == shows)
      for (const Movement& m : a.movements) {
        std::string frame = movementFrameName(b, m);
        // Texture names go without the ".png" that the display names carry, so its four characters
        // are cut off.
        textures.push_back(texture(frame.substr(0, frame.size() - 4)));
      }
  }

  ordered_json doc;
  doc["content_scale"] = 1.0;
  doc["armature_data"] = ordered_json::array(
      {{{"strVersion", "1.6.0.0"}, {"version", 1.6}, {"name", a.name}, {"bone_data", bones}}});
  doc["animation_data"] = ordered_json::array({{{"name", a.name}, {"mov_data", movements}}});
  doc["texture_data"] = textures;
  ordered_json plists = ordered_json::array(), pngs = ordered_json::array();
  for (const std::string& sheet : a.sheets) {
    plists.push_back(sheet);
    pngs.push_back(sheet.substr(0, sheet.rfind('.')) + ".png");
  }
  doc["config_file_path"] = plists;
  doc["config_png_path"] = pngs;
  return doc.dump(1) + "\n";
}

namespace {

// ---------------------------------------------------------------------------------------
// Particles

std::string particlePlist(const Particle& p) {
  Rgb c = assetColour(folderOf(p.path), shortName(p.path), Kind::Particle);
  // The path's hash varies the spread and the speed, so effects differ from each other yet come
  // out the same on each run. The spread falls between 30 and 89 and the speed between 120 and
  // 199.
  uint32_t h = hashText(p.path);
  // The first letter of each value is its plist type: i for integer, r for real, s for string. It
  // is cut off on writing, so "r0.8" becomes a real of 0.8. A new entry without such a letter
  // would lose its first character.
  std::vector<std::pair<std::string, std::string>> values = {
      {"maxParticles", "i40"},
      {"duration", "r" + fmt(p.duration)},
      {"emitterType", "i0"},
      {"particleLifespan", "r0.8"},
      {"particleLifespanVariance", "r0.2"},
      {"angle", "r90"},
      {"angleVariance", "r" + fmt(30 + h % 60)},
      {"speed", "r" + fmt(120 + h % 80)},
      {"speedVariance", "r30"},
      {"gravityx", "r0"},
      {"gravityy", "r-150"},
      {"radialAcceleration", "r0"},
      {"radialAccelVariance", "r0"},
      {"tangentialAcceleration", "r0"},
      {"tangentialAccelVariance", "r0"},
      {"sourcePositionx", "r0"},
      {"sourcePositiony", "r0"},
      {"sourcePositionVariancex", "r20"},
      {"sourcePositionVariancey", "r6"},
      {"startParticleSize", "r24"},
      {"startParticleSizeVariance", "r6"},
      {"finishParticleSize", "r4"},
      {"finishParticleSizeVariance", "r0"},
      {"rotationStart", "r0"},
      {"rotationStartVariance", "r180"},
      {"rotationEnd", "r360"},
      {"rotationEndVariance", "r0"},
      {"startColorRed", "r" + fmt(c.r / 255.0)},
      {"startColorGreen", "r" + fmt(c.g / 255.0)},
      {"startColorBlue", "r" + fmt(c.b / 255.0)},
      {"startColorAlpha", "r1"},
      {"startColorVarianceRed", "r0.1"},
      {"startColorVarianceGreen", "r0.1"},
      {"startColorVarianceBlue", "r0.1"},
      {"startColorVarianceAlpha", "r0"},
      {"finishColorRed", "r1"},
      {"finishColorGreen", "r1"},
      {"finishColorBlue", "r1"},
      {"finishColorAlpha", "r0"},
      {"finishColorVarianceRed", "r0"},
      {"finishColorVarianceGreen", "r0"},
      {"finishColorVarianceBlue", "r0"},
      {"finishColorVarianceAlpha", "r0"},
      {"blendFuncSource", "i770"},
      {"blendFuncDestination", "i1"},
      {"maxRadius", "r0"},
      {"maxRadiusVariance", "r0"},
      {"minRadius", "r0"},
      {"minRadiusVariance", "r0"},
      {"rotatePerSecond", "r0"},
      {"rotatePerSecondVariance", "r0"},
      {"textureFileName", "s" + p.texture}};
  std::string out = kPlistHead;
  out += "<dict>\n";
  for (const auto& [key, value] : values) {
    const char* tag = value[0] == 'i' ? "integer" : value[0] == 'r' ? "real" : "string";
    out +=
        "    <key>" + key + "</key><" + tag + ">" + xmlEscape(value.substr(1)) + "</" + tag + ">\n";
  }
  out += "</dict>\n</plist>\n";
  return out;
}

// A soft round spot: white in the middle, fading to transparent at the rim.
SurfacePtr paintSpark() {
  const int size = 32;
  SurfacePtr s = makeSurface(size, size);
  if (!s) return s;
  auto* pixels = static_cast<uint8_t*>(s->pixels);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Distances are taken at pixel centres, which makes the spot symmetric. The four middle
      // pixels are slightly off the centre, so their alpha is 233 and not 255.
      double dx = (x + 0.5 - size / 2.0) / (size / 2.0), dy = (y + 0.5 - size / 2.0) / (size / 2.0);
      // The clamp must come before the squaring: in a corner the value is about -0.37, and its
      // square would give a visible alpha of about 35 outside the rim.
      double a = std::clamp(1.0 - std::sqrt(dx * dx + dy * dy), 0.0, 1.0);
      // Rows are stepped by pitch, as SDL may pad them. The offsets need a surface of four bytes a
      // pixel with the alpha last.
      uint8_t* px = pixels + y * s->pitch + x * 4;
      px[0] = px[1] = px[2] = 255;
      px[3] = static_cast<uint8_t>(std::lround(255 * a * a));
    }
  return s;
}

// ---------------------------------------------------------------------------------------

class JobList {
 public:
  // Add jobs before calling run: the workers read the list without a lock.
  void add(std::function<bool(std::string*)> job) { jobs_.push_back(std::move(job)); }
  size_t size() const { return jobs_.size(); }

  // Runs every job on `threads` workers; false with the first failure's reason.
  bool run(unsigned threads, std::string* error) {
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex errorMutex;
    auto worker = [&] {
      // The atomic increment hands each index to one worker. After a failure no further job
      // starts, but jobs already running are finished.
      for (size_t i = next++; i < jobs_.size() && !failed; i = next++) {
        std::string why;
        if (!jobs_[i](&why)) {
          std::lock_guard<std::mutex> lock(errorMutex);
          // exchange lets only the first failure write the reason, so later ones cannot overwrite
          // it. A null `error` still marks the run as failed.
          if (!failed.exchange(true) && error) *error = why;
        }
      }
    };
    std::vector<std::thread> pool;
    // Counting starts at 1 because the calling thread works too: 4 threads means three new ones,
    // and 1 means none.
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(worker);
    worker();
    // The workers use the locals of this function by reference, so they must all be finished
    // before it returns.
    for (std::thread& t : pool) t.join();
    return !failed;
  }

 private:
  std::vector<std::function<bool(std::string*)>> jobs_;
};

}  // namespace

bool generateTree(const Contract& contract, const std::string& outDir, std::string* error,
                  GenerateReport* report, unsigned threads) {
  auto started = std::chrono::steady_clock::now();
  if (SDL_WasInit(0) == 0) SDL_SetMainReady();
  // IMG_Init returns the formats that are ready, so the PNG bit is tested rather than the whole
  // value.
  if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
    if (error) *error = std::string("PNG support missing: ") + IMG_GetError();
    return false;
  }
  // One font serves all the painting jobs by reference. It is opened before any job is queued, so
  // a missing font is reported before a file is written.
  LabelFont font(defaultFontPath());
  if (!font.ok()) {
    if (error) *error = "cannot open the label font " + defaultFontPath() + ": " + TTF_GetError();
    return false;
  }
  const std::string root = outDir + "/";
  JobList jobs;
  auto png = [&](std::string path, std::function<SurfacePtr()> paint) {
    jobs.add([path = std::move(path), paint = std::move(paint)](std::string* why) {
      SurfacePtr s = paint();
      if (!s) {
        *why = path + ": cannot make a surface";
        return false;
      }
      return savePng(s.get(), path, why);
    });
  };
  auto text = [&](std::string path, std::function<std::string()> make) {
    jobs.add([path = std::move(path), make = std::move(make)](std::string* why) {
      return saveFile(path, make(), why);
    });
  };

  // The jobs keep references to the contract's entries, not copies, so the contract must not
  // change until run returns.
  for (const Picture& p : contract.pictures)
    png(root + p.path, [&p, &font] { return paintPicture(p, font); });
  for (const Armature& a : contract.armatures) {
    // Chosen once per armature and handed to its JSON, plist and picture jobs, so that all three
    // give the extra displays to the same bone.
    const Bone* shows = movementBone(contract, a);
    text(root + a.file, [&a, shows] { return armatureJson(a, shows); });
    for (const std::string& sheetName : a.sheets) {
      std::string base = sheetName.substr(0, sheetName.rfind('.'));
      // The plist names its picture without a folder, as the two lie side by side: the sheet
      // "ui/pot.plist" gives the base "ui/pot" and the texture name "pot.png".
      std::string textureName = base.substr(base.rfind('/') + 1) + ".png";
      // The layout is packed again in the picture job instead of being shared, so neither job has
      // to wait for the other.
      text(root + a.folder() + sheetName,
           [&a, shows, textureName] { return sheetPlist(packSheet(a, shows), textureName); });
      png(root + a.folder() + base + ".png",
          [&a, shows, &font] { return paintSheet(a, packSheet(a, shows), font); });
    }
  }
  for (const Particle& p : contract.particles) {
    text(root + p.path, [&p] { return particlePlist(p); });
    png(root + folderOf(p.path) + "/" + p.texture, [] { return paintSpark(); });
  }
  for (const Sound& s : contract.sounds)
    jobs.add([&s, path = root + s.path](std::string* why) {
      std::string bytes;
      // The sound is encoded in memory first, and && stops there on failure, so no file is written
      // for a sound that could not be encoded. The path's hash is passed along, so a sound gets
      // the same inputs on each run.
      return encodeOgg(synthesize(s.seconds, s.music, hashText(s.path)), &bytes, why) &&
             saveFile(path, bytes, why);
    });

  // hardware_concurrency may return 0 when the number of cores is unknown; the calling thread then
  // does the work alone.
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  bool ok = jobs.run(threads, error);
  if (report) {
    // Each job writes one file, so the number of jobs is the number of files that a complete run
    // writes.
    report->files = static_cast<int>(jobs.size());
    report->seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  }
  return ok;
}

}  // namespace art
