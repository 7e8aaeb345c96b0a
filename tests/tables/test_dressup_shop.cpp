// The dress-up and animal-shop tables against the values they are meant to hold.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "src/app/config/tables/BtnConfig.h"
#include "src/app/config/tables/ShopConfig.h"
#include "tests/tables/ExpectRows.h"

using tablestest::expectRows;

namespace {

// Rows are compared by position, so the table's own order matters: it is not sorted by flag, and
// the first row carries flag 4.
TEST(DressUp, TheFirstGroupsSixteenButtonsInTheirFlagOrder) {
  // change_index, flag_index, pic_name
  using Button = std::tuple<std::string, int, std::string>;
  const Button expected[] = {
      {"yifu", 4, "belmira_ui/yifu/belmira_ui_1_16.png"},
      {"yifu", 7, "belmira_ui/yifu/belmira_ui_1_34.png"},
      {"yifu", 12, "belmira_ui/yifu/belmira_ui_1_60.png"},
      {"yifu", 14, "belmira_ui/yifu/belmira_ui_1_65.png"},
      {"yifu", 1, "belmira_ui/yifu/belmira_ui_1_04.png"},
      {"yifu", 6, "belmira_ui/yifu/belmira_ui_1_24.png"},
      {"yifu", 13, "belmira_ui/yifu/belmira_ui_1_66.png"},
      {"yifu", 5, "belmira_ui/yifu/belmira_ui_1_23.png"},
      {"yifu", 8, "belmira_ui/yifu/belmira_ui_1_33.png"},
      {"yifu", 9, "belmira_ui/yifu/belmira_ui_1_46.png"},
      {"yifu", 16, "belmira_ui/yifu/belmira_ui_1_74.png"},
      {"yifu", 2, "belmira_ui/yifu/belmira_ui_1_03.png"},
      {"yifu", 3, "belmira_ui/yifu/belmira_ui_1_15.png"},
      {"yifu", 10, "belmira_ui/yifu/belmira_ui_1_45.png"},
      {"yifu", 11, "belmira_ui/yifu/belmira_ui_1_59.png"},
      {"yifu", 15, "belmira_ui/yifu/belmira_ui_1_73.png"},
  };
  // front() on an empty list is undefined behaviour, so this check has to be fatal and come first.
  ASSERT_FALSE(BtnConfig::btnConfig().empty());
  const std::vector<BtnConfig::Button>& buttons = BtnConfig::btnConfig().front().buttons;
  expectRows(
      buttons,
      [](const BtnConfig::Button& b) { return Button(b.change_index, b.flag_index, b.pic_name); },
      expected);
  // Each flag 1 to 16 once.
  std::set<int> flags;
  // The set drops duplicates and sorts. Sixteen different whole numbers whose least is 1 and
  // greatest is 16 can only be 1 to 16, so the three checks below prove that no flag is missing or
  // used twice.
  for (const BtnConfig::Button& button : buttons) flags.insert(button.flag_index);
  EXPECT_EQ(flags.size(), 16u);
  EXPECT_EQ(*flags.begin(), 1);
  EXPECT_EQ(*flags.rbegin(), 16);
}

// Checks the first part of the first group only. Its picture paths differ in nothing but the
// outfit folder, so they can be built from the folder number instead of being listed.
TEST(DressUp, TheFirstBodyPartHasOnePicturePerOutfitFolder) {
  const BtnConfig::Group& group = BtnConfig::btnConfig().front();
  ASSERT_FALSE(group.change.empty());
  const BtnConfig::BodyPart& part = group.change.front();
  EXPECT_EQ(part.name, "hzpqt_boz");
  EXPECT_EQ(part.picPath.front(), "belmira/change/yifu/yf1/hzpqt_boz.png");
  // An extra entry with another path after the sixteenth would fail here, which the loop below
  // would not notice.
  EXPECT_EQ(part.picPath.back(), "belmira/change/yifu/yf16/hzpqt_boz.png");
  // Folders count from 1 and the list from 0, so yf1 is picPath[0] and yf16 is picPath[15].
  for (int k = 1; k <= 16; ++k)
    EXPECT_EQ(part.picPath[k - 1], "belmira/change/yifu/yf" + std::to_string(k) + "/hzpqt_boz.png");
}

TEST(DressUp, CardAndShopButtonListsAreEmptyLists) {
  // The kind is checked beside the emptiness, so an empty value that is not a list fails too.
  EXPECT_TRUE(BtnConfig::cradConfig().is_array());
  EXPECT_TRUE(BtnConfig::cradConfig().empty());
  EXPECT_TRUE(ShopConfig::btnConfig().is_array());
  EXPECT_TRUE(ShopConfig::btnConfig().empty());
}

// Each row is turned into a tuple and compared whole. The places form a column at x 99, going down
// by 140 a row: 440, 300, 160.
TEST(Shop, SkinsWithTheirPricesPicturesAndPlaces) {
  // id, gold, name, sprite, scene_sprite, posx, posy
  using Skin = std::tuple<int, int, std::string, std::string, std::string, float, float>;
  const Skin expected[] = {
      {1001, 0, "shop/animal_jd_0020.png", "shop/animal_jd_020.png", "shop/animal_jd_20.png", 99,
       440},
      {1002, 10, "shop/animal_jd_0021.png", "shop/animal_jd_021.png", "shop/animal_jd_21.png", 99,
       300},
      {1003, 20, "shop/animal_jd_0022.png", "shop/animal_jd_022.png", "shop/animal_jd_22.png", 99,
       160},
  };
  expectRows(
      ShopConfig::skinConfig(),
      [](const ShopConfig::Skin& s) {
        // The order must match the Skin tuple. Three neighbouring fields are strings, so swapping
        // two of them would still compile and show up only as a failed row.
        return Skin(s.id, s.gold, s.name, s.sprite, s.scene_sprite, s.posx, s.posy);
      },
      expected);
}

// The row tuples leave out the armature and movement names, which are checked separately
// afterwards: by exact value for one mount, and for presence and distinct armatures over the whole
// list.
TEST(Shop, MountsWithTheirPricesFacingsPicturesAndPlaces) {
  // id, gold, dir, name, sprite, posx, posy
  using Mount = std::tuple<int, int, int, std::string, std::string, float, float>;
  const Mount expected[] = {
      {2016011, 0, 2, "shop/animal_jd_07.png", "shop/animal_jd_08.png", 99, 480},
      {2016012, 10, 1, "shop/animal_jd_09.png", "shop/animal_jd_10.png", 99, 356},
      {2016013, 30, 1, "shop/animal_jd_11.png", "shop/animal_jd_12.png", 99, 233},
      {2016014, 50, 2, "shop/animal_jd_13.png", "shop/animal_jd_14.png", 99, 110},
  };
  const std::vector<ShopConfig::Mount>& mounts = ShopConfig::mountsConfig();
  expectRows(
      mounts,
      [](const ShopConfig::Mount& m) {
        return Mount(m.id, m.gold, m.dir, m.name, m.sprite, m.posx, m.posy);
      },
      expected);
  // Not a needless repeat: a failed ASSERT inside expectRows() returns from that function only,
  // and this test carries on. This one stops it before mounts[2] is read.
  ASSERT_EQ(mounts.size(), 4u);
  // The third row, id 2016013 with price 30. Its standing movement has the same name as its
  // armature, while the two others add a suffix.
  const ShopConfig::Mount& deer = mounts[2];
  EXPECT_EQ(deer.bone_name, "game_animal_zj1_deer");
  EXPECT_EQ(deer.stand, "game_animal_zj1_deer");
  EXPECT_EQ(deer.run, "game_animal_zj1_deer_walk2");
  EXPECT_EQ(deer.stop_run, "game_animal_zj1_deer_walk3");
  // The other three have armatures of their own, each with its three movements.
  std::set<std::string> armatures;
  for (const ShopConfig::Mount& mount : mounts) {
    // Failures print the mount's id, because the loop gives no row number.
    EXPECT_FALSE(mount.stand.empty()) << mount.id;
    EXPECT_FALSE(mount.run.empty()) << mount.id;
    EXPECT_FALSE(mount.stop_run.empty()) << mount.id;
    armatures.insert(mount.bone_name);
  }
  // The set is as large as the list only if no two mounts share an armature; one repeated name
  // would leave 3 against 4.
  EXPECT_EQ(armatures.size(), mounts.size());
}

// Looks at the front rows only, so it depends on the table order: skin 1001 and mount 2016011 must
// stay first.
TEST(Shop, TheFirstSkinAndTheFirstMountAreFree) {
  EXPECT_EQ(ShopConfig::skinConfig().front().gold, 0);
  EXPECT_EQ(ShopConfig::mountsConfig().front().gold, 0);
}

// Checks the rows in two passes: first against literal values, then the ids against the shared
// index constants. Changing a constant without the table, or the table without the constant,
// therefore fails.
TEST(Shop, SmallMountsCarryTheAnimalIndicesAsIds) {
  // id, bone_name, stand, run, achi_pic, achi_bg. The lion shares the crocodile's
  // achievement pictures; the bear's row is the fox armature.
  using MinMount = std::tuple<int, std::string, std::string, std::string, std::string, std::string>;
  const MinMount expected[] = {
      {110, "Game_animal_xzyx_mini_xcjl", "animal_xzyx_mini_xcjl01", "animal_xzyx_mini_xcjl02",
       "achievement/animal_cj_05.png", "achievement/animal_cj_06.png"},
      {111, "Game_animal_xzyx_mini_xm", "animal_xzyx_mini_xm01", "animal_xzyx_mini_xm02",
       "achievement/animal_cj_09.png", "achievement/animal_cj_10.png"},
      {112, "Game_animal_xzyx_mini_xey", "animal_xzyx_mini_xey01", "animal_xzyx_mini_xey02",
       "achievement/animal_cj_11.png", "achievement/animal_cj_12.png"},
      {113, "game_animal_zj1_fox", "game_animal_zj1_fox", "game_animal_zj1_fox_walk_2",
       "achievement/animal_cj_03.png", "achievement/animal_cj_04.png"},
      {114, "game_animal_zj1_lion", "game_animal_zj1_lion", "game_animal_zj1_lion_walk_2",
       "achievement/animal_cj_11.png", "achievement/animal_cj_12.png"},
      {115, "game_animal_zj1_sheep", "game_animal_zj1_sheep", "game_animal_zj1_sheep_walk_2",
       "achievement/animal_cj_07.png", "achievement/animal_cj_08.png"},
  };
  const std::vector<ShopConfig::MinMount>& mounts = ShopConfig::minMountsConfig();
  expectRows(
      mounts,
      [](const ShopConfig::MinMount& m) {
        return MinMount(m.id, m.bone_name, m.stand, m.run, m.achi_pic, m.achi_bg);
      },
      expected);
  // The ids are the game-wide indices, in index order.
  const int indices[] = {DEER_INDEX, COW_INDEX,  CROCODILE_INDEX,
                         BEAR_INDEX, LION_INDEX, SHEEP_INDEX};
  // Fatal, so that the loop cannot read past the six constants when the table has grown.
  ASSERT_EQ(mounts.size(), std::size(indices));
  // Compared by position: with the rows above, DEER_INDEX has to be 110 and SHEEP_INDEX 115.
  for (size_t i = 0; i < mounts.size(); ++i) EXPECT_EQ(mounts[i].id, indices[i]);
}

// name, posx, posy, scale, stand, touch, further movements
using JmAnimal = std::tuple<std::string, float, float, std::optional<float>, std::string,
                            std::string, std::map<std::string, std::string>>;
// The optional scale is compared as it stands: a row without a scale equals only std::nullopt, not
// 1.0f. The further movements are a map, so the order in which they were added does not matter.
JmAnimal jmFields(const ShopConfig::JmAnimal& a) {
  return {a.name, a.posx, a.posy, a.scale, a.stand, a.touch, a.further};
}

TEST(Shop, ScreenAnimalsOnTheDesignScreen) {
  const JmAnimal expected[] = {
      {"game_lumaq2_XZJM_xn",
       968,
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
       {{"reday_sleep", "game_lumaq2_zjm_ds_sleep1"}, {"sleep", "game_lumaq2_zjm_ds_sleep2"}}},
  };
  // The size is passed in rather than read from the configured width, so the result does not
  // depend on which test ran before. The first animal's 968 is the centre 568 plus 400.
  expectRows(ShopConfig::jmAnimalConfigOn({1136, 640}), jmFields, expected);
}

// Uses a narrower screen than the test above and compares the x positions. The first animal moves
// with the centre, 480 + 400 = 880, while the other two keep the 400 and 370 they have at width
// 1136.
TEST(Shop, OnlyTheFirstScreenAnimalFollowsTheScreenCentre) {
  const std::vector<ShopConfig::JmAnimal> animals = ShopConfig::jmAnimalConfigOn({960, 640});
  ASSERT_EQ(animals.size(), 3u);
  EXPECT_FLOAT_EQ(animals[0].posx, 880);
  EXPECT_FLOAT_EQ(animals[1].posx, 400);
  EXPECT_FLOAT_EQ(animals[2].posx, 370);
}

}  // namespace
