// SPDX-License-Identifier: GPL-3.0-or-later
#include "teacher/teachers_menu.h"

#include <cctype>

#include "console/line_fields.h"
#include "console/screen_store.h"

namespace lexomar {

namespace {
constexpr int kFailedSaveRow = 23;
constexpr int kPromptRow = 21;
}  // namespace

std::string FailedSaveLine(std::string_view failedSave) {
  std::string line(failedSave.substr(0, kTextColumns));
  for (char& c : line) {
    const auto code = static_cast<unsigned char>(c);
    // A control character (a tab typed into the login name) has no place on the row.
    c = code < ' ' ? ' ' : static_cast<char>(std::toupper(code));
  }
  return line;
}

TeacherChoice TeachersMenu(Console& console, std::string_view failedSave,
                           std::string_view failureReport) {
  const bool unsaved = !failedSave.empty();
  const std::string report =
      "SCORES NOT SAVED: " + std::string(failureReport.empty() ? failedSave : failureReport);
  // A choice that would lose the unsaved run, entered once: the same choice again takes it.
  std::string warnedChoice;
  for (;;) {
    console.clear();
    console.locate(5, 1);
    console.printLine("TEACHER'S MENU");
    console.locate(12, 1);
    console.printLine("1. RETURN TO DOS");
    console.locate(14, 1);
    console.printLine("2. GO TO PROGRAM MENU");
    console.locate(16, 1);
    console.printLine("3. RUN THIS PROGRAM AGAIN");
    console.locate(18, 1);
    console.printLine("4. SAVE SCORES");
    if (unsaved) {
      // The run is not lost: the teacher can clear the cause and save again.
      console.locate(kFailedSaveRow, 1);
      console.print(warnedChoice.empty() ? FailedSaveLine(failedSave) : kUnsavedWarning);
    }
    console.locate(kPromptRow, 1);
    const std::string menuChoice = TextField(console.lineInput("YOUR CHOICE: "));
    const bool leavesTheRun = menuChoice == "1" || menuChoice == "2" || menuChoice == "3";
    if (unsaved && leavesTheRun && menuChoice != warnedChoice) {
      warnedChoice = menuChoice;
      continue;
    }
    if (menuChoice == "1") {
      if (unsaved) console.fail(report);
      console.end();
    }
    if (menuChoice == "2") console.runProgram(kProgramMenuName, unsaved ? report : "");
    if (menuChoice == "3") return TeacherChoice::kRunAgain;
    if (menuChoice == "4") return TeacherChoice::kSaveScores;
    warnedChoice.clear();
  }
}

}  // namespace lexomar
