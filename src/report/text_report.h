// SPDX-License-Identifier: GPL-3.0-or-later
// The class report as text for a terminal or a printer: at most 80 columns, UTF-8.
#pragma once

#include <string>

#include "report/class_report.h"

namespace lexomar {

// The runs, the summary, each student's latest and best score, the ten hardest nouns of each
// step and the two tables of choices.
std::string TextReport(const ClassReport& report);

}  // namespace lexomar
