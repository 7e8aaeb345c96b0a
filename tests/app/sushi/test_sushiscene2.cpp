// The second sushi scene: no entry of its own, the knife's five cuts and where it strikes,
// the end piece before and after the last cut, the pieces on and beside the plate, the
// plate's spots, the end of the dish and the music.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/app/sushi/sushi_support.h"

namespace sushitest {
namespace {

// Tests start at the cutting, or reach it from the first scene, and then drive the knife and the
// pieces by touch. The cutter's counter stands at cut + 1 after each cut, and the plate's number
// at 7 once six pieces lie on it. A piece's state is read from its bones on the roll, opaque while
// it lies there and not while it is carried or plated.
class SushiCut : public SushiGame {
 protected:
  void bootCutting() {
    boot("SushiScene2");
    game->step();
  }
  sushianimal2& cutter() { return *sushi2().cutter; }
  // How many of the plate's spots show.
  int spotsShown() {
    // This tells how many spots show, not which; a test that cares about the order checks the
    // spots one by one.
    const auto& spots = sushi2().plate->spots;
    return int(
        std::count_if(spots.begin(), spots.end(), [](const auto& s) { return s->isVisible(); }));
  }
  // Whether every bone of piece i (1 to 6) shows on the roll.
  bool pieceOnRoll(int i) {
    // The pieces are stored in reverse: piece 6 at index 0, piece 5 at 1 and piece 1 at 5.
    const sushiBone& piece = *cutter().pieces[i == 6 ? 0 : size_t(6 - i)];
    // One bone below full opacity is enough to make the piece count as gone.
    for (const std::string& name : piece.record.boneName)
      if (cutter().roll->getBone(name)->displayOpacity() != 255) return false;
    return true;
  }
};

TEST_F(SushiCut, TheSceneHasNoEntryAndTheKnifeHintRunsFromTheStart) {
  bootCutting();
  // Taken after the boot, so that commands sent while starting up do not count.
  const std::size_t commands = game->hostCommands().size();
  game->advance(2);
  EXPECT_EQ(game->hostCommands().size(), commands) << "no host command";
  EXPECT_FALSE(sushi2().isLocked());
  EXPECT_NE(cutter().knifeTip, nullptr);
  EXPECT_EQ(cutter().knifeTip->config(), std::vector<Vec2>{sushianimal2::kKnifeTip});
  game->tap(steps->at("knife"));
  EXPECT_EQ(cutter().knifeTip, nullptr) << "the first cut ends the hint";
}

TEST_F(SushiCut, TheKnifeStrikesAtTheCutPositionsAndGoesHomeAfterTheFifth) {
  bootCutting();
  ASSERT_EQ(cutter().cutPos.size(), 6u);
  for (const auto& pos : cutter().cutPos) ASSERT_TRUE(pos.has_value());
  // The knife stands to the left of the cut position by this much, less for the fifth cut. A first
  // position at x = 300 would put the knife at 266, a fifth one at 275.
  const float offsets[] = {34, 34, 34, 34, 25};
  EXPECT_FLOAT_EQ(cutter().knife->position().x, cutter().cutPos[0]->x - offsets[0]);
  EXPECT_FLOAT_EQ(cutter().knife->position().y, sushianimal2::kKnifeHome.y);
  for (int cut = 1; cut <= 5; ++cut) {
    game->tap(steps->at("knife"));
    // A tap during the stroke is no cut.
    game->advance(0.4f);
    // The stroke is still playing. Were this tap taken, the sound count and the step below would
    // run ahead of the loop's count.
    game->tap(steps->at("knife"));
    game->advance(0.4f);
    EXPECT_EQ(effects("cook_yx/ss_2.ogg"), cut);
    EXPECT_EQ(cutter().num.num(), cut + 1);
    // After cut 1 the knife moves to position 1, and so on up to position 4. The fifth cut has no
    // next position, as the knife then goes home.
    if (cut < 5) {
      game->advance(0.3f);
      EXPECT_NEAR(cutter().knife->position().x, cutter().cutPos[size_t(cut)]->x - offsets[cut],
                  0.01f)
          << "cut " << cut;
    }
  }
  EXPECT_FALSE(cutter().knife->isTouchEnabled()) << "no knife after the fifth cut";
  game->advance(0.6f);
  EXPECT_FALSE(cutter().knife->isVisible());
  EXPECT_TRUE(cutter().restingKnife->isVisible());
  EXPECT_EQ(cutter().knife->position().x, 0);
  // The resting knife is only a picture of the knife put away: the sound count stays at 5.
  game->tap(cutter().restingKnife);
  EXPECT_EQ(effects("cook_yx/ss_2.ogg"), 5);
}

TEST_F(SushiCut, TheKnifeTakesItsTouchSoNoPieceBeneathItIsLifted) {
  bootCutting();
  for (int cut = 0; cut < 5; ++cut) {
    game->press(steps->at("knife"));
    // The finger stays down for two frames, because a lifted piece loses its bones only while it
    // is carried; after the release they would be back and prove nothing.
    game->step(2);
    for (int piece = 1; piece <= 6; ++piece) EXPECT_TRUE(pieceOnRoll(piece)) << "cut " << cut;
    game->release(steps->at("knife"));
    // Lets the stroke end, since a press during it would be no cut.
    game->advance(0.8f);
  }
  EXPECT_EQ(effects("cook_yx/ss_2.ogg"), 5);
}

TEST_F(SushiCut, TheLastCutsEndBringsTheBurstTheVoiceAndTheHintForFourSeconds) {
  bootCutting();
  for (int cut = 0; cut < 5; ++cut) {
    game->tap(steps->at("knife"));
    // After the fifth tap only 0.3 s pass, to catch the moment at which all cuts are counted but
    // the last one is still playing.
    game->advance(cut < 4 ? 0.8f : 0.3f);
  }
  EXPECT_TRUE(cutter().num.finished());
  EXPECT_FALSE(cutter().whetherLastCanTouch()) << "the last cut still plays";
  // Stops on the first frame with the flag set, so the times below are measured from the end of
  // the last cut.
  ASSERT_TRUE(game->stepUntil([&] { return cutter().finish; }, 3));
  EXPECT_TRUE(sushi2().whetherCanTouch());
  game->step();
  EXPECT_EQ(effects("cook_yx/cc_6.ogg"), 1);
  EXPECT_EQ(cutter().piecesTip, nullptr);
  // Just over 1 s after the end the hint is there; the 4 s further down make about 5.05 s, past
  // its end.
  game->advance(1.05f);
  ASSERT_NE(cutter().piecesTip, nullptr);
  EXPECT_EQ(cutter().piecesTip->config(), std::vector<Vec2>{sushianimal2::kPiecesTip});
  EXPECT_EQ(cutter().piecesTip->movePos(), std::vector<Vec2>{sushianimal2::kPiecesTipOffset});
  EXPECT_EQ(effects("cook_sy/sy_20.ogg"), 1);
  game->advance(4);
  EXPECT_EQ(cutter().piecesTip, nullptr) << "5 s after the end";
}

TEST_F(SushiCut, TheEndPieceIsNotTakenBeforeTheLastCutHasEnded) {
  bootCutting();
  // No cut has been made yet. The same drag is repeated after all five, so only the cuts can make
  // the difference.
  steps->dragPiece(6, steps->platePoint());
  EXPECT_EQ(spotsShown(), 0);
  EXPECT_TRUE(pieceOnRoll(6));
  EXPECT_FALSE(game->find("piece6")->childByName("dragPicture")->isVisible());
  steps->cutAll();
  steps->dragPiece(6, steps->platePoint());
  EXPECT_EQ(spotsShown(), 1);
  EXPECT_FALSE(pieceOnRoll(6));
}

TEST_F(SushiCut, PiecesOneToFiveAreTakenFromTheStart) {
  bootCutting();
  steps->dragPiece(3, steps->platePoint());
  EXPECT_EQ(spotsShown(), 1);
  EXPECT_FALSE(pieceOnRoll(3));
  // The neighbour keeps its bones: lifting one piece hides that piece alone.
  EXPECT_TRUE(pieceOnRoll(2));
}

TEST_F(SushiCut, APieceLetGoBesideThePlateGoesBackWhole) {
  bootCutting();
  steps->cutAll();
  const Vec2 from = steps->at("pieceArea2");
  game->press(from);
  // 150 units straight up from the roll, which is not over the plate.
  game->move(from + Vec2{0, 150});
  game->step();
  EXPECT_FALSE(pieceOnRoll(2)) << "its bones vanish while it is carried";
  EXPECT_TRUE(game->find("piece2")->childByName("dragPicture")->isVisible());
  game->release(from + Vec2{0, 150});
  game->step();
  EXPECT_TRUE(pieceOnRoll(2));
  EXPECT_FALSE(game->find("piece2")->childByName("dragPicture")->isVisible());
  EXPECT_EQ(spotsShown(), 0);
  EXPECT_EQ(effects("cook_yx/cc_5.ogg"), 0);
}

// The plate's spots fill in order whatever the order of the pieces.
class SushiPlating : public SushiCut, public ::testing::WithParamInterface<std::vector<int>> {};

// The parameter is the order in which the pieces are dragged; each order names all six once, as
// the dish ends only with the sixth.
TEST_P(SushiPlating, SpotsFillInOrderAndTheSixthEndsTheDishASecondLater) {
  bootCutting();
  steps->cutAll();
  int plated = 0;
  for (int piece : GetParam()) {
    steps->dragPiece(piece, steps->platePoint());
    ++plated;
    EXPECT_EQ(spotsShown(), plated);
    // With the count equal to the number plated, finding the first ones visible proves that no
    // later spot was filled early.
    for (int spot = 1; spot <= plated; ++spot)
      EXPECT_TRUE(sushi2().plate->spots[size_t(spot - 1)]->isVisible());
  }
  EXPECT_EQ(effects("cook_yx/cc_5.ogg"), 6);
  const std::size_t commands = game->hostCommands().size();
  // The delay runs from the sixth piece, so at 0.9 s "showf" must not have been sent yet.
  game->advance(0.9f);
  EXPECT_EQ(game->hostCommands().size(), commands) << "not before 1 s";
  ASSERT_TRUE(game->stepUntil([&] { return game->sceneName().starts_with("LoadingScene"); }, 1));
  // Read on the first frame of the loading scene: the command is already out when the change
  // begins.
  EXPECT_EQ(game->hostCommands().back(), "showf") << "sent before the change";
  ASSERT_TRUE(game->waitForScene("SelScene", 15));
  EXPECT_EQ(CUSTOMER["1"]["foodname"], "sushi");
  EXPECT_TRUE(game->audio().musicPlaying().ends_with("music_en/cook_yx/xzyx_bg.ogg"));
}

// Piece 6, the one held back until the last cut has ended, comes last, first and in the middle.
INSTANTIATE_TEST_SUITE_P(Orders, SushiPlating,
                         ::testing::Values(std::vector<int>{1, 2, 3, 4, 5, 6},
                                           std::vector<int>{6, 5, 4, 3, 2, 1},
                                           std::vector<int>{3, 1, 6, 2, 5, 4}));

TEST_F(SushiCut, APieceTakenAgainAtOnceAfterPlatingIsNotPlatedTwice) {
  bootCutting();
  steps->cutAll();
  steps->dragPiece(1, steps->platePoint());
  ASSERT_EQ(spotsShown(), 1);
  // Within 0.1 s of its plating, the same piece is pressed and let go over the plate again.
  game->press(steps->at("pieceArea1"));
  game->move(steps->platePoint());
  game->release(steps->platePoint());
  game->step();
  EXPECT_EQ(spotsShown(), 1);
  // The other five must still find a spot each: the repeated drop has used none up.
  for (int piece = 2; piece <= 6; ++piece) steps->dragPiece(piece, steps->platePoint());
  EXPECT_EQ(spotsShown(), 6);
  for (int piece = 1; piece <= 6; ++piece) EXPECT_FALSE(pieceOnRoll(piece)) << "piece " << piece;
}

TEST_F(SushiCut, AFullPlateTakesNoMorePieces) {
  bootCutting();
  steps->cutAll();
  for (int piece = 1; piece <= 6; ++piece) steps->dragPiece(piece, steps->platePoint());
  // All pieces are gone from the roll, so the release over the plate is built by hand and given
  // straight to the scene's check.
  engine::TouchEvent release;
  release.name = "ended";
  const Vec2 over = steps->platePoint();
  release.x = over.x;
  release.y = over.y;
  EXPECT_FALSE(sushi2().check(release));
  // The number of the next spot, counted from 1: 7 means that all six are taken.
  EXPECT_EQ(sushi2().plate->num, 7);
  EXPECT_EQ(effects("cook_yx/cc_5.ogg"), 6);
}

TEST_F(SushiCut, TheMusicStaysOffUntilTheStreet) {
  // Starts from the first scene, where the second spreading tap stops the music; a start at the
  // cutting would not show that it stays off across the stage change.
  boot();
  steps->toPlating({});
  EXPECT_EQ(game->audio().musicPlaying(), "");
  for (int piece = 1; piece <= 6; ++piece) steps->dragPiece(piece, steps->platePoint());
  // Just past the 1-s delay after the sixth piece.
  game->advance(1.1f);
  ASSERT_TRUE(game->waitForScene("SelScene", 15));
  EXPECT_TRUE(game->audio().musicPlaying().ends_with("music_en/cook_yx/xzyx_bg.ogg"));
}

}  // namespace
}  // namespace sushitest
