/*
 * Boots the game on the dialogs' gallery page through DecorDriver, which is also handed a maker
 * for the HookPage stage. The page records the hook calls made on it, and the driver lists their
 * names for the tests.
 */
#include "tests/support/KitDriver.h"

#include "src/app/AppMgr.h"
#include "src/app/common/CommonPath.h"

namespace testsupport {

namespace {

GameDriver::Options withLanguage(const std::string& lang, std::vector<std::string> paths) {
  GameDriver::Options options;
  options.lang = lang;
  options.extraSearchPaths = std::move(paths);
  return options;
}

}  // namespace

// The base class hands its stage back as a general scene, so it is cast to HookPage once the base
// is built; the other methods rely on that cast having succeeded.
KitDriver::KitDriver(const std::string& lang, std::vector<std::string> extraSearchPaths)
    : DecorDriver(
          "GalleryDialogs", [] { return std::make_shared<HookPage>("HookStage"); },
          withLanguage(lang, std::move(extraSearchPaths))),
      host_(std::dynamic_pointer_cast<HookPage>(stage())) {}

void KitDriver::registerBones(const std::string& file) {
  ::BoneMgr->addArmatureFileInfo(zq::getPicPath(file));
}

std::vector<std::string> KitDriver::hooks() const {
  std::vector<std::string> names;
  for (const auto& call : host_->calls()) names.push_back(call.hook);
  return names;
}

}  // namespace testsupport
