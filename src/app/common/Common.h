// The helper namespace `zq`: pictures and armatures, scene and background pieces,
// particles, sprite-sheet helpers, table and number utilities, and (through the headers it
// includes) asset paths, sound, debug output, touch helpers, the host bridge and the action
// recipes. It keeps no game state.
//
// Picture node: every picture of the game is made as a wrapper node (PictureNode) around
// the picture. The picture is scaled by SCALE_FACTOR (art is drawn at 4/3 of its on-screen
// size) and centred in the wrapper, whose size is the picture's size x SCALE_FACTOR, fixed
// at creation; the wrapper's anchor is centred and it cascades opacity and colour, so a
// wrapper at scale 1 shows the art at its on-screen size.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <ranges>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Math.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "src/app/common/CommonAction.h"
#include "src/app/common/CommonDebug.h"
#include "src/app/common/CommonDefine.h"
#include "src/app/common/CommonHost.h"
#include "src/app/common/CommonPath.h"
#include "src/app/common/CommonSound.h"
#include "src/app/common/CommonTouch.h"
#include "src/app/config/SceneRegistry.h"
#include "src/config.h"

namespace engine {
class Armature;
}
class CreateArmatureEx;

namespace zq {

// ---- picture nodes ----------------------------------------------------------------------

// The wrapper node of a picture.
class PictureNode : public engine::Node {
 public:
  // Flips the picture horizontally; the wrapper's own size and anchor stay.
  void setFlippedX(bool flip);
  bool isFlippedX() const;
  // The wrapped picture (the wrapper's only child at creation).
  const engine::NodePtr& picture() const { return picture_; }

  // The picture as a sprite; null when the wrapper holds a plain node (getNode).
  engine::SpritePtr sprite;

 private:
  friend std::shared_ptr<PictureNode> newSprite(const engine::NodePtr&, std::optional<float>,
                                                std::optional<float>);
  engine::NodePtr picture_;
};
using PictureNodePtr = std::shared_ptr<PictureNode>;

// Wraps `picture` (a sprite or a plain node) in a picture node; places the wrapper at
// (x, y) only when both are given.
PictureNodePtr newSprite(const engine::NodePtr& picture, std::optional<float> x = {},
                         std::optional<float> y = {});

// Optional settings of a picture: `size` forces the picture's content size before the
// wrapper takes its own.
struct SpriteParams {
  std::optional<engine::Size> size;
};

// The picture file at getPicPath(name), wrapped. A missing file gives an empty picture and
// a wrapper of 0 x 0.
PictureNodePtr sprite(const std::string& name, std::optional<float> x = {},
                      std::optional<float> y = {}, const SpriteParams& params = {});
// The same as sprite.
PictureNodePtr getPackSprite(const std::string& name, std::optional<float> x = {},
                             std::optional<float> y = {}, const SpriteParams& params = {});
PictureNodePtr getUnPackSprite(const std::string& name, std::optional<float> x = {},
                               std::optional<float> y = {}, const SpriteParams& params = {});
// The frame `name` of a loaded sprite sheet (no path lookup), wrapped.
PictureNodePtr getPlistSprite(const std::string& name, std::optional<float> x = {},
                              std::optional<float> y = {}, const SpriteParams& params = {});
// As sprite, with the picture tinted grey (166, 166, 166).
PictureNodePtr graySprite(const std::string& name, std::optional<float> x = {},
                          std::optional<float> y = {}, const SpriteParams& params = {});
// A wrapper around an empty plain node of width x height: it measures 0.75 x width by
// 0.75 x height and stays at (0, 0).
PictureNodePtr getNode(float width, float height);

// ---- armatures and scenes -----------------------------------------------------------------

// A new armature of the game's armature type made from a registered armature name.
std::shared_ptr<CreateArmatureEx> armature(const std::string& name);

// The clock in whole seconds that scene names carry: the wall clock unless replaced (the
// application passes its own; headless runs follow the virtual clock). An empty function
// restores the wall clock.
void setClockSeconds(std::function<int64_t()> clock);
int64_t clockSeconds();

// Names a scene made by name: `fullname` = name, and the scene's name = name followed by
// the clock time in whole seconds.
void initSceneName(GameScene& scene, const std::string& name);
// A new game scene named as initSceneName does.
std::shared_ptr<GameScene> newScene(const std::string& name);

// ---- backgrounds and layers ---------------------------------------------------------------

// A plain node of that size, centred anchor, at the screen centre, cascading opacity and
// colour.
engine::NodePtr newDesignNode(float width = MAX_PIC_WIDTH, float height = MAX_PIC_HEIGHT);
// A picture node of the path at the screen centre, added to the parent at z.
PictureNodePtr initbg(const engine::NodePtr& parent, const std::string& path, int z = 0);
// A design node of width x height (added to the parent at z when there is one) holding the
// picture of the path at its centre, stretched to fill it exactly.
engine::NodePtr initbg1(const engine::NodePtr& parent, const std::string& path, int z = 0,
                        float width = MAX_PIC_WIDTH, float height = MAX_PIC_HEIGHT);
// The same, stretched in width only.
engine::NodePtr initbg2(const engine::NodePtr& parent, const std::string& path, int z = 0,
                        float width = MAX_PIC_WIDTH, float height = MAX_PIC_HEIGHT);
// Sets the node's scale to scale x SCALE_FACTOR.
void setScale(const engine::NodePtr& node, float scale);
// SCALE_FACTOR.
float getScaleFactor();
// A colour layer of the full screen.
engine::ColorLayerPtr newColorLayer(engine::Color4B color);
// A particle emitter from the file at getPicPath(file), added to the parent at z 100 at
// (x, y) with that scale, removing itself when finished; plays "cook_yx/cc_6.ogg".
void particle(const std::string& file, const engine::NodePtr& parent, float x = 0, float y = 0,
              float scale = 1, bool withSound = true);

// ---- sprite sheets and skins --------------------------------------------------------------

// Loads the texture asynchronously and then calls handler(texturePath); nothing without a
// handler.
void addSpriteFrames(const std::string& texturePath,
                     std::function<void(const std::string&)> handler);
// Unloads the sheet getPicPath(old + ".plist") and its texture, then loads the sheet of
// `newSheet` (the old one when empty) at once.
void changeSkin(const std::string& oldSheet, const std::string& newSheet = "");
// Shows the picture at pic(picturePath) in the bone's display at `displayIndex`, or without
// one in the bone's current display (0 while it shows none).
void skinReplace(engine::Armature& armature, const std::string& picturePath,
                 const std::string& boneName, std::optional<int> displayIndex = std::nullopt);
// Hides each node of the list and removes it from the layer with cleanup.
void clearTableSprites(const engine::NodePtr& layer, const std::vector<engine::NodePtr>& nodes);

// ---- table and number utilities -----------------------------------------------------------

// True when some value of the table equals the value (for a map: some mapped value).
template <std::ranges::range Table, class Value>
bool tableContain(const Table& table, const Value& value) {
  for (const auto& element : table) {
    if constexpr (
        requires { element.second == value; } && requires { typename Table::mapped_type; }) {
      if (element.second == value) return true;
    } else {
      if (element == value) return true;
    }
  }
  return false;
}
// True when some element of the table (each a record) has the field equal to the value.
bool tableContainWithName(const nlohmann::json& table, const nlohmann::json& value,
                          const std::string& field);
// True when some entry of the list has the same first and second items as the pair.
bool tableContainPos(const std::vector<engine::Vec2>& list, engine::Vec2 pair);
bool tableContainPos(const nlohmann::json& list, const nlohmann::json& pair);
// The number of key/value pairs; 0 for nothing (null) and for a value that is no table.
std::size_t countTB(const nlohmann::json& table);
template <class Container>
requires requires(const Container& c) {
  c.size();
} &&(!std::is_same_v<Container, nlohmann::json>)std::size_t countTB(const Container& table) {
  return table.size();
}
std::size_t countTB(const nlohmann::json* table);
// A copy of the value (for a table, a new table with the same pairs).
nlohmann::json shallowcopy(const nlohmann::json& value);
// The integer part plus 1 when the fractional part is 0.5 or more, else the integer part
// (negatives are cut towards zero).
double getRounding(double value);
// k distinct whole numbers from 1 to n in random order (k = n when not given); k is held
// to 0..n.
std::vector<int> randomIndexNoRepeat(int n, std::optional<int> k = {});

// The literal text of a value: numbers (14 significant digits), true, false, quoted texts
// and tables of [key]=value lines; nothing for null. Values it cannot write fail as
// "can not serialize a <kind> type."
std::optional<std::string> serialize(const nlohmann::json& value);
// The value read back from such text; nothing for "" or text that is not one literal of
// that grammar (the text is only parsed). A table whose keys are 1..n reads as a list, any
// other as a record (keys as text), the empty table as an empty record.
std::optional<nlohmann::json> unserialize(std::string_view text);
inline std::optional<nlohmann::json> unserialize(const std::string& text) {
  return unserialize(std::string_view(text));
}
inline std::optional<nlohmann::json> unserialize(const char* text) {
  return unserialize(std::string_view(text ? text : ""));
}
// The same for a dynamic value: null gives nothing, a number or true/false is read from
// its text, a table fails as "can not unserialize a table type."
std::optional<nlohmann::json> unserialize(const nlohmann::json& value);
// Limits of unserialize: longer text or deeper nesting gives nothing.
inline constexpr std::size_t kUnserializeMaxBytes = 16u << 20;
inline constexpr int kSerializeMaxDepth = 200;

}  // namespace zq
