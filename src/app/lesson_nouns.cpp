// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/lesson_nouns.h"

#include "data/noun_file.h"
#include "data/noun_template.h"

namespace lexomar {

// Records what the command line chose and acts on it later in one step, which gives either an exit
// status or the go-ahead for the drill.
void LessonNouns::chooseFile(std::string_view path) {
  chosenTwice_ = chosenTwice_ || path_.has_value();
  path_ = std::string(path);
}

std::optional<int> LessonNouns::prepare(std::ostream& out, std::ostream& err) {
  // The template comes first: a file named beside it, even twice, is neither read nor refused.
  if (template_) {
    out << NounTemplate(BuiltInNounList());
    // Flushed before the stream is tested, so that a write failing only now still gives status 1.
    out.flush();
    return out ? 0 : 1;
  }
  if (chosenTwice_) {
    err << "lexomar: --nouns is given more than once; name one noun file (see lexomar --help)\n";
    return kExitBadNounFile;
  }
  if (!path_) return std::nullopt;
  NounFileResult result = LoadNounFile(*path_);
  if (!result.ok()) {
    for (const std::string& line : result.errors) err << line << '\n';
    return kExitBadNounFile;
  }
  loaded_ = std::move(result.nouns);
  fromFile_ = true;
  return std::nullopt;
}

}  // namespace lexomar
