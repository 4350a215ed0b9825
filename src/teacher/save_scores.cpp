// SPDX-License-Identifier: GPL-3.0-or-later
#include "teacher/save_scores.h"

#include "scores/scores_file.h"
#include "teacher/teachers_menu.h"

namespace lexomar {

std::string WriteScoresFile(Console& console, const ProgramState& state) {
  // The whole text is ready before the file opens: from open to close nothing but the file's own
  // operations run.
  const std::string content = ScoresFileContent(state, console.date(), console.timeOfDay());
  TextFile& file = console.textFile();
  if (!file.open(ScoresFileNameOnDisk(state.roster))) return file.error();
  file.write(content);
  if (!file.close()) return file.error();
  return {};
}

void KeepUnsavedScores(Console& console, const ProgramState& state, const std::string& failure) {
  console.keepUnsaved(ScoresFileNameOnDisk(state.roster),
                      ScoresFileContent(state, console.date(), console.timeOfDay()), failure);
}

void SaveScores(Console& console, const ProgramState& state) {
  for (;;) {
    // The menu names why the save failed in one row; the whole text is for the error report.
    const std::string failure = WriteScoresFile(console, state);
    const std::string failedSave =
        failure.empty() ? "" : "NOT SAVED: " + console.textFile().reason();
    if (TeachersMenu(console, failedSave, failure) == TeacherChoice::kRunAgain) return;
  }
}

}  // namespace lexomar
