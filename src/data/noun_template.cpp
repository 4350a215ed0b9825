// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/noun_template.h"

#include <array>
#include <string_view>

#include "console/cp437.h"
#include "data/csv_records.h"
#include "data/noun_file_format.h"

namespace lexomar {

namespace {

// A blank at either end, or a "#" that would make the line a note, stays the field's in quotes.
std::string Field(std::string_view screenText) {
  // The conversion comes first, so the quoting looks at the text as it will stand in the file. The
  // blank and "#" are single bytes in UTF-8, so testing the first and last byte is enough.
  const std::string text = Cp437TextToUtf8(screenText);
  return CsvQuoted(
      text, !text.empty() && (text.front() == ' ' || text.back() == ' ' || text.front() == '#'));
}

// Codes count from 1 and the labels from 0: code 3 takes index 2. A code outside 1 to 4, such as
// the 0 of an unset record, gives an empty field.
std::string_view Label(const std::array<std::string_view, 4>& labels, float code) {
  const int index = static_cast<int>(code) - 1;
  return index >= 0 && index < 4 ? labels[static_cast<std::size_t>(index)] : std::string_view{};
}

}  // namespace

std::string NounTemplate(std::span<const NounRecord> nouns) {
  std::string csv = std::string(kNounFileHeader) + "\n";
  for (const NounRecord& noun : nouns) {
    // A noun whose plural equals its singular is written with the singular's mark, because that
    // comparison comes first.
    csv += Field(noun.singular) + "," + Field(noun.plural) + "," +
           std::string(Label(kSpellingLabels, noun.spelling)) + "," +
           std::string(Label(kEndingLabels, noun.pronunciation)) + "," + Field(noun.sentence) +
           "," + std::string(noun.blankWord == noun.singular ? kBlankSingular : kBlankPlural) +
           "\n";
  }
  return csv;
}

}  // namespace lexomar
