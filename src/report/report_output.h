// SPDX-License-Identifier: GPL-3.0-or-later
// Where the report may write its page or workbook: never over a scores file, one of its own
// inputs, a folder, or a file it did not write itself.
#pragma once

#include <set>
#include <string>

#include "report/report_files.h"

namespace lexomar {

enum class ReportOutput { kPage, kWorkbook };

// What forbids writing the page (or workbook) to `path`, or "" when nothing does: a path that
// does not exist yet, or one that holds a page (workbook) the report wrote before, may be
// written. `inputs` are the files the report read.
std::string OutputFault(const std::string& path, ReportOutput kind,
                        const std::set<FileIdentity>& inputs);

}  // namespace lexomar
