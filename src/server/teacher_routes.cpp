// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/teacher_routes.h"

namespace lexomar {

// Turns a request's target and method into one route by comparing whole paths; it does not look at
// the token. A target that is not the teacher's gives nullopt, and one that is gets a choice in
// every case, at worst kNotFound.
std::optional<TeacherRouteChoice> ChooseTeacherRoute(std::string_view target, bool isGet,
                                                     bool isPost, bool upgrade) {
  constexpr std::string_view kTop = "/teacher";
  // The character after the prefix is tested too, so "/teachers" is not taken for the teacher's.
  if (target != kTop && !target.starts_with("/teacher/") && !target.starts_with("/teacher?")) {
    return std::nullopt;
  }
  const auto only = [&](TeacherRoute route, bool allowed) {
    return TeacherRouteChoice{allowed ? route : TeacherRoute::kMethodNotAllowed};
  };
  if (target == kTop) return only(TeacherRoute::kPage, isGet && !upgrade);
  if (target == "/teacher/sign-in") return only(TeacherRoute::kSignIn, isPost && !upgrade);
  if (target == "/teacher/live") return only(TeacherRoute::kLive, isGet && upgrade);
  if (target == "/teacher/report") return only(TeacherRoute::kReport, isGet && !upgrade);
  if (target == "/teacher/report/class.xlsx") {
    return only(TeacherRoute::kWorkbook, isGet && !upgrade);
  }
  constexpr std::string_view kCsvFolder = "/teacher/report/";
  constexpr std::string_view kCsvEnd = ".csv";
  if (target.starts_with(kCsvFolder) && target.ends_with(kCsvEnd)) {
    // "/teacher/report/runs.csv" has 24 characters; less 16 in front and 4 behind, the name is
    // "runs". The prefix ends in '/' and the ending starts with '.', so they cannot overlap and
    // the length cannot go below zero.
    const std::string_view name =
        target.substr(kCsvFolder.size(), target.size() - kCsvFolder.size() - kCsvEnd.size());
    if (const auto table = CsvTableNamed(name)) {
      TeacherRouteChoice choice = only(TeacherRoute::kCsv, isGet && !upgrade);
      choice.table = *table;
      return choice;
    }
  }
  return TeacherRouteChoice{TeacherRoute::kNotFound};
}

}  // namespace lexomar
