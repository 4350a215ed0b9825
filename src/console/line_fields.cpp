// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/line_fields.h"

#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdlib>

namespace lexomar {

namespace {
std::string_view SkipLeadingSpace(std::string_view line) {
  std::size_t start = 0;
  while (start < line.size() && (line[start] == ' ' || line[start] == '\t' || line[start] == '\n')) {
    ++start;
  }
  return line.substr(start);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

std::string TextField(std::string_view line) {
  std::string_view rest = SkipLeadingSpace(line);
  if (!rest.empty() && rest.front() == '"') {
    rest.remove_prefix(1);
    // Without a closing quote, find gives npos and the field runs to the end of the line. Whatever
    // follows a closing quote is dropped: "a,b"c gives a,b.
    return std::string(rest.substr(0, rest.find('"')));
  }
  return std::string(rest.substr(0, rest.find(',')));
}

float NumberField(std::string_view line) {
  std::string_view rest = SkipLeadingSpace(line);
  // The longest prefix of the form [sign] digits [. digits] [E|D [sign] digits].
  std::size_t end = 0;
  if (end < rest.size() && (rest[end] == '+' || rest[end] == '-')) ++end;
  // Digits on both sides of the point are counted together, so .5 and 5. are numbers, while a lone
  // sign or point gives 0.
  std::size_t digits = 0;
  while (end < rest.size() && IsDigit(rest[end])) ++end, ++digits;
  if (end < rest.size() && rest[end] == '.') {
    ++end;
    while (end < rest.size() && IsDigit(rest[end])) ++end, ++digits;
  }
  if (digits == 0) return 0.0f;
  std::string number(rest.substr(0, end));
  if (end < rest.size() && (rest[end] == 'E' || rest[end] == 'e' || rest[end] == 'D' || rest[end] == 'd')) {
    std::size_t exponentEnd = end + 1;
    if (exponentEnd < rest.size() && (rest[exponentEnd] == '+' || rest[exponentEnd] == '-')) {
      ++exponentEnd;
    }
    const std::size_t exponentDigitsStart = exponentEnd;
    while (exponentEnd < rest.size() && IsDigit(rest[exponentEnd])) ++exponentEnd;
    // An exponent counts only if it has digits: 2E+ reads as 2. The letter is rewritten as E
    // because strtod does not know D, so 1.5D+3 becomes 1.5E+3, which is 1500.
    if (exponentEnd > exponentDigitsStart) {
      number += 'E';
      number += rest.substr(end + 1, exponentEnd - end - 1);
    }
  }
  // The value is held as a double so that the range can be tested before narrowing: 1E39 fits a
  // double but not a float, and converting it unchecked would be undefined.
  const double value = std::strtod(number.c_str(), nullptr);
  if (std::isnan(value)) return 0.0f;
  // Beyond the range of single precision the number stands at its largest value.
  if (value > FLT_MAX) return FLT_MAX;
  if (value < -FLT_MAX) return -FLT_MAX;
  return static_cast<float>(value);
}

}  // namespace lexomar
