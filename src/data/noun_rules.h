// SPDX-License-Identifier: GPL-3.0-or-later
// What a noun of a teacher's list must keep so that every screen of the lesson stays in its rows
// and columns, worked out from where the screens put the noun's texts. Each check takes the text
// in the screen's characters and gives what is wrong with it, or nothing.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace lexomar {

// The spelling screen prints the singular from row 10, column 15 (pixel 112) inside a frame
// whose right side is pixel column 230: columns 15 to 28 lie inside it.
inline constexpr std::size_t kSingularMostCharacters = 14;
// The pronunciation screen's frame ends at pixel column 220: columns 15 to 27. The hint (row 13
// from column 10) and the right answer (row 12, column 10) have 31 columns, more than either
// form takes, and the rising labels climb rows 18 to 13, below the framed noun.
inline constexpr std::size_t kPluralMostCharacters = 13;
// The sentence stands from row 10, column 1; row 12 takes the blank word after a right answer.
inline constexpr std::size_t kSentenceMostCharacters = 80;

// A text of the file (UTF-8) quoted for a message, cut after its first 30 characters.
std::string QuotedField(std::string_view utf8);

// A singular or plural: upper case, letters, digits, and blanks, hyphens or apostrophes between
// them (none at either end of a word), 1 to `mostCharacters` characters. `frame` names the screen
// whose frame sets the limit.
std::optional<std::string> NounFormFault(std::string_view form, std::size_t mostCharacters,
                                         std::string_view frame);

// A sentence on its own: upper case, at most two rows, exactly one run of "-" as its blank.
std::optional<std::string> SentenceFault(std::string_view sentence);

// The sentence once the sentence step has put `blankWord` and a blank in place of its dashes:
// it must still fit the two rows, and where it is shorter than the sentence, nothing of the
// sentence may stay beside it. After a right answer 60 blanks wipe row 10 from column 10 and row
// 11 up to column 29 before the completed sentence is printed from row 10, column 1: what the
// sentence held in columns 1 to 9 of row 10 or beyond column 29 of row 11 stays unless the
// completed sentence covers it. `sentence` has passed SentenceFault.
std::optional<std::string> CompletedSentenceFault(std::string_view sentence,
                                                  std::string_view blankWord);

}  // namespace lexomar
