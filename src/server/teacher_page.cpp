// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/teacher_page.h"

#include "server/page_files.h"

namespace lexomar {

// Each function here returns its own copy of a fixed page text from pages, with nothing filled in.
std::string TeacherSignInPage() {
  return std::string(pages::kTeacherSignIn);
}
std::string TeacherPage() {
  return std::string(pages::kTeacher);
}
std::string NoReportPage() {
  return std::string(pages::kNoReport);
}

}  // namespace lexomar
