// SPDX-License-Identifier: GPL-3.0-or-later
// A shell command run to its end with its standard output captured: the tests that ask a tool
// (tmux, xdotool, the built program itself) for a line of text run it through here.
#pragma once

#include <string>

namespace lexomar::test {

// `text` as one word for the shell, whatever it holds.
std::string ShellQuoted(const std::string& text);

// What the shell command `command` writes to standard output. With `status`, its wait status
// (0 for an exit status of 0; -1 when no shell could be started).
std::string ShellOutput(const std::string& command, int* status = nullptr);

}  // namespace lexomar::test
