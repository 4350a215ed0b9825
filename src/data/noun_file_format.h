// SPDX-License-Identifier: GPL-3.0-or-later
// The words of a noun file: its columns and the labels its category columns take.
#pragma once

#include <array>
#include <string_view>

namespace lexomar {

inline constexpr std::string_view kNounFileHeader =
    "singular,plural,spelling,ending,sentence,blank";

// The categories as the choice screens label them, in the order of their codes 1 to 4.
inline constexpr std::array<std::string_view, 4> kSpellingLabels = {"ES", "S", "IES", "OTHER"};
inline constexpr std::array<std::string_view, 4> kEndingLabels = {"S", "Z", "EZ", "OTHER"};

// The forms that the blank column names.
inline constexpr std::string_view kBlankSingular = "SINGULAR";
inline constexpr std::string_view kBlankPlural = "PLURAL";

}  // namespace lexomar
