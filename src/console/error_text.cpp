// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/error_text.h"

#include <cctype>
#include <cstring>

namespace lexomar {

// Upper-cases text byte by byte, for strerror's messages too; the unsigned char cast keeps toupper
// defined for bytes above 127.
std::string UpperCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string UpperCaseError(int errorNumber) {
  return UpperCase(std::strerror(errorNumber));
}

}  // namespace lexomar
