// Achievements: how often each animal has been passed, the animals unlocked when a count
// reaches the animal's threshold, and the unlock icon. Counts and new unlocks are kept in
// ACHIEVEMENT_DAT, unlocked animals in MINANIMALS_DAT.
#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <string>

namespace snack {

class AchievementMgr {
 public:
  // A count never goes above this.
  static constexpr long long kMaxTimes = 100000;
  // Passes that unlock each animal, by animal index.
  static const std::map<int, long long>& thresholds();

  AchievementMgr() = default;

  // pass of each animal's index.
  nlohmann::json passDeer();
  nlohmann::json passCow();
  nlohmann::json passCrocodile();
  nlohmann::json passBear();
  nlohmann::json passLion();
  nlohmann::json passSheep();
  // The list of animals unlocked and not yet acknowledged.
  nlohmann::json getNewAchives();
  // Empties the list of new unlocks.
  void clearNewArchives();
  // Counts one pass of the animal (one of the six indices). Returns the index when the
  // animal is unlocked by now, false when not, and null (writing nothing) when the count
  // is at its limit. Reaching the threshold for the first time shows the unlock icon.
  nlohmann::json pass(int animal);
  // Shows the unlock icon with its sparkles on the running scene.
  void showNewAchive();
};

}  // namespace snack

// The save files of the achievements.
inline const std::string ACHIEVEMENT_DAT = "achievement.dat";
inline const std::string MINANIMALS_DAT = "minanimals.dat";
// The achievement manager, created by the application manager.
inline snack::AchievementMgr* AchievementMgr = nullptr;
