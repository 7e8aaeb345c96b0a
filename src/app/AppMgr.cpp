// Start-up of the managers, the save files and the host.
#include "src/app/AppMgr.h"

#include "engine/assets/FileUtils.h"
#include "engine/audio/Audio.h"
#include "src/app/common/CommonHost.h"
#include "src/app/common/CommonSound.h"
#include "src/app/elements/AchievementMgr.h"
#include "src/app/elements/DatDefine.h"
#include "src/app/elements/GameDatMgr.h"
#include "src/app/elements/GameStateMgr.h"
#include "src/app/elements/GoldMgr.h"
#include "src/app/elements/ResMgr.h"
#include "src/app/elements/SceneMgr.h"

namespace snack {

// Each global is bound right after its manager is built, so a manager's constructor can reach
// those made before it, but not itself or later ones.
AppMgr::AppMgr() {
  BoneMgr = &engine::ArmatureDataManager::instance();
  resMgr_ = std::make_unique<ResMgr>();
  ::ResMgr = resMgr_.get();
  sceneMgr_ = std::make_unique<SceneMgr>();
  ::SceneMgr = sceneMgr_.get();
  goldMgr_ = std::make_unique<GoldMgr>();
  ::GoldMgr = goldMgr_.get();
  achievementMgr_ = std::make_unique<AchievementMgr>();
  ::AchievementMgr = achievementMgr_.get();
  gameDatMgr_ = std::make_unique<GameDatMgr>();
  ::GameDatMgr = gameDatMgr_.get();

  // The saves live in a folder of this game's own, not the engine's default one.
  engine::FileUtils& files = engine::FileUtils::instance();
  // The folder name must be set before writableFolder() is read below, or the saves would be bound
  // to the default folder.
  files.setAppFolderName(SAVE_FOLDER_NAME);
  // Binding comes before initFile(), which takes no arguments and so relies on the folder and key
  // given here.
  GameStateMgr::bind(files.writableFolder(), GAME_STATE_KEY);
  GameStateMgr::initFile();

  zq::audio().setMusicVolume(0.4f);
  zq::commonHostCall("initbdkey1", BD_KEY1);
  zq::commonHostCall("initbdkey2", BD_KEY2);
  zq::commonHostCall("initload", "");
}

// A global is cleared only while it still points to this object's manager, so a newer AppMgr that
// has rebound it keeps its own. The managers themselves are destroyed after this body, in reverse
// order of creation, when these globals no longer point to them.
AppMgr::~AppMgr() {
  if (::GameDatMgr == gameDatMgr_.get()) ::GameDatMgr = nullptr;
  if (::AchievementMgr == achievementMgr_.get()) ::AchievementMgr = nullptr;
  if (::GoldMgr == goldMgr_.get()) ::GoldMgr = nullptr;
  if (::SceneMgr == sceneMgr_.get()) ::SceneMgr = nullptr;
  if (::ResMgr == resMgr_.get()) ::ResMgr = nullptr;
  BoneMgr->removeAll();
}

}  // namespace snack
