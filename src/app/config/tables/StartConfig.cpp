/*
 * Lays out the title screen's clouds, animals and birds. Clouds and birds have fixed coordinates,
 * while animals are computed from a screen size; the shared animal list is that same computation
 * run once on the current screen.
 */
#include "src/app/config/tables/StartConfig.h"

namespace StartConfig {

namespace {

using tables::FACING_AS_DRAWN;
using tables::FACING_MIRRORED;

// Every bird is this armature in its idle movement, as drawn and upright.
Bird birdRow(const std::string& skin, float scale, float posx, float posy) {
  // The inner braces fill the Animal base and the skin follows, so the order of Animal's fields
  // matters here.
  return {{"Game_animal_ZJM_xn", "animal_ZJM_xn", FACING_AS_DRAWN, 0, scale, posx, posy}, skin};
}

}  // namespace

const std::vector<Cloud>& cloudsConfig() {
  static const std::vector<Cloud> clouds = {{100, 240, 0.6f}, {290, 340, 1}, {1020, 295, 1}};
  return clouds;
}

std::vector<Animal> animalConfigOn(const tables::ScreenSize& screen) {
  // Four animals are offset from cx and cy: with 480 and 320 the first stands at (780, 260). The
  // last two keep 180 from the left and right edges instead.
  const float cx = screen.cx(), cy = screen.cy();
  return {
      {"Game_animal_ZJM_dcjl", "animal_zjm_dcjl", FACING_AS_DRAWN, 35, 0.45f, cx + 300, cy - 60},
      {"game_animal_dwfl1_dalion", "game_animal_dwfl1_dalion_smile", FACING_MIRRORED, 0, 0.8f,
       cx - 200, cy - 120},
      {"Game_animal_ZJM_xm", "animal_zjm_xm", FACING_MIRRORED, -35, 0.5f, cx - 300, cy - 120},
      {"game_animal_wydw1_sheep", "game_animal_zjm_sheep", FACING_AS_DRAWN, 0, 0.8f, cx + 200,
       cy - 120},
      {"game_animal1_zjm_dafox", "game_animal1_zjm_dafox", FACING_MIRRORED, 0, 0.8f, 180, 60},
      {"Game_animal_ZJM_xx", "animal_ZJM_xx", FACING_AS_DRAWN, 0, 0.8f, screen.width - 180, 100}};
}

const std::vector<Animal>& animalConfig() {
  // Later screen changes do not move these animals; call animalConfigOn for a new layout.
  static const std::vector<Animal> animals = animalConfigOn(tables::currentScreen());
  return animals;
}

const std::vector<Bird>& birdConfig() {
  static const std::vector<Bird> birds = {
      birdRow("zjm/bones/Game_animal_ZJM_xn/Game_animal_ZJM_xn0_pink", 0.65f, 140, 300),
      birdRow("zjm/bones/Game_animal_ZJM_xn/Game_animal_ZJM_xn_red", 0.8f, 950, 400),
      birdRow("zjm/bones/Game_animal_ZJM_xn/Game_animal_ZJM_xn0_yollew", 0.55f, 995, 350)};
  return birds;
}

}  // namespace StartConfig
