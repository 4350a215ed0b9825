// SPDX-License-Identifier: GPL-3.0-or-later
// The texts the sentence step and the answer hint build from a noun: the completed sentence and
// the hint letters, on the nouns of the lesson and on the corner cases of the rules.
#include "lesson/answer_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/lesson_script.h"

namespace lexomar::test {
namespace {

struct CompletionCase {
  std::string sentence;
  std::string blankWord;
  std::string completed;
};

// The word and one blank take the place of the run of dashes, whatever follows it.
TEST(AnswerTexts, CompleteSentence) {
  const std::vector<CompletionCase> cases = {
      {"THERE ARE NO ------- TODAY.", "CLASSES", "THERE ARE NO CLASSES  TODAY."},
      {"WHAT IS YOUR ------?", "NAME", "WHAT IS YOUR NAME ?"},
      // the blank at the start
      {"------ SELL GLASSES.", "OPTICIANS", "OPTICIANS  SELL GLASSES."},
      {"------, PLEASE!", "SILENCE", "SILENCE , PLEASE!"},
      // before a comma
      {"CAN I HAVE AN ------, PLEASE?", "ERASER", "CAN I HAVE AN ERASER , PLEASE?"},
      // at the very end: the blank is still put in
      {"I LIKE ------", "TEA", "I LIKE TEA "},
      {"-----", "POP", "POP "},
      {"-", "A", "A "},
      // a stored trailing blank stays
      {"WE ARE GOING TO A -----. ", "MUSEUM", "WE ARE GOING TO A MUSEUM . "},
      // a blank inside the word, and one dash
      {"I LIKE CHOCOLATE ------.", "ICE CREAM", "I LIKE CHOCOLATE ICE CREAM ."},
      {"A - B", "X", "A X  B"},
      // only the first run is the blank: a later one is text like any other
      {"A -- B -- C", "X", "A X  B -- C"},
      {"CITY ------ PLAN THE STREETS AND THE    SIDEWALKS OF A CITY.", "PLANNERS",
       "CITY PLANNERS  PLAN THE STREETS AND THE    SIDEWALKS OF A CITY."},
  };
  for (const CompletionCase& c : cases) {
    EXPECT_EQ(CompleteSentence(c.sentence, c.blankWord), c.completed)
        << c.sentence << " / " << c.blankWord;
  }
}

// Every completed sentence of the lesson holds the blank word and one blank where the dashes
// began, and no dash any more.
TEST(AnswerTexts, CompletedBuiltInSentences) {
  const ProgramState state = SignedInState();
  for (int number = 1; number <= 95; ++number) {
    const NounRecord& noun = state.nounTable[number];
    const std::string completed = CompleteSentence(noun.sentence, noun.blankWord);
    const std::size_t blank = noun.sentence.find('-');
    ASSERT_NE(blank, std::string::npos) << number;
    EXPECT_EQ(completed.substr(0, blank), noun.sentence.substr(0, blank)) << number;
    EXPECT_EQ(completed.substr(blank, noun.blankWord.size() + 1), noun.blankWord + " ") << number;
    EXPECT_EQ(completed.find('-'), std::string::npos) << number << ": " << completed;
  }
}

// Three of the lesson's sentences complete to more than one row of 40 characters and go on into
// row 11.
TEST(AnswerTexts, ThreeBuiltInSentencesCompleteBeyondOneRow) {
  const ProgramState state = SignedInState();
  std::vector<int> longerThanARow;
  for (int number = 1; number <= 95; ++number) {
    const NounRecord& noun = state.nounTable[number];
    if (CompleteSentence(noun.sentence, noun.blankWord).size() > 40) {
      longerThanARow.push_back(number);
    }
  }
  EXPECT_EQ(longerThanARow.size(), 3u) << ::testing::PrintToString(longerThanARow);
}

struct HintCase {
  std::string blankWord;
  std::string letters;
};

// The last letter moves forward to the second place.
TEST(AnswerTexts, HintLetters) {
  const std::vector<HintCase> cases = {
      {"PAGE", "PEAG"},
      {"CLASSES", "CSLASSE"},
      {"MUSEUM", "MMUSEU"},
      {"TEACHERS", "TSEACHER"},
      {"BOY", "BYO"},
      {"ICE CREAM", "IMCE CREA"},
      {"A", "A"},
      {"AB", "AB"},
      {"ABC", "ACB"},
      {"WASTEBASKET", "WTASTEBASKE"},
      {"BUS STOP", "BPUS STO"},
      {"A B", "AB "},
  };
  for (const HintCase& c : cases) EXPECT_EQ(HintLetters(c.blankWord), c.letters) << c.blankWord;
}

}  // namespace
}  // namespace lexomar::test
