/*
 * Turns a particle description into a scene node that simulates and draws itself. The create
 * functions narrow down to createWithConfig(), which finds the picture and schedules the per-frame
 * advance(); that moves the emitter and may take the finished node out of its parent. draw() reads
 * the live particles and builds one batch of textured quads. The picture comes from a file beside
 * the description if it loads, then from the embedded data, and otherwise an empty texture is
 * used.
 */
#include "engine/particle/ParticleSystem.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>

#include "engine/assets/FileUtils.h"
#include "engine/assets/ImageDecode.h"
#include "engine/assets/PropertyList.h"
#include "engine/assets/TextureCache.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"

namespace engine {

namespace {

std::string folderOf(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Both slash styles count as separators, so "art\spark.png" and "art/spark.png" both give
// "spark.png".
std::string fileNameOf(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Additive glow when the destination factor is ONE; everything else draws as normal alpha
// blending (textures hold straight alpha, so the premultiplied pair (ONE, 1 - SRC_ALPHA)
// means normal blending too).
BlendMode blendModeOf(const BlendFunc& f) {
  return f.isAdditive() ? BlendMode::Additive : BlendMode::Normal;
}

// Rounds to the nearest step after clamping: 0.5 becomes 127.5 and then 128, and 1.2 becomes 255.
uint8_t toByte(float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Inflated embedded pictures larger than this are refused.
constexpr size_t kMaxInflatedBytes = 64u << 20;

// Inflates gzip or zlib data (the header tells which).
std::optional<std::vector<uint8_t>> inflateBytes(const std::vector<uint8_t>& in,
                                                 std::string* error) {
  z_stream s{};
  // 15 is the largest window size, and adding 32 makes zlib detect a gzip or zlib header by
  // itself.
  if (inflateInit2(&s, 15 + 32) != Z_OK) {
    *error = "cannot start the inflater";
    return std::nullopt;
  }
  std::vector<uint8_t> out;
  uint8_t chunk[16384];
  s.next_in = const_cast<Bytef*>(in.data());
  s.avail_in = uInt(in.size());
  int rc = Z_OK;
  while (rc == Z_OK) {
    s.next_out = chunk;
    s.avail_out = sizeof chunk;
    rc = inflate(&s, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) break;
    out.insert(out.end(), chunk, chunk + (sizeof chunk - s.avail_out));
    // Tested after each chunk, so the output can pass the limit by at most one chunk before
    // inflation stops, however much the input would expand to.
    if (out.size() > kMaxInflatedBytes) {
      rc = Z_MEM_ERROR;
      break;
    }
    // All input is used and the chunk was not filled, so no more output can come without more
    // input. A full chunk is different: inflate may still hold output, and the loop must go round
    // again.
    if (rc == Z_OK && s.avail_in == 0 && s.avail_out != 0) {
      rc = Z_DATA_ERROR;  // the stream ends before its end marker
    }
  }
  inflateEnd(&s);
  if (rc != Z_STREAM_END) {
    *error = "the compressed picture data is broken";
    return std::nullopt;
  }
  return out;
}

TexturePtr textureFor(const ParticleConfig& config, const std::string& folder) {
  const std::string& name = config.textureFileName;
  if (!name.empty()) {
    // The file is taken from the description's folder, whatever folder its name gives.
    std::string path = fileNameOf(name);
    if (!folder.empty()) path = folder + "/" + path;
    if (FileUtils::instance().isFileExist(path)) {
      TexturePtr t = TextureCache::instance().addImage(path);
      if (t && !t->isEmpty()) return t;
    }
  }
  // The key names the picture in the log lines and is handed to the texture made from embedded
  // data or to the empty one.
  std::string key = (folder.empty() ? std::string() : folder + "/") + fileNameOf(name);
  if (!config.textureImageData.empty()) {
    std::string error;
    if (TexturePtr t = decodeEmbeddedParticleTexture(config.textureImageData, key, &error)) {
      return t;
    }
    logError("particle: embedded picture for '" + key + "': " + error);
  } else {
    logError("particle: no picture '" + key + "'");
  }
  return Texture::empty(key);
}

}  // namespace

TexturePtr decodeEmbeddedParticleTexture(const std::string& base64, const std::string& key,
                                         std::string* error) {
  std::string why;
  auto fail = [&](std::string text) -> TexturePtr {
    if (error) *error = std::move(text);
    return nullptr;
  };
  // Each stage feeds the next: base64 text to packed bytes, packed bytes to a PNG file, PNG to
  // pixels. The first failure ends the chain with its own message.
  auto packed = decodeBase64(base64);
  if (!packed) return fail("bad base64");
  auto file = inflateBytes(*packed, &why);
  if (!file) return fail(why);
  auto image = decodePng(*file, &why);
  if (!image) return fail(why);
  return Texture::fromPixels(image->width, image->height, std::move(image->rgba), key);
}

// Each node seeds its emitter from the global random source, so two nodes with the same
// description do not share one random sequence. The description's source position becomes the
// node's position, which is why emit() spreads particles around zero.
ParticleSystem::ParticleSystem(const ParticleConfig& config)
    : emitter_(config, globalRandom().nextU32()), blendMode_(blendModeOf(config.blend)) {
  setPosition(config.sourcePosition);
}

std::shared_ptr<ParticleSystem> ParticleSystem::createWithConfig(const ParticleConfig& config,
                                                                 const std::string& folder) {
  auto system = std::make_shared<ParticleSystem>(config);
  system->setTexture(textureFor(config, folder));
  // The callback is handed to the node itself, so it captures a plain pointer; a shared one would
  // be a reference from the node to itself.
  ParticleSystem* raw = system.get();
  system->scheduleUpdate([raw](float dt) { raw->advance(dt); });
  return system;
}

std::shared_ptr<ParticleSystem> ParticleSystem::createWithDictionary(const PlistValue& dict,
                                                                     const std::string& folder) {
  std::string error;
  auto config = particleConfigFromDict(dict, &error);
  if (!config) {
    logError(error);
    return nullptr;
  }
  return createWithConfig(*config, folder);
}

std::shared_ptr<ParticleSystem> ParticleSystem::create(const std::string& path) {
  std::string full = FileUtils::instance().fullPathForFilename(path);
  // An unresolved path skips the read and fails in the same way as an unreadable file.
  auto bytes = full.empty() ? std::nullopt : FileUtils::readFileAt(full);
  if (!bytes) {
    logError("particle: cannot read '" + path + "'");
    return nullptr;
  }
  std::string error;
  auto config = parseParticleConfig(
      std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), &error);
  if (!config) {
    logError(error + " in '" + path + "'");
    return nullptr;
  }
  // The folder comes from the resolved path, so the picture is looked for beside the file that was
  // actually read.
  return createWithConfig(*config, folderOf(full));
}

void ParticleSystem::advance(float dt) {
  emitter_.update(dt, convertToWorldSpace({0, 0}));
  if (autoRemove_ && emitter_.isFinished() && parent()) {
    NodePtr keep = self();  // the parent may hold the last reference
    removeFromParent(true);
  }
}

void ParticleSystem::draw(Renderer& r, const Affine& world) {
  const auto& particles = emitter_.particles();
  if (particles.empty()) return;
  Vec2 origin = world.apply({0, 0});
  Affine toLocal = world.inverse();
  Color3B tint = displayedColor();
  float alpha = displayedOpacity() / 255.0f;
  vertices_.clear();
  indices_.clear();
  for (const Particle& p : particles) {
    // Adds the way from the node's present origin back to the birth origin, turned into node
    // space. If an unscaled, unrotated node has moved 10 to the right since emission, this adds
    // -10 and the particle stays where it was in the world.
    Vec2 centre = p.pos + toLocal.applyVector(p.origin - origin);
    float h = p.size / 2;
    float rad = degToRad(p.rotation);
    float c = std::cos(rad), s = std::sin(rad);
    // Corners rotated clockwise about the centre.
    auto corner = [&](float x, float y) {
      return world.apply(centre + Vec2{x * c + y * s, -x * s + y * c});
    };
    // The tint scales the colour channels and the node's opacity scales only alpha: a particle
    // alpha of 1 at opacity 128 gives 128.
    Color4B colour{toByte(p.color.r * tint.r / 255.0f), toByte(p.color.g * tint.g / 255.0f),
                   toByte(p.color.b * tint.b / 255.0f), toByte(p.color.a * alpha)};
    int base = int(vertices_.size());
    // Texture v runs downward, so the lower corners take v = 1 and the upper ones v = 0.
    vertices_.push_back({corner(-h, -h), colour, {0, 1}});
    vertices_.push_back({corner(h, -h), colour, {1, 1}});
    vertices_.push_back({corner(h, h), colour, {1, 0}});
    vertices_.push_back({corner(-h, h), colour, {0, 0}});
    // Two triangles share the diagonal from corner 0 to corner 2; base shifts the indices to this
    // particle's four vertices.
    for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + i);
  }
  r.drawTriangles(texture_, vertices_.data(), int(vertices_.size()), indices_.data(),
                  int(indices_.size()), blendMode_);
}

}  // namespace engine
