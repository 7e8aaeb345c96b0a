/*
 * Counts passes per animal in saved JSON lists and unlocks an animal once its count reaches a
 * threshold. The six named methods all lead to pass, which saves the new count first and only then
 * looks at the unlock lists. GameStateMgr holds the state, so the class has no fields and each
 * call reads the lists afresh. A list that is absent or of the wrong type is read as empty, which
 * lets a first run start without any setup.
 */
#include "src/app/elements/AchievementMgr.h"

#include <algorithm>

#include "engine/action/Actions.h"
#include "engine/director/Director.h"
#include "engine/particle/ParticleSystem.h"
#include "src/app/MyApp.h"
#include "src/app/common/Common.h"
#include "src/app/elements/GameStateMgr.h"
#include "src/config.h"

namespace snack {

namespace {

nlohmann::json listOf(const std::string& file, const std::string& key) {
  const nlohmann::json value = GameStateMgr::getValue(file, key);
  return value.is_array() ? value : nlohmann::json::array();
}

// The value is wrapped as JSON so that entries of other types compare unequal instead of failing.
bool contains(const nlohmann::json& list, int value) {
  return std::find(list.begin(), list.end(), nlohmann::json(value)) != list.end();
}

// A damaged record counts as 0 passes, so the next pass stores 1.
long long timesOf(const nlohmann::json& record) {
  if (!record.is_object()) return 0;
  auto it = record.find("times");
  return it != record.end() && it->is_number() ? it->get<long long>() : 0;
}

}  // namespace

// The table is built on the first call and shared afterwards. Its keys are the only indices pass
// accepts.
const std::map<int, long long>& AchievementMgr::thresholds() {
  static const std::map<int, long long> table = {
      {DEER_INDEX, 5}, {COW_INDEX, 25}, {CROCODILE_INDEX, 5},
      {BEAR_INDEX, 3}, {LION_INDEX, 8}, {SHEEP_INDEX, 25},
  };
  return table;
}

nlohmann::json AchievementMgr::passDeer() { return pass(DEER_INDEX); }
nlohmann::json AchievementMgr::passCow() { return pass(COW_INDEX); }
nlohmann::json AchievementMgr::passCrocodile() { return pass(CROCODILE_INDEX); }
nlohmann::json AchievementMgr::passBear() { return pass(BEAR_INDEX); }
nlohmann::json AchievementMgr::passLion() { return pass(LION_INDEX); }
nlohmann::json AchievementMgr::passSheep() { return pass(SHEEP_INDEX); }

nlohmann::json AchievementMgr::getNewAchives() { return listOf(ACHIEVEMENT_DAT, "new_achives"); }

void AchievementMgr::clearNewArchives() {
  GameStateMgr::setValue(ACHIEVEMENT_DAT, "new_achives", nlohmann::json::array());
}

nlohmann::json AchievementMgr::pass(int animal) {
  auto threshold = thresholds().find(animal);
  // The threshold is dereferenced further down, so an unknown index has to stop here.
  gameAssert(threshold != thresholds().end(),
             "AchievementMgr: no animal of index " + std::to_string(animal));

  nlohmann::json records = listOf(ACHIEVEMENT_DAT, "achivement_times");
  // The last record of the animal counts; without one a new record goes to the end.
  size_t slot = records.size();
  // The object test comes first because value() throws on anything else; a record without an id
  // yields null, which equals no index.
  for (size_t i = 0; i < records.size(); ++i)
    if (records[i].is_object() &&
        records[i].value("id", nlohmann::json()) == nlohmann::json(animal))
      slot = i;
  const long long count = slot < records.size() ? timesOf(records[slot]) + 1 : 1;
  // A stored 99999 still becomes 100000; from then on every pass leaves here before anything is
  // written.
  if (count > kMaxTimes) return nullptr;

  const nlohmann::json record = {{"id", animal}, {"times", count}};
  if (slot < records.size()) {
    records[slot] = record;
  } else {
    records.push_back(record);
  }
  // The count is saved before the threshold test, so passes below the threshold are kept too. With
  // a threshold of 3, the first two passes return false and the third returns the index.
  GameStateMgr::setValue(ACHIEVEMENT_DAT, "achivement_times", records);

  if (count < threshold->second) return false;

  nlohmann::json exist = listOf(MINANIMALS_DAT, "exist_animals");
  // Only an animal not yet in this list brings up the icon, so later passes above the threshold
  // stay silent.
  if (!contains(exist, animal)) {
    exist.push_back(animal);
    showNewAchive();
  }
  nlohmann::json shown = listOf(MINANIMALS_DAT, "show_animals");
  // This list is checked on its own, so an animal missing only here is still added.
  if (!contains(shown, animal)) shown.push_back(animal);
  GameStateMgr::setValue(MINANIMALS_DAT, "exist_animals", exist);
  GameStateMgr::setValue(MINANIMALS_DAT, "show_animals", shown);

  nlohmann::json fresh = listOf(ACHIEVEMENT_DAT, "new_achives");
  if (!contains(fresh, animal)) {
    fresh.push_back(animal);
    GameStateMgr::setValue(ACHIEVEMENT_DAT, "new_achives", fresh);
  }
  return animal;
}

void AchievementMgr::showNewAchive() {
  const engine::ScenePtr& scene = engine::Director::instance().runningScene();
  if (!scene) return;
  zq::PictureNodePtr icon = zq::sprite("achievement/animal_cj_01.png");
  icon->setPosition(0.8f * CONFIG_SCREEN_WIDTH, 0.7f * CONFIG_SCREEN_HEIGHT);
  icon->setOpacity(0);
  scene->addChild(icon);
  // The fade-in runs beside the sequence below: sparkles at 0.5 s and 1 s, fade-out from 3 s to 4
  // s.
  icon->runAction(engine::FadeIn::create(1));

  const engine::Size size = icon->contentSize();
  // The callback receives the icon as its node argument, so the stored action holds no reference
  // to the icon. Positions are in the icon's space: a width of 100 puts the sparkles at x 30 and
  // 70.
  auto sparkle = [](float x, float y) {
    return engine::CallFunc::createWithNode([x, y](engine::Node* node) {
      std::shared_ptr<engine::ParticleSystem> emitter =
          engine::ParticleSystem::create(zq::getPicPath("particles/wonderful01.plist"));
      if (!emitter) return;
      emitter->setPosition(x, y);
      node->addChild(emitter);
    });
  };
  icon->runAction(
      zq::sequence({engine::DelayTime::create(0.5f), sparkle(size.width / 2 - 20, size.height / 2),
                    engine::DelayTime::create(0.5f), sparkle(size.width / 2 + 20, size.height / 2),
                    engine::DelayTime::create(2), engine::FadeOut::create(1)}));
}

}  // namespace snack
