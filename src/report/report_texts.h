// SPDX-License-Identifier: GPL-3.0-or-later
// How the report's texts are written out: the drill's one-byte characters as UTF-8, CSV fields,
// HTML text, and widths on an 80-column page.
#pragma once

#include <string>
#include <string_view>

namespace lexomar {

// The drill's bytes (code page 437) as UTF-8: the letters the keyboard types as themselves, any
// other byte (a typed Tab, a control character) as "?".
std::string DrillText(std::string_view bytes);

// The characters of a UTF-8 text: its width in a terminal's columns.
std::size_t Columns(std::string_view utf8);
// `utf8` cut to at most `width` columns and padded with blanks to exactly that many, on the
// right; or on the left for `alignRight`.
std::string Fit(std::string_view utf8, std::size_t width, bool alignRight = false);

// A file name or path as bytes from the file system, shown as valid UTF-8 that carries no
// control character to a terminal, a CSV file or a page: a line end as \n, a CR as \r, a tab as
// \t, any other control character and every byte that is not UTF-8 as \xHH, and the backslash
// itself as \\, so that two names never look alike.
std::string ShownName(std::string_view bytes);

// One CSV field: quoted when it holds a comma, a double quote, CR or LF, quotes doubled. A text
// that a spreadsheet would take for a formula (beginning with =, +, -, @, a tab or a CR) gets a
// leading ' so that it reads as the text it is; `number` fields are written as they are.
std::string CsvField(std::string_view text, bool number = false);
// Text for HTML: &, <, >, " and ' as entities.
std::string HtmlText(std::string_view text);

// MM-DD-YYYY, as the drill writes a date, as YYYY-MM-DD.
std::string IsoDate(std::string_view drillDate);

// A share as a whole percent, "-" when there is nothing to share.
std::string Percent(int part, int whole);
// A number with one decimal: "12.5", "-3.0".
std::string OneDecimal(double value);

}  // namespace lexomar
