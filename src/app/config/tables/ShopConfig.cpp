/*
 * Provides the shop's skins, large mounts, small mounts and placed armatures. A large mount's row
 * is put together from a shared armature record and its own price, facing, pictures and height.
 * The tables are kept in statics and returned by reference, while the layout for a given screen is
 * computed anew on each call and also feeds the static version.
 */
#include "src/app/config/tables/ShopConfig.h"

namespace ShopConfig {

namespace {

using tables::FACING_AS_DRAWN;
using tables::FACING_MIRRORED;

// A mount's armature with its idle, run and stop-run movements.
struct MountArmature {
  const char* bone_name;
  const char* stand;
  const char* run;
  const char* stop_run;
};

// The idle movement bears the armature's own name, so the first two strings are equal; running and
// stopping add "_walk2" and "_walk3".
const MountArmature kDeer = {"game_animal_zj1_deer", "game_animal_zj1_deer",
                             "game_animal_zj1_deer_walk2", "game_animal_zj1_deer_walk3"};
// The armatures of the mounts 2016011, 2016012 and 2016014, named like the deer's.
const MountArmature kMountA = {"game_animal_mount_a", "game_animal_mount_a",
                               "game_animal_mount_a_walk2", "game_animal_mount_a_walk3"};
const MountArmature kMountB = {"game_animal_mount_b", "game_animal_mount_b",
                               "game_animal_mount_b_walk2", "game_animal_mount_b_walk3"};
const MountArmature kMountC = {"game_animal_mount_c", "game_animal_mount_c",
                               "game_animal_mount_c_walk2", "game_animal_mount_c_walk3"};

// Fixes posx at 99 for every mount, so the rows form one column and posy alone separates them.
Mount mountRow(int id, int gold, int dir, const MountArmature& armature, const char* name,
               const char* sprite, float posy) {
  // Designated initializers must follow the declaration order of Mount's fields, so reordering the
  // struct means reordering this list.
  return {.id = id,
          .gold = gold,
          .dir = dir,
          .bone_name = armature.bone_name,
          .stand = armature.stand,
          .run = armature.run,
          .stop_run = armature.stop_run,
          .name = name,
          .sprite = sprite,
          .posx = 99,
          .posy = posy};
}

// Prices rise from 0 to 50 while posy falls from 480 to 110 in steps of 123 or 124, which puts the
// cheapest mount at the top.
std::vector<Mount> buildMounts() {
  return {mountRow(2016011, 0, FACING_MIRRORED, kMountA, "shop/animal_jd_07.png",
                   "shop/animal_jd_08.png", 480),
          mountRow(2016012, 10, FACING_AS_DRAWN, kMountB, "shop/animal_jd_09.png",
                   "shop/animal_jd_10.png", 356),
          mountRow(2016013, 30, FACING_AS_DRAWN, kDeer, "shop/animal_jd_11.png",
                   "shop/animal_jd_12.png", 233),
          mountRow(2016014, 50, FACING_MIRRORED, kMountC, "shop/animal_jd_13.png",
                   "shop/animal_jd_14.png", 110)};
}

}  // namespace

const nlohmann::json& btnConfig() { return tables::emptyList(); }

const std::vector<Skin>& skinConfig() {
  // Values go in by position: id, price, name, sprite, scene_sprite, then the place. The three
  // pictures of a skin differ only in leading zeros (0020, 020, 20), so a swapped pair would still
  // compile. Rows lie 140 apart.
  static const std::vector<Skin> skins = {
      {1001, 0, "shop/animal_jd_0020.png", "shop/animal_jd_020.png", "shop/animal_jd_20.png", 99,
       440},
      {1002, 10, "shop/animal_jd_0021.png", "shop/animal_jd_021.png", "shop/animal_jd_21.png", 99,
       300},
      {1003, 20, "shop/animal_jd_0022.png", "shop/animal_jd_022.png", "shop/animal_jd_22.png", 99,
       160}};
  return skins;
}

const std::vector<Mount>& mountsConfig() {
  static const std::vector<Mount> mounts = buildMounts();
  return mounts;
}

const std::vector<MinMount>& minMountsConfig() {
  // Each row carries its animal index as its id, and the rows must also stay in index order. The
  // strings go in as armature, idle, run, achievement picture and its background; the first three
  // animals number their movements 01 and 02, while the last three idle under the armature's own
  // name.
  static const std::vector<MinMount> mounts = {
      {DEER_INDEX, "Game_animal_xzyx_mini_xcjl", "animal_xzyx_mini_xcjl01",
       "animal_xzyx_mini_xcjl02", "achievement/animal_cj_05.png", "achievement/animal_cj_06.png"},
      {COW_INDEX, "Game_animal_xzyx_mini_xm", "animal_xzyx_mini_xm01", "animal_xzyx_mini_xm02",
       "achievement/animal_cj_09.png", "achievement/animal_cj_10.png"},
      {CROCODILE_INDEX, "Game_animal_xzyx_mini_xey", "animal_xzyx_mini_xey01",
       "animal_xzyx_mini_xey02", "achievement/animal_cj_11.png", "achievement/animal_cj_12.png"},
      {BEAR_INDEX, "game_animal_zj1_fox", "game_animal_zj1_fox", "game_animal_zj1_fox_walk_2",
       "achievement/animal_cj_03.png", "achievement/animal_cj_04.png"},
      {LION_INDEX, "game_animal_zj1_lion", "game_animal_zj1_lion", "game_animal_zj1_lion_walk_2",
       "achievement/animal_cj_11.png", "achievement/animal_cj_12.png"},
      {SHEEP_INDEX, "game_animal_zj1_sheep", "game_animal_zj1_sheep",
       "game_animal_zj1_sheep_walk_2", "achievement/animal_cj_07.png",
       "achievement/animal_cj_08.png"}};
  return mounts;
}

// Only the first armature depends on the screen: with cx() at 480 it stands at x = 880, while the
// other two keep fixed coordinates. The list is returned by value, so the caller owns its copy.
std::vector<JmAnimal> jmAnimalConfigOn(const tables::ScreenSize& screen) {
  // An unset scale differs from the 1.0 stated in the third row, so readers must test the optional
  // before using it.
  return {{"game_lumaq2_XZJM_xn",
           screen.cx() + 400,
           350,
           std::nullopt,
           "xzjm_xn01",
           "xzjm_xn02",
           {{"fly", "xzjm_xn03"}, {"struggle", "xzjm_xn04"}}},
          {"game_lumaq2_yy_snail",
           400,
           350,
           0.3f,
           "game_lumaq2_yy_snail_pa",
           "game_lumaq2_yy_snail_smile",
           {}},
          {"game_lumaq2_zjm_ds",
           370,
           40,
           1.0f,
           "game_lumaq2_zjm_ds_come",
           "game_lumaq2_zjm_ds_sleep3",
           {{"reday_sleep", "game_lumaq2_zjm_ds_sleep1"}, {"sleep", "game_lumaq2_zjm_ds_sleep2"}}}};
}

const std::vector<JmAnimal>& jmAnimalConfig() {
  // The screen is read only during this first initialisation; a later change of size leaves these
  // positions as they were, and jmAnimalConfigOn is the way to get new ones.
  static const std::vector<JmAnimal> animals = jmAnimalConfigOn(tables::currentScreen());
  return animals;
}

}  // namespace ShopConfig
