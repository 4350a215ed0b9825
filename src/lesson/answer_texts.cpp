// SPDX-License-Identifier: GPL-3.0-or-later
#include "lesson/answer_texts.h"

namespace lexomar {

std::string CompleteSentence(std::string_view sentence, std::string_view blankWord) {
  const std::size_t blankStart = sentence.find('-');
  // Without a dash this takes the whole sentence, and the blank word and a blank simply follow it.
  std::string completed(sentence.substr(0, blankStart));
  completed += blankWord;
  completed += ' ';
  if (blankStart == std::string_view::npos) return completed;
  const std::size_t rest = sentence.find_first_not_of('-', blankStart);
  if (rest != std::string_view::npos) completed += sentence.substr(rest);
  return completed;
}

std::string HintLetters(std::string_view blankWord) {
  if (blankWord.empty()) return {};
  std::string letters;
  // PAGE gathers P, E and AGE, and the cut back to four characters drops the second E: PEAG. A
  // single letter is doubled and cut back to itself.
  letters += blankWord.front();
  letters += blankWord.back();
  letters += blankWord.substr(1);
  letters.resize(blankWord.size());
  return letters;
}

}  // namespace lexomar
