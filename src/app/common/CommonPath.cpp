/*
 * Builds asset paths whose folder name carries the current language, with English as the fallback.
 * Pictures and music differ only in the prefix and suffix they hand to getPath, which looks the
 * file up anew on each call.
 */
#include "src/app/common/CommonPath.h"

#include "engine/assets/FileUtils.h"
#include "engine/platform/Device.h"
#include "src/config.h"

namespace zq {

std::string getCurrentLang() { return engine::currentLanguage(); }

std::string getlangPath() { return getCurrentLang() + "/"; }

std::string getPath(const std::string& prefix, const std::string& suffix, const std::string& path) {
  const std::string candidate = prefix + getCurrentLang() + suffix + "/" + path;
  if (engine::FileUtils::instance().isFileExist(candidate)) return candidate;
  // The English path is returned without a check, so a file absent from both folders still yields
  // a path.
  return prefix + "en" + suffix + "/" + path;
}

std::string getPicPath(const std::string& path) {
  return getPath(std::string(USE_DEVICE_PIC) + "_", "_pic", path);
}

std::string pic(const std::string& path) { return getPicPath(path); }

std::string getMusicPath(const std::string& path) { return getPath("music_", "", path); }

std::vector<std::string> getMusicPath(const std::vector<std::string>& paths) {
  std::vector<std::string> out;
  out.reserve(paths.size());
  // Each entry falls back separately, so one list may mix languages; order and length are kept.
  for (const std::string& p : paths) out.push_back(getMusicPath(p));
  return out;
}

std::string music(const std::string& path) { return getMusicPath(path); }

std::vector<std::string> music(const std::vector<std::string>& paths) {
  return getMusicPath(paths);
}

}  // namespace zq
