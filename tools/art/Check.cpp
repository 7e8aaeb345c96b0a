/*
 * Compares a directory tree with the contract and returns one line of text per problem, so an
 * empty list means that nothing was found. checkTree turns every contract entry into a job and
 * lets several threads take jobs from a shared counter. Each thread owns a Checker, which gathers
 * the lines of the current job and hands them over before the next one starts. The lines go into a
 * slot kept for that job and are joined in contract order once all threads have ended. A problem
 * in one entry does not stop the others from being checked.
 */
#include "tools/art/Check.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <pugixml.hpp>
#include <set>
#include <sstream>
#include <thread>

#include "engine/assets/ImageDecode.h"

namespace art {
namespace {

using nlohmann::json;

// The text of `object[key]`, or "" when it is missing or not text.
std::string textOf(const json& object, const char* key) {
  // A member of the wrong type gives "" instead of an exception, so a damaged file leads to an
  // ordinary "missing" line and not to an abort.
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The whole number `object[key]`; `absent` when it is missing, and nothing when it is not a
// whole number that fits an int (such a file is refused by the runtime).
std::optional<int> wholeOf(const json& object, const char* key, int absent) {
  auto it = object.find(key);
  if (it == object.end()) return absent;
  if (!it->is_number()) return std::nullopt;
  double v = it->get<double>();
  // The range is tested while the value is still a double, since converting first could wrap or be
  // undefined. 3.0 is accepted as 3; 2.5 and 4294967296.0 give nothing.
  if (!(v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) ||
      v != std::floor(v))
    return std::nullopt;
  return static_cast<int>(v);
}

// Checks single contract entries; one checker per worker thread, each collecting its own lines.
class Checker {
 public:
  // Adds the slash once, so the other methods can append contract paths directly.
  explicit Checker(std::string root) : root_(std::move(root) + "/") {}

  void checkPicture(const Picture& p) {
    int w = 0, h = 0;
    if (!decodePng(p.path, &w, &h)) return;
    // An atlas is held to the size of its cells whether or not it is marked fixed: 10 cells of 49
    // x 75 must be 490 x 75. A picture with neither cells nor a fixed size only has to decode.
    if (p.cells > 0) {
      if (w != p.cells * p.cellWidth || h != p.cellHeight)
        problem(p.path, "is " + std::to_string(w) + " x " + std::to_string(h) + ", expected " +
                            std::to_string(p.cells) + " cells of " + std::to_string(p.cellWidth) +
                            " x " + std::to_string(p.cellHeight));
    } else if (p.fixedSize && (w != p.width || h != p.height)) {
      problem(p.path, "is " + std::to_string(w) + " x " + std::to_string(h) + ", expected " +
                          std::to_string(p.width) + " x " + std::to_string(p.height));
    }
  }

  // Moving the list out leaves it empty, so the same checker can start the next job without
  // repeating old lines.
  std::vector<std::string> takeProblems() { return std::move(problems_); }

 private:
  void problem(const std::string& path, const std::string& what) {
    problems_.push_back(path + ": " + what);
  }

  // The error code overload reports failure as false instead of throwing. A directory with the
  // right name does not count as the file.
  bool exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(root_ + path, ec);
  }

  // Returns false only when the file cannot be opened, and then leaves `text` untouched.
  bool readText(const std::string& path, std::string* text) {
    std::ifstream in(root_ + path, std::ios::binary);
    if (!in) return false;
    std::stringstream s;
    s << in.rdbuf();
    *text = s.str();
    return true;
  }

  // Decodes a PNG as the game does; reports and returns false when it is missing or does not
  // decode (with the decoder's reason).
  bool decodePng(const std::string& path, int* width = nullptr, int* height = nullptr) {
    // Tested before reading, so that an absent file is reported as missing and not as a broken
    // picture.
    if (!exists(path)) {
      problem(path, "missing");
      return false;
    }
    std::string bytes, error;
    readText(path, &bytes);  // an unreadable file stays empty and decodes as no picture
    auto image = engine::decodePng(
        std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), &error);
    if (!image) {
      problem(path, "does not decode as a picture: " + error);
      return false;
    }
    if (width) *width = image->width;
    if (height) *height = image->height;
    return true;
  }

  // Parses a property list; reports and returns null when it is missing or malformed.
  pugi::xml_node readPlist(const std::string& path, pugi::xml_document* doc) {
    // The returned node points into `doc`, so the caller must keep that document alive while using
    // it. `text` may go, because pugixml parses its own copy of the buffer.
    std::string text;
    if (!readText(path, &text)) {
      problem(path, "missing");
      return {};
    }
    pugi::xml_node dict;
    if (doc->load_buffer(text.data(), text.size())) dict = doc->child("plist").child("dict");
    // Covers both text that is not XML and XML without a plist holding a dict.
    if (!dict) problem(path, "is not a property list");
    return dict;
  }

  // The value node that follows <key>name</key> in a plist dict, or null.
  static pugi::xml_node dictValue(pugi::xml_node dict, const char* name) {
    // Keys and values are siblings in a property list, so the value is simply the node after its
    // key. A null dict has no children and gives null, which lets callers chain lookups without a
    // test.
    for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key"))
      if (std::string_view(key.text().get()) == name) return key.next_sibling();
    return {};
  }

  // Frame names of the armature's sprite sheets (reports broken sheets).
  std::set<std::string> sheetFrames(const Armature& a) {
    std::set<std::string> frames;
    for (const std::string& sheet : a.sheets) {
      std::string path = a.folder() + sheet;
      pugi::xml_document doc;
      pugi::xml_node dict = readPlist(path, &doc);
      // A broken sheet is reported and skipped, while the remaining sheets still add their frames.
      if (!dict) continue;
      pugi::xml_node frameDict = dictValue(dict, "frames");
      if (!frameDict) problem(path, "has no frames");
      for (pugi::xml_node key = frameDict.child("key"); key; key = key.next_sibling("key"))
        frames.insert(key.text().get());
      // Without metadata the texture is assumed to bear the sheet's own name: a0.plist goes with
      // a0.png. A name in the metadata takes precedence and is looked up in the armature's folder.
      std::string texture = path.substr(0, path.rfind('.')) + ".png";
      if (pugi::xml_node meta = dictValue(dict, "metadata"))
        if (pugi::xml_node name = dictValue(meta, "textureFileName"))
          texture = a.folder() + name.text().get();
      decodePng(texture);
    }
    return frames;
  }

 public:
  void checkArmature(const Armature& a) {
    std::string text;
    if (!readText(a.file, &text)) {
      problem(a.file, "missing");
      return;
    }
    // A UTF-8 byte order mark is dropped first, because it is not part of the JSON text.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    // The last argument turns exceptions off, so malformed text comes back as a discarded value
    // for the next test.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
      problem(a.file, "is not JSON");
      return;
    }
    // Finds the entry bearing the armature's name in one of the top-level lists. The result points
    // into `doc` and is null when the list is absent or is no array.
    auto named = [&](const char* list) -> const json* {
      auto it = doc.find(list);
      if (it == doc.end() || !it->is_array()) return nullptr;
      for (const json& item : *it)
        if (item.is_object() && textOf(item, "name") == a.name) return &item;
      return nullptr;
    };
    const json* skeleton = named("armature_data");
    const json* animation = named("animation_data");
    if (!skeleton) problem(a.file, "has no armature " + a.name);
    if (!animation) problem(a.file, "has no movements for " + a.name);
    // The sheets are checked even if the skeleton or the movements are absent, so their problems
    // appear in the same report.
    std::set<std::string> frames = sheetFrames(a);
    if (skeleton) checkBones(a, *skeleton, frames);
    if (animation) checkMovements(a, *animation);
  }

 private:
  void checkBones(const Armature& a, const json& skeleton, const std::set<std::string>& frames) {
    std::map<std::string, const json*> bones;
    if (auto it = skeleton.find("bone_data"); it != skeleton.end() && it->is_array())
      for (const json& b : *it)
        if (b.is_object()) bones[textOf(b, "name")] = &b;
    for (const Bone& want : a.bones) {
      // Bones marked `extra` may be absent or renamed without a report.
      if (want.extra) continue;
      auto found = bones.find(want.name);
      if (found == bones.end()) {
        problem(a.file, "armature " + a.name + " has no bone " + want.name);
        continue;
      }
      // Other bones only have to exist; what they display is not looked at.
      if (!want.read) continue;
      // A bone whose box the game reads needs a picture display that the sheets hold.
      bool shown = false;
      if (auto d = found->second->find("display_data"); d != found->second->end() && d->is_array())
        for (const json& display : *d) {
          // An absent type counts as 0, a picture. A type that is no whole int is unequal to 0 and
          // so is skipped.
          if (!display.is_object() || wholeOf(display, "displayType", 0) != 0) continue;
          std::string name = textOf(display, "name");
          // Sheets list frames with .png, so the display's extension is replaced: both "pan.psd"
          // and "pan" become "pan.png".
          std::string frame = name.substr(0, name.rfind('.')) + ".png";
          if (!name.empty() && frames.count(frame)) shown = true;
        }
      if (!shown) problem(a.file, "bone " + want.name + " has no picture display in its sheets");
    }
  }

  void checkMovements(const Armature& a, const json& animation) {
    std::vector<const json*> movements;
    if (auto it = animation.find("mov_data"); it != animation.end() && it->is_array())
      for (const json& m : *it)
        if (m.is_object()) movements.push_back(&m);
    for (size_t i = 0; i < a.movements.size(); ++i) {
      const Movement& want = a.movements[i];
      // Searches by name first and compares the position afterwards, so a movement in the wrong
      // place is told apart from one that is absent.
      size_t index = 0;
      while (index < movements.size() && textOf(*movements[index], "name") != want.name) ++index;
      std::string where = "movement " + a.name + "/" + want.name;
      if (index == movements.size()) {
        problem(a.file, where + " missing");
        continue;
      }
      const json& m = *movements[index];
      if (index != i)
        problem(a.file, where + " is number " + std::to_string(index) + " in the file, expected " +
                            std::to_string(i));
      // A missing loop flag means "loop" to the runtime.
      bool loops = m.contains("lp") && m["lp"].is_boolean() ? m["lp"].get<bool>() : true;
      // A missing or unusable length becomes 0. No frame lies before 0, so the movement's wanted
      // events are then reported as well.
      int length = wholeOf(m, "dr", 0).value_or(0);
      if (want.wait && loops)
        problem(a.file, where + " loops, but the game waits for it to complete");
      if (want.wait && length <= 0)
        problem(a.file, where + " has no length, so it never completes");
      for (const FrameEvent& e : want.events)
        if (!hasEvent(m, e.name, length))
          problem(a.file, where + " has no frame event " + e.name + " before its last frame");
    }
  }

  static bool hasEvent(const json& movement, const std::string& name, int length) {
    auto tracks = movement.find("mov_bone_data");
    if (tracks == movement.end() || !tracks->is_array()) return false;
    for (const json& track : *tracks) {
      if (!track.is_object() || !track.contains("frame_data") || !track["frame_data"].is_array())
        continue;
      // An absent frame number counts as 0, while an unusable one is replaced by `length` and so
      // fails the comparison. In a movement of 10 frames, an event at 9 counts and one at 10 does
      // not.
      for (const json& key : track["frame_data"])
        if (key.is_object() && textOf(key, "evt") == name &&
            wholeOf(key, "fi", 0).value_or(length) < length)
          return true;
    }
    return false;
  }

 public:
  // Any directory in the texture name is dropped, so "x/a.png" is sought as a.png next to the
  // particle file.
  void checkParticle(const Particle& p) {
    pugi::xml_document doc;
    pugi::xml_node dict = readPlist(p.path, &doc);
    if (!dict) return;
    if (!dictValue(dict, "particleLifespan")) problem(p.path, "is not a particle file");
    pugi::xml_node texture = dictValue(dict, "textureFileName");
    std::string name = texture ? texture.text().get() : "";
    if (name.empty()) {
      problem(p.path, "names no texture");
      return;
    }
    // The runtime looks for the texture beside the particle file.
    std::string path = p.path.substr(0, p.path.rfind('/') + 1) + name.substr(name.rfind('/') + 1);
    pugi::xml_node embedded = dictValue(dict, "textureImageData");
    // Non-empty embedded image data stands in for an absent file and is accepted without being
    // decoded. When the file exists, it is the one that gets decoded.
    if (!exists(path) && embedded && *embedded.text().get()) return;
    if (!exists(path)) {
      problem(p.path, "names the texture " + name + ", which is missing");
      return;
    }
    decodePng(path);
  }

  void checkSound(const Sound& s) {
    if (!exists(s.path)) {
      problem(s.path, "missing");
      return;
    }
    OggVorbis_File file;
    // Opening reads the Vorbis headers, which is all that is tested here: the audio is not decoded
    // to its end, and the length is not compared with the contract.
    if (ov_fopen((root_ + s.path).c_str(), &file) != 0) {
      problem(s.path, "does not decode as Ogg Vorbis");
      return;
    }
    ov_clear(&file);
  }

  std::string root_;
  std::vector<std::string> problems_;
};

}  // namespace

std::vector<std::string> checkTree(const Contract& contract, const std::string& root,
                                   unsigned threads) {
  // One job per contract entry; the lines come out in contract order whatever the threads do.
  std::vector<std::function<void(Checker&)>> jobs;
  // The jobs hold references to the contract's entries, so the contract must not change while this
  // function runs.
  for (const Picture& p : contract.pictures)
    jobs.push_back([&p](Checker& c) { c.checkPicture(p); });
  for (const Armature& a : contract.armatures)
    jobs.push_back([&a](Checker& c) { c.checkArmature(a); });
  for (const Particle& p : contract.particles)
    jobs.push_back([&p](Checker& c) { c.checkParticle(p); });
  for (const Sound& s : contract.sounds) jobs.push_back([&s](Checker& c) { c.checkSound(s); });
  // Sized before any thread starts and not resized afterwards. Each slot is written by a single
  // worker, so no lock is needed.
  std::vector<std::vector<std::string>> lines(jobs.size());
  std::atomic<size_t> next{0};
  auto worker = [&] {
    Checker checker(root);
    // The atomic increment hands each index to exactly one worker, and a worker ends when its
    // index is past the last job.
    for (size_t i = next++; i < jobs.size(); i = next++) {
      jobs[i](checker);
      lines[i] = checker.takeProblems();
    }
  };
  // Zero asks for an automatic choice of one to eight threads. hardware_concurrency may itself
  // return 0, which the lower bound turns into 1.
  if (threads == 0) threads = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
  std::vector<std::thread> pool;
  // Counts from 1 because the calling thread works too; with `threads` at 1 no further thread is
  // started.
  for (unsigned t = 1; t < threads; ++t) pool.emplace_back(worker);
  worker();
  // The results may be read only after every worker has ended.
  for (std::thread& t : pool) t.join();
  std::vector<std::string> problems;
  for (auto& l : lines) problems.insert(problems.end(), l.begin(), l.end());
  return problems;
}

}  // namespace art
