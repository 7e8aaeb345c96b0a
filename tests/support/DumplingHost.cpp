/*
 * Registers two scenes that each put one node under test on stage, and builds the driver options
 * that start the game in one of them. The node maker is captured by both scene factories, so the
 * node is made when a factory runs and not when the options are built. Both scenes share one list
 * of armature files, which lets either carry a node of the filling or the boiling stage.
 */
#include "tests/support/DumplingHost.h"

#include <string>
#include <vector>

#include "src/app/elements/SceneMgr.h"
#include "src/app/scenes/DumplingScene2.h"
#include "src/app/scenes/DumplingScene3.h"

namespace testsupport::dumpling {

// A hosted node that is not a BoilNode, or no node at all, gives a pair of nulls, so the caller
// must check both halves.
std::pair<engine::NodePtr, engine::NodePtr> StepHost::getArrowNodeAndHandTip() {
  auto* boil = dynamic_cast<BoilNode*>(node.get());
  return boil ? boil->getArrowNodeAndHandTip() : std::pair<engine::NodePtr, engine::NodePtr>{};
}

GameDriver::Options hostOptions(const char* hostName, std::function<engine::NodePtr()> make) {
  std::vector<std::string> bones = DumplingScene3::boneList();
  for (const std::string& file : DumplingScene2::boneList()) bones.push_back(file);
  // Adds five armatures, each in a folder of its own name: i = 3 gives
  // dumpling/bone/Game_cook_jz_gz_jz03/Game_cook_jz_gz_jz03.ExportJson.
  for (int i = 1; i <= 5; ++i) {
    const std::string name = "Game_cook_jz_gz_jz0" + std::to_string(i);
    bones.push_back("dumpling/bone/" + name + "/" + name + ".ExportJson");
  }
  // The list is captured by value because the registered scene classes outlive this call.
  auto boneList = [bones](const nlohmann::json&) { return bones; };
  registerScene(SceneClass{"StepHost",
                           [make](const SceneEntry&) -> engine::ScenePtr {
                             auto host = std::make_shared<StepHost>();
                             host->setName("StepHost");
                             // Kept in the field as well as the scene tree, since the ladle's
                             // query is answered through the field.
                             host->node = make();
                             host->addChild(host->node);
                             return host;
                           },
                           boneList, nullptr});
  registerScene(SceneClass{"BareHost",
                           [make](const SceneEntry&) -> engine::ScenePtr {
                             auto host = std::make_shared<GameScene>();
                             host->setName("BareHost");
                             host->addChild(make());
                             return host;
                           },
                           boneList, nullptr});
  GameDriver::Options options;
  options.firstScene = hostName;
  return options;
}

}  // namespace testsupport::dumpling
