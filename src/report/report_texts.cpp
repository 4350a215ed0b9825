// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/report_texts.h"

#include <cstdint>
#include <cstdio>

#include "console/cp437.h"
#include "data/csv_records.h"

namespace lexomar {

// Plain text helpers that turn the report's raw values into what a terminal, a CSV file or an HTML
// page can show. Drill bytes are first converted from code page 437, and names from the file
// system are escaped wherever they are not printable UTF-8, so widths are meant to be measured on
// the result and not on the raw bytes. Columns and Fit tell characters apart by the same
// continuation-byte test, so they agree on the width of a valid UTF-8 text. None of the helpers
// keeps state.
std::string DrillText(std::string_view bytes) {
  return Cp437TextToUtf8(bytes, "?");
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
    // Tested only once a whole character has been stepped over, and end moves only to character
    // boundaries, so a cut never splits a UTF-8 sequence.
    if (columns == width) break;
    ++columns;
    end = next;
  }
  // The loop never counts beyond width, so this unsigned difference cannot wrap: "abc" gets two
  // blanks at width 5 and becomes "ab" with none at width 2.
  const std::string blanks(width - columns, ' ');
  const std::string cut(utf8.substr(0, end));
  return alignRight ? blanks + cut : cut + blanks;
}

namespace {

// The length of the well-formed UTF-8 sequence at `at` (no overlong form, no surrogate, at most
// U+10FFFF), or 0.
std::size_t Utf8SequenceAt(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[at + k]); };
  const std::uint8_t lead = byte(0);
  std::size_t length = 0;
  std::uint8_t low = 0x80, high = 0xBF;  // the range of the second byte
  // C0 and C1 are left out because they could only begin overlong forms.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // After E0 a second byte below A0 would be overlong; after ED one above 9F would make a
    // surrogate.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // The length is tested first, so byte(1) is read only inside the text; a sequence cut off by the
  // end gives 0.
  if (at + length > text.size() || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    if ((byte(k) & 0xC0) != 0x80) return 0;
  }
  return length;
}

std::string HexByte(std::uint8_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "\\x%02X", value);
  return text;
}

}  // namespace

std::string ShownName(std::string_view bytes) {
  std::string shown;
  shown.reserve(bytes.size());
  for (std::size_t at = 0; at < bytes.size();) {
    const auto c = static_cast<std::uint8_t>(bytes[at]);
    if (c >= 0x20 && c < 0x7F) {
      if (c == '\\') shown += '\\';
      shown += static_cast<char>(c);
      ++at;
      continue;
    }
    if (c == '\n' || c == '\r' || c == '\t') {
      shown += c == '\n' ? "\\n" : c == '\r' ? "\\r" : "\\t";
      ++at;
      continue;
    }
    const std::size_t length = c >= 0x80 ? Utf8SequenceAt(bytes, at) : 0;
    // U+0080 to U+009F are control characters as well.
    const bool control =
        length == 2 && c == 0xC2 && static_cast<std::uint8_t>(bytes[at + 1]) < 0xA0;
    // Only the first byte is escaped and the scan moves on by one: C2 85 becomes \xC2, then 85,
    // which cannot lead a sequence, becomes \x85.
    if (length == 0 || control) {
      shown += HexByte(c);
      ++at;
      continue;
    }
    shown += bytes.substr(at, length);
    at += length;
  }
  return shown;
}

std::string CsvField(std::string_view text, bool number) {
  // As spreadsheet makers advise against formula injection: a leading apostrophe, which the
  // spreadsheet shows as text and does not run.
  if (!number && !text.empty() && std::string_view("=+-@\t\r").find(text[0]) != text.npos) {
    // Passing true for number keeps the prefixed text from being tested again; -5 as text comes
    // out as '-5.
    return CsvField("'" + std::string(text), true);
  }
  return CsvQuoted(text);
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

std::string IsoDate(std::string_view drillDate) {
  if (drillDate.size() != 10) return std::string(drillDate);
  return std::string(drillDate.substr(6, 4)) + "-" + std::string(drillDate.substr(0, 2)) + "-" +
         std::string(drillDate.substr(3, 2));
}

std::string Percent(int part, int whole) {
  if (whole <= 0) return "-";
  // Adding half of whole rounds to the nearest percent: 2 of 3 gives (200 + 1) / 3 = 67.
  return std::to_string((part * 100 + whole / 2) / whole) + "%";
}

std::string OneDecimal(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

}  // namespace lexomar
