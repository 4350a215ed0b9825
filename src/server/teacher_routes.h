// SPDX-License-Identifier: GPL-3.0-or-later
// The teacher's requests: everything under /teacher. Each of them but the page itself needs the
// teacher's token; the page without it is only the sign-in that reads the token from the
// address's fragment.
#pragma once

#include <optional>
#include <string_view>

#include "report/csv_report.h"

namespace lexomar {

enum class TeacherRoute {
  kPage,              // GET /teacher
  kSignIn,            // POST /teacher/sign-in, the token in the header: sets the cookie
  kLive,              // the WebSocket at /teacher/live: the class as it works, and stops
  kReport,            // GET /teacher/report: the class report's HTML page
  kCsv,               // GET /teacher/report/TABLE.csv
  kWorkbook,          // GET /teacher/report/class.xlsx: the three tables as one workbook
  kMethodNotAllowed,  // one of these paths, asked for in another way
  kNotFound,          // another path under /teacher
};

struct TeacherRouteChoice {
  TeacherRoute route = TeacherRoute::kNotFound;
  CsvTable table = CsvTable::kRuns;  // kCsv: which table
};

// Nothing if `target` is not the teacher's; see ChooseRoute for the arguments.
std::optional<TeacherRouteChoice> ChooseTeacherRoute(std::string_view target, bool isGet,
                                                     bool isPost, bool upgrade);

}  // namespace lexomar
