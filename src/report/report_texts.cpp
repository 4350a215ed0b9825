// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/report_texts.h"

#include <cstdint>
#include <cstdio>

#include "console/cp437.h"

namespace lexomar {

std::string DrillText(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (const char c : bytes) {
    const auto code = static_cast<std::uint8_t>(c);
    text += IsPrintableCp437(code) ? Cp437ToUtf8(code) : std::string("?");
  }
  return text;
}

std::size_t Columns(std::string_view utf8) {
  std::size_t columns = 0;
  for (const char c : utf8) {
    if ((static_cast<std::uint8_t>(c) & 0xC0) != 0x80) ++columns;  // not a continuation byte
  }
  return columns;
}

std::string Fit(std::string_view utf8, std::size_t width, bool alignRight) {
  std::size_t end = 0;
  std::size_t columns = 0;
  while (end < utf8.size()) {
    std::size_t next = end + 1;
    while (next < utf8.size() && (static_cast<std::uint8_t>(utf8[next]) & 0xC0) == 0x80) ++next;
    if (columns == width) break;
    ++columns;
    end = next;
  }
  const std::string blanks(width - columns, ' ');
  const std::string cut(utf8.substr(0, end));
  return alignRight ? blanks + cut : cut + blanks;
}

std::string CsvField(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == text.npos) return std::string(text);
  std::string field = "\"";
  for (const char c : text) {
    if (c == '"') field += '"';
    field += c;
  }
  field += '"';
  return field;
}

std::string HtmlText(std::string_view text) {
  std::string html;
  html.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        html += "&amp;";
        break;
      case '<':
        html += "&lt;";
        break;
      case '>':
        html += "&gt;";
        break;
      case '"':
        html += "&quot;";
        break;
      case '\'':
        html += "&#39;";
        break;
      default:
        html += c;
    }
  }
  return html;
}

std::string Percent(int part, int whole) {
  if (whole <= 0) return "-";
  return std::to_string((part * 100 + whole / 2) / whole) + "%";
}

std::string OneDecimal(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

}  // namespace lexomar
