// The letter-collection table: words a child builds letter by letter, with their pictures.
#pragma once

#include <string>
#include <vector>

namespace CollectConfig {

// One letter of a word: its alphabet position (A = 1 ... Z = 26) and the letter itself as a
// one-letter capital string.
struct WordLetter {
  int index = 0;
  std::string numStr;
};

struct Word {
  std::vector<WordLetter> letters;  // the word's letters in order
  std::string picWord;              // the word's picture
  std::string strName;              // the word in capitals
};

// Two words per first letter through the alphabet: the fifteen words "APPLE" to "HAT";
// built on first use.
const std::vector<Word>& wordConfig();

}  // namespace CollectConfig
