// SPDX-License-Identifier: GPL-3.0-or-later
// The rules of the teacher's pages on their own: which requests are the teacher's, where the
// token is taken from, how wrong tries make an address wait, the token file, and the run's
// progress message.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "channel/browser_channel.h"
#include "server/teacher_desk.h"
#include "server/teacher_gate.h"
#include "server/teacher_routes.h"
#include "server/teacher_token.h"
#include "support/script_run.h"

namespace lexomar {
namespace {

using namespace std::chrono_literals;

// A path is matched whole, so "/teacher/" and "/teacher?token=x" are no pages. A known path asked
// for in the wrong way gives kMethodNotAllowed and an unknown one under the teacher's prefix gives
// kNotFound; "/teachers" and "/Teacher" do not count as under it.
TEST(TeacherRules, OnlyTheTeachersPathsAreTheTeachers) {
  struct Case {
    std::string target;
    bool isGet;
    bool isPost;
    bool upgrade;
    // No value means that ChooseTeacherRoute leaves the request to others. That differs from
    // kNotFound, where the path is the teacher's but names no page.
    std::optional<TeacherRoute> route;
    // Compared only for kCsv rows; the default lets the other rows leave it out.
    CsvTable table = CsvTable::kRuns;
  };
  const std::vector<Case> cases = {
      {"/teacher", true, false, false, TeacherRoute::kPage},
      {"/teacher", false, true, false, TeacherRoute::kMethodNotAllowed},
      {"/teacher", true, false, true, TeacherRoute::kMethodNotAllowed},
      {"/teacher/sign-in", false, true, false, TeacherRoute::kSignIn},
      {"/teacher/sign-in", true, false, false, TeacherRoute::kMethodNotAllowed},
      {"/teacher/live", true, false, true, TeacherRoute::kLive},
      {"/teacher/live", true, false, false, TeacherRoute::kMethodNotAllowed},
      {"/teacher/report", true, false, false, TeacherRoute::kReport},
      {"/teacher/report/runs.csv", true, false, false, TeacherRoute::kCsv, CsvTable::kRuns},
      {"/teacher/report/nouns.csv", true, false, false, TeacherRoute::kCsv, CsvTable::kNouns},
      {"/teacher/report/choices.csv", true, false, false, TeacherRoute::kCsv, CsvTable::kChoices},
      {"/teacher/report/choices.csv", false, true, false, TeacherRoute::kMethodNotAllowed},
      {"/teacher/report/class.xlsx", true, false, false, TeacherRoute::kWorkbook},
      {"/teacher/report/class.xlsx", false, true, false, TeacherRoute::kMethodNotAllowed},
      {"/teacher/report/runs.xlsx", true, false, false, TeacherRoute::kNotFound},
      {"/teacher/report/other.csv", true, false, false, TeacherRoute::kNotFound},
      {"/teacher/report/.csv", true, false, false, TeacherRoute::kNotFound},
      {"/teacher/report/../runs.csv", true, false, false, TeacherRoute::kNotFound},
      {"/teacher/", true, false, false, TeacherRoute::kNotFound},
      {"/teacher?token=x", true, false, false, TeacherRoute::kNotFound},
      // Not the teacher's at all: the student's routes answer these.
      {"/teachers", true, false, false, std::nullopt},
      {"/", true, false, false, std::nullopt},
      {"/session", true, false, true, std::nullopt},
      {"/Teacher", true, false, false, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    const auto choice = ChooseTeacherRoute(c.target, c.isGet, c.isPost, c.upgrade);
    // Stops here on a mismatch: once both are known to agree and the empty ones are skipped,
    // c.route can be dereferenced below.
    ASSERT_EQ(choice.has_value(), c.route.has_value());
    if (!choice) continue;
    EXPECT_EQ(choice->route, *c.route);
    if (choice->route == TeacherRoute::kCsv) {
      EXPECT_EQ(choice->table, c.table);
    }
  }
}

// CookieOf gives an empty string both when the name is absent and when it stands without "=", so
// callers cannot tell the two apart. Blanks around the name and the value are dropped, as the " =
// def " row shows, and the name must match from its first character to its last.
TEST(TeacherRules, TheCookieIsFoundOnlyUnderItsOwnName) {
  struct Case {
    std::string cookies;
    std::string value;
  };
  const std::vector<Case> cases = {
      {"lexomar_teacher_8080=def", "def"},
      {"a=1; lexomar_teacher_8080=def; b=2", "def"},
      {"a=1;lexomar_teacher_8080 = def ", "def"},
      // Another server's on this host, and one of before the port named the cookie.
      {"lexomar_teacher_8081=def", ""},
      {"lexomar_teacher=def", ""},
      {"xlexomar_teacher_8080=def", ""},
      {"lexomar_teacher_8080", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CookieOf(c.cookies, "lexomar_teacher_8080"), c.value) << c.cookies;
  }
  // Ties the name used in the table to the one the gate builds from its port. Browsers send a
  // host's cookies to all its ports, so two servers on one host need different names.
  EXPECT_EQ(TeacherGate("t", "c", 8080).cookieName(), "lexomar_teacher_8080");
}

TEST(TeacherRules, TokensAreTheSameOnlyWhenEveryCharacterIs) {
  const std::string token = "0123456789abcdef0123456789abcdef";
  struct Case {
    std::string given;
    bool same;
  };
  // Besides the wrong lengths, there are strings of the right length that differ only in the first
  // character or only in the last, where "e" replaces "f". The 32 zero bytes also have the right
  // length, so the length alone cannot turn them down.
  const std::vector<Case> cases = {
      {token, true},
      {token.substr(0, 31), false},
      {token + "0", false},
      {"1" + token.substr(1), false},
      {token.substr(0, 31) + "e", false},
      {"", false},
      {std::string(32, '\0'), false},
  };
  for (const auto& c : cases) EXPECT_EQ(SameToken(c.given, token), c.same) << c.given;
}

// 32 hex digits of 4 bits each make the 128 bits. The test can check only the form and that two
// tokens in a row differ; it does not measure how random they are.
TEST(TeacherRules, NewTokensAre128RandomBitsInHex) {
  std::string error;
  const auto first = NewTeacherToken(error);
  const auto second = NewTeacherToken(error);
  // Both must hold a token before they are dereferenced below.
  ASSERT_TRUE(first && second) << error;
  EXPECT_EQ(first->size(), 32u);
  EXPECT_EQ(first->find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(*first, *second);
}

TEST(TeacherRules, GuessesAreSlowedAndTheRightTokenIsNeverRefused) {
  const std::string token = "0123456789abcdef";
  const std::string cookie = "fedcba9876543210";
  TeacherGate gate(token, cookie, 8080);
  const auto start = TeacherGate::Clock::time_point{} + 1000s;
  using Answer = TeacherGate::Answer;
  // A visit without a token is no try, and neither is a cookie this server did not give.
  for (int i = 0; i < 20; ++i) {
    // Odd rounds carry neither token nor cookie, even rounds an unknown cookie. After twenty of
    // them, twice the ten tries that go unslowed, there is still no wait.
    const auto visit = gate.check("10.0.0.1", "", i % 2 ? "" : "an-old-cookie", start);
    EXPECT_EQ(visit.answer, Answer::kRefused);
    EXPECT_FALSE(visit.wrongTry);
    EXPECT_EQ(visit.wait, 0s);
  }
  // Refused visits that are no tries leave no record of the address, so ordinary visitors take up
  // no room in the bounded table.
  EXPECT_EQ(gate.addressesKept(), 0u);
  // Either the token or the cookie is enough on its own.
  EXPECT_EQ(gate.check("10.0.0.1", token, "", start).answer, Answer::kOpen);
  EXPECT_EQ(gate.check("10.0.0.1", "", cookie, start).answer, Answer::kOpen);
  // Ten wrong tries in a minute are answered at once; each one past them waits a second.
  for (int i = 0; i < 10; ++i) {
    // The tries fall at 0 to 9 seconds after the start, so all ten lie within one minute.
    const auto wrong = gate.check("10.0.0.3", "wrong", "", start + 1s * i);
    EXPECT_EQ(wrong.answer, Answer::kRefused);
    EXPECT_TRUE(wrong.wrongTry);
    EXPECT_EQ(wrong.wait, 0s) << i;
  }
  // The eleventh try within the minute is the first to wait. At 50 seconds the first ten still
  // count, and the wait is one second again: it does not grow with further tries.
  EXPECT_EQ(gate.check("10.0.0.3", "wrong", "", start + 10s).wait, 1s);
  EXPECT_EQ(gate.check("10.0.0.3", "wrong", "", start + 50s).wait, 1s);
  // The teacher at the same address gets in at once all the while.
  const auto right = gate.check("10.0.0.3", token, "", start + 50s);
  // The right token is let in without a wait although the address is being slowed, so someone
  // guessing from a shared address cannot shut the teacher out.
  EXPECT_EQ(right.answer, Answer::kOpen);
  EXPECT_EQ(right.wait, 0s);
  // Another address is not held up by it; a minute after the ten, the address is not either.
  EXPECT_EQ(gate.check("10.0.0.4", "wrong", "", start + 50s).wait, 0s);
  // A minute back from 71 seconds reaches to 11 seconds, so the tries at 0 to 10 seconds no longer
  // count. At most the one at 50 seconds is left, well under ten.
  EXPECT_EQ(gate.check("10.0.0.3", "wrong", "", start + 71s).wait, 0s);
}

TEST(TeacherRules, TheAddressesKeptAreBounded) {
  TeacherGate gate("0123456789abcdef", "fedcba9876543210", 8080);
  const auto start = TeacherGate::Clock::time_point{} + 1000s;
  // One that guesses ten times, then a crowd of single wrong tries from addresses of their own.
  for (int i = 0; i < 10; ++i) gate.check("10.0.0.1", "wrong", "", start);
  // Shows that the address is being slowed before the crowd comes. Its ten tries would still be
  // within the minute at the last check, two seconds after the start, so a wait of zero there can
  // only mean that its record was dropped.
  EXPECT_EQ(gate.check("10.0.0.1", "wrong", "", start).wait, 1s);
  // Three times the bound makes the gate drop records again and again, not just once.
  for (std::size_t i = 0; i < 3 * kAddressesKept; ++i) {
    gate.check("fd00::" + std::to_string(i), "wrong", "", start + 1s);
    ASSERT_LE(gate.addressesKept(), kAddressesKept);
  }
  // The table is still full at the end: room is made by dropping old records, not by emptying it.
  EXPECT_EQ(gate.addressesKept(), kAddressesKept);
  // The one that tried longest ago went first.
  EXPECT_EQ(gate.check("10.0.0.1", "wrong", "", start + 2s).wait, 0s);
}

TEST(TeacherRules, ATokenFileGivesItsFirstLineOrSaysWhatIsWrong) {
  const auto folder = test::FreshFolder("teacher-token-file");
  struct Case {
    std::string name;
    std::string content;
    std::optional<std::string> token;
    std::string error;  // a part of the error
  };
  // 29 characters, with each of the four signs "-", ".", "_" and "~" among the letters and digits.
  const std::string good = "Class-7b.token_of~the.teacher";
  // "blank" and "quote" have first lines of 19 characters, so their length is fine and it is their
  // characters that are refused, under the same message as a wrong length. "long" fails on the
  // size of the file, with a message of its own.
  const std::vector<Case> cases = {
      {"plain", good, good, ""},
      {"line", good + "\n", good, ""},
      {"crlf", good + "\r\nmore\n", good, ""},
      {"short", "abc\n", std::nullopt, "16 to 256"},
      {"blank", "a token with blanks\n", std::nullopt, "16 to 256"},
      {"empty", "", std::nullopt, "16 to 256"},
      {"long", std::string(2000, 'a'), std::nullopt, "longer than 1024 bytes"},
      {"quote", "0123456789abcdef\";x\n", std::nullopt, "16 to 256"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto file = folder / c.name;
    // Binary mode keeps "\r\n" as given. The temporary stream is closed at the end of the
    // statement, so the content is in the file before it is read.
    std::ofstream(file, std::ios::binary) << c.content;
    std::string error;
    const auto token = ReadTeacherTokenFile(file, error);
    EXPECT_EQ(token, c.token);
    if (!c.token) {
      // The error names the file, so that whoever started the server can see which path was meant.
      EXPECT_NE(error.find(file.string() + ": "), std::string::npos) << error;
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
  }
  std::string error;
  EXPECT_FALSE(ReadTeacherTokenFile(folder / "missing", error));
  EXPECT_NE(error.find("No such file"), std::string::npos) << error;
  std::filesystem::remove_all(folder);
}

TEST(TeacherRules, ProgressMessagesCarryTheRunsStateWhole) {
  // These must come back unchanged, so they stay within the limits: 80 characters for a name, 200
  // for the failure and 4096 for the path, counting its leading slash. Bytes above 0x7F must pass
  // through as well.
  const std::vector<RunProgress> progresses = {
      {},
      {"KOLPEN", "OPB", 7, -3, RunState::kInLesson, "", ""},
      {"\x81\xe1", "", 0, 0, RunState::kStopping, "", ""},
      {std::string(80, 'A'), std::string(80, 'B'), 40, 120, RunState::kSaved, "", ""},
      {"KOLPEN", "OPB", 12, 4, RunState::kStopping, "CANNOT CREATE BKOLPEN.VK1: PERMISSION DENIED",
       ""},
      {"KOLPEN", "OPB", 12, 4, RunState::kSaved, std::string(200, 'F'), ""},
      // Where the scores went instead: a path as long as a path may be, or standard error.
      {"KOLPEN", "OPB", 12, 4, RunState::kStopping, "CANNOT CREATE BKOLPEN.VK1: NO SPACE",
       "/var/tmp/lexomar-unsaved/BKOLPEN.VK1"},
      {"KOLPEN", "OPB", 12, 4, RunState::kStopping, "CANNOT CREATE BKOLPEN.VK1: NO SPACE",
       kScoresOnStandardError},
      {"KOLPEN", "OPB", 12, 4, RunState::kStopping, "F", "/" + std::string(4095, 'p')},
  };
  for (const auto& progress : progresses) {
    // UnpackProgress returns an optional, and an empty one equals no progress, so a message that
    // cannot be read fails here too.
    EXPECT_EQ(channel::UnpackProgress(channel::PackProgress(progress)), progress)
        << progress.loginName;
  }
  // Names too long for the message are cut, never lost into the next field.
  const RunProgress tooLong{std::string(100, 'A'), "OPB", 1, 1, RunState::kInLesson, "", ""};
  const auto cut = channel::UnpackProgress(channel::PackProgress(tooLong));
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->loginName, std::string(80, 'A'));
  // The field after the cut one is intact, so the 20 characters over the limit did not spill into
  // it.
  EXPECT_EQ(cut->classSection, "OPB");
  RunProgress longFailure{"KOLPEN",
                          "OPB",
                          1,
                          1,
                          RunState::kStopping,
                          std::string(300, 'F'),
                          "/" + std::string(5000, 'p')};
  // A newline ends a field in the message, so one inside the text would shift all that follows.
  // Packing turns it into a blank: 10 letters, the blank and 189 letters make the 200 that are
  // kept of 300.
  longFailure.saveFailure[10] = '\n';
  const auto failureCut = channel::UnpackProgress(channel::PackProgress(longFailure));
  ASSERT_TRUE(failureCut);
  EXPECT_EQ(failureCut->saveFailure, std::string(10, 'F') + ' ' + std::string(189, 'F'));
  EXPECT_EQ(failureCut->scoresKeptAt, "/" + std::string(4095, 'p'));
  // Packing cuts what is too long, but unpacking refuses it: the last path has 4097 characters,
  // one more than packing would send. A refused message gives no progress at all, not a partly
  // filled one.
  const std::vector<std::string> broken = {
      "",
      "P",
      "P9\n0\nA\nB\n",
      "P1x\n0\nA\nB\n",
      "P1\n\nA\nB\n",
      "P1\n-1\n0\nA\nB\n",
      "P1\n1\n0\nA\n",
      "P1\n1\n0\nA\nB\n",
      "P1\n1\n0\nA\nB\n\nC",
      "P1\n1\n0\nA\nB\n" + std::string(201, 'F') + "\n",
      "F1\n1\n0\nA\nB\n",
      "P1\n1\n99999999999999999999\nA\nB\n",
      // Whole but for the place the scores were kept in, or with one too long.
      "P11\n0\nA\nB\n\n",
      "P11\n0\nA\nB\n\n/" + std::string(4096, 'p') + "\n",
  };
  for (const auto& message : broken) {
    EXPECT_FALSE(channel::UnpackProgress(message)) << message;
  }
}

// The rows fix which fact wins. An ended run is named by how it ended, even if it was asked to
// stop; a running one that was asked to stop is "stopping", whatever its state; only then does a
// missing page make it "disconnected".
TEST(TeacherRules, StatesAreNamedAsThePageShowsThem) {
  struct Case {
    RunState state;
    bool shown;
    bool ended;
    bool stopping;
    std::string name;
  };
  const std::vector<Case> cases = {
      {RunState::kSigningIn, true, false, false, "signing in"},
      {RunState::kInLesson, true, false, false, "in the lesson"},
      {RunState::kStopping, true, false, false, "stopped"},
      {RunState::kSaved, true, false, false, "saved"},
      {RunState::kInLesson, false, false, false, "disconnected"},
      {RunState::kSaved, false, true, false, "saved"},
      {RunState::kInLesson, false, true, false, "ended"},
      {RunState::kSigningIn, true, true, false, "ended"},
      // Asked to stop: so until the run has ended, with or without its page.
      {RunState::kInLesson, true, false, true, "stopping"},
      {RunState::kSaved, false, false, true, "stopping"},
      {RunState::kSaved, false, true, true, "saved"},
  };
  for (const auto& c : cases) {
    // The question number keeps its default here, so a lesson that ended unsaved reads "ended".
    // With question 3 the same state reads "not saved" in the second table.
    RunProgress progress;
    progress.state = c.state;
    EXPECT_EQ(StateName(progress, c.shown, c.ended, c.stopping), c.name);
  }
  // A begun lesson whose scores are not in the folder: its save failed, or the run ended first.
  struct NotSavedCase {
    RunState state;
    int question;
    std::string saveFailure;
    bool ended;
    std::string name;
  };
  // A failure text turns "stopped" into "not saved" even while the run goes on, since the scores
  // are not in the folder yet. kSaved outweighs a failure text, and a run that ended at question 0
  // had no scores to lose, so it is just "ended".
  const std::vector<NotSavedCase> notSaved = {
      {RunState::kStopping, 3, "CANNOT CREATE BKOLPEN.VK1: NO SPACE", false, "not saved"},
      {RunState::kStopping, 3, "", false, "stopped"},
      {RunState::kStopping, 3, "CANNOT CREATE BKOLPEN.VK1: NO SPACE", true, "not saved"},
      {RunState::kInLesson, 3, "", true, "not saved"},
      {RunState::kSaved, 3, "CANNOT CREATE BKOLPEN.VK1: NO SPACE", true, "saved"},
      {RunState::kSigningIn, 0, "", true, "ended"},
  };
  for (const auto& c : notSaved) {
    RunProgress progress;
    progress.state = c.state;
    progress.question = c.question;
    progress.saveFailure = c.saveFailure;
    EXPECT_EQ(StateName(progress, true, c.ended, false), c.name) << c.question << c.ended;
  }
}

}  // namespace
}  // namespace lexomar
