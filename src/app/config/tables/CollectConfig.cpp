#include "src/app/config/tables/CollectConfig.h"

namespace CollectConfig {

namespace {

// A word row from its capitals and the number of its picture.
Word wordRow(const std::string& word, int picture) {
  Word row;
  for (char letter : word) row.letters.push_back({letter - 'A' + 1, std::string(1, letter)});
  const std::string number = std::to_string(picture);
  row.picWord = "collect/7abc_pcdc_" + std::string(number.size() < 2 ? "0" : "") + number + ".png";
  row.strName = word;
  return row;
}

std::vector<Word> buildWords() {
  const char* const words[] = {"APPLE", "ANT",      "BIKE", "BEAR", "CAKE", "CAR",  "DOG", "DRAGON",
                               "EGG",   "ELEPHANT", "FISH", "FROG", "GIFT", "GOAT", "HAT"};
  // The pictures are numbered from 05 in the order of the words.
  std::vector<Word> rows;
  int picture = 5;
  for (const char* word : words) rows.push_back(wordRow(word, picture++));
  return rows;
}

}  // namespace

const std::vector<Word>& wordConfig() {
  static const std::vector<Word> words = buildWords();
  return words;
}

}  // namespace CollectConfig
