#include "tools/art/Contract.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

namespace art {
namespace {

using nlohmann::json;

// Reads a required member; throws json errors that parseContract turns into one line.
template <typename T>
T need(const json& object, const char* key) {
  if (!object.contains(key)) throw std::runtime_error(std::string("missing \"") + key + "\"");
  return object.at(key).get<T>();
}

template <typename T>
T optional(const json& object, const char* key, T fallback) {
  auto it = object.find(key);
  return it == object.end() ? fallback : it->get<T>();
}

Picture readPicture(const json& j) {
  Picture p;
  p.path = need<std::string>(j, "path");
  auto size = need<std::vector<int>>(j, "size");
  if (size.size() != 2 || size[0] <= 0 || size[1] <= 0)
    throw std::runtime_error(p.path + ": bad size");
  p.width = size[0];
  p.height = size[1];
  p.fixedSize = optional(j, "fixed", false);
  if (j.contains("cells")) {
    auto cells = j.at("cells").get<std::vector<int>>();
    if (cells.size() != 3 || cells[0] <= 0 || cells[1] <= 0 || cells[2] <= 0)
      throw std::runtime_error(p.path + ": \"cells\" must be [count, width, height]");
    p.cells = cells[0];
    p.cellWidth = cells[1];
    p.cellHeight = cells[2];
    if (p.width != p.cells * p.cellWidth || p.height != p.cellHeight)
      throw std::runtime_error(p.path + ": size does not match its cells");
  }
  return p;
}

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
    auto box = need<std::vector<float>>(jb, "box");
    if (box.size() != 4 || box[2] <= 0 || box[3] <= 0)
      throw std::runtime_error(a.name + "/" + b.name + ": bad box");
    b.left = box[0];
    b.bottom = box[1];
    b.width = box[2];
    b.height = box[3];
    b.z = optional(jb, "z", 0);
    b.read = optional(jb, "read", false);
    b.extra = optional(jb, "extra", false);
    if (!b.parent.empty() && !boneNames.count(b.parent))
      throw std::runtime_error(a.name + "/" + b.name + ": parent \"" + b.parent +
                               "\" is not declared before it");
    if (!boneNames.insert(b.name).second)
      throw std::runtime_error(a.name + ": bone \"" + b.name + "\" twice");
    a.bones.push_back(b);
  }
  if (a.bones.empty()) throw std::runtime_error(a.name + ": no bones");
  std::set<std::string> movementNames;
  for (const json& jm : need<json>(j, "movements")) {
    Movement m;
    m.name = need<std::string>(jm, "name");
    m.frames = need<int>(jm, "frames");
    m.speed = optional(jm, "speed", 1.0f);
    m.loop = need<bool>(jm, "loop");
    m.wait = optional(jm, "wait", false);
    if (m.frames < 2 || m.speed <= 0)
      throw std::runtime_error(a.name + "/" + m.name + ": bad frames or speed");
    if (m.wait && m.loop)
      throw std::runtime_error(a.name + "/" + m.name +
                               ": the game waits for it, so it cannot loop");
    for (const json& je : optional(jm, "events", json::array())) {
      FrameEvent e{need<int>(je, "frame"), need<std::string>(je, "name"),
                   optional<std::string>(je, "bone", "")};
      if (e.frame < 0 || e.frame >= m.frames)
        throw std::runtime_error(a.name + "/" + m.name + ": event past the end");
      if (e.bone.empty()) e.bone = a.bones.front().name;
      if (!boneNames.count(e.bone))
        throw std::runtime_error(a.name + "/" + m.name + ": event on unknown bone");
      m.events.push_back(e);
    }
    m.moves = optional(jm, "moves", std::vector<std::string>{});
    for (const std::string& bone : m.moves)
      if (!boneNames.count(bone))
        throw std::runtime_error(a.name + "/" + m.name + ": moves unknown bone " + bone);
    if (!movementNames.insert(m.name).second)
      throw std::runtime_error(a.name + ": movement \"" + m.name + "\" twice");
    a.movements.push_back(m);
  }
  return a;
}

}  // namespace

const Bone* Armature::findBone(std::string_view boneName) const {
  for (const Bone& b : bones)
    if (b.name == boneName) return &b;
  return nullptr;
}

std::string Armature::folder() const {
  auto slash = file.rfind('/');
  return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

std::vector<std::string> Contract::allFiles() const {
  std::vector<std::string> files;
  for (const Picture& p : pictures) files.push_back(p.path);
  for (const Armature& a : armatures) {
    files.push_back(a.file);
    for (const std::string& sheet : a.sheets) {
      files.push_back(a.folder() + sheet);
      files.push_back(a.folder() + sheet.substr(0, sheet.rfind('.')) + ".png");
    }
  }
  for (const Particle& p : particles) {
    files.push_back(p.path);
    files.push_back(p.path.substr(0, p.path.rfind('/') + 1) + p.texture);
  }
  for (const Sound& s : sounds) files.push_back(s.path);
  return files;
}

bool parseContract(std::string_view text, std::string_view sourceName, Contract* contract,
                   std::string* error) {
  try {
    json doc = json::parse(text);
    for (const json& j : optional(doc, "pictures", json::array()))
      contract->pictures.push_back(readPicture(j));
    for (const json& j : optional(doc, "armatures", json::array()))
      contract->armatures.push_back(readArmature(j));
    for (const json& j : optional(doc, "particles", json::array())) {
      Particle p{need<std::string>(j, "path"), need<std::string>(j, "texture"),
                 optional(j, "duration", 1.0f)};
      contract->particles.push_back(p);
    }
    for (const json& j : optional(doc, "sounds", json::array())) {
      Sound s{need<std::string>(j, "path"), need<float>(j, "seconds"),
              need<std::string>(j, "kind") == "music"};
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
  for (const auto& entry : fs::directory_iterator(dir, ec))
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  if (ec || files.empty()) {
    if (error) *error = dir + ": no contract files";
    return false;
  }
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
