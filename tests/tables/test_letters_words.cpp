// The letter-tracing and letter-collection tables against the values they are meant to hold.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "src/app/config/tables/CollectConfig.h"
#include "src/app/config/tables/WriteConfig.h"

namespace {

// "x,y x,y; x,y x,y x,y": strokes separated by ';', points by spaces.
std::vector<std::vector<std::pair<int, int>>> parseStrokes(const std::string& text) {
  // Splits at ';' first and reads the points of each chunk afterwards. The >> operator skips the
  // spaces after a ';' and between points. "1,2 3,4; 5,6 7,8" gives two strokes of two points
  // each; an empty text gives no strokes.
  std::vector<std::vector<std::pair<int, int>>> strokes;
  std::istringstream all(text);
  std::string chunk;
  while (std::getline(all, chunk, ';')) {
    // Added before its points are read, so a chunk without a readable point still counts as a
    // stroke, an empty one.
    strokes.emplace_back();
    std::istringstream in(chunk);
    int x = 0, y = 0;
    char comma = 0;
    while (in >> x >> comma >> y) strokes.back().emplace_back(x, y);
  }
  return strokes;
}

// One expected row, with its strokes kept as text that parseStrokes() reads when the test runs.
struct LetterCase {
  char letter;
  int picture;  // the number of the letter's picture
  const char* strokes;
};

// In alphabet order, because the test pairs rows by index. The picture number is the letter's
// place plus 4: A, the first, has 5 and Z, the 26th, has 30. The y values grow upwards, as A
// shows: its first two strokes start at the top at 208 and end at the feet at 10.
const LetterCase kLetters[] = {
    {'A', 5, "102,208 27,10; 102,208 183,10; 48,69 163,69"},
    {'B', 6, "30,198 30,25; 30,198 123,165 32,117 143,70 30,25"},
    {'C', 7, "168,197 34,120 171,44"},
    {'D', 8, "30,203 32,25; 30,203 167,109 32,25"},
    {'E', 9, "31,203 120,203; 31,203 31,24 123,23; 31,115 118,115"},
    {'F', 10, "30,202 122,203; 30,202 27,10; 29,114 116,115"},
    {'G', 11, "176,193 33,109 190,122; 128,117 190,118"},
    {'H', 12, "27,208 27,11; 27,114 173,117; 173,208 173,11"},
    {'I', 13, "24,226 107,226; 61,227 63,18; 24,19 108,19"},
    {'J', 14, "50,231 152,231; 98,231 99,62 20,37"},
    {'K', 15, "28,208 28,11; 151,207 31,109; 66,127 162,20"},
    {'L', 16, "26,198 27,19 110,19"},
    {'M', 17, "22,23 55,168 112,23 170,168 200,17"},
    {'N', 18, "26,208 27,10; 27,195 174,28; 173,213 173,18"},
    {'O', 19, "106,208 32,110 107,21 197,110 106,208"},
    {'P', 20, "29,202 29,9; 29,202 137,150 32,93"},
    {'Q', 21, "111,219 29,123 111,33 196,123 111,219; 137,83 218,9"},
    {'R', 22, "31,215 31,7; 31,215 144,164 32,109; 75,111 158,9"},
    {'S', 23, "126,222 33,174 139,68 15,45"},
    {'T', 24, "26,214 161,214; 84,214 84,10"},
    {'U', 25, "25,217 95,22 169,226"},
    {'V', 26, "23,212 100,28 169,219"},
    {'W', 27, "25,193 77,30 122,193 169,30 225,205"},
    {'X', 28, "39,194 153,12; 140,194 18,15"},
    {'Y', 29, "26,190 79,102; 134,191 79,102; 79,102 80,7"},
    {'Z', 30, "29,194 126,194 26,23 145,23"},
};

TEST(LetterTracing, EveryLetterHasItsPicturesAndStrokes) {
  const std::vector<WriteConfig::Letter>& letters = WriteConfig::letterConfig();
  // Fatal, because i also indexes kLetters, which has 26 rows.
  ASSERT_EQ(letters.size(), 26u);
  for (size_t i = 0; i < letters.size(); ++i) {
    const LetterCase& expected = kLetters[i];
    const WriteConfig::Letter& row = letters[i];
    // Adds the letter to each failure reported in this round of the loop.
    SCOPED_TRACE(std::string(1, expected.letter));
    // For A the two names become "write/zimu/4abc_xzm_5.png" and "write/zimu/4abc_xzm_5_1.png".
    const std::string base = "write/zimu/4abc_xzm_" + std::to_string(expected.picture);
    EXPECT_EQ(row.name, base + ".png");
    EXPECT_EQ(row.full_img, base + "_1.png");
    EXPECT_EQ(row.num, 0);
    const auto strokes = parseStrokes(expected.strokes);
    // Both lists are read with the same index below, so their lengths must agree first. A mismatch
    // ends the whole test, and the letters after this one go unchecked.
    ASSERT_EQ(row.strokes.size(), strokes.size());
    for (size_t s = 0; s < strokes.size(); ++s) {
      ASSERT_EQ(row.strokes[s].size(), strokes[s].size()) << "stroke " << s + 1;
      for (size_t p = 0; p < strokes[s].size(); ++p) {
        EXPECT_EQ(row.strokes[s][p].x, strokes[s][p].first) << "stroke " << s + 1 << " point " << p;
        EXPECT_EQ(row.strokes[s][p].y, strokes[s][p].second)
            << "stroke " << s + 1 << " point " << p;
      }
    }
  }
}

// Checks the shape of the data rather than its values: each letter has 1 to 3 strokes of 2 to 5
// points. Two points are the least that make a line; O's single stroke reaches the upper limit of
// five.
TEST(LetterTracing, StrokesAreTraceableAndClosedShapesClose) {
  for (const WriteConfig::Letter& row : WriteConfig::letterConfig()) {
    SCOPED_TRACE(row.name);
    EXPECT_GE(row.strokes.size(), 1u);
    EXPECT_LE(row.strokes.size(), 3u);
    for (const WriteConfig::Stroke& stroke : row.strokes) {
      EXPECT_GE(stroke.size(), 2u);
      EXPECT_LE(stroke.size(), 5u);
    }
  }
  // O is one closed loop; Q's loop is its first stroke, its tail the second.
  auto closes = [](const WriteConfig::Stroke& stroke) {
    // Closed means that the last point repeats the first exactly, as O does with 106,208.
    return stroke.front().x == stroke.back().x && stroke.front().y == stroke.back().y;
  };
  const std::vector<WriteConfig::Letter>& letters = WriteConfig::letterConfig();
  // Relies on the rows being in alphabet order: 'O' - 'A' is 14, the fifteenth row.
  const WriteConfig::Letter& o = letters['O' - 'A'];
  const WriteConfig::Letter& q = letters['Q' - 'A'];
  EXPECT_TRUE(closes(o.strokes[0]));
  EXPECT_TRUE(closes(q.strokes[0]));
  EXPECT_FALSE(closes(q.strokes[1]));
}

// "APPLE" repeats its P: position 16 twice.
struct WordCase {
  const char* word;
  // Places in the alphabet counted from 1, one for each letter of the word in spelling order.
  std::vector<int> positions;
  // Text rather than a number, to keep the leading zero of "05" in the file name.
  const char* picture;
};

// Picture numbers run on without a gap from "05" to "19" in word order.
const WordCase kWords[] = {
    {"APPLE", {1, 16, 16, 12, 5}, "05"},
    {"ANT", {1, 14, 20}, "06"},
    {"BIKE", {2, 9, 11, 5}, "07"},
    {"BEAR", {2, 5, 1, 18}, "08"},
    {"CAKE", {3, 1, 11, 5}, "09"},
    {"CAR", {3, 1, 18}, "10"},
    {"DOG", {4, 15, 7}, "11"},
    {"DRAGON", {4, 18, 1, 7, 15, 14}, "12"},
    {"EGG", {5, 7, 7}, "13"},
    {"ELEPHANT", {5, 12, 5, 16, 8, 1, 14, 20}, "14"},
    {"FISH", {6, 9, 19, 8}, "15"},
    {"FROG", {6, 18, 15, 7}, "16"},
    {"GIFT", {7, 9, 6, 20}, "17"},
    {"GOAT", {7, 15, 1, 20}, "18"},
    {"HAT", {8, 1, 20}, "19"},
};

TEST(LetterCollection, TheFifteenWordsWithTheirLettersAndPictures) {
  const std::vector<CollectConfig::Word>& words = CollectConfig::wordConfig();
  ASSERT_EQ(words.size(), std::size(kWords));
  for (size_t i = 0; i < words.size(); ++i) {
    const WordCase& expected = kWords[i];
    const CollectConfig::Word& row = words[i];
    SCOPED_TRACE(expected.word);
    EXPECT_EQ(row.strName, expected.word);
    EXPECT_EQ(row.picWord, std::string("collect/7abc_pcdc_") + expected.picture + ".png");
    // Needed before the loop, which indexes the row's letters, the positions and the word's
    // characters together.
    ASSERT_EQ(row.letters.size(), expected.positions.size());
    for (size_t k = 0; k < row.letters.size(); ++k) {
      EXPECT_EQ(row.letters[k].index, expected.positions[k]) << "letter " << k + 1;
      // numStr is text, so the character is wrapped in a string of length one: the second letter
      // of "CAR" is compared as "A".
      EXPECT_EQ(row.letters[k].numStr, std::string(1, expected.word[k])) << "letter " << k + 1;
    }
  }
}

// Whole-number division pairs the words: rows 0 and 1 must start with A, rows 2 and 3 with B. With
// fifteen words the last, row 14, stands alone under H.
TEST(LetterCollection, WordsRunThroughTheAlphabetTwoPerLetter) {
  const std::vector<CollectConfig::Word>& words = CollectConfig::wordConfig();
  for (size_t i = 0; i < words.size(); ++i)
    EXPECT_EQ(words[i].strName.front(), char('A' + i / 2)) << words[i].strName;
}

}  // namespace
