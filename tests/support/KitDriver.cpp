#include "tests/support/KitDriver.h"

namespace testsupport {

namespace {

GameDriver::Options withLanguage(const std::string& lang, std::vector<std::string> paths) {
  GameDriver::Options options;
  options.lang = lang;
  options.extraSearchPaths = std::move(paths);
  return options;
}

}  // namespace

KitDriver::KitDriver(const std::string& lang, std::vector<std::string> extraSearchPaths)
    : DecorDriver(
          "GalleryDialogs", [] { return std::make_shared<HookPage>("HookStage"); },
          withLanguage(lang, std::move(extraSearchPaths))),
      host_(std::dynamic_pointer_cast<HookPage>(stage())) {}

std::vector<std::string> KitDriver::hooks() const {
  std::vector<std::string> names;
  for (const auto& call : host_->calls()) names.push_back(call.hook);
  return names;
}

}  // namespace testsupport
