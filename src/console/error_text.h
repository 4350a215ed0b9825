// SPDX-License-Identifier: GPL-3.0-or-later
// The system's reason for a failure as the drill's screens and reports word it: in upper case,
// as every text of the drill is.
#pragma once

#include <string>

namespace lexomar {

// strerror's text in upper case: "PERMISSION DENIED".
std::string UpperCaseError(int errorNumber);

// `text` with its ASCII letters in upper case.
std::string UpperCase(std::string text);

}  // namespace lexomar
