// SPDX-License-Identifier: GPL-3.0-or-later
// A teacher's own noun list: a CSV file with the header singular,plural,spelling,ending,sentence,
// blank and one noun a line, checked in full before anything starts.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "data/noun_table.h"

namespace lexomar {

// The largest noun file read; a list of 99 nouns takes a small part of it.
inline constexpr std::size_t kNounFileMostBytes = 1024 * 1024;
// The most errors listed one by one; a line after them tells how many more there are.
inline constexpr std::size_t kNounFileMostErrorLines = 20;

struct NounFileResult {
  NounList nouns;  // 1 to kMostNouns nouns, in the screen's characters; empty on any error
  // One line each, "FILE:LINE: COLUMN: what is wrong, and what is allowed" (or "FILE: ..." for
  // the file as a whole), in line order: at most kNounFileMostErrorLines of them, then one that
  // tells how many more there are.
  std::vector<std::string> errors;

  bool ok() const { return errors.empty(); }
};

// Reads the list from the text of a file; `fileName` starts each error line.
NounFileResult ReadNounList(std::string_view text, std::string_view fileName);

// Reads the file at `path`: a missing or unreadable file, a folder or a file over
// kNounFileMostBytes is one error line.
NounFileResult LoadNounFile(const std::string& path);

}  // namespace lexomar
