// SPDX-License-Identifier: GPL-3.0-or-later
// The scores file with any login names, class sections, scores, dates, times and log lines: the
// name stays a bare name in the current folder (no "/", never "." or ".."), made of the section's
// last character, the login name's first six and ".VK1"; the content is exactly the summary line
// of zoned fields and the 100 log lines, each ending in CR LF, with nothing after the last; and
// a write leaves either that very file (its name in UTF-8) in the folder or a failure and no file
// at all.
//
// The input: a choice byte (whether to write the file to disk), the student count, then per
// student the login name, the class section and the score, then the date and time texts, then
// the log lines one after another.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>

#include "app/start_program.h"
#include "console/console.h"
#include "console/headless/headless_frontend.h"
#include "fuzz_sandbox.h"
#include "scores/scores_file.h"
#include "state/program_state.h"
#include "teacher/save_scores.h"

namespace lexomar {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kZoneColumns = 14;
constexpr std::size_t kNameTextMaxBytes = 24;
constexpr std::size_t kLogLineMaxBytes = 300;

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "scores file fault: %s\n", what.c_str());
  std::abort();
}

// Blanks up to the next multiple of 14 columns: 1 to 14 of them.
void Zone(std::string& line) {
  line.append(kZoneColumns - line.size() % kZoneColumns, ' ');
}

// A whole number as number text: the sign place, then the digits.
std::string WholeNumberText(int value) {
  return (value < 0 ? "-" : " ") + std::to_string(value < 0 ? -static_cast<long>(value) : value);
}

void CheckName(const std::string& name, const StudentRoster& roster) {
  if (name.find('/') != std::string::npos) Fail("the file name holds a /: " + name);
  if (name == "." || name == ".." || name.empty()) Fail("the file name is not a file's: " + name);
  const Student& first = roster.students[1];
  std::string rule;
  if (!first.classSection.empty()) rule += first.classSection.back();
  rule += first.loginName.substr(0, 6);
  rule += ".VK1";
  if (name.size() != rule.size()) Fail("the file name is " + name + ", the rule gives " + rule);
  for (std::size_t i = 0; i < rule.size(); ++i) {
    // A path separator may stand changed, so that the name stays a bare name; nothing else may.
    const bool separator = rule[i] == '/' || rule[i] == '\\';
    if (name[i] != rule[i] && !separator) {
      Fail("the file name is " + name + ", the rule gives " + rule);
    }
  }
}

// The name as the file system gets it: printable ASCII as it is, the drill's letters (code page
// 437) as UTF-8, every other byte as "_".
std::string NameOnDisk(const std::string& name) {
  static const std::pair<unsigned char, const char*> kLetters[] = {
      {0x8E, "\xC3\x84"}, {0x99, "\xC3\x96"}, {0x8F, "\xC3\x85"}, {0x9A, "\xC3\x9C"},
      {0x90, "\xC3\x89"}, {0x84, "\xC3\xA4"}, {0x94, "\xC3\xB6"}, {0x86, "\xC3\xA5"},
      {0x81, "\xC3\xBC"}, {0x82, "\xC3\xA9"}};
  std::string onDisk;
  for (const char c : name) {
    const auto code = static_cast<unsigned char>(c);
    if (code >= 32 && code <= 126) {
      onDisk += c;
      continue;
    }
    const char* utf8 = "_";
    for (const auto& [letter, text] : kLetters) {
      if (letter == code) utf8 = text;
    }
    onDisk += utf8;
  }
  return onDisk;
}

std::string ExpectedContent(const ProgramState& state, const std::string& name,
                            const std::string& date, const std::string& time,
                            const std::vector<int>& scores) {
  std::string namesAndSections;
  std::string overall(40, ' ');
  for (int k = 1; k <= state.roster.studentCount; ++k) {
    const Student& student = state.roster.students[k];
    namesAndSections += student.loginName;
    namesAndSections += student.classSection;
    overall += "OVERALL SCORES FOR ";
    overall += student.loginName;
    overall += ": ";
    overall += WholeNumberText(scores[k]);
  }
  std::string content = name;
  Zone(content);
  content += date;
  Zone(content);
  content += time;
  Zone(content);
  content += namesAndSections;
  Zone(content);
  content += overall;
  content += "\r\n";
  for (int number = 1; number <= kNounSlots; ++number) {
    content += state.questionLog.lines[number];
    content += "\r\n";
  }
  return content;
}

std::string FirstDifference(const std::string& got, const std::string& expected) {
  std::size_t at = 0;
  while (at < got.size() && at < expected.size() && got[at] == expected[at]) ++at;
  return "they differ from byte " + std::to_string(at) + " (" + std::to_string(got.size()) +
         " bytes against " + std::to_string(expected.size()) + ")";
}

const std::string& Sandbox() {
  const std::string& sandbox = lexomar::fuzz::Sandbox("lexomar-scores-fuzz");
  if (sandbox.empty()) Fail("cannot make the sandbox folder");
  return sandbox;
}

std::string ReadFile(const fs::path& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) Fail("cannot read back " + path.string());
  std::string content;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
    content.append(buffer, n);
  }
  std::fclose(file);
  return content;
}

// Writes the file as a stop does, in a fresh folder, and checks what the folder then holds.
void CheckWrite(const ProgramState& state, const std::string& name,
                const std::vector<int>& scores) {
  const fs::path folder = fs::path(Sandbox()) / "run";
  const std::string home = lexomar::fuzz::EnterRunFolder(Sandbox());
  if (home.empty()) Fail("cannot enter the run's folder");
  std::ostringstream out;
  std::ostringstream err;
  ScreenStore store;
  HeadlessFrontend frontend(store, Script{}, out, err);
  std::string failure;
  std::string dateBefore, timeBefore, dateAfter, timeAfter;
  {
    Console console(store, frontend);
    dateBefore = console.date();
    timeBefore = console.timeOfDay();
    failure = WriteScoresFile(console, state);
    dateAfter = console.date();
    timeAfter = console.timeOfDay();
  }
  if (::chdir(home.c_str()) != 0) Fail("cannot go back to the current folder");

  std::vector<std::string> entries;
  for (const auto& entry : fs::directory_iterator(folder)) {
    entries.push_back(entry.path().filename().string());
  }
  if (failure.empty()) {
    const std::string onDisk = NameOnDisk(name);
    if (entries.size() != 1 || entries[0] != onDisk) {
      Fail("a save that succeeded did not leave exactly " + onDisk + " in its folder");
    }
    const std::string content = ReadFile(folder / onDisk);
    if (content != ExpectedContent(state, name, dateBefore, timeBefore, scores) &&
        content != ExpectedContent(state, name, dateAfter, timeAfter, scores)) {
      Fail("the saved file is not what the rules give: " +
           FirstDifference(content, ExpectedContent(state, name, dateAfter, timeAfter, scores)));
    }
  } else if (!entries.empty()) {
    Fail("a failed save (" + failure + ") left " + entries[0] + " in its folder");
  }
  fs::remove_all(folder);
  for (const auto& entry : fs::directory_iterator(Sandbox())) {
    Fail("the save left something beside its folder: " + entry.path().string());
  }
}

}  // namespace
}  // namespace lexomar

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  using namespace lexomar;
  FuzzedDataProvider data(bytes, size);
  const bool writeToDisk = data.ConsumeIntegral<std::uint8_t>() < 32;
  ProgramState state;
  SetFixedTexts(state.fixedTexts);
  state.roster.studentCount = data.ConsumeIntegralInRange<int>(0, kRosterSlots);
  std::vector<int> scores(kRosterSlots + 1, 0);
  for (int k = 1; k <= state.roster.studentCount; ++k) {
    Student& student = state.roster.students[k];
    student.loginName = data.ConsumeRandomLengthString(kNameTextMaxBytes);
    student.classSection = data.ConsumeRandomLengthString(kNameTextMaxBytes);
    scores[k] = data.ConsumeIntegralInRange<int>(-1'000'000, 1'000'000);
    student.score = static_cast<float>(scores[k]);
  }
  const std::string date = data.ConsumeRandomLengthString(16);
  const std::string time = data.ConsumeRandomLengthString(16);
  for (int number = 1; number <= kNounSlots && data.remaining_bytes() > 0; ++number) {
    state.questionLog.lines[number] = data.ConsumeRandomLengthString(kLogLineMaxBytes);
  }

  const std::string name = ScoresFileName(state.roster);
  CheckName(name, state.roster);
  const std::string content = ScoresFileContent(state, date, time);
  const std::string expected = ExpectedContent(state, name, date, time, scores);
  if (content != expected) {
    Fail("the content is not what the rules give: " + FirstDifference(content, expected));
  }
  if (writeToDisk) CheckWrite(state, name, scores);
  return 0;
}
