// SPDX-License-Identifier: GPL-3.0-or-later
// The log of the class on its own: the time on every line, what --quiet keeps, refusals of a
// kind at most once a minute, and names that can neither forge a line nor show a whole id.
#include "server/class_log.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace lexomar {
namespace {

using namespace std::chrono_literals;

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// "2026-12-26 06:30:05 lexomar serve: " and the text.
bool IsLogLine(const std::string& line, const std::string& text) {
  constexpr std::string_view kPattern = "dddd-dd-dd dd:dd:dd lexomar serve: ";
  if (line.size() != kPattern.size() + text.size()) return false;
  for (std::size_t i = 0; i < kPattern.size(); ++i) {
    const bool digit = line[i] >= '0' && line[i] <= '9';
    if (kPattern[i] == 'd' ? !digit : line[i] != kPattern[i]) return false;
  }
  return line.substr(kPattern.size()) == text;
}

TEST(ClassLog, EveryLineHasTheTimeAndQuietKeepsOnlyWhatAlwaysCounts) {
  for (const bool quiet : {false, true}) {
    std::ostringstream out;
    ClassLog log(out, quiet);
    log.always("started");
    log.event("run 1a2b3c4d begun for 127.0.0.1");
    log.refusal(Refusal::kClassFull, "the class is full");
    log.always("stopped");
    const auto lines = LinesOf(out.str());
    const std::vector<std::string> expected =
        quiet ? std::vector<std::string>{"started", "stopped"}
              : std::vector<std::string>{"started", "run 1a2b3c4d begun for 127.0.0.1",
                                         "the class is full", "stopped"};
    ASSERT_EQ(lines.size(), expected.size()) << out.str();
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_TRUE(IsLogLine(lines[i], expected[i])) << lines[i];
    }
  }
}

TEST(ClassLog, ARefusalOfOneKindIsWrittenAtMostOnceAMinuteWithTheCountLeftOut) {
  std::ostringstream out;
  ClassLog log(out, false);
  const auto start = ClassLog::Clock::now();
  log.refusal(Refusal::kWrongToken, "wrong 1", start);
  log.refusal(Refusal::kWrongToken, "wrong 2", start + 1s);
  log.refusal(Refusal::kConnectionLimit, "limit 1", start + 2s);  // another kind: its own minute
  log.refusal(Refusal::kWrongToken, "wrong 3", start + 59s);
  log.refusal(Refusal::kWrongToken, "wrong 4", start + 60s);
  log.refusal(Refusal::kWrongToken, "wrong 5", start + 61s);
  log.refusal(Refusal::kWrongToken, "wrong 6", start + 121s);
  const auto lines = LinesOf(out.str());
  const std::vector<std::string> expected = {"wrong 1", "limit 1",
                                             "wrong 4 (and 2 more like it since the last line)",
                                             "wrong 6 (and 1 more like it since the last line)"};
  ASSERT_EQ(lines.size(), expected.size()) << out.str();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_TRUE(IsLogLine(lines[i], expected[i])) << lines[i];
  }
}

TEST(ClassLog, RunsAreNamedByEightCharactersAndTheirStudentsOwnNames) {
  EXPECT_EQ(ShortId("1a2b3c4d-5e6f-4a0b-8c9d-0e1f2a3b4c5d"), "1a2b3c4d");
  EXPECT_EQ(ShortId("1a2b"), "1a2b");
  EXPECT_EQ(RunLogName("1a2b3c4d-5e6f-4a0b-8c9d-0e1f2a3b4c5d", {}), "run 1a2b3c4d");
  RunProgress progress;
  progress.loginName = "KOLPEN.03";
  progress.classSection = "OPB";
  EXPECT_EQ(RunLogName("1a2b3c4d-5e6f", progress), "run 1a2b3c4d (KOLPEN.03 of OPB)");
  // A typed control character cannot start a line of its own; the drill's letters stay letters.
  progress.loginName =
      "\x8e"
      "NNA\n12:00";
  progress.classSection = "OP\tB";
  EXPECT_EQ(RunLogName("1a2b3c4d", progress), "run 1a2b3c4d (\xc3\x84NNA 12:00 of OP B)");
}

}  // namespace
}  // namespace lexomar
