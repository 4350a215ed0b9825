// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/number_format.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace lexomar {

namespace {
// Single precision holds seven significant digits; beyond that the exponent form is shown.
constexpr double kLargestPlainWhole = 9999999.0;

std::string Digits(double magnitude) {
  char buffer[64];
  if (magnitude == std::floor(magnitude) && magnitude <= kLargestPlainWhole) {
    std::snprintf(buffer, sizeof buffer, "%.0f", magnitude);
    return buffer;
  }
  if (std::isnan(magnitude)) return "NAN";
  if (std::isinf(magnitude)) return "INF";
  if (magnitude >= 0.01 && magnitude <= kLargestPlainWhole) {
    std::snprintf(buffer, sizeof buffer, "%.7g", magnitude);
    std::string text = buffer;
    if (text.rfind("0.", 0) == 0) text.erase(0, 1);  // .5, as the platform writes it
    return text;
  }
  std::snprintf(buffer, sizeof buffer, "%.6E", magnitude);
  std::string text = buffer;
  // Trim the mantissa's trailing zeros: 1.000000E+08 becomes 1E+08.
  const auto e = text.find('E');
  std::string mantissa = text.substr(0, e);
  while (!mantissa.empty() && mantissa.back() == '0') mantissa.pop_back();
  if (!mantissa.empty() && mantissa.back() == '.') mantissa.pop_back();
  return mantissa + text.substr(e);
}
}  // namespace

std::string NumberText(float value) {
  const double v = value == 0 ? 0.0 : value;  // a negative zero is zero
  const bool negative = v < 0;
  return (negative ? "-" : " ") + Digits(negative ? -v : v);
}

std::string PrintedNumber(float value) { return NumberText(value) + " "; }

}  // namespace lexomar
