// Per-scene armature files and sprite sheets: sheets load first, then armature files, and
// each request calls its completion once when its last file is in.
#include "src/app/elements/ResMgr.h"

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/assets/FileUtils.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "engine/base/Log.h"
#include "src/app/AppMgr.h"
#include "src/app/common/Common.h"
#include "src/app/config/ResConfig.h"
#include "src/config.h"

namespace snack {

namespace {

std::string sheetList(const std::string& base) { return zq::getPicPath(base + ".plist"); }
std::string sheetImage(const std::string& base) { return zq::getPicPath(base + PIC_TAIL_TYPE); }

// Adds the frames of the sheet `base` cut from `texture` (the image named by the base name,
// whatever texture name the sheet itself carries). Returns false when nothing was added.
bool addSheetFrames(const std::string& base, const engine::TexturePtr& texture) {
  const std::string list = sheetList(base);
  // Named by its full path, as a sheet loaded from its file (an armature file's) would be.
  const std::string full = engine::FileUtils::instance().fullPathForFilename(list);
  std::optional<std::vector<uint8_t>> text = engine::FileUtils::instance().readFile(list);
  if (full.empty() || !text) {
    engine::logError("ResMgr: cannot read the sprite sheet " + list);
    return false;
  }
  return engine::SpriteFrameCache::instance().addSpriteFramesWithData(
             std::string_view(reinterpret_cast<const char*>(text->data()), text->size()), texture,
             full) > 0;
}

// One call of addSceneRes: its own lists, counters and completion.
struct Request {
  std::vector<std::string> bones;
  std::vector<std::string> plists;
  size_t sheetsDone = 0;
  size_t bonesDone = 0;
  std::function<void()> done;
};

void startArmatureStage(const std::shared_ptr<Request>& request) {
  if (request->bones.empty()) {
    auto done = std::move(request->done);
    if (done) done();
    return;
  }
  for (const std::string& file : request->bones) {
    BoneMgr->addArmatureFileInfoAsync(zq::getPicPath(file), [request](bool) {
      if (++request->bonesDone == request->bones.size()) {
        auto done = std::move(request->done);
        if (done) done();
      }
    });
  }
}

}  // namespace

ResMgr::ResMgr() {
  for (const std::string& file : getCommonBoneConfig())
    BoneMgr->addArmatureFileInfo(zq::getPicPath(file));
  for (const std::string& base : getCommonPlistConfig())
    addSheetFrames(base, engine::TextureCache::instance().addImage(sheetImage(base)));
}

void ResMgr::removeRes(const SceneResList& files) {
  for (const std::string& file : files.bones) BoneMgr->removeArmatureFileInfo(zq::getPicPath(file));
  for (const std::string& base : files.plists) {
    engine::SpriteFrameCache::instance().removeSpriteFramesFromFile(sheetList(base));
    engine::TextureCache::instance().removeTexture(sheetImage(base));
  }
}

void ResMgr::removeSceneRes(const SceneClass& sceneClass, const nlohmann::json& args) {
  const nlohmann::json a = args.is_null() ? nlohmann::json::array() : args;
  SceneResList files;
  if (sceneClass.boneList) files.bones = sceneClass.boneList(a);
  if (sceneClass.plistList) files.plists = sceneClass.plistList(a);
  removeRes(files);
}

void ResMgr::removeSceneRes(const std::string& sceneName, const nlohmann::json& args) {
  if (const SceneClass* sceneClass = findSceneClass(sceneName)) removeSceneRes(*sceneClass, args);
}

SceneResList ResMgr::getSceneResList(const std::string& sceneName,
                                     const nlohmann::json& args) const {
  SceneResList files;
  const SceneClass* sceneClass = findSceneClass(sceneName);
  if (sceneClass == nullptr) return files;
  const nlohmann::json a = args.is_null() ? nlohmann::json::array() : args;
  if (sceneClass->boneList) files.bones = sceneClass->boneList(a);
  if (sceneClass->plistList) files.plists = sceneClass->plistList(a);
  return files;
}

void ResMgr::addSceneRes(const std::vector<std::string>& bones,
                         const std::vector<std::string>& plists, std::function<void()> done) {
  auto request = std::make_shared<Request>(Request{bones, plists, 0, 0, std::move(done)});
  if (request->plists.empty()) {
    startArmatureStage(request);
    return;
  }
  for (const std::string& base : request->plists) {
    // Each sheet loads its image, then adds its frames with that texture. A sheet that fails
    // to load still counts: the request must finish.
    engine::TextureCache::instance().addImageAsync(
        sheetImage(base), [request, base](engine::TexturePtr texture) {
          addSheetFrames(base, texture);
          if (++request->sheetsDone == request->plists.size()) startArmatureStage(request);
        });
  }
}

}  // namespace snack
