// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <array>
#include <string_view>

#include "app/opening_screens.h"
#include "console/line_fields.h"

namespace lexomar {

namespace {
// Asks for a login name and then a class section, each in a loop that clears the screen and ends
// only with an accepted answer, stored directly in the student's record.
constexpr std::size_t kLoginNameMaxCharacters = 8;
constexpr std::array<std::string_view, 6> kClassSections{"OPA", "OPB", "OPC",
                                                         "OPD", "OPE", "OPF"};

void AskLoginName(Console& console, Student& student) {
  for (;;) {
    console.clear();
    console.locate(10, 2);
    console.printLine("WRITE YOUR LOGIN NAME, PLEASE.");
    console.printLine();
    console.printLine("FOR EXAMPLE: KOLPEN.03 ");
    student.loginName = TextField(console.lineInput());
    if (student.loginName.empty()) {
      console.bell();
      continue;
    }
    // A long name is cut, not refused: one of 9 characters loses its last.
    if (student.loginName.size() > kLoginNameMaxCharacters) {
      student.loginName.resize(kLoginNameMaxCharacters);
    }
    return;
  }
}

// A refused section is simply asked for again; it stays in `classSection` until replaced.
void AskClassSection(Console& console, Student& student) {
  for (;;) {
    console.clear();
    console.locate(10, 1);
    console.printLine("WRITE YOUR CLASS SECTION, PLEASE");
    console.printLine("(OPA, OPB ...)");
    student.classSection = TextField(console.lineInput());
    // Asked again without the bell that an empty login name rings.
    if (student.classSection.empty()) continue;
    // The whole field must match, capitals included: "OPG" and "opa" both bring the question back.
    if (std::find(kClassSections.begin(), kClassSections.end(), student.classSection) !=
        kClassSections.end()) {
      return;
    }
  }
}
}  // namespace

void SignIn(Console& console, StudentRoster& roster) {
  console.clear();
  roster.studentCount = 1;
  // Students are numbered from 1, as ShowInstructions also reads them; with the count just set to
  // 1, only `students[1]` is filled.
  for (int k = 1; k <= roster.studentCount; ++k) {
    AskLoginName(console, roster.students[k]);
    AskClassSection(console, roster.students[k]);
  }
}

}  // namespace lexomar
