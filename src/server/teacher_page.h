// SPDX-License-Identifier: GPL-3.0-or-later
// The teacher's pages: the sign-in, which holds nothing of the class, and the live page.
#pragma once

#include <string>

namespace lexomar {

// Sent with 403 to a request without the token. Its script takes the token from the address's
// fragment (which no browser sends to a server), trades it for the teacher's cookie and opens
// the live page; without a fragment it says that the page is the teacher's.
std::string TeacherSignInPage();

// The class as it works, one row per run with its stop button, and the class report below.
std::string TeacherPage();

// In the report's place while the folder holds no scores file that can be read.
std::string NoReportPage();

}  // namespace lexomar
