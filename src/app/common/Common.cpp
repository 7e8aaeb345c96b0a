/*
 * Builds the wrapped pictures, backgrounds and emitters that scenes show, swaps sprite sheets in
 * the engine's shared caches, and converts values to and from a literal text. Every picture maker
 * ends in newSprite, which applies SCALE_FACTOR to the inner picture once, so callers place and
 * scale the wrapper. serialize writes recursively through writeValue, and unserialize parses the
 * same grammar with LiteralReader; a change to one side needs the matching change in the other.
 * The state held here is the replaceable clock, which feeds scene names.
 */
#include "src/app/common/Common.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <limits>
#include <map>
#include <set>

#include "engine/armature/Armature.h"
#include "engine/assets/FileUtils.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "engine/base/ErrorHook.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/particle/ParticleSystem.h"
#include "src/app/MyApp.h"
#include "src/app/elements/CreateArmatureEx.h"

namespace zq {

// ---- picture nodes ----------------------------------------------------------------------

void PictureNode::setFlippedX(bool flip) {
  // A wrapper from getNode has no sprite, so flipping it does nothing and isFlippedX answers
  // false.
  if (sprite) sprite->setFlippedX(flip);
}

bool PictureNode::isFlippedX() const { return sprite && sprite->isFlippedX(); }

PictureNodePtr newSprite(const engine::NodePtr& picture, std::optional<float> x,
                         std::optional<float> y) {
  auto node = std::make_shared<PictureNode>();
  node->setAnchorPoint({0.5f, 0.5f});
  if (x && y) node->setPosition(*x, *y);
  picture->setScale(SCALE_FACTOR);
  // contentSize does not include the scale just set, so the factor is multiplied in by hand. With
  // a factor of 0.75, a 200 x 100 picture gives a 150 x 75 wrapper with the picture placed at (75,
  // 37.5). The wrapper is measured once, so resizing the picture later leaves it unchanged.
  const engine::Size size = picture->contentSize();
  node->setContentSize({size.width * SCALE_FACTOR, size.height * SCALE_FACTOR});
  const engine::Size own = node->contentSize();
  picture->setPosition(own.width / 2, own.height / 2);
  node->addChild(picture, 0);
  node->setCascadeOpacityEnabled(true);
  node->setCascadeColorEnabled(true);
  node->picture_ = picture;
  node->sprite = std::dynamic_pointer_cast<engine::Sprite>(picture);
  return node;
}

namespace {

PictureNodePtr wrapSprite(engine::SpritePtr picture, std::optional<float> x, std::optional<float> y,
                          const SpriteParams& params) {
  // This must come before newSprite, which measures the picture to size the wrapper and centre the
  // picture in it.
  if (params.size) picture->setContentSize(*params.size);
  return newSprite(picture, x, y);
}

}  // namespace

PictureNodePtr sprite(const std::string& name, std::optional<float> x, std::optional<float> y,
                      const SpriteParams& params) {
  return wrapSprite(engine::Sprite::create(getPicPath(name)), x, y, params);
}

PictureNodePtr getPackSprite(const std::string& name, std::optional<float> x,
                             std::optional<float> y, const SpriteParams& params) {
  return sprite(name, x, y, params);
}

PictureNodePtr getUnPackSprite(const std::string& name, std::optional<float> x,
                               std::optional<float> y, const SpriteParams& params) {
  return sprite(name, x, y, params);
}

PictureNodePtr getPlistSprite(const std::string& name, std::optional<float> x,
                              std::optional<float> y, const SpriteParams& params) {
  return wrapSprite(engine::Sprite::createWithFrameName(name), x, y, params);
}

PictureNodePtr graySprite(const std::string& name, std::optional<float> x, std::optional<float> y,
                          const SpriteParams& params) {
  engine::SpritePtr picture = engine::Sprite::create(getPicPath(name));
  // The tint goes on the inner picture, so a colour set later on the wrapper does not overwrite
  // it.
  picture->setColor(engine::Color3B{166, 166, 166});
  return wrapSprite(picture, x, y, params);
}

PictureNodePtr getNode(float width, float height) {
  engine::NodePtr plain = engine::Node::create();
  plain->setContentSize({width, height});
  // newSprite places the node's anchor at the middle of the wrapper, so the anchor has to be
  // central for the node to cover the wrapper evenly.
  plain->setAnchorPoint({0.5f, 0.5f});
  return newSprite(plain);
}

// ---- armatures and scenes -----------------------------------------------------------------

std::shared_ptr<CreateArmatureEx> armature(const std::string& name) {
  return CreateArmatureEx::create(name);
}

namespace {
// The shared slot behind setClockSeconds and clockSeconds. As a function-local static it is built
// on first use, so it does not depend on the order in which global objects are initialised.
std::function<int64_t()>& clockSource() {
  static std::function<int64_t()> clock;
  return clock;
}
}  // namespace

void setClockSeconds(std::function<int64_t()> clock) { clockSource() = std::move(clock); }

int64_t clockSeconds() {
  return clockSource() ? clockSource()() : static_cast<int64_t>(std::time(nullptr));
}

void initSceneName(GameScene& scene, const std::string& name) {
  // At clock time 1000 the name "StartScene" gives a scene named "StartScene1000" while `fullname`
  // stays "StartScene". Two scenes of one name made within the same second get equal names, so the
  // suffix is no unique id.
  scene.setName(name + std::to_string(static_cast<long long>(clockSeconds())));
  scene.fullname = name;
}

std::shared_ptr<GameScene> newScene(const std::string& name) {
  auto scene = std::make_shared<GameScene>();
  initSceneName(*scene, name);
  return scene;
}

// ---- backgrounds and layers ---------------------------------------------------------------

namespace {

engine::Vec2 screenCentre() {
  const engine::Size win = engine::Director::instance().winSize();
  return {win.width / 2, win.height / 2};
}

// initbg1 and initbg2: the design node with the picture stretched to its width (and, when
// `fillHeight`, to its height).
engine::NodePtr designBackground(const engine::NodePtr& parent, const std::string& path, int z,
                                 float width, float height, bool fillHeight) {
  engine::NodePtr design = newDesignNode(width, height);
  if (parent) parent->addChild(design, z);
  PictureNodePtr picture = sprite(path, width / 2, height / 2);
  // This is the wrapper's size, with SCALE_FACTOR already in it, so the stretch is relative to the
  // on-screen size: a wrapper 600 wide in a design 1200 wide gets scaleX 2. Without `fillHeight`
  // the vertical scale keeps its value and the picture may be shorter or taller than the design
  // node.
  const engine::Size own = picture->contentSize();
  // A missing picture measures 0 x 0 and shows nothing: leave its scale alone.
  if (own.width > 0) picture->setScaleX(width / own.width);
  if (fillHeight && own.height > 0) picture->setScaleY(height / own.height);
  design->addChild(picture);
  return design;
}

}  // namespace

engine::NodePtr newDesignNode(float width, float height) {
  engine::NodePtr node = engine::Node::create();
  node->setContentSize({width, height});
  node->setAnchorPoint({0.5f, 0.5f});
  node->setPosition(screenCentre());
  node->setCascadeOpacityEnabled(true);
  node->setCascadeColorEnabled(true);
  return node;
}

PictureNodePtr initbg(const engine::NodePtr& parent, const std::string& path, int z) {
  const engine::Vec2 centre = screenCentre();
  PictureNodePtr picture = sprite(path, centre.x, centre.y);
  // The screen centre is used as a position inside the parent, so the picture is centred on screen
  // only if the parent's origin is at the screen's corner. Without a parent the caller receives an
  // unattached picture and must add it.
  if (parent) parent->addChild(picture, z);
  return picture;
}

engine::NodePtr initbg1(const engine::NodePtr& parent, const std::string& path, int z, float width,
                        float height) {
  return designBackground(parent, path, z, width, height, true);
}

engine::NodePtr initbg2(const engine::NodePtr& parent, const std::string& path, int z, float width,
                        float height) {
  return designBackground(parent, path, z, width, height, false);
}

void setScale(const engine::NodePtr& node, float scale) {
  // A wrapper from newSprite already carries the factor on its inner picture, so calling this on
  // one applies it twice: with 0.75, scale 1 shows the art at 0.5625 of its drawn size.
  if (node) node->setScale(scale * SCALE_FACTOR);
}

float getScaleFactor() { return SCALE_FACTOR; }

engine::ColorLayerPtr newColorLayer(engine::Color4B color) {
  return engine::ColorLayer::create(color);
}

void particle(const std::string& file, const engine::NodePtr& parent, float x, float y, float scale,
              bool withSound) {
  std::shared_ptr<engine::ParticleSystem> emitter =
      engine::ParticleSystem::create(getPicPath(file));
  // An unreadable description has been reported by the particle runtime: no emitter is
  // added and no sound plays, rather than failing on the missing emitter.
  if (!emitter) return;
  // Without a parent nothing here keeps the emitter after the function returns, yet the sound
  // below still plays.
  if (parent) parent->addChild(emitter, 100);
  emitter->setPosition(x, y);
  emitter->setScale(scale);
  emitter->setAutoRemoveOnFinish(true);
  if (withSound) playSound("cook_yx/cc_6.ogg");
}

// ---- sprite sheets and skins --------------------------------------------------------------

void addSpriteFrames(const std::string& texturePath,
                     std::function<void(const std::string&)> handler) {
  if (!handler) return;
  // The path and the handler are captured by value because the load may finish after this call has
  // returned. The handler receives the path as given and is not told whether a texture arrived.
  // runGuarded confines an error thrown by the handler to that handler.
  engine::TextureCache::instance().addImageAsync(
      texturePath, [texturePath, handler = std::move(handler)](engine::TexturePtr) {
        engine::runGuarded([&] { handler(texturePath); });
      });
}

void changeSkin(const std::string& oldSheet, const std::string& newSheet) {
  const std::string next = newSheet.empty() ? oldSheet : newSheet;
  engine::SpriteFrameCache& frames = engine::SpriteFrameCache::instance();
  // The old frames and texture go before anything is loaded. In the other order, reloading the
  // same sheet would throw away what had just been added. The consequence is that a failed read
  // below leaves the old sheet unloaded as well.
  frames.removeSpriteFramesFromFile(getPicPath(oldSheet + ".plist"));
  engine::TextureCache::instance().removeTexture(getPicPath(oldSheet + ".png"));
  // The sheet and its texture are each resolved by the picture rule, so a sheet of the
  // device language may be cut from the English texture (and the sheet's own texture name
  // is not used).
  const std::string sheet = getPicPath(next + ".plist");
  std::optional<std::vector<uint8_t>> bytes = engine::FileUtils::instance().readFile(sheet);
  if (!bytes) {
    engine::logError("changeSkin: cannot read the sprite sheet " + sheet);
    return;
  }
  engine::TexturePtr texture = engine::TextureCache::instance().addImage(getPicPath(next + ".png"));
  // The view borrows `bytes`, which lives until the function ends. `sheet` is passed as the name
  // in the same getPicPath form that the removal above uses.
  frames.addSpriteFramesWithData(
      std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), texture,
      sheet);
}

void skinReplace(engine::Armature& armature, const std::string& picturePath,
                 const std::string& boneName, std::optional<int> displayIndex) {
  engine::ArmatureBone* bone = armature.bone(boneName);
  if (!bone) {
    engine::logError("skinReplace: the armature has no bone \"" + boneName + "\"");
    return;
  }
  bone->replaceDisplay(engine::TextureCache::instance().addImage(pic(picturePath)), displayIndex);
}

void clearTableSprites(const engine::NodePtr& layer, const std::vector<engine::NodePtr>& nodes) {
  for (const engine::NodePtr& node : nodes) {
    if (!node) continue;
    // Hiding comes first and does not depend on the layer, so a node still disappears when no
    // layer is given. The list is not emptied: the caller's pointers keep the nodes alive until it
    // drops them.
    node->setVisible(false);
    if (layer) layer->removeChild(node, true);
  }
}

// ---- table and number utilities -----------------------------------------------------------

bool tableContainWithName(const nlohmann::json& table, const nlohmann::json& value,
                          const std::string& field) {
  // Iterating a plain JSON value would visit the value itself, so anything but a list or record is
  // turned away first. For a record the loop visits its mapped values.
  if (!table.is_structured()) return false;
  for (const nlohmann::json& element : table) {
    if (!element.is_object()) continue;
    auto it = element.find(field);
    // An element without the field is skipped, so searching for null matches just a field that is
    // present and null. JSON numbers compare by value, so 1 equals 1.0.
    if (it != element.end() && *it == value) return true;
  }
  return false;
}

bool tableContainPos(const std::vector<engine::Vec2>& list, engine::Vec2 pair) {
  for (const engine::Vec2& p : list) {
    // The comparison is exact, so a coordinate that was computed another way and differs in its
    // last bits does not match.
    if (p.x == pair.x && p.y == pair.y) return true;
  }
  return false;
}

bool tableContainPos(const nlohmann::json& list, const nlohmann::json& pair) {
  if (!list.is_array() || !pair.is_array() || pair.size() < 2) return false;
  for (const nlohmann::json& entry : list) {
    if (entry.is_array() && entry.size() >= 2 && entry[0] == pair[0] && entry[1] == pair[1])
      return true;
  }
  return false;
}

std::size_t countTB(const nlohmann::json& table) {
  return table.is_structured() ? table.size() : 0;
}

std::size_t countTB(const nlohmann::json* table) { return table ? countTB(*table) : 0; }

nlohmann::json shallowcopy(const nlohmann::json& value) { return value; }

double getRounding(double value) {
  double whole = 0;
  // modf gives both parts the sign of the value: 2.5 splits into 2 and 0.5 and gives 3, while -2.7
  // splits into -2 and -0.7, which is below 0.5, and gives -2.
  const double fraction = std::modf(value, &whole);
  return fraction >= 0.5 ? whole + 1 : whole;
}

std::vector<int> randomIndexNoRepeat(int n, std::optional<int> k) {
  if (n < 0) n = 0;
  int count = k.value_or(n);
  if (count > n || count < 0) {
    engine::logError("randomIndexNoRepeat: " + std::to_string(count) + " numbers asked of " +
                     std::to_string(n));
    // A request outside 0..n is logged and then held to the nearer bound, so the draws below
    // always have an untaken number to find.
    count = count < 0 ? 0 : n;
  }
  std::vector<bool> taken(size_t(n) + 1, false);
  std::vector<int> out;
  out.reserve(size_t(count));
  for (int i = 1; i <= count; ++i) {
    // Draws a rank among the numbers still free, and the inner loop counts down to it over the
    // untaken ones. With n = 5 and 2 already taken, the second draw is from 1 to 4; a rank of 3
    // passes 1, skips 2, passes 3 and takes 4. No draw is repeated or rejected, so the shared
    // random source advances by one range call per result.
    int r = engine::globalRandom().range(1, n + 1 - i);
    for (int j = 1; j <= n; ++j) {
      if (taken[size_t(j)]) continue;
      if (--r == 0) {
        taken[size_t(j)] = true;
        out.push_back(j);
        break;
      }
    }
  }
  return out;
}

// ---- serialize ----------------------------------------------------------------------------

namespace {

// The kind of a value as the literal grammar names it.
const char* kindName(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null:
    case nlohmann::json::value_t::discarded:
      return "nil";
    case nlohmann::json::value_t::boolean:
      return "boolean";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float:
      return "number";
    case nlohmann::json::value_t::string:
      return "string";
    case nlohmann::json::value_t::object:
    case nlohmann::json::value_t::array:
      return "table";
    case nlohmann::json::value_t::binary:
      return "userdata";
  }
  return "userdata";
}

// Writes a text in the form readString accepts. A newline becomes a backslash followed by a real
// newline, since the reader refuses a bare one. Bytes from 0x80 up pass through unchanged, which
// keeps UTF-8 text intact.
void writeQuoted(std::string& out, const std::string& text) {
  out += '"';
  for (const char ch : text) {
    // Where char is signed, a UTF-8 byte would be negative and pass the `< 0x20` test below, so
    // the comparison is made on the unsigned value.
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\\' || c == '"' || c == '\n') {
      out += '\\';
      out += ch;
    } else if (c < 0x20 || c == 0x7f) {
      // Three decimal digits, so a digit after the escape cannot join it.
      char buf[5];
      std::snprintf(buf, sizeof buf, "\\%03u", unsigned(c));
      out += buf;
    } else {
      out += ch;
    }
  }
  out += '"';
}

// gameAssert throws here, so control does not come back to writeValue and the partly written text
// is discarded.
void serializeFail(const std::string& kind) {
  gameAssert(false, "can not serialize a " + kind + " type.");
}

void writeValue(std::string& out, const nlohmann::json& value, int depth) {
  switch (value.type()) {
    case nlohmann::json::value_t::number_integer:
      out += std::to_string(value.get<std::int64_t>());
      return;
    case nlohmann::json::value_t::number_unsigned:
      out += std::to_string(value.get<std::uint64_t>());
      return;
    case nlohmann::json::value_t::number_float: {
      const double d = value.get<double>();
      if (!std::isfinite(d)) serializeFail("non-finite number");
      out += numberText(d);
      return;
    }
    case nlohmann::json::value_t::boolean:
      out += value.get<bool>() ? "true" : "false";
      return;
    case nlohmann::json::value_t::string:
      writeQuoted(out, value.get_ref<const std::string&>());
      return;
    case nlohmann::json::value_t::array:
    case nlohmann::json::value_t::object: {
      // The outermost table has depth 0, so 200 nested tables are written and the 201st fails.
      // readTable applies the same test, so nesting that can be written can also be read.
      if (depth >= kSerializeMaxDepth) serializeFail("too deeply nested table");
      out += "{\n";
      if (value.is_array()) {
        for (std::size_t i = 0; i < value.size(); ++i) {
          out += '[';
          // List positions are written from 1: [10, 20] becomes the entries [1]=10 and [2]=20.
          // makeTable relies on that start to recognise a list.
          out += std::to_string(i + 1);
          out += "]=";
          writeValue(out, value[i], depth + 1);
          out += ",\n";
        }
      } else {
        for (auto it = value.begin(); it != value.end(); ++it) {
          out += "[";
          // Record keys are quoted even when they look like numbers, so a record with the key "1"
          // reads back as a record and not as a list.
          writeQuoted(out, it.key());
          out += "]=";
          writeValue(out, it.value(), depth + 1);
          out += ",\n";
        }
      }
      out += "}";
      return;
    }
    default:
      // A null inside a table ends here and fails as "nil"; serialize accepts null by giving
      // nothing only at the top level.
      serializeFail(kindName(value));
  }
}

// Reads one literal of the grammar serialize writes. Every failure gives nothing.
class LiteralReader {
 public:
  explicit LiteralReader(std::string_view text) : s_(text) {}

  std::optional<nlohmann::json> readAll() {
    skipSpace();
    std::optional<nlohmann::json> v = readValue(0);
    if (!v) return std::nullopt;
    skipSpace();
    // The literal must use up the whole text apart from surrounding white space, so "1 2" gives
    // nothing.
    if (i_ != s_.size()) return std::nullopt;
    return v;
  }

 private:
  static bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
  }
  static bool isDigit(char c) { return c >= '0' && c <= '9'; }
  void skipSpace() {
    while (i_ < s_.size() && isSpace(s_[i_])) ++i_;
  }
  bool eat(char c) {
    if (i_ < s_.size() && s_[i_] == c) {
      ++i_;
      return true;
    }
    return false;
  }
  bool eatWord(std::string_view w) {
    // substr shortens itself at the end of the text, so a cut-off word such as "tru" compares
    // unequal instead of being read past the end.
    if (s_.substr(i_, w.size()) != w) return false;
    // A word must end here ("trueish" is no literal).
    const size_t end = i_ + w.size();
    if (end < s_.size()) {
      const char c = s_[end];
      if (isDigit(c) || c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return false;
    }
    i_ = end;
    return true;
  }

  // Picks the reader from the first character without consuming it; readTable and readString step
  // over their own opening character. There is no literal for null, so "nil" gives nothing.
  std::optional<nlohmann::json> readValue(int depth) {
    if (i_ >= s_.size()) return std::nullopt;
    const char c = s_[i_];
    if (c == '{') return readTable(depth);
    if (c == '"') return readString();
    if (c == '-' || c == '.' || isDigit(c)) return readNumber();
    if (eatWord("true")) return nlohmann::json(true);
    if (eatWord("false")) return nlohmann::json(false);
    return std::nullopt;
  }

  std::optional<nlohmann::json> readNumber() {
    const size_t start = i_;
    eat('-');
    size_t digits = 0;
    while (i_ < s_.size() && isDigit(s_[i_])) ++i_, ++digits;
    if (eat('.')) {
      while (i_ < s_.size() && isDigit(s_[i_])) ++i_, ++digits;
    }
    // One digit on either side of the point is enough: ".5" and "5." are accepted, while "-" and
    // "." are not.
    if (digits == 0) return std::nullopt;
    if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
      ++i_;
      if (!eat('+')) eat('-');
      size_t exp = 0;
      while (i_ < s_.size() && isDigit(s_[i_])) ++i_, ++exp;
      if (exp == 0) return std::nullopt;
    }
    // A number runs up to a separator: "1x" or "1.2.3" is no literal.
    if (i_ < s_.size() && !isSpace(s_[i_]) && s_[i_] != ']' && s_[i_] != ',' && s_[i_] != '}')
      return std::nullopt;
    const std::string_view token = s_.substr(start, i_ - start);
    double d = 0;
    const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), d);
    // The conversion must consume the whole scanned token, and a number too large for a double,
    // such as 1e999, gives nothing.
    if (ec != std::errc() || end != token.data() + token.size() || !std::isfinite(d))
      return std::nullopt;
    // Whole numbers in range stay integers, so they read back as they were written.
    if (d == std::floor(d) && std::fabs(d) < 9.007199254740992e15) {
      return nlohmann::json(static_cast<std::int64_t>(d));
    }
    // Larger whole numbers are parsed again as integers because the double may have rounded them:
    // 9007199254740993 would otherwise become 9007199254740992. Those beyond the signed 64-bit
    // range fall through and stay floating point.
    if (token.find_first_of(".eE") == std::string_view::npos) {
      std::int64_t whole = 0;
      const auto [e2, ec2] = std::from_chars(token.data(), token.data() + token.size(), whole);
      if (ec2 == std::errc() && e2 == token.data() + token.size()) return nlohmann::json(whole);
    }
    return nlohmann::json(d);
  }

  std::optional<nlohmann::json> readString() {
    ++i_;  // the opening quote
    std::string out;
    while (i_ < s_.size()) {
      const char c = s_[i_++];
      if (c == '"') return nlohmann::json(std::move(out));
      if (c == '\n' || c == '\r') return std::nullopt;  // an unfinished text
      if (c != '\\') {
        out += c;
        continue;
      }
      if (i_ >= s_.size()) return std::nullopt;
      const char e = s_[i_++];
      switch (e) {
        case '\\':
          out += '\\';
          break;
        case '"':
          out += '"';
          break;
        case '\'':
          out += '\'';
          break;
        // A backslash before a real newline, the form writeQuoted produces.
        case '\n':
          out += '\n';
          break;
        case 'n':
          out += '\n';
          break;
        case 't':
          out += '\t';
          break;
        case 'r':
          out += '\r';
          break;
        case 'a':
          out += '\a';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'v':
          out += '\v';
          break;
        default: {
          if (!isDigit(e)) return std::nullopt;
          // Takes up to three decimal digits, as many as follow: \65B gives byte 65 and then "B",
          // and \0071 gives byte 7 and then "1". A code above 255, such as \300, makes the whole
          // text fail. The byte is appended as it is, with no check that the result is valid
          // UTF-8.
          unsigned code = unsigned(e - '0');
          for (int k = 0; k < 2 && i_ < s_.size() && isDigit(s_[i_]); ++k)
            code = code * 10 + unsigned(s_[i_++] - '0');
          if (code > 255) return std::nullopt;
          out += static_cast<char>(code);
        }
      }
    }
    return std::nullopt;
  }

  // The text a key has in a record.
  static std::optional<std::string> keyText(const nlohmann::json& key) {
    if (key.is_string()) return key.get<std::string>();
    if (key.is_boolean()) return key.get<bool>() ? "true" : "false";
    if (key.is_number_integer()) return std::to_string(key.get<std::int64_t>());
    if (key.is_number_float()) return numberText(key.get<double>());
    return std::nullopt;  // a table as a key has no place in a record
  }

  std::optional<nlohmann::json> readTable(int depth) {
    if (depth >= kSerializeMaxDepth) return std::nullopt;
    ++i_;  // the opening brace
    std::vector<std::pair<nlohmann::json, nlohmann::json>> entries;
    for (;;) {
      skipSpace();
      // Testing for the brace before each entry accepts both the empty table and the end after a
      // trailing comma.
      if (eat('}')) break;
      if (!eat('[')) return std::nullopt;
      skipSpace();
      std::optional<nlohmann::json> key = readValue(depth + 1);
      if (!key || key->is_structured()) return std::nullopt;
      skipSpace();
      if (!eat(']')) return std::nullopt;
      skipSpace();
      if (!eat('=')) return std::nullopt;
      skipSpace();
      std::optional<nlohmann::json> value = readValue(depth + 1);
      if (!value) return std::nullopt;
      skipSpace();
      // The comma is required after the last entry too, as writeValue writes it, so {[1]=2} gives
      // nothing while {[1]=2,} is read.
      if (!eat(',')) return std::nullopt;
      entries.emplace_back(std::move(*key), std::move(*value));
    }
    return makeTable(std::move(entries));
  }

  // A table whose keys are exactly the whole numbers 1..n is a list; any other a record.
  static std::optional<nlohmann::json> makeTable(
      std::vector<std::pair<nlohmann::json, nlohmann::json>> entries) {
    std::map<std::int64_t, nlohmann::json> numbered;
    // Starting false for an empty table also protects the begin() and rbegin() calls below, which
    // need at least one element. An empty list therefore comes back as an empty record.
    bool allNumbered = !entries.empty();
    for (auto& [key, value] : entries) {
      if (!key.is_number_integer()) {
        allNumbered = false;
        break;
      }
      // The value is copied, not moved, because `entries` is still needed if a later key or a gap
      // turns the table into a record.
      numbered[key.get<std::int64_t>()] = value;  // a repeated key: the later one holds
    }
    // The map's keys are distinct and sorted, so a first key of 1 and a last key equal to the
    // count leave no room for gaps. Keys 1, 2, 4 have count 3 but last key 4, so they become a
    // record with the keys "1", "2" and "4". The order of the entries in the text does not matter.
    if (allNumbered && numbered.begin()->first == 1 &&
        numbered.rbegin()->first == static_cast<std::int64_t>(numbered.size())) {
      nlohmann::json list = nlohmann::json::array();
      for (auto& [index, value] : numbered) list.push_back(std::move(value));
      return list;
    }
    nlohmann::json record = nlohmann::json::object();
    for (auto& [key, value] : entries) {
      std::optional<std::string> name = keyText(key);
      if (!name) return std::nullopt;
      // Keys are compared as text here, so [1] and ["1"] in one table share a slot and the later
      // entry replaces the earlier.
      record[*name] = std::move(value);
    }
    return record;
  }

  // A borrowed view: the text must outlive the reader. `i_` is the next unread position; it only
  // moves forward and does not pass the end of the text, which the substr calls depend on.
  std::string_view s_;
  size_t i_ = 0;
};

}  // namespace

std::optional<std::string> serialize(const nlohmann::json& value) {
  if (value.is_null()) return std::nullopt;
  std::string out;
  writeValue(out, value, 0);
  return out;
}

std::optional<nlohmann::json> unserialize(std::string_view text) {
  // The size limit is checked before any parsing, which bounds the work and memory a single text
  // can cost.
  if (text.empty() || text.size() > kUnserializeMaxBytes) return std::nullopt;
  return LiteralReader(text).readAll();
}

std::optional<nlohmann::json> unserialize(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null:
    case nlohmann::json::value_t::discarded:
      return std::nullopt;
    case nlohmann::json::value_t::string:
      return unserialize(std::string_view(value.get_ref<const std::string&>()));
    case nlohmann::json::value_t::boolean:
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float: {
      std::optional<std::string> text;
      // Checked first because serialize would raise an assertion for infinity or NaN, whereas here
      // such a number simply gives nothing.
      if (value.is_number_float() && !std::isfinite(value.get<double>())) return std::nullopt;
      text = serialize(value);
      // The text is present because serialize gives nothing only for null, which was handled
      // above. Going through text normalises numbers: a floating 3.0 comes back as the integer 3.
      return unserialize(std::string_view(*text));
    }
    default:
      gameAssert(false, std::string("can not unserialize a ") + kindName(value) + " type.");
      return std::nullopt;
  }
}

}  // namespace zq
