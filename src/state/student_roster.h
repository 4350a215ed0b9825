// SPDX-License-Identifier: GPL-3.0-or-later
// The students who take part in this run and whose turn it is. The sign-in registers exactly
// one student, so the turn never moves in practice; the roster keeps room for more.
#pragma once

#include <array>
#include <string>

namespace lexomar {

inline constexpr int kRosterSlots = 8;

struct Student {
  std::string loginName;     // 1 to 8 characters once signed in
  std::string classSection;  // "OPA" to "OPF" once signed in; a refused entry until then
  float score = 0;           // +1 for every right choice or answer, -1 for every wrong one
};

struct StudentRoster {
  int studentCount = 0;
  std::array<Student, kRosterSlots + 1> students{};  // by student number; slot 0 is unused
  int currentStudent = 0;

  Student& current() { return students[currentStudent]; }
  const Student& current() const { return students[currentStudent]; }
};

// Moves the turn to the next student, from the last back to the first; nothing with one student.
void PassTurn(StudentRoster& roster);

}  // namespace lexomar
