// SPDX-License-Identifier: GPL-3.0-or-later
// `lexomar report`: the class report from a folder of scores files. It reads the files, never
// changes them, and writes nothing but standard output and the page named by --html.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace lexomar {

// The arguments after "report". Exit status 0 when at least one scores file was read, 1 when
// none was (or the page could not be written), 2 for a bad command line.
int RunReportCommand(const std::vector<std::string>& arguments, std::ostream& out,
                     std::ostream& err);

}  // namespace lexomar
