// SPDX-License-Identifier: GPL-3.0-or-later
// The wording of the drill's own lines: the version and notice lines of the title screen, the
// credit under the title (it must end by column 32 to stay inside the frame) and the credit line
// of the spelling screen.
#pragma once

#include <string_view>

namespace lexomar {

inline constexpr std::string_view kVersionLine = "LEXOMAR 1.0  NOUN PLURALS FOR ENGLISH";
inline constexpr std::string_view kNoticeLine = "FOR CLASSROOM USE. F10 STOPS THE LESSON.";
inline constexpr std::string_view kTitleCreditLine = "THE NOUN PLURALS DRILL";
inline constexpr std::string_view kSpellingCreditLine = "LEXOMAR - PLURALS OF ENGLISH NOUNS";

}  // namespace lexomar
