// SPDX-License-Identifier: GPL-3.0-or-later
// The texts the drill and the report write, as the tests read them: scores files of two runs
// made at different moments compared with the date and the time of day in them blanked, a date
// or a time checked for its shape, a text taken line by line.
#pragma once

#include <string>
#include <vector>

namespace lexomar::test {

// `scores` with every date (12-31-1996) written as MM-DD-YYYY and every time (23:59:59) as
// HH:MM:SS.
std::string WithoutDateAndTime(std::string scores);

// Whether `text` has the shape of `pattern`, where 9 stands for any digit: "99-99-9999".
bool HasShape(const std::string& text, const std::string& pattern);

// The lines of `text`, each without its line end (LF, or CR LF).
std::vector<std::string> Lines(const std::string& text);

}  // namespace lexomar::test
