// SPDX-License-Identifier: GPL-3.0-or-later
// The student's pages, as the server sends them (the files of src/server/pages, filled in).
#pragma once

#include <string>

namespace lexomar {

// The student's page: the screen on a canvas, the keys, the bell, the F10 button, and the
// session that a reload takes up again.
const std::string& StudentPage();

// What a student gets when every place of the class is taken.
const std::string& ClassFullPage();

}  // namespace lexomar
