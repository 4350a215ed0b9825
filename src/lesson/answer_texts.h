// SPDX-License-Identifier: GPL-3.0-or-later
// The texts the sentence step builds from a noun's record.
#pragma once

#include <string>
#include <string_view>

namespace lexomar {

// The sentence with its run of "-" replaced by the blank word and one blank, whatever follows:
// "THERE ARE NO ------- TODAY." with CLASSES gives "THERE ARE NO CLASSES  TODAY.".
std::string CompleteSentence(std::string_view sentence, std::string_view blankWord);

// The blank word with its last character moved to the second place: PAGE gives PEAG. A word of
// one or two characters comes out unchanged.
std::string HintLetters(std::string_view blankWord);

}  // namespace lexomar
