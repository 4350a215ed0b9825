// SPDX-License-Identifier: GPL-3.0-or-later
// `lexomar serve`: the drill for a class, one run per student's browser page.
#pragma once

namespace lexomar {

struct ServeOptions;

// Serves the class until SIGTERM or SIGINT, or prints the teacher's address alone. The program's
// own options have been prepared (a noun file is checked before the first student comes) and are
// given to every run. Returns the exit status.
int RunServe(const ServeOptions& options);

}  // namespace lexomar
