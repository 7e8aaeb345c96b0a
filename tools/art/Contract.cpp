/*
 * Turns the JSON text of contract files into plain structs and refuses bad entries with a reason.
 * loadContractDir sorts the files of a folder and passes their texts one by one to parseContract,
 * which appends to the same Contract. The small readers signal a problem by throwing, as the JSON
 * library does, and parseContract catches both kinds and returns false with one message. Duplicate
 * paths and armature names can span files, so they are looked for after the last file is read.
 * Entries are appended as they are read, so a failed load leaves the contract partly filled.
 */
#include "tools/art/Contract.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/assets/ImageDecode.h"

namespace art {
namespace {

using nlohmann::json;

// Limits of the numbers a contract holds: a picture or display no larger than the engine
// loads, movements and sounds short enough that a generated tree stays small.
constexpr int kMaxSide = engine::kMaxImageSide;
constexpr int kMaxFrames = 36000;  // ten minutes at 60 frames a second
constexpr double kMaxSeconds = 600;
constexpr double kMaxSpeed = 100;

// A required member; throws errors that parseContract turns into one line.
const json& member(const json& object, const char* key) {
  // json::at would throw as well, but in the library's wording; this check makes the reason name
  // the key. A value that is not an object has no members, so it ends here too.
  if (!object.contains(key)) throw std::runtime_error(std::string("missing \"") + key + "\"");
  return object.at(key);
}

// get<T> throws when the value is of a kind it cannot convert. Numbers with a range go through
// wholeNumber or realNumber instead, since get<int> would quietly cut 2.5 to 2.
template <typename T>
T need(const json& object, const char* key) {
  return member(object, key).get<T>();
}

// The fallback stands in for an absent key alone. A value that is present goes through get<T>,
// which throws on a kind it cannot convert.
template <typename T>
T optional(const json& object, const char* key, T fallback) {
  auto it = object.find(key);
  return it == object.end() ? fallback : it->get<T>();
}

// Default stream formatting gives "600" in a reason where std::to_string would give "600.000000".
std::string formatNumber(double v) {
  std::ostringstream out;
  out << v;
  return out.str();
}

// The value of a JSON number within [low, high] (and whole when `whole`), checked before it
// is converted, so that no value outside the target type reaches the conversion. Throws a
// reason that names `what` otherwise.
double checkedNumber(const json& value, const std::string& what, double low, double high,
                     bool whole) {
  if (!value.is_number()) throw std::runtime_error(what + " must be a number");
  double v = value.get<double>();
  // The range test is a negated "inside", so a NaN would be refused too. With `whole` set, 2.5
  // fails because its floor is 2, while 2.0 passes although it is written as a real.
  if (!(v >= low && v <= high) || (whole && v != std::floor(v)))
    throw std::runtime_error(what + " must be " + (whole ? "a whole number" : "a number") +
                             " from " + formatNumber(low) + " to " + formatNumber(high));
  return v;
}

// A double holds each int exactly, so even limits as wide as those of "z" lose nothing, and the
// checked value fits the cast.
int wholeNumber(const json& value, const std::string& what, int low, int high) {
  return static_cast<int>(checkedNumber(value, what, low, high, true));
}

// The range is checked on the double, before narrowing. A tiny positive value such as 1e-60 passes
// a low limit of 0 and then becomes 0 as a float, so callers that need more than 0 test the result
// again.
float realNumber(const json& value, const std::string& what, double low, double high) {
  return static_cast<float>(checkedNumber(value, what, low, high, false));
}

// The member `key` of `object` when it is a list of exactly `count` items; throws otherwise.
const json& listOf(const json& object, const char* key, size_t count, const std::string& owner,
                   const std::string& shape) {
  const json& list = member(object, key);
  // After this check callers may index items 0 to count - 1 without looking at the size; the
  // items' own types are still unchecked.
  if (!list.is_array() || list.size() != count)
    throw std::runtime_error(owner + ": \"" + key + "\" must be " + shape);
  return list;
}

// An optional member read with wholeNumber or realNumber; `fallback` when it is absent.
template <typename T, typename Read>
T optionalNumber(const json& object, const char* key, T fallback, Read read) {
  // T comes from the fallback, so 1.0f gives a float and 0 an int. The reader passed in does the
  // range check, and it is not called for an absent key.
  auto it = object.find(key);
  return it == object.end() ? fallback : read(*it);
}

// A caption: text of 1 to kMaxCaptionLength characters (UTF-8), without control characters.
std::string readCaption(const json& value, const std::string& what) {
  if (!value.is_string()) throw std::runtime_error(what + " must be text");
  std::string text = value.get<std::string>();
  size_t characters = 0;
  // unsigned char matters here: where char is signed, UTF-8 bytes from 0x80 up would be negative,
  // count as below 0x20 and be refused as control characters.
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7f) throw std::runtime_error(what + " holds a control character");
    // A two-byte letter such as é adds one, because its second byte has the form 10xxxxxx.
    if ((c & 0xc0) != 0x80) ++characters;  // count lead bytes only
  }
  if (characters == 0) throw std::runtime_error(what + " is empty");
  if (characters > kMaxCaptionLength)
    throw std::runtime_error(what + " is longer than " + std::to_string(kMaxCaptionLength) +
                             " characters");
  return text;
}

// The optional look keys of a picture or bone entry; `owner` names it in reasons.
Look readLook(const json& j, const std::string& owner) {
  Look look;
  if (auto it = j.find("caption"); it != j.end())
    look.caption = readCaption(*it, owner + ": \"caption\"");
  if (auto it = j.find("colour"); it != j.end()) {
    const std::string what = owner + ": \"colour\"";
    // A value that is not text becomes an empty string, which fails the length test below and gets
    // the same reason as a badly written colour.
    std::string text = it->is_string() ? it->get<std::string>() : std::string();
    if (text.size() != 7 || text[0] != '#' ||
        text.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
      throw std::runtime_error(what + " must be \"#rrggbb\"");
    // The test above leaves just six hex digits after the '#', so stoi cannot fail. "#ff8000"
    // gives 255 at 1, 128 at 3 and 0 at 5.
    auto channel = [&](size_t at) {
      return static_cast<uint8_t>(std::stoi(text.substr(at, 2), nullptr, 16));
    };
    look.hasColour = true;
    look.red = channel(1);
    look.green = channel(3);
    look.blue = channel(5);
  }
  if (auto it = j.find("shape"); it != j.end()) {
    std::string shape = it->is_string() ? it->get<std::string>() : std::string();
    if (shape != "box" && shape != "round")
      throw std::runtime_error(owner + ": \"shape\" must be \"box\" or \"round\"");
    look.round = shape == "round";
  }
  look.alpha = optionalNumber(j, "alpha", 1.0f, [&](const json& v) {
    return realNumber(v, owner + ": \"alpha\"", 0.05, 1);
  });
  if (auto it = j.find("mirrored"); it != j.end()) {
    if (!it->is_boolean()) throw std::runtime_error(owner + ": \"mirrored\" must be true or false");
    look.mirrored = it->get<bool>();
  }
  return look;
}

Picture readPicture(const json& j) {
  Picture p;
  p.path = need<std::string>(j, "path");
  const std::string side = p.path + ": \"size\"";
  const json& size = listOf(j, "size", 2, p.path, "[width, height]");
  p.width = wholeNumber(size[0], side, 1, kMaxSide);
  p.height = wholeNumber(size[1], side, 1, kMaxSide);
  p.fixedSize = optional(j, "fixed", false);
  if (j.contains("cells")) {
    const std::string what = p.path + ": \"cells\"";
    const json& cells = listOf(j, "cells", 3, p.path, "[count, width, height]");
    p.cells = wholeNumber(cells[0], what, 1, kMaxSide);
    p.cellWidth = wholeNumber(cells[1], what, 1, kMaxSide);
    p.cellHeight = wholeNumber(cells[2], what, 1, kMaxSide);
    // The cells must fill the picture exactly in one row: [10, 32, 48] needs a size of [320, 48].
    if (p.width != p.cells * p.cellWidth || p.height != p.cellHeight)
      throw std::runtime_error(p.path + ": size does not match its cells");
  }
  p.look = readLook(j, p.path);
  return p;
}

// Reads the bones before the movements, because events and "moves" are checked against the set of
// bone names. The order of both lists is kept: parents precede their children, and a movement's
// index later selects its display.
Armature readArmature(const json& j) {
  Armature a;
  a.file = need<std::string>(j, "file");
  a.name = need<std::string>(j, "name");
  a.sheets = need<std::vector<std::string>>(j, "sheets");
  std::set<std::string> boneNames;
  for (const json& jb : need<json>(j, "bones")) {
    Bone b;
    b.name = need<std::string>(jb, "name");
    b.parent = optional<std::string>(jb, "parent", "");
    const std::string bone = a.name + "/" + b.name;
    const json& box = listOf(jb, "box", 4, bone, "[left, bottom, width, height]");
    float* sides[] = {&b.left, &b.bottom, &b.width, &b.height};
    for (size_t i = 0; i < 4; ++i)
      *sides[i] = realNumber(box[i], bone + ": \"box\"", -kMaxSide, kMaxSide);
    // The box range allows negative values for left and bottom; width and height have to be above
    // zero.
    if (b.width <= 0 || b.height <= 0) throw std::runtime_error(bone + ": bad box");
    b.z = optionalNumber(jb, "z", 0, [&](const json& v) {
      return wholeNumber(v, bone + ": \"z\"", std::numeric_limits<int>::min(),
                         std::numeric_limits<int>::max());
    });
    b.read = optional(jb, "read", false);
    b.extra = optional(jb, "extra", false);
    b.look = readLook(jb, bone);
    // Tested before the bone's own name is inserted, so a bone cannot be its own parent and the
    // parent links cannot form a loop.
    if (!b.parent.empty() && !boneNames.count(b.parent))
      throw std::runtime_error(bone + ": parent \"" + b.parent + "\" is not declared before it");
    if (!boneNames.insert(b.name).second)
      throw std::runtime_error(a.name + ": bone \"" + b.name + "\" twice");
    a.bones.push_back(b);
  }
  // Checked before the movements are read, since an event without a bone takes the first one.
  if (a.bones.empty()) throw std::runtime_error(a.name + ": no bones");
  std::set<std::string> movementNames;
  for (const json& jm : need<json>(j, "movements")) {
    Movement m;
    m.name = need<std::string>(jm, "name");
    const std::string movement = a.name + "/" + m.name;
    // At least two frames, so a movement has a last frame apart from frame 0; armatureJson also
    // relies on frame 1 being there.
    m.frames = wholeNumber(member(jm, "frames"), movement + ": \"frames\"", 2, kMaxFrames);
    m.speed = optionalNumber(jm, "speed", 1.0f, [&](const json& v) {
      return realNumber(v, movement + ": \"speed\"", 0, kMaxSpeed);
    });
    m.loop = need<bool>(jm, "loop");
    m.wait = optional(jm, "wait", false);
    if (auto it = jm.find("appear"); it != jm.end()) {
      if (!it->is_boolean())
        throw std::runtime_error(movement + ": \"appear\" must be true or false");
      m.appear = it->get<bool>();
    }
    // The range above lets 0 through, and narrowing to float can produce it, so it is refused
    // here.
    if (m.speed <= 0) throw std::runtime_error(movement + ": bad speed");
    if (m.wait && m.loop)
      throw std::runtime_error(movement + ": the game waits for it, so it cannot loop");
    for (const json& je : optional(jm, "events", json::array())) {
      // Frames count from 0, so a movement of 30 frames takes events on frames 0 to 29.
      FrameEvent e{
          wholeNumber(member(je, "frame"), movement + ": event \"frame\"", 0, m.frames - 1),
          need<std::string>(je, "name"), optional<std::string>(je, "bone", "")};
      if (e.bone.empty()) e.bone = a.bones.front().name;
      if (!boneNames.count(e.bone)) throw std::runtime_error(movement + ": event on unknown bone");
      m.events.push_back(e);
    }
    if (auto it = jm.find("caption"); it != jm.end())
      m.caption = readCaption(*it, movement + ": \"caption\"");
    m.moves = optional(jm, "moves", std::vector<std::string>{});
    for (const std::string& bone : m.moves)
      if (!boneNames.count(bone))
        throw std::runtime_error(movement + ": moves unknown bone " + bone);
    if (!movementNames.insert(m.name).second)
      throw std::runtime_error(a.name + ": movement \"" + m.name + "\" twice");
    a.movements.push_back(m);
  }
  return a;
}

}  // namespace

// The pointer leads into `bones`, so it is good only until that vector changes or the armature
// goes away.
const Bone* Armature::findBone(std::string_view boneName) const {
  for (const Bone& b : bones)
    if (b.name == boneName) return &b;
  return nullptr;
}

// "a/b/pot.json" gives "a/b/"; a file without a slash gives an empty string, so a sheet name can
// be appended in both cases.
std::string Armature::folder() const {
  auto slash = file.rfind('/');
  return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

// Lists a path as often as the contract names it; the duplicate check in loadContractDir depends
// on repeats being kept.
std::vector<std::string> Contract::allFiles() const {
  std::vector<std::string> files;
  for (const Picture& p : pictures) files.push_back(p.path);
  for (const Armature& a : armatures) {
    files.push_back(a.file);
    for (const std::string& sheet : a.sheets) {
      files.push_back(a.folder() + sheet);
      // The picture shares the sheet's name up to the last dot: "pot.plist" gives "pot.png".
      // Without a dot, rfind gives npos and the whole name is kept.
      files.push_back(a.folder() + sheet.substr(0, sheet.rfind('.')) + ".png");
    }
  }
  for (const Particle& p : particles) {
    files.push_back(p.path);
    // With no slash in the path, npos + 1 wraps to 0 and the texture name stands alone.
    files.push_back(p.path.substr(0, p.path.rfind('/') + 1) + p.texture);
  }
  for (const Sound& s : sounds) files.push_back(s.path);
  return files;
}

bool parseContract(std::string_view text, std::string_view sourceName, Contract* contract,
                   std::string* error) {
  try {
    json doc = json::parse(text);
    // A list that is absent counts as empty, so a file may hold pictures alone or sounds alone.
    for (const json& j : optional(doc, "pictures", json::array()))
      contract->pictures.push_back(readPicture(j));
    for (const json& j : optional(doc, "armatures", json::array()))
      contract->armatures.push_back(readArmature(j));
    for (const json& j : optional(doc, "particles", json::array())) {
      Particle p{need<std::string>(j, "path"), need<std::string>(j, "texture")};
      // -1 is the particle format's "emit for ever".
      p.duration = optionalNumber(j, "duration", 1.0f, [&](const json& v) {
        return realNumber(v, p.path + ": \"duration\"", -1, kMaxSeconds);
      });
      contract->particles.push_back(p);
    }
    for (const json& j : optional(doc, "sounds", json::array())) {
      Sound s{need<std::string>(j, "path")};
      s.seconds = realNumber(member(j, "seconds"), s.path + ": \"seconds\"", 0, kMaxSeconds);
      s.music = need<std::string>(j, "kind") == "music";
      // The range check lets 0 pass, so a sound without length is refused here.
      if (s.seconds <= 0) throw std::runtime_error(s.path + ": bad length");
      contract->sounds.push_back(s);
    }
  } catch (const std::exception& e) {
    if (error) *error = std::string(sourceName) + ": " + e.what();
    return false;
  }
  return true;
}

bool loadContractDir(const std::string& dir, Contract* contract, std::string* error) {
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  std::error_code ec;
  // With an error code given, a folder that cannot be opened yields no entries and sets `ec`
  // instead of throwing.
  for (const auto& entry : fs::directory_iterator(dir, ec))
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  if (ec || files.empty()) {
    if (error) *error = dir + ": no contract files";
    return false;
  }
  // Directory order is unspecified. Sorting makes the order of the entries, and which bad file is
  // reported first, the same from run to run.
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      if (error) *error = file.string() + ": unreadable";
      return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    if (!parseContract(text.str(), file.filename().string(), contract, error)) return false;
  }
  std::set<std::string> seen;
  // Paths are compared as plain text across all the files. A particle's texture counts as well, so
  // two particle files in one folder cannot name the same texture.
  for (const std::string& path : contract->allFiles())
    if (!seen.insert(path).second) {
      if (error) *error = "contract names " + path + " twice";
      return false;
    }
  std::set<std::string> names;
  for (const Armature& a : contract->armatures)
    if (!names.insert(a.name).second) {
      if (error) *error = "contract names armature " + a.name + " twice";
      return false;
    }
  return true;
}

std::string defaultContractDir() { return SNACK_ART_CONTRACT_DIR; }

}  // namespace art
