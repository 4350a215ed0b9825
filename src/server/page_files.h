// SPDX-License-Identifier: GPL-3.0-or-later
// The pages the server serves, as the files in src/server/pages are, each with its style sheet
// and script written into it by the build (cmake/embed_pages.cmake): no file, font or script
// comes from anywhere else at run time.
#pragma once

#include <string_view>

namespace lexomar::pages {

extern const std::string_view kStudent;        // its @PALETTE@ and @TYPEABLE@ still to fill in
extern const std::string_view kClassFull;
extern const std::string_view kTeacherSignIn;
extern const std::string_view kTeacher;
extern const std::string_view kNoReport;

}  // namespace lexomar::pages
