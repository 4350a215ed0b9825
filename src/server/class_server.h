// SPDX-License-Identifier: GPL-3.0-or-later
// `lexomar serve`: the drill for a class, one run per student's browser page.
#pragma once

#include <string_view>
#include <vector>

#include "console/launch/launch.h"

namespace lexomar {

// `arguments` are those after the word `serve`; the program's own options among them are
// prepared once here (a noun file is checked before the first student comes) and given to
// every run. Returns the exit status.
int RunServe(const std::vector<std::string_view>& arguments,
             const ProgramOptions& programOptions = {});

}  // namespace lexomar
