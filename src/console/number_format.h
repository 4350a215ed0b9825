// SPDX-License-Identifier: GPL-3.0-or-later
// Numbers as the screen and the scores file show them. Every number of the drill is a
// single-precision real; the whole numbers it holds print without a point.
#pragma once

#include <string>

namespace lexomar {

// The sign place (a blank, or "-"), then the digits: 5 gives " 5", -12 gives "-12".
std::string NumberText(float value);
// As printed on the screen: the number text and one trailing blank.
std::string PrintedNumber(float value);

}  // namespace lexomar
