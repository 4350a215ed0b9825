// SPDX-License-Identifier: GPL-3.0-or-later
// The pages the server serves, built into the program: no file, font or script comes from
// anywhere else.
#pragma once

#include <string>

namespace lexomar {

// The student's page: the screen on a canvas, the keys, the bell, the F10 button, and the
// session that a reload takes up again.
const std::string& StudentPage();

// What a student gets when every place of the class is taken.
const std::string& ClassFullPage();

}  // namespace lexomar
