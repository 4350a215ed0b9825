// SPDX-License-Identifier: GPL-3.0-or-later
// The program menu that cannot be started: HUBLIST missing, not executable, a folder, only in
// the current folder, a dangling symbolic link or a loop of them, a script whose interpreter is
// missing, or refused by the system when started. The teacher's "2" then ends the
// program with a one-line report and a non-zero exit status, and leaves nothing half-done: the
// scores file saved at the stop is whole and no temporary file stays beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "scores/scores_file.h"
#include "state/program_state.h"
#include "support/case_name.h"
#include "support/lesson_script.h"
#include "support/script_run.h"

namespace lexomar::test {
namespace {

using test::PrintTo;

namespace fs = std::filesystem;

const std::string kScoresFile = "BKOLPEN.VK1";

// The folders of one run: the installation (the executable and what lies beside it), a folder
// named on PATH, and the current folder the run works in.
struct Places {
  fs::path installation;
  fs::path onPath;
  fs::path current;
};

// A menu program that notes where it was found and how many arguments it got, in the current
// folder, and ends.
void WriteMenu(const fs::path& path, const std::string& where, fs::perms permissions) {
  std::ofstream(path) << "#!/bin/sh\necho \"$#\" > started-from-" << where << "\n";
  fs::permissions(path, permissions);
}

constexpr fs::perms kReadWrite =
    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;
constexpr fs::perms kExecutable =
    kReadWrite | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;

struct HublistCase {
  const char* name;
  std::function<void(const Places&)> setUp;
  bool pathHasItsFolder = true;  // false: PATH is empty
  std::string startedFrom;       // where the started menu was found; empty: none starts
  std::string reportNames;       // what the one-line report names besides HUBLIST
};

const std::vector<HublistCase> kCases = {
    {"NotExecutableBesideTheProgram",
     [](const Places& places) {
       WriteMenu(places.installation / "HUBLIST", "installation", kReadWrite);
     },
     true, "", "NOT AN EXECUTABLE FILE"},
    {"FolderBesideTheProgram",
     [](const Places& places) {
       fs::create_directory(places.installation / "HUBLIST");
       fs::permissions(places.installation / "HUBLIST", kExecutable);
     },
     true, "", "NOT AN EXECUTABLE FILE"},
    {"OnlyInTheCurrentFolder",
     [](const Places& places) { WriteMenu(places.current / "HUBLIST", "current", kExecutable); },
     true, "", "CANNOT FIND"},
    {"NotExecutableOnPath",
     [](const Places& places) { WriteMenu(places.onPath / "HUBLIST", "path", kReadWrite); }, true,
     "", "NOT AN EXECUTABLE FILE"},
    {"NowhereAndPathEmpty", [](const Places&) {}, false, "", "CANNOT FIND"},
    {"RefusedWhenStarted",
     [](const Places& places) {
       std::ofstream(places.installation / "HUBLIST") << "#!/nonexistent/interpreter\n";
       fs::permissions(places.installation / "HUBLIST", kExecutable);
     },
     true, "", "CANNOT START"},
    {"ScriptWithAMissingInterpreter",
     [](const Places& places) {
       std::ofstream(places.onPath / "HUBLIST") << "#! /nonexistent/bin/menu-shell -e\n";
       fs::permissions(places.onPath / "HUBLIST", kExecutable);
     },
     true, "", "): ITS INTERPRETER /nonexistent/bin/menu-shell IS MISSING"},
    {"DanglingLinkBesideTheProgram",
     [](const Places& places) {
       fs::create_symlink("/nonexistent/HUBLIST.real", places.installation / "HUBLIST");
     },
     true, "", "): DANGLING SYMBOLIC LINK TO /nonexistent/HUBLIST.real"},
    {"LinkLoopOnPath",
     [](const Places& places) {
       fs::create_symlink("HUBLIST.2", places.onPath / "HUBLIST");
       fs::create_symlink("HUBLIST", places.onPath / "HUBLIST.2");
     },
     true, "", "): SYMBOLIC LINK LOOP"},
    // The one beside the program is a dangling link, so the search goes on along PATH.
    {"DanglingLinkBesideButOnPath",
     [](const Places& places) {
       fs::create_symlink("/nonexistent/HUBLIST.real", places.installation / "HUBLIST");
       WriteMenu(places.onPath / "HUBLIST", "path", kExecutable);
     },
     true, "path", ""},
    // The one beside the program cannot run, so the search goes on along PATH.
    {"NotExecutableBesideButOnPath",
     [](const Places& places) {
       WriteMenu(places.installation / "HUBLIST", "installation", kReadWrite);
       WriteMenu(places.onPath / "HUBLIST", "path", kExecutable);
       WriteMenu(places.current / "HUBLIST", "current", kExecutable);
     },
     true, "path", ""},
};

class HublistFault : public ::testing::TestWithParam<HublistCase> {};

std::set<std::string> Entries(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// The whole file of a stop on the first spelling screen of KOLPEN.03 in OPB.
::testing::AssertionResult IsWholeScoresFile(const std::string& bytes) {
  ProgramState state = SignedInState("KOLPEN.0", 7000);
  state.questionNumber = 1;
  state.questionLog.append(1, " 1. MUSEUM WE ARE GOING TO A -----.  ");
  if (bytes.size() < 36) {
    return ::testing::AssertionFailure() << "only " << bytes.size() << " bytes";
  }
  if (bytes == ScoresFileContent(state, bytes.substr(14, 10), bytes.substr(28, 8))) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "not the whole scores file:\n" << bytes;
}

TEST_P(HublistFault, EndsWithOneLineAndLeavesTheScoresWhole) {
  const HublistCase& hublist = GetParam();
  const Places places{FreshFolder(std::string("hublist-installation-") + hublist.name),
                      FreshFolder(std::string("hublist-path-") + hublist.name),
                      FreshFolder(std::string("hublist-current-") + hublist.name)};
  // The program looks beside the file it was started from.
  const fs::path binary = places.installation / "lexomar";
  std::error_code linkError;
  fs::create_hard_link(LEXOMAR_BINARY, binary, linkError);
  if (linkError) fs::copy_file(LEXOMAR_BINARY, binary);
  hublist.setUp(places);
  const std::string path =
      hublist.pathHasItsFolder ? "PATH=.:" + places.onPath.string() + ":/usr/bin:/bin" : "PATH=";

  const ScriptRun run = RunLexomar(SignInScript() +
                                       "await PRESS ANY KEY TO CHOOSE\nkey F10\n"
                                       "await TEACHER'S MENU\ntype 2\nkey Enter\n",
                                   places.current, {path}, binary.string());

  std::set<std::string> expected{kScoresFile};
  if (fs::exists(places.current / "HUBLIST")) expected.insert("HUBLIST");
  if (hublist.startedFrom.empty()) {
    EXPECT_EQ(run.exitStatus, 1) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(run.err.back(), '\n') << run.err;
    EXPECT_NE(run.err.find("HUBLIST"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(hublist.reportNames), std::string::npos) << run.err;
  } else {
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // Started with no arguments, in the folder the drill worked in.
    EXPECT_EQ(run.file("started-from-" + hublist.startedFrom), "0\n");
    expected.insert("started-from-" + hublist.startedFrom);
  }
  EXPECT_EQ(Entries(places.current), expected) << "a program it should not have started ran, or "
                                                  "a temporary file was left";
  EXPECT_TRUE(IsWholeScoresFile(run.file(kScoresFile)));
}

INSTANTIATE_TEST_SUITE_P(HublistFaults, HublistFault, ::testing::ValuesIn(kCases),
                         test::CaseName());

}  // namespace
}  // namespace lexomar::test
