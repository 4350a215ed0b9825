// SPDX-License-Identifier: GPL-3.0-or-later
// The text of a key script, from its file or from standard input, read whole before anything
// runs and refused with a one-line reason where it cannot be read or is too big for a script.
#pragma once

#include <cstddef>
#include <string>

namespace lexomar {

inline constexpr std::size_t kScriptLimitBytes = 16 * 1024 * 1024;

// Reads the script at `path` ("-": standard input) into `text`; false with the reason in
// `error` where it is no readable file (a folder, a device that fails) or holds more than
// kScriptLimitBytes.
bool ReadScriptText(const std::string& path, std::string& text, std::string& error);

}  // namespace lexomar
