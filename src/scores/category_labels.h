// SPDX-License-Identifier: GPL-3.0-or-later
// The labels of the category codes 1 to 4, as the choice screens show them and the class report
// names the codes of a scores file's marks.
#pragma once

#include <string_view>

namespace lexomar {

enum class CodeSet { kSpelling, kPronunciation };

// The labels of codes 1 to 4: SpellingCategory ("ES", "S", "IES", "OTHER") and
// PronunciationCategory ("S", "Z", "EZ", "OTHER"), the labels a noun file's category columns
// take.
std::string_view CategoryLabel(CodeSet set, int code);

}  // namespace lexomar
