// The data of an armature file: skeletons (bones and their displays), movement sets
// (per-bone keyframe tracks) and per-image pivots. Read once, then shared read-only by
// every armature made from it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Math.h"

namespace engine {

// The six values of a bone, keyframe or skin: position, skew pair (radians) and scale.
struct BoneTransform {
  float x = 0, y = 0;
  float kX = 0, kY = 0;
  float cX = 1, cY = 1;
};

// The matrix of a transform: x axis -> cX (cos kY, sin kY), y axis -> cY (sin kX, cos kX).
Affine boneMatrix(const BoneTransform& t);

enum class DisplayType { Sprite = 0, Armature = 1, Particle = 2 };

struct DisplayData {
  DisplayType type = DisplayType::Sprite;
  std::string name;         // as written in the file ("head.png")
  std::string frameName;    // sprite-sheet frame ("head.png"); empty for an empty display
  std::string textureName;  // key into the texture data ("head")
  std::string plist;        // particle displays: the particle file
  BoneTransform skin;       // the image's transform relative to the bone
};

struct BoneData {
  std::string name;
  std::string parentName;
  int parent = -1;  // index into ArmatureData::bones; always lower than this bone's index
  BoneTransform setup;
  int z = 0;
  bool hasColor = false;
  Color4B color;
  std::vector<DisplayData> displays;
};

struct ArmatureData {
  std::string name;
  float version = 0.1f;
  std::vector<BoneData> bones;  // parents before children
  // Index of the named bone, or -1.
  int boneIndex(std::string_view bone) const;
};

struct FrameData {
  int frameIndex = 0;    // position on the movement timeline
  int displayIndex = 0;  // -1 shows nothing
  BoneTransform value;   // relative to the bone's setup values
  int z = 0;
  int easing = 0;  // easing id of the segment starting here
  std::vector<float> easingParams;
  bool tween = true;  // false: hold this key until the next one
  bool hasColor = false;
  Color4B color;
  std::string event;  // frame event name, empty for none
  int blendSrc = 1, blendDst = 771;
};

struct MovementBoneData {
  std::string name;
  float delay = 0;  // phase offset as a fraction of the movement, looping movements only
  std::vector<FrameData> frames;  // sorted by frameIndex
};

struct MovementData {
  std::string name;
  int duration = 0;  // timeline length in frames; 0 is a static movement
  bool loop = true;
  int durationTo = 0;     // blend-in ticks
  int durationTween = 0;  // ticks per pass; 0 means `duration`
  int easing = 0;         // used where a key's own easing is linear
  float scale = 1;        // speed scale
  std::vector<MovementBoneData> bones;
  // Ticks one pass takes.
  int ticksPerPass() const { return durationTween > 0 ? durationTween : duration; }
  // The track of the named bone, or null.
  const MovementBoneData* boneTrack(std::string_view bone) const;
};

struct AnimationData {
  std::string name;
  std::vector<MovementData> movements;  // file order
  // Index of the named movement, or -1.
  int movementIndex(std::string_view movement) const;
  int movementCount() const { return int(movements.size()); }
};

struct TextureData {
  std::string name;
  float width = 0, height = 0;
  float pivotX = 0, pivotY = 0;  // anchor as fractions of the untrimmed size, y up
};

// Everything one file holds.
struct ArmatureFileData {
  float contentScale = 1;
  std::vector<std::shared_ptr<const ArmatureData>> armatures;
  std::vector<std::shared_ptr<const AnimationData>> animations;
  std::vector<TextureData> textures;
  std::vector<std::string> sheetFiles;   // config_file_path entries as written
  std::vector<std::string> sheetImages;  // config_png_path entries as written
};

// Largest timeline position, movement length and blend a file may use (about 4.6 hours at
// 60 ticks a second); larger values are treated as a broken file.
inline constexpr int kMaxArmatureFrames = 1'000'000;

// Parses armature JSON. On failure returns null and sets `error` to one line that names
// `sourceName` and what is wrong.
std::shared_ptr<ArmatureFileData> parseArmatureJson(std::string_view text,
                                                    std::string_view sourceName,
                                                    std::string* error);

// The sprite frame a display name refers to: everything from the last '.' replaced by
// ".png"; a name without a dot gets ".png" appended; "" stays "".
std::string displayFrameName(std::string_view displayName);
// The texture-data key of a display name: the name without its extension.
std::string displayTextureName(std::string_view displayName);

}  // namespace engine
