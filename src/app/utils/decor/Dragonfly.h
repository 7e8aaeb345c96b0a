// The dragonfly: it flutters over the screen in short hops from one random point to the
// next (FlutterRoamer). Armature file: it registers "game1/donghua/<armaName>.ExportJson"
// (a picture path) itself while it is made; the owner registers nothing.
#pragma once

#include <memory>
#include <string>

#include "src/app/utils/decor/FlutterRoamer.h"

class Dragonfly : public FlutterRoamer {
 public:
  static constexpr const char* kFolder = "game1/donghua/";

  // Makes the dragonfly of that armature playing `flyName`; start() sets it roaming.
  static std::shared_ptr<Dragonfly> create(const std::string& armaName, const std::string& flyName);

 private:
  Dragonfly(const std::string& armaName, const std::string& flyName)
      : FlutterRoamer(kFolder, armaName, flyName) {}
};
