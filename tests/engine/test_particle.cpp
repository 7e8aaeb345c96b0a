/*
 * Tests a particle effect in three layers: plist text is parsed into a ParticleConfig, a
 * ParticleEmitter steps that config through time, and a ParticleSystem puts it in the scene, where
 * it draws and can remove itself. Time moves only by explicit update, advance or step calls, so
 * expected values can be worked out by hand from rates, lives and frame counts. Drawing goes
 * through a Renderer into a recording back-end, whose copied vertices are then compared. Logged
 * errors are caught by a scoped sink, so a test must create it before the call it watches.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/PropertyList.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/particle/ParticleSystem.h"
#include "tests/support/TestPaths.h"

namespace {

using engine::ParticleConfig;
using engine::ParticleEmitter;
using engine::ParticleSystem;
using engine::Vec2;

constexpr float kFrame = 1.0f / 60.0f;

// An empty name gives the folder itself with a trailing slash, which some tests pass as the folder
// to load textures from.
std::string fixture(const std::string& name) {
  return std::string(testsupport::fixturesDir()) + "/particle/" + name;
}

// A path that cannot be opened gives an empty string rather than an error. The parser refuses
// empty text, so a lost fixture shows up as a failed parse in the tests that use this. Binary mode
// keeps the bytes as they are on disk.
std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Collects the error lines logged while it lives.
class ErrorLines {
 public:
  // setLogSink hands back the sink it replaces, which is kept for the destructor. The lambda holds
  // this object's address, so the object must stay where it was built for as long as the sink is
  // installed. If two of these are nested, the inner one has to go first, or the wrong sink is put
  // back.
  ErrorLines() {
    previous_ = engine::setLogSink([this](engine::LogLevel level, std::string_view line) {
      // The view is turned into an owned string here, so the collected lines do not depend on the
      // logger's buffer after the call returns.
      if (level == engine::LogLevel::Error) lines.emplace_back(line);
    });
  }
  ~ErrorLines() { engine::setLogSink(previous_); }
  bool contains(std::string_view part) const {
    for (const auto& l : lines) {
      if (l.find(part) != std::string::npos) return true;
    }
    return false;
  }
  std::vector<std::string> lines;

 private:
  engine::LogSink previous_;
};

// A description with no randomness: one kind of particle, easy to follow.
ParticleConfig plainConfig() {
  // The rate equals capacity over life, 100 / 1, so a test that changes one of the three usually
  // has to think about the others. Speed, angle, gravity and the variances keep their defaults:
  // unless a test sets a speed, the particle rests at the origin, and a set speed points along +x.
  ParticleConfig c;
  c.maxParticles = 100;
  c.life = 1;
  c.emissionRate = 100;
  c.startSize = 10;
  c.endSize = 30;
  c.startColor = {1, 0, 0, 1};
  c.endColor = {0, 0, 1, 0};
  return c;
}

// The plist text of a dict with the given entries (already in XML).
std::string plist(const std::string& entries) {
  // The entries are pasted in without any escaping, so callers have to pass well-formed key and
  // value pairs.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>" + entries +
         "</dict></plist>";
}

TEST(ParticleConfig, ExampleFileReadsEveryValue) {
  std::string error;
  auto c = engine::parseParticleConfig(readText(fixture("sparkle.plist")), &error);
  ASSERT_TRUE(c) << error;
  EXPECT_EQ(c->maxParticles, 40);
  EXPECT_EQ(c->duration, -1);
  EXPECT_EQ(c->mode, ParticleConfig::Mode::Gravity);
  // Values such as 0.8 have no exact binary form, so these are compared with a small tolerance.
  // The rate of 50 agrees with the capacity over the lifespan, 40 / 0.8.
  EXPECT_FLOAT_EQ(c->life, 0.8f);
  EXPECT_FLOAT_EQ(c->lifeVar, 0.2f);
  EXPECT_FLOAT_EQ(c->emissionRate, 50.0f);
  EXPECT_EQ(c->angle, 90);
  EXPECT_EQ(c->angleVar, 30);
  EXPECT_EQ(c->speed, 120);
  EXPECT_EQ(c->speedVar, 20);
  EXPECT_EQ(c->gravity, (Vec2{0, -200}));
  EXPECT_EQ(c->sourcePosition, (Vec2{0, 0}));
  EXPECT_EQ(c->sourcePositionVar, (Vec2{8, 2}));
  EXPECT_EQ(c->startSize, 16);
  EXPECT_EQ(c->startSizeVar, 4);
  EXPECT_EQ(c->endSize, 2);
  EXPECT_EQ(c->startSpinVar, 180);
  EXPECT_EQ(c->endSpin, 360);
  EXPECT_EQ(c->startColor, (engine::ParticleColor{1, 0.9f, 0.3f, 1}));
  EXPECT_EQ(c->startColorVar, (engine::ParticleColor{0, 0.1f, 0.1f, 0}));
  EXPECT_EQ(c->endColor, (engine::ParticleColor{1, 0.4f, 0, 0}));
  EXPECT_EQ(c->blend, (engine::BlendFunc{770, 1}));
  EXPECT_TRUE(c->blend.isAdditive());
  EXPECT_EQ(c->yFlip, 1);
  EXPECT_EQ(c->textureFileName, "spark.png");
  EXPECT_TRUE(c->textureImageData.empty());
}

TEST(ParticleConfig, OptionalKeysAndTheirQuirks) {
  // These two keys are the required ones; the bad-file table below shows that leaving out either
  // is refused. With nothing else given, the rate is derived as 10 / 2 = 5 a second and the
  // duration becomes -1, which means emission without end.
  const std::string base =
      "<key>maxParticles</key><integer>10</integer><key>particleLifespan</key><real>2</real>";
  auto c = engine::parseParticleConfig(plist(base));
  ASSERT_TRUE(c);
  EXPECT_EQ(c->duration, -1);
  EXPECT_FLOAT_EQ(c->emissionRate, 5.0f);
  EXPECT_EQ(c->blend, (engine::BlendFunc{770, 771}));

  // Radii and rotation lose their fraction toward zero: 40.7 becomes 40 and -30.9 becomes -30,
  // where rounding down would give -31. An explicit emissionRate wins over the derived 5, and a
  // key the config does not use, such as configName, is accepted.
  c = engine::parseParticleConfig(plist(base + "<key>emitterType</key><integer>1</integer>"
                                               "<key>configName</key><string>x</string>"
                                               "<key>maxRadius</key><real>40.7</real>"
                                               "<key>minRadius</key><real>-1</real>"
                                               "<key>rotatePerSecond</key><real>-30.9</real>"
                                               "<key>yCoordFlipped</key><integer>-1</integer>"
                                               "<key>emissionRate</key><real>7.5</real>"
                                               "<key>rotationIsDir</key><true/>"));
  ASSERT_TRUE(c);
  EXPECT_EQ(c->mode, ParticleConfig::Mode::Radius);
  EXPECT_EQ(c->startRadius, 40);
  EXPECT_EQ(c->endRadius, -1);
  EXPECT_EQ(c->rotatePerSecond, -30);
  EXPECT_EQ(c->yFlip, -1);
  EXPECT_EQ(c->emissionRate, 7.5f);
  EXPECT_TRUE(c->rotationIsDir);
}

// One row of the refusal table: what becomes the test's name, text is the input, and error is a
// fragment that the message must contain. Rows that expect just "particle:" leave the rest of the
// wording open.
struct BadFile {
  const char* what;
  std::string text;
  const char* error;
};

class ParticleBadFiles : public testing::TestWithParam<BadFile> {};

TEST_P(ParticleBadFiles, AreRefusedWithOneLine) {
  const BadFile& bad = GetParam();
  std::string error;
  EXPECT_FALSE(engine::parseParticleConfig(bad.text, &error));
  EXPECT_NE(error.find(bad.error), std::string::npos) << error;
  // The message is meant to be logged as a single line, so a newline inside it would break the
  // one-line promise.
  EXPECT_EQ(error.find('\n'), std::string::npos);
}

// Holds just the required keys. A row that appends one bad entry to it can then fail for that
// entry alone, not for a missing key.
const std::string kValid =
    "<key>maxParticles</key><integer>10</integer><key>particleLifespan</key><real>1</real>";

INSTANTIATE_TEST_SUITE_P(
    Table, ParticleBadFiles,
    testing::Values(
        BadFile{"not xml", "this is not a property list", "particle:"},
        BadFile{"empty", "", "particle:"},
        BadFile{"array at the top",
                "<plist version=\"1.0\"><array><integer>1</integer></array></plist>", "not a dict"},
        BadFile{"no capacity", plist("<key>particleLifespan</key><real>1</real>"),
                "'maxParticles' is missing"},
        BadFile{"no lifespan", plist("<key>maxParticles</key><integer>10</integer>"),
                "'particleLifespan' is missing"},
        BadFile{"text capacity",
                plist("<key>maxParticles</key><string>many</string><key>particleLifespan</key>"
                      "<real>1</real>"),
                "'maxParticles' is not a number"},
        BadFile{"dict speed", plist(kValid + "<key>speed</key><dict/>"), "'speed' is not a number"},
        BadFile{"number texture", plist(kValid + "<key>textureFileName</key><integer>3</integer>"),
                "'textureFileName' is not a string"},
        BadFile{"nan", plist(kValid + "<key>gravityx</key><real>nan</real>"), "particle:"},
        BadFile{"infinite", plist(kValid + "<key>angle</key><real>inf</real>"), "particle:"}),
    [](const testing::TestParamInfo<BadFile>& info) {
      // Test names may hold only letters, digits and underscores, so "no capacity" becomes
      // "no_capacity". The names also have to stay unique within the table.
      std::string name = info.param.what;
      for (char& ch : name) {
        if (ch == ' ') ch = '_';
      }
      return name;
    });

// Out-of-range numbers are clamped and the file still loads, unlike the nan and inf rows above,
// which are refused. The capacity of 1e9 is cut to the limit with an error line. The zero lifespan
// is the delicate one: dividing the capacity by it would give an infinite rate, hence the finite
// check.
TEST(ParticleConfig, HugeValuesAreBroughtIntoRange) {
  ErrorLines errors;
  auto c = engine::parseParticleConfig(
      plist("<key>maxParticles</key><real>1e9</real><key>particleLifespan</key><real>0</real>"
            "<key>speed</key><real>1e300</real><key>gravityy</key><real>-1e300</real>"
            "<key>duration</key><real>0.1</real>"));
  ASSERT_TRUE(c);
  EXPECT_EQ(c->maxParticles, engine::kMaxParticleCapacity);
  EXPECT_TRUE(errors.contains("maxParticles"));
  EXPECT_LE(c->speed, 1e6f);
  EXPECT_TRUE(std::isfinite(c->emissionRate));

  ParticleEmitter e(*c, 1);
  // Runs 120 frames, or 2 s, far beyond the 0.1 s duration, so that the clamped config is shown to
  // be usable: the emitter stays within its capacity and comes to an end.
  for (int i = 0; i < 120; ++i) e.update(kFrame);
  EXPECT_LE(e.particles().size(), size_t(engine::kMaxParticleCapacity));
  EXPECT_TRUE(e.isFinished());
}

// One row of the rate table. Each row runs for less than one lifespan, so no particle dies and the
// capacity is never reached: 40 places at 0.8 s give 50 a second, and 0.5 s of that emits 25.
struct RateCase {
  int maxParticles;
  float life;
  float seconds;
  uint64_t emitted;
};

class ParticleRate : public testing::TestWithParam<RateCase> {};

TEST_P(ParticleRate, EmissionFollowsCapacityOverLifespan) {
  const RateCase rc = GetParam();
  ParticleConfig c = plainConfig();
  c.maxParticles = rc.maxParticles;
  c.life = rc.life;
  c.emissionRate = float(rc.maxParticles) / rc.life;
  ParticleEmitter e(c, 7);
  // Rounds instead of truncating, because 3 / kFrame may come out a hair under 180 and would then
  // lose a frame.
  int frames = int(std::lround(rc.seconds / kFrame));
  for (int i = 0; i < frames; ++i) {
    e.update(kFrame);
    ASSERT_LE(e.particles().size(), size_t(rc.maxParticles));
  }
  // One particle of slack, since the summed float frame times can put the last emission on either
  // side of the final frame.
  EXPECT_NEAR(double(e.emittedCount()), double(rc.emitted), 1.0);
}

INSTANTIATE_TEST_SUITE_P(Table, ParticleRate,
                         testing::Values(RateCase{100, 10, 3, 30},        // 10 per second
                                         RateCase{40, 0.8f, 0.5f, 25},    // 50 per second
                                         RateCase{30, 1, 0.9f, 27},       // 30 per second
                                         RateCase{6, 2, 1, 3},            // 3 per second
                                         RateCase{1000, 1, 0.5f, 500}));  // many a frame

TEST(ParticleEmitter, FullEmitterDropsWhatFindsNoRoom) {
  ParticleConfig c = plainConfig();
  c.maxParticles = 10;
  c.emissionRate = 600;  // ten a frame, and every particle lives a second
  ParticleEmitter e(c, 3);
  // The first frame fills all ten places. The other 29 frames find no room, and what they could
  // not place is not counted as emitted.
  for (int i = 0; i < 30; ++i) e.update(kFrame);
  EXPECT_EQ(e.particles().size(), 10u);
  EXPECT_EQ(e.emittedCount(), 10u);
  // Once the first ones die, the emitter refills at its rate, without a burst of the backlog.
  for (int i = 0; i < 35; ++i) e.update(kFrame);
  EXPECT_EQ(e.particles().size(), 10u);
  EXPECT_EQ(e.emittedCount(), 20u);
}

TEST(ParticleEmitter, DurationStopsEmissionAndParticlesFinishTheirLives) {
  ParticleConfig c = plainConfig();
  c.duration = 0.5f;
  c.life = 0.25f;
  ParticleEmitter e(c, 1);
  for (int i = 0; i < 29; ++i) e.update(kFrame);  // just under 0.5 s
  EXPECT_TRUE(e.isActive());
  // Two steps rather than one: thirty summed frames may land just below or just above 0.5 s, while
  // 31 frames, about 0.517 s, are surely past it.
  e.update(kFrame);
  e.update(kFrame);
  EXPECT_FALSE(e.isActive());
  uint64_t emitted = e.emittedCount();
  EXPECT_FALSE(e.isFinished());
  // Sixteen frames are about 0.267 s, a little more than the 0.25 s life, so even a particle
  // emitted in the last active frame is gone. Inactive and finished are separate states: emission
  // stops first, and finished also needs the emitter to be empty.
  for (int i = 0; i < 16; ++i) e.update(kFrame);  // the last particles' lives
  EXPECT_EQ(e.emittedCount(), emitted);
  EXPECT_TRUE(e.isFinished());

  e.reset();
  EXPECT_TRUE(e.isActive());
  e.update(kFrame);
  EXPECT_GT(e.particles().size(), 0u);
}

TEST(ParticleEmitter, ForeverEmitterNeverStops) {
  auto c = engine::parseParticleConfig(readText(fixture("sparkle.plist")));
  ASSERT_TRUE(c);
  ParticleEmitter e(*c, 11);
  // 36000 frames are ten minutes of emitter time, long enough for a slow leak of places or a drift
  // in the emission timing to show in the count.
  for (int i = 0; i < 60 * 60 * 10; ++i) e.update(kFrame);
  EXPECT_TRUE(e.isActive());
  EXPECT_FALSE(e.isFinished());
  EXPECT_GT(e.particles().size(), 20u);
  // 50 a second; the capacity equals rate x mean life, so the longer-lived particles
  // sometimes fill it and a due particle finds no room.
  EXPECT_LE(e.emittedCount(), 50u * 600);
  EXPECT_GT(e.emittedCount(), 50u * 600 * 9 / 10);
}

TEST(ParticleEmitter, GravityModeMotion) {
  ParticleConfig c = plainConfig();
  c.speed = 100;  // along +x
  c.gravity = {0, -60};
  c.emissionRate = 150;  // one particle in the first 0.01 s
  ParticleEmitter e(c, 1);
  // A rate of 150 over 0.01 s is 1.5 particles, so one is emitted and half of one is left over.
  // The new particle is also moved within the same update.
  e.update(0.01f);  // one particle, moved once
  ASSERT_EQ(e.particles().size(), 1u);
  const engine::Particle& p = e.particles()[0];
  EXPECT_NEAR(p.pos.x, 1.0f, 1e-4);
  // The velocity becomes -60 x 0.01 = -0.6 and then moves the particle by -0.6 x 0.01 = -0.006.
  // Moving first would leave y at 0.
  EXPECT_NEAR(p.pos.y, -0.006f, 1e-5);  // the velocity is updated before the position
  // One hundredth of the life has passed: the size goes 10 + 20 x 0.01 = 10.2, and red falls from
  // 1 to 0.99 while blue rises to 0.01.
  EXPECT_NEAR(p.size, 10.2f, 1e-4);
  EXPECT_NEAR(p.color.r, 0.99f, 1e-5);
  EXPECT_NEAR(p.color.b, 0.01f, 1e-5);

  c.yFlip = -1;
  ParticleEmitter flipped(c, 1);
  flipped.update(0.01f);
  EXPECT_NEAR(flipped.particles()[0].pos.y, 0.006f, 1e-5);
}

TEST(ParticleEmitter, RadialAndTangentialAcceleration) {
  ParticleConfig c = plainConfig();
  c.emissionRate = 1;
  c.sourcePositionVar = {0, 0};
  c.radialAccel = 100;
  c.tangentialAccel = 50;
  c.speed = 10;  // along +x, so the particle leaves the origin on the first step
  c.life = 10;
  ParticleEmitter e(c, 1);
  e.update(1.0f);  // emits one; at the origin neither acceleration acts yet
  ASSERT_EQ(e.particles().size(), 1u);
  // Copied by value, because the next update changes the particle's velocity and the test needs
  // the difference.
  Vec2 v0 = e.particles()[0].velocity;
  EXPECT_NEAR(v0.x, 10, 1e-4);
  EXPECT_NEAR(v0.y, 0, 1e-4);
  // Off the origin on +x: radial pushes along +x, tangential along +y.
  e.update(0.001f);
  Vec2 v1 = e.particles()[0].velocity;
  EXPECT_NEAR(v1.x - v0.x, 0.1f, 1e-3);
  EXPECT_NEAR(v1.y - v0.y, 0.05f, 1e-3);
}

TEST(ParticleEmitter, RadiusModeSitsOppositeTheAngle) {
  ParticleConfig c = plainConfig();
  c.mode = ParticleConfig::Mode::Radius;
  c.emissionRate = 1;  // exactly one particle in the first second
  c.life = 2;
  c.startRadius = 100;
  c.endRadius = 0;
  c.rotatePerSecond = 90;
  c.endSize = -1;
  ParticleEmitter e(c, 1);
  e.update(1.0f);
  ASSERT_EQ(e.particles().size(), 1u);
  const engine::Particle& p = e.particles()[0];
  // After 1 s of 2: radius 50, angle 90 degrees: the particle is below the origin.
  EXPECT_NEAR(p.radius, 50, 1e-3);
  EXPECT_NEAR(p.pos.x, 0, 1e-3);
  // The position is the negated cosine and sine times the radius, which puts 90 degrees at (0,
  // -50); without the negation it would be (0, 50).
  EXPECT_NEAR(p.pos.y, -50, 1e-3);
  EXPECT_EQ(p.size, 10);  // finish size -1 keeps the start size
}

TEST(ParticleEmitter, SameSeedSameParticles) {
  auto c = engine::parseParticleConfig(readText(fixture("sparkle.plist")));
  ASSERT_TRUE(c);
  ParticleEmitter a(*c, 42), b(*c, 42), other(*c, 43);
  // Ninety frames are 1.5 s, longer than the longest life of 1 s, so replaced particles are
  // compared too. The updates are interleaved on purpose: if the emitters drew from one shared
  // generator, a and b would receive different numbers and drift apart.
  for (int i = 0; i < 90; ++i) {
    a.update(kFrame);
    b.update(kFrame);
    other.update(kFrame);
  }
  ASSERT_EQ(a.particles().size(), b.particles().size());
  bool differs = false;
  for (size_t i = 0; i < a.particles().size(); ++i) {
    EXPECT_EQ(a.particles()[i].pos, b.particles()[i].pos);
    EXPECT_EQ(a.particles()[i].size, b.particles()[i].size);
    if (i < other.particles().size() && !(a.particles()[i].pos == other.particles()[i].pos)) {
      differs = true;
    }
  }
  EXPECT_TRUE(differs);
}

// A back-end that keeps a copy of every batch it is given.
class RecordingBackend : public engine::RenderBackend {
 public:
  struct Batch {
    engine::TexturePtr texture;
    engine::BlendMode blend;
    std::vector<engine::Vertex> vertices;
    int indexCount;
  };
  int pixelWidth() const override { return 1136; }
  int pixelHeight() const override { return 640; }
  // Dropping the old batches here means a test sees the latest frame only, even when it draws
  // several times with the same back-end.
  void beginFrame(engine::Color4B) override { batches.clear(); }
  void draw(const engine::DrawBatch& b) override {
    // Copies the range from the first vertex to one past the last, so the checks made after the
    // frame do not rely on the renderer's own buffer.
    batches.push_back({b.texture, b.blend, {b.vertices, b.vertices + b.vertexCount}, b.indexCount});
  }
  void finishFrame() override {}
  void present() override {}
  bool savePNG(const std::string&) override { return false; }
  std::vector<Batch> batches;
};

TEST(ParticleSystem, LoadsTheFileWithItsTextureAndDrawsOneBatch) {
  // Fixes the engine-wide generator before the system is created, so that whatever is drawn from
  // it repeats from run to run.
  engine::globalRandom().reseed(5);
  auto system = ParticleSystem::create(fixture("sparkle.plist"));
  ASSERT_NE(system, nullptr);
  ASSERT_NE(system->texture(), nullptr);
  EXPECT_EQ(system->texture()->width(), 8);
  EXPECT_EQ(system->blendMode(), engine::BlendMode::Additive);
  // Half a second at 50 a second emits about 25 particles. The shortest life is 0.8 - 0.2 = 0.6 s,
  // so none has died and the bound of 10 leaves ample room.
  for (int i = 0; i < 30; ++i) system->advance(kFrame);
  size_t n = system->particleCount();
  ASSERT_GT(n, 10u);

  RecordingBackend backend;
  engine::Renderer renderer(backend, {1136, 640});
  renderer.beginFrame();
  system->draw(renderer, engine::Affine::translation(300, 200));
  renderer.endFrame();
  ASSERT_EQ(backend.batches.size(), 1u);
  EXPECT_EQ(backend.batches[0].texture, system->texture());
  EXPECT_EQ(backend.batches[0].blend, engine::BlendMode::Additive);
  EXPECT_EQ(renderer.stats().drawCalls, 1);
  // Two triangles for each live particle, all in the single draw call.
  EXPECT_EQ(renderer.stats().triangles, int(2 * n));
}

TEST(ParticleSystem, QuadsAreCentredSizedAndStayWhereEmitted) {
  ParticleConfig c = plainConfig();
  c.emissionRate = 1;
  c.life = 10;
  // Size, spin and colour are held constant over the life, so the corners can be predicted
  // whatever the particle's age.
  c.endSize = -1;
  c.startSpin = 90;
  c.endSpin = 90;
  c.endColor = c.startColor;
  auto system = ParticleSystem::createWithConfig(c);
  system->setTexture(nullptr);
  system->setPosition(100, 100);
  system->advance(1.0f);  // one particle, at rest at the origin
  ASSERT_EQ(system->particleCount(), 1u);

  RecordingBackend backend;
  engine::Renderer renderer(backend, {1136, 640});
  auto drawAt = [&](engine::Affine world) {
    renderer.beginFrame();
    system->draw(renderer, world);
    renderer.endFrame();
    // A fatal assertion cannot be used in a lambda that returns a value. This check only records a
    // failure, and at(0) below throws if no batch was drawn, instead of reading past the end.
    EXPECT_EQ(backend.batches.size(), 1u);
    return backend.batches.at(0).vertices;
  };
  // Scale 2: a 10-point particle covers 20 units; pixel y runs down from the top.
  auto v = drawAt(engine::Affine{2, 0, 0, 2, 100, 100});
  ASSERT_EQ(v.size(), 6u);  // two triangles; the first corner is the bottom-left one
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
  for (const auto& vert : v) {
    minX = std::min(minX, vert.pos.x);
    maxX = std::max(maxX, vert.pos.x);
    minY = std::min(minY, vert.pos.y);
    maxY = std::max(maxY, vert.pos.y);
  }
  // The square is centred on (100, 100) with half a side of 10 x 2 / 2 = 10, so it spans 90 to 110
  // on both axes before y is flipped to 530 to 550.
  EXPECT_NEAR(minX, 90, 1e-3);
  EXPECT_NEAR(maxX, 110, 1e-3);
  EXPECT_NEAR(minY, 640 - 110, 1e-3);
  EXPECT_NEAR(maxY, 640 - 90, 1e-3);
  // Turned 90 degrees clockwise, the bottom-left corner of the picture is at the top left.
  EXPECT_NEAR(v[0].pos.x, 90, 1e-3);
  EXPECT_NEAR(v[0].pos.y, 640 - 110, 1e-3);
  EXPECT_EQ(v[0].color, (engine::Color4B{255, 0, 0, 255}));

  // The emitter moves on; the particle it already emitted stays put in the world.
  auto moved = drawAt(engine::Affine{2, 0, 0, 2, 400, 100});
  EXPECT_NEAR(moved[0].pos.x, v[0].pos.x, 1e-3);
  EXPECT_NEAR(moved[0].pos.y, v[0].pos.y, 1e-3);
}

TEST(ParticleSystem, FiniteEmitterRemovesItselfWhenDone) {
  ParticleConfig c = plainConfig();
  c.duration = 0.2f;
  c.life = 0.3f;
  auto parent = engine::Node::create();
  auto removing = ParticleSystem::createWithConfig(c);
  removing->setAutoRemoveOnFinish(true);
  auto staying = ParticleSystem::createWithConfig(c);
  parent->addChild(removing, 100);
  parent->addChild(staying, 100);
  std::weak_ptr<ParticleSystem> watch = removing;
  // Drops the test's own reference, leaving the parent as the sole owner; otherwise the weak
  // pointer could never expire.
  removing.reset();

  int frames = 0;
  // The frame limit ends the loop if removal never happens, so the test fails instead of hanging.
  while (!watch.expired() && frames < 600) {
    // The temporary from lock() keeps the system alive until its advance returns, even though it
    // leaves its parent during that call. The object is released at the end of the statement.
    watch.lock()->advance(kFrame);
    staying->advance(kFrame);
    ++frames;
  }
  EXPECT_TRUE(watch.expired());  // the parent held the last reference
  // Emission ends after 0.2 s and the last particle dies 0.3 s later.
  EXPECT_NEAR(frames * kFrame, 0.5, 2.5 * kFrame);
  EXPECT_EQ(staying->parent(), parent.get());
  EXPECT_EQ(staying->particleCount(), 0u);
  EXPECT_FALSE(staying->isActive());
}

TEST(ParticleSystem, RunsAndRemovesItselfInARunningScene) {
  auto& director = engine::Director::instance();
  // The director is shared by the whole process, so it is reset here and again at the end to keep
  // this scene from reaching other tests.
  director.reset();
  auto scene = engine::Scene::create();
  director.runWithScene(scene);
  ParticleConfig c = plainConfig();
  c.duration = 0.5f;
  c.life = 0.5f;
  auto system = ParticleSystem::createWithConfig(c);
  system->setAutoRemoveOnFinish(true);
  scene->addChild(system, 100);
  std::weak_ptr<ParticleSystem> watch = system;
  system.reset();
  for (int i = 0; i < 30; ++i) director.step(kFrame);
  ASSERT_FALSE(watch.expired());
  EXPECT_GT(watch.lock()->particleCount(), 0u);
  // With the first 30 frames this makes 70, about 1.17 s, past the 0.5 s of emission plus the 0.5
  // s life. Removal has to work while the director is in the middle of stepping the scene that
  // holds the system.
  for (int i = 0; i < 40; ++i) director.step(kFrame);
  EXPECT_TRUE(watch.expired());
  EXPECT_TRUE(scene->children().empty());
  director.reset();
}

TEST(ParticleSystem, TextureComesFromTheFilesFolderWhateverTheNameSays) {
  std::string text = readText(fixture("sparkle.plist"));
  std::string name = "<string>spark.png</string>";
  // If the fixture no longer held this exact entry, find would return npos and replace would
  // throw, so the test cannot pass on an unchanged name.
  text.replace(text.find(name), name.size(), "<string>../../elsewhere/spark.png</string>");
  auto dict = engine::parsePropertyList(text);
  ASSERT_TRUE(dict);
  auto system = ParticleSystem::createWithDictionary(*dict, fixture(""));
  ASSERT_NE(system, nullptr);
  // The picture is found although the path in the name leads elsewhere: the folder part is ignored
  // and spark.png is taken from the given folder. A width of 8 matches the picture that the
  // unchanged file loads.
  EXPECT_EQ(system->texture()->width(), 8);
}

TEST(ParticleSystem, EmbeddedPictureIsUsedWhenTheFileIsMissing) {
  ErrorLines errors;
  auto system = ParticleSystem::create(fixture("embedded.plist"));
  ASSERT_NE(system, nullptr);
  ASSERT_NE(system->texture(), nullptr);
  EXPECT_EQ(system->texture()->width(), 4);
  EXPECT_EQ(system->texture()->height(), 2);
  EXPECT_EQ(system->texture()->pixels()[0], 255);  // red
  // Falling back to the embedded picture is a normal way to load, so it must not log an error.
  EXPECT_TRUE(errors.lines.empty());
}

TEST(ParticleSystem, BadInputGivesNullOrAnEmptyPictureAndOneLine) {
  {
    // Each block has its own collector, so its count starts at zero and the earlier sink is back
    // in place before the next block begins.
    ErrorLines errors;
    EXPECT_EQ(ParticleSystem::create(fixture("no-such.plist")), nullptr);
    EXPECT_EQ(errors.lines.size(), 1u);
  }
  {
    ErrorLines errors;
    EXPECT_EQ(ParticleSystem::createWithDictionary(engine::PlistValue::array()), nullptr);
    EXPECT_EQ(errors.lines.size(), 1u);
  }
  struct Case {
    const char* data;
    const char* error;
  };
  // Bad base64, then data that is not compressed, then nothing at all.
  for (const Case& bad : {Case{"!!!", "bad base64"}, Case{"aGVsbG8=", ""}, Case{"", ""}}) {
    std::string error;
    EXPECT_EQ(engine::decodeEmbeddedParticleTexture(bad.data, "k", &error), nullptr) << bad.data;
    EXPECT_FALSE(error.empty());
    EXPECT_NE(error.find(bad.error), std::string::npos) << error;
  }
  {
    ErrorLines errors;
    ParticleConfig c = plainConfig();
    c.textureFileName = "absent.png";
    auto system = ParticleSystem::createWithConfig(c, fixture(""));
    // A missing picture is milder than a missing description: the system is still created and gets
    // an empty texture, not a null one, and the logged line names the file.
    ASSERT_NE(system, nullptr);
    EXPECT_TRUE(system->texture()->isEmpty());
    EXPECT_TRUE(errors.contains("absent.png"));
  }
}

}  // namespace
