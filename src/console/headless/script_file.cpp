// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/headless/script_file.h"

#include <unistd.h>

#include <cstring>

#include "console/headless/script.h"
#include "console/quoted_text.h"
#include "console/whole_file.h"

namespace lexomar {

bool ReadScriptText(const std::string& path, std::string& text, std::string& error) {
  const std::string name =
      path == "-" ? std::string("on standard input") : QuotedForMessage(path, 40);
  // A device that never ends (/dev/zero) stops at the limit, long before memory runs out.
  const WholeFileLimits limits{.maxBytes = kScriptLimitBytes};
  const auto fault = path == "-" ? ReadWholeDescriptor(STDIN_FILENO, limits, text)
                                 : ReadWholeFile(path, limits, text);
  if (!fault) return true;
  if (fault->kind == FileReadFault::Kind::kTooLarge) {
    error = "the script " + name + " is over 16 MiB";
  } else {
    error = "cannot read the script " + name + ": " + std::strerror(fault->errorNumber);
  }
  return false;
}

}  // namespace lexomar
