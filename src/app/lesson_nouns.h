// SPDX-License-Identifier: GPL-3.0-or-later
// The nouns the lesson asks, as the command line chose them: the built-in list, or a teacher's
// own file, read and checked in full before anything of the drill starts.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "data/noun_table.h"

namespace lexomar {

// The exit status of a noun file with errors (and of a second --nouns).
inline constexpr int kExitBadNounFile = 2;

class LessonNouns {
 public:
  // --nouns FILE: the lesson asks the nouns of FILE.
  void chooseFile(std::string_view path);
  // --nouns-template: the built-in list is written out in the noun file's form instead of a run.
  void askForTemplate() { template_ = true; }

  // Writes the template to `out`, or reads the chosen file and writes its errors to `err`. The
  // exit status to end with at once, or std::nullopt when the drill is to run.
  std::optional<int> prepare(std::ostream& out, std::ostream& err);

  // The built-in nouns until Prepare has read a file.
  const NounList& nouns() const { return fromFile_ ? loaded_ : BuiltInNounList(); }

 private:
  std::optional<std::string> path_;
  bool chosenTwice_ = false;
  bool template_ = false;
  bool fromFile_ = false;
  NounList loaded_;
};

}  // namespace lexomar
