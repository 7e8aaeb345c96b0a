// The application manager and the game-wide globals it defines: it binds the armature-file
// registry, creates the managers in order, creates the save files, sets the music volume
// and sends the start-up host commands.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>

#include "engine/armature/ArmatureDataManager.h"
#include "src/config.h"

namespace snack {

class ResMgr;
class SceneMgr;
class GoldMgr;
class AchievementMgr;
class GameDatMgr;

class AppMgr {
 public:
  // Binds BoneMgr, creates ResMgr, SceneMgr and the other managers, binds GameStateMgr to
  // the writable folder and creates the save files, sets the music volume to 0.4 and sends
  // "initbdkey1", "initbdkey2" and "initload" to the host.
  AppMgr();
  // Unbinds the managers and unregisters every armature file of the shared registry (the
  // common ones and those of the scenes the game was in), so that a game started again in
  // the same process begins, as the first one did, with none registered.
  ~AppMgr();
  AppMgr(const AppMgr&) = delete;
  AppMgr& operator=(const AppMgr&) = delete;

 private:
  std::unique_ptr<ResMgr> resMgr_;
  std::unique_ptr<SceneMgr> sceneMgr_;
  std::unique_ptr<GoldMgr> goldMgr_;
  std::unique_ptr<AchievementMgr> achievementMgr_;
  std::unique_ptr<GameDatMgr> gameDatMgr_;
};

}  // namespace snack

// The engine's registry of armature files.
inline engine::ArmatureDataManager* BoneMgr = nullptr;
// Served meals by customer number, in memory only, kept for the whole run.
inline nlohmann::json CUSTOMER = nlohmann::json::object();
// The application manager, bound by MyApp.
inline snack::AppMgr* AppMgr = nullptr;
