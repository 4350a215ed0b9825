// SPDX-License-Identifier: GPL-3.0-or-later
// Runs of the real binary whose scores files meet each other: two runs of one program writing the
// same name, a run saving its own file again, and names typed with a Tab and the drill's letters.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "support/script_run.h"

namespace lexomar::test {
namespace {

namespace fs = std::filesystem;

const std::string kStopAndAwaitMenu =
    "await PRESS ANY KEY TO CHOOSE\nkey F10\nawait TEACHER'S MENU\n";
const std::string kChoose4 = "type 4\nkey Enter\nawait TEACHER'S MENU\n";

std::map<std::string, std::string> FolderFiles(const ScriptRun& run) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(run.folder)) {
    const std::string name = entry.path().filename().string();
    files[name] = run.file(name);
  }
  return files;
}

// The names and sections field of a scores file's summary line.
std::string NamesAndSections(const std::string& bytes) {
  return bytes.size() < 56 ? "" : bytes.substr(42, 14);
}

// KOLPENA and then, after "3", KOLPENB in the same section write the same name: the second run
// keeps the first run's file as BKOLPEN.VK1.~1~. Each run's "4" replaces only its own file.
TEST(SavedRuns, AnotherRunsFileIsKeptAndTheRunsOwnIsReplaced) {
  const ScriptRun run = RunLexomar(SignInScript("KOLPENA", "OPB") + kStopAndAwaitMenu + kChoose4 +
                                   "type 3\nkey Enter\n" + SignInScript("KOLPENB", "OPB") +
                                   kStopAndAwaitMenu + kChoose4 + kChoose4 + "type 1\nkey Enter\n");
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const auto files = FolderFiles(run);
  ASSERT_EQ(files.size(), 2u) << "BKOLPEN.VK1 and one backup, nothing else";
  ASSERT_TRUE(files.count("BKOLPEN.VK1") && files.count("BKOLPEN.VK1.~1~"));
  EXPECT_EQ(NamesAndSections(files.at("BKOLPEN.VK1")), "KOLPENBOPB    ");
  EXPECT_EQ(NamesAndSections(files.at("BKOLPEN.VK1.~1~")), "KOLPENAOPB    ");
  fs::remove_all(run.folder);
}

// A Tab and the drill's letters typed into the login name: the file's name shows them as "_"
// and as UTF-8, while its summary line keeps one byte a character.
TEST(SavedRuns, NameWithATabAndLettersIsReadableUtf8) {
  const ScriptRun run = RunLexomar(SignInScript("\xc3\x84\t\xc3\x96RN", "OPB") + kStopAndAwaitMenu +
                                   "type 1\nkey Enter\n");
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const auto files = FolderFiles(run);
  ASSERT_EQ(files.size(), 1u);
  ASSERT_EQ(files.begin()->first, "B\xc3\x84_\xc3\x96RN.VK1");
  EXPECT_EQ(files.begin()->second.substr(0, 14), "B\x8e\t\x99RN.VK1    ");
  EXPECT_EQ(NamesAndSections(files.begin()->second), "\x8e\t\x99RNOPB      ");
  fs::remove_all(run.folder);
}

}  // namespace
}  // namespace lexomar::test
