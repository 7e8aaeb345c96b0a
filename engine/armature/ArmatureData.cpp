/*
 * Turns the JSON text of an armature file into plain data structs, or into one error line.
 * parseArmatureJson hands the parsed document to readFile, which walks it top down through a
 * reader per kind of object, all built on the small typed getters. The readers pass down a `where`
 * path, so that a bad value throws a ReadError naming its place. Armatures are read before
 * animations, because a track needs its armature's version and setup pose. Tracks of old versions
 * are rewritten to the modern form as they are read.
 */
#include "engine/armature/ArmatureData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <unordered_map>

namespace engine {

// The two axes are computed separately, so kX and kY need not agree. A plain rotation by r is kY =
// r with kX = -r. With both skews zero only the scale remains: cX = 2, cY = 3 gives 2, 0, 0, 3.
Affine boneMatrix(const BoneTransform& t) {
  return {t.cX * std::cos(t.kY),
          t.cX * std::sin(t.kY),
          t.cY * std::sin(t.kX),
          t.cY * std::cos(t.kX),
          t.x,
          t.y};
}

int ArmatureData::boneIndex(std::string_view bone) const {
  for (size_t i = 0; i < bones.size(); ++i)
    if (bones[i].name == bone) return int(i);
  return -1;
}

// If two tracks carry the same name, the first in list order wins. The pointer leads into `bones`,
// so it must not be kept across a change of that vector.
const MovementBoneData* MovementData::boneTrack(std::string_view bone) const {
  for (const auto& b : bones)
    if (b.name == bone) return &b;
  return nullptr;
}

// Reading does not refuse duplicate movement names; a later movement of the same name can be
// reached by index but not through this search.
int AnimationData::movementIndex(std::string_view movement) const {
  for (size_t i = 0; i < movements.size(); ++i)
    if (movements[i].name == movement) return int(i);
  return -1;
}

// Just the last dot counts: "arm.left.png" gives "arm.left".
std::string displayTextureName(std::string_view displayName) {
  size_t dot = displayName.rfind('.');
  return std::string(dot == std::string_view::npos ? displayName : displayName.substr(0, dot));
}

std::string displayFrameName(std::string_view displayName) {
  // Without this test an empty display would get the frame name ".png" instead of none.
  if (displayName.empty()) return {};
  return displayTextureName(displayName) + ".png";
}

namespace {

using nlohmann::json;

// Thrown inside the reader; caught at the top and turned into the error line.
struct ReadError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Being noreturn, it lets getters such as boolean() end on a call to it without a return
// statement.
[[noreturn]] void fail(const std::string& where, const std::string& what) {
  throw ReadError(where + ": " + what);
}

// An explicit null counts as an absent key, so both take the caller's fallback. The pointer leads
// into the parsed document and is valid only while that lives.
const json* member(const json& obj, const char* key) {
  auto it = obj.find(key);
  return it == obj.end() || it->is_null() ? nullptr : &*it;
}

// The two overloads build the path shown in errors, one step at a time: "file", then
// "file.armature_data", then "file.armature_data[0]".
std::string at(const std::string& where, const char* key) { return where + "." + key; }
std::string at(const std::string& where, size_t i) { return where + "[" + std::to_string(i) + "]"; }

// Returns a double so that real() and integer() can check the range before they narrow the value.
double number(const json& obj, const char* key, double fallback, const std::string& where) {
  const json* v = member(obj, key);
  if (!v) return fallback;
  if (!v->is_number()) fail(at(where, key), "expected a number");
  double d = v->get<double>();
  if (!std::isfinite(d)) fail(at(where, key), "not a finite number");
  return d;
}

float real(const json& obj, const char* key, float fallback, const std::string& where) {
  double d = number(obj, key, fallback, where);
  // The check comes before the cast because converting a double beyond the float range is
  // undefined behaviour.
  if (std::fabs(d) > double(std::numeric_limits<float>::max()))
    fail(at(where, key), "number out of range");
  return float(d);
}

// Fractions are accepted and cut toward zero, but the limits are applied to the uncut value: with
// lo = 0, 2.9 gives 2 while -0.5 is refused. Checking first also keeps the cast to int defined.
// The fallback passes through the same limits.
int integer(const json& obj, const char* key, int fallback, const std::string& where,
            long long lo = -kMaxArmatureFrames, long long hi = kMaxArmatureFrames) {
  double d = number(obj, key, fallback, where);
  if (d < double(lo) || d > double(hi)) {
    char shown[32];
    std::snprintf(shown, sizeof shown, "%g", d);
    fail(at(where, key), std::string("value ") + shown + " out of range");
  }
  return int(d);
}

// Numbers serve as flags too: 0 is false and anything else, 0.5 included, is true. A string is an
// error rather than a guess.
bool boolean(const json& obj, const char* key, bool fallback, const std::string& where) {
  const json* v = member(obj, key);
  if (!v) return fallback;
  if (v->is_boolean()) return v->get<bool>();
  if (v->is_number()) return number(obj, key, 0, where) != 0;
  fail(at(where, key), "expected true or false");
}

std::string text(const json& obj, const char* key, const std::string& where) {
  const json* v = member(obj, key);
  if (!v) return {};
  if (!v->is_string()) fail(at(where, key), "expected a string");
  return v->get<std::string>();
}

// Built before main, on the main thread: a function-local static would be built by the first
// reader, which may be a worker, and then destroyed at exit before the worker pool is joined.
const json kEmpty = json::array();

// Returns a reference, either into the document or to the shared empty array, so callers can loop
// without a null test and without copying the list.
const json& array(const json& obj, const char* key, const std::string& where) {
  const json* v = member(obj, key);
  if (!v) return kEmpty;
  if (!v->is_array()) fail(at(where, key), "expected an array");
  return *v;
}

void requireObject(const json& v, const std::string& where) {
  if (!v.is_object()) fail(where, "expected an object");
}

// Only the position is multiplied by the file's content scale; skews are angles and cX, cY are
// factors. The default skew is a parameter because skins use another one than bones and keys.
BoneTransform readTransform(const json& obj, const std::string& where, float scale,
                            float skewDefault) {
  BoneTransform t;
  t.x = real(obj, "x", 0, where) * scale;
  t.y = real(obj, "y", 0, where) * scale;
  t.kX = real(obj, "kX", skewDefault, where);
  t.kY = real(obj, "kY", skewDefault, where);
  t.cX = real(obj, "cX", 1, where);
  t.cY = real(obj, "cY", 1, where);
  return t;
}

// Values slightly out of range are clamped, so 300 becomes 255, but one beyond the general limit
// of integer() still fails the file. An absent channel is 255, which makes a missing alpha opaque.
uint8_t channel(const json& obj, const char* key, const std::string& where) {
  return uint8_t(std::clamp(integer(obj, key, 255, where), 0, 255));
}

// A colour written as an object, or (old exports) as an array holding the object.
bool readColor(const json& obj, const std::string& where, Color4B* out) {
  const json* v = member(obj, "color");
  if (!v) return false;
  std::string w = at(where, "color");
  if (v->is_array()) {
    // An empty array means no colour, the same as an absent key; in both cases `out` keeps its old
    // value.
    if (v->empty()) return false;
    v = &(*v)[0];
    w += "[0]";
  }
  requireObject(*v, w);
  *out = {channel(*v, "r", w), channel(*v, "g", w), channel(*v, "b", w), channel(*v, "a", w)};
  return true;
}

DisplayData readDisplay(const json& d, const std::string& where, float scale) {
  requireObject(d, where);
  DisplayData out;
  // The limits 0 to 2 are exactly the values of DisplayType, which is what makes the cast below
  // valid.
  int type = integer(d, "displayType", 0, where, 0, 2);
  out.type = DisplayType(type);
  out.name = text(d, "name", where);
  out.plist = text(d, "plist", where);
  // Other display types keep empty frame and texture names and an identity skin.
  if (out.type == DisplayType::Sprite) {
    out.frameName = displayFrameName(out.name);
    out.textureName = displayTextureName(out.name);
    // Only the first skin entry is used; further ones are ignored.
    const json& skins = array(d, "skin_data", where);
    if (!skins.empty()) {
      requireObject(skins[0], at(at(where, "skin_data"), size_t(0)));
      // Missing skews default to 1 in the reference reader; kept for identical results.
      out.skin = readTransform(skins[0], at(at(where, "skin_data"), size_t(0)), scale, 1.0f);
    }
  }
  return out;
}

// Orders bones parents-first and links parent indices; rejects unknown parents and cycles.
void linkBones(std::vector<BoneData>& bones, const std::string& where) {
  // Parents are linked by name, so a name must stand for one bone. The indices stored here are
  // those of the unsorted list.
  std::unordered_map<std::string, size_t> byName;
  for (size_t i = 0; i < bones.size(); ++i)
    if (!byName.emplace(bones[i].name, i).second)
      fail(where, "bone '" + bones[i].name + "' appears twice");
  // This has to come before the walk below: there byName[] would insert an unknown name with index
  // 0 and silently make the first bone the parent.
  for (const auto& b : bones)
    if (!b.parentName.empty() && !byName.count(b.parentName))
      fail(where, "bone '" + b.name + "' names a missing parent '" + b.parentName + "'");
  // Depth of each bone (roots 0). Each walk stops at a bone whose depth is known, so the
  // whole pass is linear; meeting a bone of the current walk again means a cycle.
  constexpr size_t kUnknown = ~size_t(0), kOnPath = kUnknown - 1;
  std::vector<size_t> depth(bones.size(), kUnknown);
  std::vector<size_t> path;
  // Climbs from bone i to the first ancestor of known depth, then unwinds. For hand -> arm ->
  // body, starting at hand: the path holds hand and arm, body is a root and gets 0, and popping
  // gives arm 1 and hand 2. A later walk from arm stops at once.
  for (size_t i = 0; i < bones.size(); ++i) {
    size_t at = i;
    while (depth[at] == kUnknown) {
      if (bones[at].parentName.empty()) {
        depth[at] = 0;
        break;
      }
      depth[at] = kOnPath;
      path.push_back(at);
      at = byName[bones[at].parentName];
    }
    // A bone that names itself as parent ends here too. Marks of earlier walks cannot be mistaken
    // for a cycle, since each finished walk replaces its marks with real depths.
    if (depth[at] == kOnPath) fail(where, "bone '" + bones[at].name + "' is in a parent cycle");
    for (size_t d = depth[at]; !path.empty(); path.pop_back()) depth[path.back()] = ++d;
  }
  std::vector<size_t> order(bones.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // A parent's depth is one less than its child's, so sorting by depth puts it first. The stable
  // sort keeps file order among bones of equal depth.
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return depth[a] < depth[b]; });
  std::vector<BoneData> sorted;
  sorted.reserve(bones.size());
  for (size_t i : order) sorted.push_back(std::move(bones[i]));
  bones = std::move(sorted);
  // byName still holds the positions from before the sort, so a fresh index is built from the
  // sorted list.
  std::unordered_map<std::string, int> index;
  for (size_t i = 0; i < bones.size(); ++i) index[bones[i].name] = int(i);
  for (auto& b : bones) b.parent = b.parentName.empty() ? -1 : index[b.parentName];
}

std::shared_ptr<ArmatureData> readArmature(const json& a, const std::string& where, float scale) {
  requireObject(a, where);
  auto out = std::make_shared<ArmatureData>();
  out->name = text(a, "name", where);
  // A file without a version counts as 0.1, the oldest form, so its tracks go through all the
  // conversions in readAnimation.
  out->version = real(a, "version", 0.1f, where);
  const json& bones = array(a, "bone_data", where);
  out->bones.reserve(bones.size());
  for (size_t j = 0; j < bones.size(); ++j) {
    std::string w = at(at(where, "bone_data"), j);
    const json& b = bones[j];
    requireObject(b, w);
    BoneData bone;
    bone.name = text(b, "name", w);
    bone.parentName = text(b, "parent", w);
    bone.setup = readTransform(b, w, scale, 0.0f);
    bone.z = integer(b, "z", 0, w);
    bone.hasColor = readColor(b, w, &bone.color);
    const json& displays = array(b, "display_data", w);
    for (size_t k = 0; k < displays.size(); ++k)
      bone.displays.push_back(readDisplay(displays[k], at(at(w, "display_data"), k), scale));
    out->bones.push_back(std::move(bone));
  }
  // Runs once all bones are in, because a bone may be listed before its parent.
  linkBones(out->bones, where);
  return out;
}

// Reads one key as written. For versions below 0.3 the frame index read here is replaced later by
// convertLegacyTrack, which also makes the values relative.
FrameData readFrame(const json& f, const std::string& where, float scale, float version) {
  requireObject(f, where);
  FrameData out;
  out.frameIndex = integer(f, "fi", 0, where, 0, kMaxArmatureFrames);
  // -1 is the lowest value allowed, as it stands for showing nothing.
  out.displayIndex = integer(f, "dI", 0, where, -1, 1 << 20);
  out.value = readTransform(f, where, scale, 0.0f);
  out.z = integer(f, "z", 0, where);
  out.easing = integer(f, "twE", 0, where, -1000000, 1000000);
  const json& params = array(f, "twEP", where);
  for (size_t i = 0; i < params.size(); ++i) {
    if (!params[i].is_number()) fail(at(at(where, "twEP"), i), "expected a number");
    // Elements have no key, so number() cannot be used and its checks are repeated here with a
    // tighter limit.
    double p = params[i].get<double>();
    if (!std::isfinite(p) || std::fabs(p) > 1e6)
      fail(at(at(where, "twEP"), i), "number out of range");
    out.easingParams.push_back(float(p));
  }
  out.tween = boolean(f, "tweenFrame", true, where);
  // Compared as floats: a version written as 1.1 narrows to the same value as the literal, so it
  // counts as new enough. In older files a key's colour is ignored without an error.
  if (version >= 1.1f) out.hasColor = readColor(f, where, &out.color);
  out.event = text(f, "evt", where);
  out.blendSrc = integer(f, "bd_src", 1, where, 0, 1 << 20);
  out.blendDst = integer(f, "bd_dst", 771, where, 0, 1 << 20);
  return out;
}

// Old files: per-frame durations instead of indices, absolute values. Converted here to
// the modern relative form so that playback has one rule.
void convertLegacyTrack(const json& frames, const std::string& where, MovementBoneData& track,
                        const BoneData* bone) {
  // The sum is a long long and is checked after each step, so it cannot overflow before the limit
  // stops it.
  long long index = 0;
  for (size_t i = 0; i < track.frames.size(); ++i) {
    track.frames[i].frameIndex = int(index);
    // frames[i] must be the source of track.frames[i], so this has to run before the track is
    // sorted. Durations 10 and 5 put the keys at 0 and 10 and leave the index at 15.
    index += integer(frames[i], "dr", 1, at(where, i), 0, kMaxArmatureFrames);
    if (index > kMaxArmatureFrames) fail(at(where, i), "frame durations add up past the limit");
  }
  if (!track.frames.empty()) {
    // The last key's duration would be lost without a key to end it, so a copy closes the track,
    // at 15 in the example above. Its event is cleared so that it does not occur twice.
    FrameData last = track.frames.back();
    last.frameIndex = int(index);
    last.event.clear();
    track.frames.push_back(std::move(last));
  }
  // Without a bone of that name there are no setup values to subtract; the timing is converted all
  // the same.
  if (!bone) return;
  const BoneTransform& b = bone->setup;
  for (auto& f : track.frames) {
    f.value.x -= b.x;
    f.value.y -= b.y;
    f.value.kX -= b.kX;
    f.value.kY -= b.kY;
    // Scales are relative around 1, not 0: an absolute 1.5 on a setup scale of 1.2 becomes 1.3,
    // and equal scales become 1.
    f.value.cX = f.value.cX - b.cX + 1;
    f.value.cY = f.value.cY - b.cY + 1;
    f.z -= bone->z;
  }
}

// Old files: a skew that jumps by more than half a turn between neighbours is unwrapped so
// that the interpolation takes the short way.
void unwrapRotations(std::vector<FrameData>& frames) {
  constexpr float kTwoPi = 2 * kPi;
  // Runs from the end so that `next` is already final and a shift carries on toward the start.
  // Keys 3.0 and -3.0 differ by 6.0, more than pi, so the first becomes about -3.28 and the tween
  // covers 0.28 instead of 6.0. Tracks with fewer than two keys skip the loop.
  for (size_t i = frames.size(); i-- > 1;) {
    BoneTransform& prev = frames[i - 1].value;
    const BoneTransform& next = frames[i].value;
    if (prev.kX - next.kX > kPi)
      prev.kX -= kTwoPi;
    else if (prev.kX - next.kX < -kPi)
      prev.kX += kTwoPi;
    if (prev.kY - next.kY > kPi)
      prev.kY -= kTwoPi;
    else if (prev.kY - next.kY < -kPi)
      prev.kY += kTwoPi;
  }
}

std::shared_ptr<AnimationData> readAnimation(const json& a, const std::string& where, float scale,
                                             const ArmatureData* armature) {
  requireObject(a, where);
  auto out = std::make_shared<AnimationData>();
  out->name = text(a, "name", where);
  // An animation with no armature of its name is taken as modern, so no conversion touches it.
  float version = armature ? armature->version : 1.6f;
  const json& movs = array(a, "mov_data", where);
  for (size_t m = 0; m < movs.size(); ++m) {
    std::string w = at(at(where, "mov_data"), m);
    const json& mv = movs[m];
    requireObject(mv, w);
    MovementData mov;
    mov.name = text(mv, "name", w);
    mov.duration = integer(mv, "dr", 0, w, 0, kMaxArmatureFrames);
    mov.loop = boolean(mv, "lp", true, w);
    mov.durationTo = integer(mv, "to", 0, w, 0, kMaxArmatureFrames);
    mov.durationTween = integer(mv, "drTW", 0, w, 0, kMaxArmatureFrames);
    mov.easing = integer(mv, "twE", 0, w, -1000000, 1000000);
    // The speed is read only when the movement states a duration; otherwise it stays 1 and any
    // "sc" is ignored.
    mov.scale = member(mv, "dr") ? real(mv, "sc", 1, w) : 1.0f;
    if (mov.scale < 0) fail(at(w, "sc"), "negative speed");
    const json& tracks = array(mv, "mov_bone_data", w);
    for (size_t b = 0; b < tracks.size(); ++b) {
      std::string tw = at(at(w, "mov_bone_data"), b);
      const json& t = tracks[b];
      requireObject(t, tw);
      MovementBoneData track;
      track.name = text(t, "name", tw);
      track.delay = real(t, "dl", 0, tw);
      const json& frames = array(t, "frame_data", tw);
      std::string fw = at(tw, "frame_data");
      for (size_t f = 0; f < frames.size(); ++f)
        track.frames.push_back(readFrame(frames[f], at(fw, f), scale, version));
      // The order of these steps matters: the conversion pairs keys with their JSON entries by
      // position, so it precedes the sort, while unwrapping compares neighbours in time, so it
      // follows the sort.
      if (version < 0.3f) {
        const BoneData* bone = nullptr;
        if (armature) {
          int bi = armature->boneIndex(track.name);
          if (bi >= 0) bone = &armature->bones[size_t(bi)];
        }
        convertLegacyTrack(frames, fw, track, bone);
      }
      // Stable, so keys that share a frame index stay in file order.
      std::stable_sort(
          track.frames.begin(), track.frames.end(),
          [](const FrameData& x, const FrameData& y) { return x.frameIndex < y.frameIndex; });
      if (version < 1.0f) unwrapRotations(track.frames);
      mov.bones.push_back(std::move(track));
    }
    out->movements.push_back(std::move(mov));
  }
  return out;
}

std::vector<std::string> readStrings(const json& root, const char* key, const std::string& where) {
  std::vector<std::string> out;
  const json& list = array(root, key, where);
  for (size_t i = 0; i < list.size(); ++i) {
    if (!list[i].is_string()) fail(at(at(where, key), i), "expected a string");
    out.push_back(list[i].get<std::string>());
  }
  return out;
}

std::shared_ptr<ArmatureFileData> readFile(const json& root) {
  const std::string where = "file";
  requireObject(root, where);
  // This is the one list a file must have, though it may be empty; the others default to empty.
  if (!member(root, "armature_data")) fail(where, "no armature_data");
  auto out = std::make_shared<ArmatureFileData>();
  out->contentScale = real(root, "content_scale", 1, where);
  float scale = out->contentScale;
  const json& arms = array(root, "armature_data", where);
  for (size_t i = 0; i < arms.size(); ++i)
    out->armatures.push_back(readArmature(arms[i], at(at(where, "armature_data"), i), scale));
  const json& anims = array(root, "animation_data", where);
  for (size_t i = 0; i < anims.size(); ++i) {
    const json& a = anims[i];
    // The loop does not stop at a match, so the last armature of that name is the owner. An entry
    // that is not an object is left to readAnimation, which reports it with its full path.
    const ArmatureData* owner = nullptr;
    if (a.is_object())
      for (const auto& arm : out->armatures)
        if (arm->name == text(a, "name", where)) owner = arm.get();
    out->animations.push_back(readAnimation(a, at(at(where, "animation_data"), i), scale, owner));
  }
  const json& texs = array(root, "texture_data", where);
  for (size_t i = 0; i < texs.size(); ++i) {
    std::string w = at(at(where, "texture_data"), i);
    const json& t = texs[i];
    requireObject(t, w);
    TextureData td;
    td.name = text(t, "name", w);
    // Unlike bone positions, image sizes are kept unscaled.
    td.width = real(t, "width", 0, w);
    td.height = real(t, "height", 0, w);
    td.pivotX = real(t, "pX", 0, w);
    td.pivotY = real(t, "pY", 0, w);
    out->textures.push_back(std::move(td));
  }
  out->sheetFiles = readStrings(root, "config_file_path", where);
  out->sheetImages = readStrings(root, "config_png_path", where);
  return out;
}

}  // namespace

// `error` may be null, and it is left untouched on success. The result holds copies, so it depends
// neither on `text` nor on the JSON document, which is gone on return.
std::shared_ptr<ArmatureFileData> parseArmatureJson(std::string_view text,
                                                    std::string_view sourceName,
                                                    std::string* error) {
  std::string prefix = "armature file '" + std::string(sourceName) + "': ";
  if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  // The last argument turns exceptions off: broken text gives a discarded value, tested below,
  // instead of a throw.
  json root = json::parse(text.begin(), text.end(), nullptr, false);
  if (root.is_discarded()) {
    if (error) *error = prefix + "not valid JSON";
    return nullptr;
  }
  try {
    // ReadError is caught ahead of its base std::exception because it already carries the path of
    // the bad value; anything else, such as running out of memory, gets the general wording.
    return readFile(root);
  } catch (const ReadError& e) {
    if (error) *error = prefix + e.what();
  } catch (const std::exception& e) {
    if (error) *error = prefix + "unreadable (" + e.what() + ")";
  }
  return nullptr;
}

}  // namespace engine
