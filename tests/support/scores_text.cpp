// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/scores_text.h"

#include <cctype>
#include <sstream>
#include <string_view>

namespace lexomar::test {

namespace {
// Whether `text` at `at` has the shape of `pattern`, where 9 stands for any digit.
bool HasShape(const std::string& text, std::size_t at, std::string_view pattern) {
  // The length is tested before any character is read, so text[at + i] stays inside the text: with
  // 12 characters and a pattern of 10, positions 0 to 2 can fit and 3 cannot.
  if (at + pattern.size() > text.size()) return false;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = text[at + i];
    // isdigit is undefined for negative values, which a plain char can hold, hence the cast.
    const bool fits =
        pattern[i] == '9' ? std::isdigit(static_cast<unsigned char>(c)) != 0 : c == pattern[i];
    if (!fits) return false;
  }
  return true;
}
}  // namespace

std::string WithoutDateAndTime(std::string scores) {
  for (std::size_t at = 0; at < scores.size(); ++at) {
    // Each replacement is as long as what it replaces, so later positions do not shift, and its
    // letters match neither pattern when the scan moves on.
    if (HasShape(scores, at, "99-99-9999")) scores.replace(at, 10, "MM-DD-YYYY");
    if (HasShape(scores, at, "99:99:99")) scores.replace(at, 8, "HH:MM:SS");
  }
  return scores;
}

bool HasShape(const std::string& text, const std::string& pattern) {
  // Equal lengths turn the test at position 0 into one of the whole text: "12-31-1996x" fails
  // here.
  return text.size() == pattern.size() && HasShape(text, 0, pattern);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // getline cuts at LF only, so the CR of a CR LF pair is still at the end.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

}  // namespace lexomar::test
