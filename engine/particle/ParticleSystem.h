// A particle emitter node made from a particle property list.
//
// The node emits at its own origin. Particles stay where they were emitted in world space
// when the node moves afterwards; they are drawn in the node's space, so the node's scale
// and rotation apply to them. The node's displayed colour and opacity tint every particle.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/particle/ParticleEmitter.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

class PlistValue;

class ParticleSystem : public Node {
 public:
  // An emitter from the particle file at `path` (found through the search paths). An
  // unreadable or malformed file gives null and one error line.
  static std::shared_ptr<ParticleSystem> create(const std::string& path);
  // An emitter from a parsed particle dict; `folder` is where its texture file is looked for.
  static std::shared_ptr<ParticleSystem> createWithDictionary(const PlistValue& dict,
                                                              const std::string& folder = {});
  // An emitter from a description; `folder` is where its texture file is looked for.
  static std::shared_ptr<ParticleSystem> createWithConfig(const ParticleConfig& config,
                                                          const std::string& folder = {});

  explicit ParticleSystem(const ParticleConfig& config);

  // When on, the node removes itself from its parent once it has stopped emitting and its
  // last particle has died (only a finite emitter ever does).
  void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
  bool isAutoRemoveOnFinish() const { return autoRemove_; }
  // Stops emitting; live particles finish their lives.
  void stopSystem() { emitter_.stop(); }
  // Starts over: no particles, emitting from the beginning of the duration.
  void resetSystem() { emitter_.reset(); }
  // True while the emitter still emits.
  bool isActive() const { return emitter_.isActive(); }
  // Live particles.
  size_t particleCount() const { return emitter_.particles().size(); }
  // The simulation (particles, counts, description).
  const ParticleEmitter& emitter() const { return emitter_; }

  // The picture of every particle (null: flat colour squares).
  void setTexture(TexturePtr texture) { texture_ = std::move(texture); }
  const TexturePtr& texture() const { return texture_; }
  // Additive when the description's destination factor is ONE, else normal.
  BlendMode blendMode() const { return blendMode_; }

  // Advances the emitter by `dt` (the node's per-frame update calls this).
  void advance(float dt);
  // Draws one quad per live particle, all in one batch.
  void draw(Renderer& r, const Affine& world) override;

 private:
  ParticleEmitter emitter_;
  TexturePtr texture_;
  BlendMode blendMode_ = BlendMode::Normal;
  bool autoRemove_ = false;
  std::vector<Vertex> vertices_;
  std::vector<int> indices_;
};

using ParticleSystemPtr = std::shared_ptr<ParticleSystem>;

// The picture embedded in a particle file: base64 of a gzip- or zlib-compressed PNG file.
// Nothing (and one line in `error`) when the data cannot be decoded.
TexturePtr decodeEmbeddedParticleTexture(const std::string& base64, const std::string& key,
                                         std::string* error);

}  // namespace engine
