// SPDX-License-Identifier: GPL-3.0-or-later
// The class report as one self-contained HTML page: the tables of the text report with charts
// drawn as inline SVG (the spread of scores, wrong tries per noun in each step, the two tables
// of choices as shaded grids). It loads nothing from anywhere, needs no script, and prints on A4.
#pragma once

#include <string>

#include "report/class_report.h"

namespace lexomar {

// The whole page, UTF-8.
std::string HtmlReport(const ClassReport& report);

}  // namespace lexomar
