// Resources that every scene shares: registered once at start and kept for the whole run.
#pragma once

#include <string>
#include <vector>

// Armature files (".ExportJson" paths under the picture folder) loaded at start.
inline const std::vector<std::string>& getCommonBoneConfig() {
  static const std::vector<std::string> list;
  return list;
}

// Sprite-sheet base names (".plist" and the image suffix are added) loaded at start.
inline const std::vector<std::string>& getCommonPlistConfig() {
  static const std::vector<std::string> list;
  return list;
}
