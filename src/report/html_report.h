// SPDX-License-Identifier: GPL-3.0-or-later
// The class report as one self-contained HTML page: the tables of the text report with charts
// drawn as inline SVG (the spread of scores, wrong tries per noun in each step, the two tables
// of choices as shaded grids). It loads nothing from anywhere, needs no script, and prints on A4.
#pragma once

#include <string>
#include <string_view>

#include "report/class_report.h"

namespace lexomar {

// The page's own mark, in its head right after the character set: a file that begins with the
// page's first lines and this one is a page the report wrote, which a new one may replace.
inline constexpr std::string_view kPageGenerator =
    "<meta name=\"generator\" content=\"lexomar report\">";
inline constexpr std::string_view kPageStart =
    "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";

// The whole page, UTF-8.
std::string HtmlReport(const ClassReport& report);

}  // namespace lexomar
