// The driver of the kit's tests: the game booted headless on the dialogs' gallery page (so
// the tips' finger armature is loaded), then a stage of the test's own that offers every
// dialog hook and keeps the calls (a HookPage named "HookStage").
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "src/gallery/HookPage.h"
#include "tests/support/DecorDriver.h"

namespace testsupport {

class KitDriver : public DecorDriver {
 public:
  // The device language and folders searched before the art tree.
  explicit KitDriver(const std::string& lang = "en",
                     std::vector<std::string> extraSearchPaths = {});

  HookPage& host() { return *host_; }
  // The recording bridge to the native host (commands sent, scripted answers).
  engine::RecordingHostBridge& bridge() { return GameDriver::host(); }
  // Registers the armature file at that picture path, as a host scene's armature list does.
  void registerBones(const std::string& file);
  // The hooks called so far, in order.
  std::vector<std::string> hooks() const;

 private:
  std::shared_ptr<HookPage> host_;
};

}  // namespace testsupport
