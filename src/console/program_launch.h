// SPDX-License-Identifier: GPL-3.0-or-later
// Starting another program of the same installation in place of this one.
#pragma once

#include <optional>
#include <string>

namespace lexomar {

// Where `name` is found: beside this program's executable first, then on PATH. Never in the
// current folder, where anybody could have put a program of that name.
std::optional<std::string> FindProgram(const std::string& name);

// Replaces this process with `name`, started with no arguments. Returns only if that failed,
// with a one-line description of what failed.
std::string StartProgramInPlace(const std::string& name);

}  // namespace lexomar
