// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lexomar {

// One noun of the lesson. The codes are whole numbers held in reals, as every number of the
// program is: spelling 1 "ES", 2 "S", 3 "IES", 4 "OTHER"; pronunciation 1 "S", 2 "Z", 3 "EZ",
// 4 "OTHER". The sentence holds one blank written as a run of "-"; blankWord is exactly the
// singular or exactly the plural, whichever fills that blank.
struct NounRecord {
  std::string singular;
  std::string plural;
  float spelling = 0;
  float pronunciation = 0;
  std::string sentence;
  std::string blankWord;
};

// Noun numbers run from 1 to kNounSlots.
inline constexpr int kNounSlots = 100;

// The text a loaded entry carries as its singular to mark the end of the nouns.
inline constexpr std::string_view kEndMarker = "EOF";

struct NounTable {
  // Indexed by noun number; slot 0 exists so that numbers index directly and is never used.
  std::array<NounRecord, kNounSlots + 1> entries{};

  const NounRecord& operator[](int nounNumber) const;
  NounRecord& operator[](int nounNumber);
};

// The nouns of a lesson in the order they are asked, without the end marker.
using NounList = std::vector<NounRecord>;

// The noun table holds at most this many nouns: the end marker takes the slot after the last.
inline constexpr int kMostNouns = kNounSlots - 1;

// Empties the table and loads it from the first item of the built-in noun list.
void LoadNounTable(NounTable& table);

// Empties the table and loads it from the first item of the given flat list: per noun the
// singular, the plural, the two codes as digits, the sentence and the blank word. Loading stops
// at a singular that is exactly "EOF" (that entry keeps it as the end marker) or after entry
// kNounSlots, whichever comes first.
void LoadNounTable(NounTable& table, std::span<const std::string_view> items);

// Empties the table and loads the nouns from the first one, with the end marker behind the last.
// Only the first kMostNouns of a longer list are loaded, so that the marker always has its slot.
void LoadNounTable(NounTable& table, std::span<const NounRecord> nouns);

// The built-in nouns, in list order, as a table would hold them.
const NounList& BuiltInNounList();

}  // namespace lexomar
