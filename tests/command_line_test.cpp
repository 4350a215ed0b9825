// SPDX-License-Identifier: GPL-3.0-or-later
// The command lines of the drill, `lexomar serve` and `lexomar report`, as the real program
// reads them: one parser, so every command refuses alike.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/script_run.h"

namespace lexomar::test {
namespace {

std::string Joined(const std::vector<std::string>& arguments) {
  std::string joined;
  for (const std::string& argument : arguments) joined += " " + argument;
  return joined;
}

// A bad command line ends every command with status 2 before anything starts, in one line that
// fits 80 columns and quotes what was typed with its control bytes escaped, so that a stray
// escape sequence cannot colour or retitle the teacher's terminal.
TEST(CommandLine, EveryCommandRefusesABadCommandLineAlike) {
  struct Case {
    std::vector<std::string> arguments;
    std::string message;  // the whole of standard error, without its line end
  };
  const std::vector<Case> cases = {
      {{"--x\x1B[31m"}, "lexomar: unknown option \"--x\\x1B[31m\" (see lexomar --help)"},
      {{"serve", "--x\x1B[31m"},
       "lexomar serve: unknown option \"--x\\x1B[31m\" (see lexomar serve --help)"},
      {{"report", "--x\x1B[31m"},
       "lexomar report: unknown option \"--x\\x1B[31m\" (see lexomar report --help)"},
      // A C1 control (CSI) and a byte that is not UTF-8.
      {{"\xC2\x9B"
        "31m\xFF"},
       "lexomar: unknown option \"\\xC2\\x9B31m\\xFF\" (see lexomar --help)"},
      {{"--" + std::string(120, 'x')},
       "lexomar: unknown option \"--" + std::string(22, 'x') + "...\" (see lexomar --help)"},
      {{"report", "--csv", "\x1B]0;x\x07"},
       "lexomar report: --csv takes runs, nouns or choices, not \"\\x1B]0;x\\x07\""},
      {{"--script"}, "lexomar: --script needs a value (see lexomar --help)"},
      {{"--nouns"}, "lexomar: --nouns needs a value (see lexomar --help)"},
      {{"serve", "--folder"}, "lexomar serve: --folder needs a value (see lexomar serve --help)"},
      {{"serve", "--nouns"}, "lexomar serve: --nouns needs a value (see lexomar serve --help)"},
      {{"report", "--csv"}, "lexomar report: --csv needs a value (see lexomar report --help)"},
      {{"--window=yes"}, "lexomar: --window takes no value (see lexomar --help)"},
      {{"serve", "--quiet=yes"},
       "lexomar serve: --quiet takes no value (see lexomar serve --help)"},
      {{"--window", "--terminal"},
       "lexomar: choose one of --window, --terminal and --script (see lexomar --help)"},
      {{"--terminal", "serve"},
       "lexomar: serve comes first, before every option (see lexomar --help)"},
      {{"serve", "report"}, "lexomar serve: unknown option \"report\" (see lexomar serve --help)"},
      {{"serve", "--version"},
       "lexomar serve: unknown option \"--version\" (see lexomar serve --help)"},
      {{"report", "--nouns-template"},
       "lexomar report: unknown option \"--nouns-template\" (see lexomar report --help)"},
      {{"serve", "--max-sessions", "+5"},
       "lexomar serve: --max-sessions wants a number from 1 to 10000"},
      {{"serve", "--listen", "127.0.0.1:-0"},
       "lexomar serve: --listen wants ADDR:PORT, as 127.0.0.1:8080 or [::1]:8080"},
      {{"serve", "--public-name", "a/b"},
       "lexomar serve: --public-name wants a host name or address, as school.example"},
      {{"serve", "--trusted-proxy", "10.0.0.0/33"},
       "lexomar serve: --trusted-proxy wants an address or a prefix, as 10.0.0.0/8"},
      {{"serve", "--print-teacher-address"},
       "lexomar serve: no token to print: give --state-directory or --teacher-token-file"},
      {{"report", "--html", "a.html", "--xlsx", "a.html"},
       "lexomar report: --html and --xlsx name the same file (see lexomar report --help)"},
      {{"--browser-channel", "x"},
       "lexomar: --browser-channel wants a descriptor number (see lexomar --help)"},
  };
  const auto folder = FreshFolder("command-lines");
  for (const Case& c : cases) {
    const ScriptRun run = RunLexomarCommand(c.arguments, folder);
    EXPECT_EQ(run.exitStatus, 2) << Joined(c.arguments);
    EXPECT_EQ(run.err, c.message + "\n") << Joined(c.arguments);
    EXPECT_EQ(run.out, "") << Joined(c.arguments);
    EXPECT_LE(c.message.size(), 80u) << c.message;
  }
}

// What each command takes alike: a value after "=" as after a blank, an option again, and for
// the report the words after "--" as paths, even where they look like options.
TEST(CommandLine, ValuesAndPathsAreTakenAlike) {
  struct Case {
    std::vector<std::string> arguments;
    int exitStatus;
    std::string errHas;
  };
  const std::vector<Case> cases = {
      {{"--script=-"}, 3, ""},
      {{"--script", "-", "--script", "-"}, 3, ""},
      {{"report", "--csv=runs", "--", "--odd.VK1"}, 1, "--odd.VK1: cannot be read"},
      {{"report", "some", "--", "-x", "--csv"}, 1, "--csv: cannot be read"},
      {{"report", "[a,b]"}, 1, "[a,b]: cannot be read"},
  };
  const auto folder = FreshFolder("command-lines-taken");
  for (const Case& c : cases) {
    const ScriptRun run = RunLexomarCommand(c.arguments, folder);
    EXPECT_EQ(run.exitStatus, c.exitStatus) << Joined(c.arguments) << "\n" << run.err;
    EXPECT_NE(run.err.find(c.errHas), std::string::npos) << Joined(c.arguments) << "\n" << run.err;
  }
}

}  // namespace
}  // namespace lexomar::test
