// SPDX-License-Identifier: GPL-3.0-or-later
// Scores files of two runs made at different moments compared: the date and the time of day
// in them blanked.
#pragma once

#include <string>

namespace lexomar::test {

// `scores` with every date (12-31-1996) written as MM-DD-YYYY and every time (23:59:59) as
// HH:MM:SS.
std::string WithoutDateAndTime(std::string scores);

}  // namespace lexomar::test
