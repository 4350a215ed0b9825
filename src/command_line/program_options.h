// SPDX-License-Identifier: GPL-3.0-or-later
// The options of the program itself (the drill's own, such as its noun list): the command line
// reads them beside the front-end's and `lexomar serve`'s and hands their values over without
// knowing what they mean.
#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace lexomar {

struct ProgramOption {
  std::string_view name;       // as typed, "--level"
  std::string_view valueName;  // "FILE" for an option that takes the next argument; empty if none
  std::string_view help;       // its line in --help; "\n" goes on in a line of its own
  std::function<void(std::string_view value)> take;
};

struct ProgramOptions {
  std::vector<ProgramOption> options;
  // Runs once the whole command line is read, before any front-end starts: the exit status to
  // end with at once (the program has written its own report), or std::nullopt to go on.
  std::function<std::optional<int>()> prepare;
};

}  // namespace lexomar
