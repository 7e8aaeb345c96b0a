// Data tables of the street and the kitchens: the plate pictures of each dish, and for each
// customer animal the movement of each role and the bones hidden on its front copy at table;
// and the player of the sounds that these modules name by fixed path.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "src/app/gameobject/ActionStep.h"
#include "src/app/gameobject/food.h"

namespace CookConfig {

// The empty plate, the remains and the full portion of a dish, in drawing order.
using FoodPictures = std::array<std::string, 3>;

// Dish id -> plate pictures (dumpling, sushi, noodle, fry, eggplant, carrot).
extern const std::map<std::string, FoodPictures> foodList;
// The plate pictures of a dish; an id without a row shows the dumpling's.
const FoodPictures& foodPictures(const std::string& dishId);

// The movement names of a customer's roles. The movements sit in the animation file in
// this order (stand is index 0 ... setout index 7), and meals play them by index.
struct ActionMap {
  std::string stand, walk, jump, siting, sitEat, sit, eatHappy, setout;
};
// Movement indices of the roles in every customer's file.
namespace ActIndex {
inline constexpr int stand = 0, walk = 1, jump = 2, siting = 3, sitEat = 4, sit = 5, eatHappy = 6,
                     setout = 7;
}

// The movement maps of the four customers (mascot, giraffe, fox, monkey).
extern const ActionMap WeskoAct;
extern const ActionMap GiraffeAct;
extern const ActionMap FoxAct;
extern const ActionMap MonkeyAct;

// The lower bones hidden on a seated customer's front copy, per animal.
extern const std::vector<std::string> WeskoBone;
extern const std::vector<std::string> GiraffeBone;
extern const std::vector<std::string> FoxBone;
extern const std::vector<std::string> MonkeyBone;

// ---- stir-fry ------------------------------------------------------------------------------

// The fry cabinet's six foods in order (sausage, meat, cuke, eggplant, carrot, tomato).
extern const std::vector<food::Record> ChaoCai_cabinet;
// Fry food name -> its eight cutting steps: step k plays the food's cutting movement
// numbered k + 1 ("..02" to "..09"), on the conditions knife, touch, line, touch, line,
// touch, line, touch.
extern const std::map<std::string, std::vector<ActionStep>> CutFoodAction;

// ---- sushi ---------------------------------------------------------------------------------

// A sushi filling in the bowl: its record and its place in the bowl picture.
struct SushiFilling {
  food::Record record;
  engine::Vec2 place;
};
// The five fillings in the bowl, in order (shrimp, meat, egg, CrabStick, cuke).
extern const std::vector<SushiFilling> sushifood;
// The picture shown while a sushi item is carried or flies, by name: the five fillings,
// "rice" and "nori". The mat lays a filling with the same picture.
extern const std::map<std::string, std::string> sushifoodDrag;

// The title music, which the home button restarts at every exit.
inline constexpr const char* kTitleMusic = "music_en/cook_yx/xzyx_bg.ogg";
// The music of the kitchens.
inline constexpr const char* kKitchenMusic = "music_en/cook_yx/bg_1.ogg";

// Sounds at a fixed path under the resource root ("music_en/..."), without the language
// lookup of zq::playSound and zq::playMusic; the search paths still apply.
// Plays the effect, once unless `loop` is true.
void playFixedSound(const std::string& path, bool loop = false);
// Plays the piece on the music channel (the old one stops); it loops unless `loop` is false.
void playFixedMusic(const std::string& path, bool loop = true);

}  // namespace CookConfig
