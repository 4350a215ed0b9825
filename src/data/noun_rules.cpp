// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/noun_rules.h"

#include <algorithm>

#include "console/cp437.h"
#include "console/quoted_text.h"
#include "data/screen_text.h"

namespace lexomar {

namespace {

// The first columns of row 10 that the wipe after a right answer leaves, and the last column of
// row 11 that it reaches, as characters of a sentence printed from row 10, column 1.
constexpr std::size_t kUnwipedLeadingCharacters = 9;
constexpr std::size_t kLastWipedCharacter = 69;

// The drill's letters beyond A to Z in the screen's characters, capitals and small letters.
constexpr std::string_view kCapitals = "\x8E\x99\x8F\x9A\x90";
constexpr std::string_view kSmallLetters = "\x84\x94\x86\x81\x82";

bool IsSmallLetter(char c) {
  return (c >= 'a' && c <= 'z') || kSmallLetters.find(c) != std::string_view::npos;
}

bool IsCapital(char c) {
  return (c >= 'A' && c <= 'Z') || kCapitals.find(c) != std::string_view::npos;
}

// Says only which characters may occur; NounFormFault goes on to check where blanks, hyphens and
// apostrophes stand.
bool IsNounCharacter(char c) {
  return IsCapital(c) || (c >= '0' && c <= '9') || c == ' ' || c == '-' || c == '\'';
}

// For text in the screen's characters, which must become UTF-8 before it goes into a message; text
// that is UTF-8 already goes to QuotedField directly.
std::string Quoted(std::string_view screenText) {
  return QuotedField(Cp437TextToUtf8(screenText));
}

std::string Characters(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " character" : " characters");
}

// Counts each dash that has no dash before it: "A ------ B-C" has 2 runs.
std::size_t DashRuns(std::string_view sentence) {
  std::size_t runs = 0;
  for (std::size_t i = 0; i < sentence.size(); ++i) {
    if (sentence[i] == '-' && (i == 0 || sentence[i - 1] != '-')) ++runs;
  }
  return runs;
}

}  // namespace

std::string QuotedField(std::string_view utf8) {
  constexpr std::size_t kQuotedCharacters = 30;
  return QuotedForMessage(utf8, kQuotedCharacters);
}

// The first fault found is the one reported, so the order matters. The empty form goes first
// because front() and back() need a character. Small letters go before the search for odd
// characters, which would also catch them but with a less helpful message.
std::optional<std::string> NounFormFault(std::string_view form, std::size_t mostCharacters,
                                         std::string_view frame) {
  if (form.empty()) return "is empty; write the noun in upper case";
  if (std::any_of(form.begin(), form.end(), IsSmallLetter)) {
    return Quoted(form) + " has lower-case letters; write it in upper case, as the student " +
           "types it with caps lock on";
  }
  const auto odd = std::find_if_not(form.begin(), form.end(), IsNounCharacter);
  if (odd != form.end()) {
    return Quoted(form) + " holds " + Quoted(std::string_view(&*odd, 1)) +
           "; a noun is written with letters, digits, and blanks, hyphens or apostrophes";
  }
  if (form.front() == ' ' || form.back() == ' ') {
    return Quoted(form) + " begins or ends with a blank; blanks may stand only between words";
  }
  // A hyphen or an apostrophe joins letters or digits: one at either end of a word joins nothing.
  for (std::size_t at = 0; at < form.size(); ++at) {
    // "X-RAY" passes. "DOGS' TAIL" fails, since a blank follows the apostrophe, and "-DOG" fails
    // at the start of the word.
    if (form[at] != '-' && form[at] != '\'') continue;
    const bool wordStart = at == 0 || form[at - 1] == ' ';
    const bool wordEnd = at + 1 == form.size() || form[at + 1] == ' ';
    if (wordStart || wordEnd) {
      return Quoted(form) + " has " + (form[at] == '-' ? "a hyphen" : "an apostrophe") + " at " +
             (wordStart ? "the start" : "the end") +
             " of a word; hyphens and apostrophes stand only between letters or digits";
    }
  }
  if (form.size() > mostCharacters) {
    return Quoted(form) + " has " + Characters(form.size()) + "; the frame of the " +
           std::string(frame) + " holds " + Characters(mostCharacters);
  }
  return std::nullopt;
}

// When this returns no fault, the sentence holds exactly one run of dashes, as
// CompletedSentenceFault requires.
std::optional<std::string> SentenceFault(std::string_view sentence) {
  if (sentence.empty()) {
    return "is empty; write the sentence with one blank made of dashes, as ------";
  }
  if (std::any_of(sentence.begin(), sentence.end(), IsSmallLetter)) {
    return Quoted(sentence) + " has lower-case letters; write it in upper case";
  }
  if (sentence.size() > kSentenceMostCharacters) {
    return "has " + Characters(sentence.size()) +
           "; the sentence screen shows it on rows 10 and 11, " +
           std::to_string(kSentenceMostCharacters) + " characters at most";
  }
  const std::size_t runs = DashRuns(sentence);
  if (runs == 0) {
    return Quoted(sentence) +
           " has no blank; mark the missing word with a run of dashes, as ------";
  }
  // A hyphen inside a word is a run as well, so "THE X-RAY ------" has 2 and is turned down.
  if (runs > 1) {
    return Quoted(sentence) + " has " + std::to_string(runs) +
           " runs of dashes; use exactly one, as the blank, and no other dash";
  }
  return std::nullopt;
}

// Needs a sentence with a dash in it, so call it after SentenceFault has passed. It checks that
// the completed sentence fits, then that nothing of the longer original would stay visible behind
// it.
std::optional<std::string> CompletedSentenceFault(std::string_view sentence,
                                                  std::string_view blankWord) {
  const std::size_t firstDash = sentence.find('-');
  // When the blank ends the sentence, the search finds nothing and returns npos; min turns that
  // into the sentence's length.
  const std::size_t afterDashes =
      std::min(sentence.find_first_not_of('-', firstDash), sentence.size());
  const std::size_t dashes = afterDashes - firstDash;
  // The blank gives way to the word and one character more: "I SEE ------" has 12 characters, 6 of
  // them dashes, so with "OX" it comes to 12 - 6 + 2 + 1 = 9.
  const std::size_t completed = sentence.size() - dashes + blankWord.size() + 1;
  if (completed > kSentenceMostCharacters) {
    return "completed with " + Quoted(blankWord) + " it has " + Characters(completed) +
           "; rows 10 and 11 hold " + std::to_string(kSentenceMostCharacters) +
           ": shorten the sentence";
  }
  // Characters of the sentence beyond the end of the completed one, where the wipe does not reach.
  for (std::size_t position = completed + 1; position <= sentence.size(); ++position) {
    // Positions count from 1. In "I SEE ------", "OX" leaves 10 to 12, which the wipe covers. A
    // word of one letter completes it to 8, and the dash at 9 would stay, which is a fault. With
    // no more dashes than the word's length plus one, the loop has nothing to test.
    const bool unwiped = position <= kUnwipedLeadingCharacters || position > kLastWipedCharacter;
    if (unwiped && sentence[position - 1] != ' ') {
      return "completed with " + Quoted(blankWord) + " it is shorter than the sentence, " +
             "whose last characters would stay on the screen beside it; use at most " +
             std::to_string(blankWord.size() + 1) + " dashes (the word's letters and one)";
    }
  }
  return std::nullopt;
}

}  // namespace lexomar
