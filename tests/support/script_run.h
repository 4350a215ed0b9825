// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the real lexomar binary on a key script, in a folder of its own, and gives back what it
// printed, its exit status and the folder (where the scores file lands).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace lexomar::test {

struct ScriptRun {
  int exitStatus = -1;
  std::string out;  // standard output: the `show` screens
  std::string err;  // standard error
  std::filesystem::path folder;

  // The screens that `show` wrote, each 25 rows of 40 characters; the counts line apart.
  std::vector<std::vector<std::string>> screens() const;
  std::vector<std::string> countsLines() const;
  // The bytes of a file the run left in its folder.
  std::string file(const std::string& name) const;
};

// A fresh empty folder named `name` in the test process's own folder under TMPDIR, which goes
// with everything in it when the process ends.
std::filesystem::path FreshFolder(const std::string& name);

// Runs `lexomar --script -` with `script` on standard input in `folder` (a fresh one if empty).
// `environment` entries (NAME=value) are added to the environment of the run.
ScriptRun RunLexomar(const std::string& script, std::filesystem::path folder = {},
                     const std::vector<std::string>& environment = {},
                     const std::string& binary = LEXOMAR_BINARY);

// ... as `lexomar ARGUMENTS --script -`.
ScriptRun RunLexomarWith(const std::vector<std::string>& arguments, const std::string& script,
                         std::filesystem::path folder = {},
                         const std::vector<std::string>& environment = {},
                         const std::string& binary = LEXOMAR_BINARY);

// ... as `lexomar ARGUMENTS`, with `standardInput` on standard input.
ScriptRun RunLexomarCommand(const std::vector<std::string>& arguments,
                            std::filesystem::path folder = {},
                            const std::string& standardInput = {},
                            const std::vector<std::string>& environment = {},
                            const std::string& binary = LEXOMAR_BINARY);

// The script lines that sign in and choose a speed, ending where the first question begins.
std::string SignInScript(const std::string& loginName = "KOLPEN.03",
                         const std::string& classSection = "OPB", int speed = 3);

}  // namespace lexomar::test
