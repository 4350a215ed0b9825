// SPDX-License-Identifier: GPL-3.0-or-later
// The scores file's fixed parts, the one definition that the drill writes the file by and the
// class report reads it by: a summary line and one line per noun slot, each ending in CR LF. The
// summary line's first four fields (file name, date, time, names and sections) are each padded
// to the next zone; the fifth, the overall scores, begins with the blanks of its starting value.
// The log lines hold the marks the steps append.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/text_file.h"
#include "data/noun_table.h"

namespace lexomar {

inline constexpr std::string_view kScoresFileExtension = ".VK1";
inline constexpr std::string_view kScoresFileLineEnd = "\r\n";
inline constexpr int kScoresFileLines = 1 + kNounSlots;

// The summary line's zones: the date, the time and the names each begin on a zone's edge, as a
// line padded field by field puts them when the name and the date each fit one zone.
inline constexpr std::size_t kScoresZoneWidth = kZoneWidth;
inline constexpr std::size_t kDateColumn = kScoresZoneWidth;
inline constexpr std::size_t kTimeColumn = 2 * kScoresZoneWidth;
inline constexpr std::size_t kNamesColumn = 3 * kScoresZoneWidth;
inline constexpr std::size_t kDateLength = 10;  // MM-DD-YYYY
inline constexpr std::size_t kTimeLength = 8;   // HH:MM:SS

// The overall scores' starting value is this many blanks; each student then adds
// kOverallScoresFor, the login name, kOverallScoreAfterName and the score as number text.
inline constexpr std::size_t kOverallScoresBlanks = 40;
inline constexpr std::string_view kOverallScoresFor = "OVERALL SCORES FOR ";
inline constexpr std::string_view kOverallScoreAfterName = ": ";

// The marks the steps append to a log line. A category choice is its code as number text and a
// blank, then a choice mark; a typed answer is the answer as typed and a blank, then an answer
// mark. A line opens with its noun's number text and kOpeningNumberEnd before the singular.
inline constexpr std::string_view kRightChoiceMark = "RIGHT//";
inline constexpr std::string_view kWrongChoiceMark = "WRONG//";
inline constexpr std::string_view kRightAnswerMark = "RIGHT";
inline constexpr std::string_view kWrongAnswerMark = "WRONG";
inline constexpr std::string_view kOpeningNumberEnd = ". ";

// The largest scores file the reader takes. A whole file of the drill holds at most 101 lines of
// some thousands of characters; anything near this size is not one.
inline constexpr std::uintmax_t kScoresFileMaxBytes = 1024 * 1024;

}  // namespace lexomar
