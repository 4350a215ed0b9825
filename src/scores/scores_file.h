// SPDX-License-Identifier: GPL-3.0-or-later
// The scores file as text: its name and its whole content, built from the run's state without
// touching the disk, so that the file is open only for the moment it takes to write it.
#pragma once

#include <string>
#include <string_view>

#include "scores/scores_format.h"
#include "state/program_state.h"
#include "state/student_roster.h"

namespace lexomar {

// Blanks up to the next multiple of the zone width: always at least one, a whole zone when the
// line already ends on a zone's edge.
void AppendZone(std::string& line);

// The last character of student 1's class section, the first six characters of the login name
// and ".VK1": "BKOLPEN.VK1" for KOLPEN.0 in OPB, one byte a character as the summary line holds
// it. Each "/" and "\" becomes "_", so a typed name can never lead out of the current folder;
// every other character, dots included, stays.
std::string ScoresFileName(const StudentRoster& roster);

// The same name as the file system gets it: the drill's letters (Ä Ö Å Ü É ä ö å ü é) as UTF-8,
// and a control character such as a typed Tab as "_", so that every tool shows the name as the
// student typed it.
std::string ScoresFileNameOnDisk(const StudentRoster& roster);

// The summary line (the file name, `date`, `time`, every student's name and section, the overall
// scores), each of its first four fields padded to the next zone, then the 100 log lines; every
// line ends in CR LF and nothing follows the last one. The overall scores begin with the run's
// fixed text `overallScoresLine`, kOverallScoresBlanks blanks.
std::string ScoresFileContent(const ProgramState& state, std::string_view date,
                              std::string_view time);

}  // namespace lexomar
