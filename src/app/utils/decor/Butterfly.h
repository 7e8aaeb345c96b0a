// The butterfly: it flutters over the screen in short hops from one random point to the
// next (FlutterRoamer). Armature file: it registers "common/donghua/<armaName>.ExportJson"
// (a picture path) itself while it is made; the owner registers nothing.
#pragma once

#include <memory>
#include <string>

#include "src/app/utils/decor/FlutterRoamer.h"

class Butterfly : public FlutterRoamer {
 public:
  static constexpr const char* kFolder = "common/donghua/";

  // Makes the butterfly of that armature playing `flyName`; start() sets it roaming.
  static std::shared_ptr<Butterfly> create(const std::string& armaName, const std::string& flyName);

 private:
  Butterfly(const std::string& armaName, const std::string& flyName)
      : FlutterRoamer(kFolder, armaName, flyName) {}
};
