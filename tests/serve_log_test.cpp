// SPDX-License-Identifier: GPL-3.0-or-later
// The log of the real `lexomar serve` on its standard error: what a teacher or an administrator
// reads afterwards of a lesson, the teacher's sign-in and wrong tokens, and a save that failed,
// with --quiet too; never a whole session id or the teacher's token. A save that fails goes to
// the fallback folder, or whole into the log, and the stop names every such run and ends with
// status 1.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/file_bytes.h"
#include "support/lesson_script.h"
#include "support/protocol_client.h"
#include "support/scores_text.h"
#include "support/script_run.h"
#include "support/serve_process.h"
#include "support/wait_for.h"

namespace lexomar::test {
namespace {

using namespace std::chrono_literals;

std::vector<std::string> LogLines(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The text of each line after its time: "2026-12-26 06:30:05 lexomar serve: TEXT".
std::vector<std::string> Texts(const std::vector<std::string>& lines) {
  constexpr std::string_view kAfterTime = " lexomar serve: ";
  constexpr std::size_t kTimeLength = 19;
  std::vector<std::string> texts;
  for (const std::string& line : lines) {
    const bool timed = line.size() > kTimeLength + kAfterTime.size() && line[4] == '-' &&
                       line[13] == ':' && line.substr(kTimeLength, kAfterTime.size()) == kAfterTime;
    texts.push_back(timed ? line.substr(kTimeLength + kAfterTime.size()) : "UNTIMED " + line);
  }
  return texts;
}

std::size_t CountOf(const std::vector<std::string>& texts, const std::string& part) {
  return static_cast<std::size_t>(std::count_if(texts.begin(), texts.end(), [&](const auto& text) {
    return text.find(part) != std::string::npos;
  }));
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const auto& line : lines) all += line + "\n";
  return all;
}

std::string SignInRequest(const std::string& token) {
  return "POST /teacher/sign-in HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\n"
         "Connection: close\r\nX-Lexomar-Teacher: " +
         token + "\r\n\r\n";
}

// What a run of `login` in `section` writes when it stops at its first question, as a headless
// run writes it, without its date and time.
std::string StoppedAtTheFirstQuestion(const std::string& login, const std::string& section) {
  const ScriptRun headless = RunLexomar(SignInScript(login, section, 3) + "await @19,2 XXXXX\n" +
                                        "key F10\nawait YOUR CHOICE\ntype 1\nkey Enter\n");
  const std::string name = section.substr(section.size() - 1) + login.substr(0, 6) + ".VK1";
  std::string scores = WithoutDateAndTime(headless.file(name));
  std::filesystem::remove_all(headless.folder);
  EXPECT_EQ(headless.exitStatus, 0) << headless.err;
  EXPECT_FALSE(scores.empty()) << name;
  return scores;
}

TEST(ServeLog, ALessonTheTeachersSignInAndWrongTokensEachGetTheirLine) {
  const std::filesystem::path logFolder = FreshFolder("serve-log");
  const std::filesystem::path logFile = logFolder / "serve.log";
  std::string session;
  std::string token;
  {
    ServeProcess server(FreshFolder("serve-log-class"), {}, logFile);
    token = server.teacherToken();
    ASSERT_EQ(token.size(), 32u) << server.teacherUrl();
    ProtocolClient client(server.port());
    session = client.sessionId();
    ASSERT_EQ(session.size(), 36u);
    const ProgramState state = SignedInState();
    ASSERT_TRUE(client.runScript(SignInScript("KOLPEN.03", "OPB", 3) +
                                 QuestionScript(RightAtFirstTry(state.nounTable[1])) +
                                 "key F10\nawait YOUR CHOICE\ntype 1\nkey Enter\n"));
    ASSERT_TRUE(client.pumpUntil([&] { return client.closed(); }, 10s));
    EXPECT_EQ(StatusOf(RawExchange(server.port(), SignInRequest(token))), 204);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(StatusOf(RawExchange(server.port(), SignInRequest(token.substr(1) + "x"))), 403);
    }
    // The run's end is written when its process has been reaped.
    EXPECT_TRUE(WaitFor([&] { return CountOf(Texts(LogLines(logFile)), " ended: ") > 0; }, 5s));
    const auto status = server.stop(SIGTERM, 20s);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 0);
  }
  const auto lines = LogLines(logFile);
  std::filesystem::remove_all(logFolder);
  const auto texts = Texts(lines);
  const std::string log = Joined(lines);
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(CountOf(texts, "UNTIMED "), 0u) << log;
  EXPECT_EQ(texts.front().find("started: the class at http://127.0.0.1:"), 0u) << log;
  const std::string run = "run " + session.substr(0, 8);
  const std::string student = run + " (KOLPEN.0 of OPB)";  // a login name has 8 characters
  // In the order they happened.
  const std::vector<std::string> expected = {
      run + " begun for 127.0.0.1",
      student + " signed in",
      student + " saved BKOLPEN.VK1, score 3",
      student + " ended: status 0",
      "the teacher signed in from 127.0.0.1",
      "a wrong teacher's token from 127.0.0.1",
      "stopping on SIGTERM: saving 0 runs",
      "stopped",
  };
  std::size_t at = 1;
  for (const std::string& text : expected) {
    while (at < texts.size() && texts[at] != text) ++at;
    EXPECT_LT(at, texts.size()) << "no line \"" << text << "\" in its place in\n" << log;
  }
  EXPECT_EQ(texts.back(), "stopped") << log;
  // Three wrong tokens within the minute make one line.
  EXPECT_EQ(CountOf(texts, "wrong teacher's token"), 1u) << log;
  // Nothing in it would let a reader take over the run or open the teacher's page.
  EXPECT_EQ(log.find(session.substr(0, 9)), std::string::npos) << log;
  EXPECT_EQ(log.find(token.substr(0, 9)), std::string::npos) << log;
}

TEST(ServeLog, QuietKeepsTheStartAFailedSaveAndTheStop) {
  const std::filesystem::path logFolder = FreshFolder("serve-log-quiet");
  const std::filesystem::path logFile = logFolder / "serve.log";
  std::string kept;
  {
    ServeProcess server(FreshFolder("serve-log-quiet-class"), {"--quiet"}, logFile);
    kept = (server.fallbackFolder() / "CANNA.VK1").string();
    // A folder where the scores file would go: the save cannot put the file in its place.
    std::filesystem::create_directory(server.folder() / "CANNA.VK1");
    ProtocolClient client(server.port());
    ASSERT_TRUE(client.runScript(SignInScript("ANNA", "OPC", 3) + "await @19,2 XXXXX\n"));
    // A run not saved where it was to go makes the stop a failure.
    EXPECT_EQ(server.stop(SIGTERM, 20s), 1);
    EXPECT_TRUE(std::filesystem::exists(kept));
    std::filesystem::remove(server.folder() / "CANNA.VK1");
  }
  const auto lines = LogLines(logFile);
  std::filesystem::remove_all(logFolder);
  auto texts = Texts(lines);
  const std::string log = Joined(lines);
  // The run's own one-line report of the failed save is on the same standard error, as it wrote
  // it; the server's lines are the others.
  std::erase_if(texts, [](const std::string& text) { return text.starts_with("UNTIMED "); });
  ASSERT_EQ(texts.size(), 5u) << log;
  EXPECT_EQ(texts[0].find("started: the class at http://127.0.0.1:"), 0u) << log;
  EXPECT_EQ(texts[1], "stopping on SIGTERM: saving 1 runs") << log;
  EXPECT_NE(texts[2].find(" (ANNA of OPC) not saved: CANNOT REPLACE CANNA.VK1: "),
            std::string::npos)
      << log;
  EXPECT_TRUE(texts[2].ends_with("; its scores file is in " + kept)) << log;
  // The stop names the run again last, where an administrator looks first.
  EXPECT_TRUE(texts[3].starts_with("not saved in the scores folder: run ")) << log;
  EXPECT_TRUE(texts[3].ends_with(" (ANNA of OPC); its scores file is in " + kept)) << log;
  EXPECT_EQ(texts[4], "stopped; runs not saved in the scores folder: 1") << log;
}

// The scores folder is removed in the middle of a lesson, and its page goes: at the keep time
// the run cannot save there, and its whole file goes to the fallback folder by the rules of
// every save (an earlier file of that name there is kept as a numbered backup). The log says
// why and where, and the stop names the run and ends with status 1.
TEST(ServeLog, ASaveThatFailsAtTheKeepTimeGoesToTheFallbackFolder) {
  const std::string expected = StoppedAtTheFirstQuestion("KOLPEN", "OPB");
  const std::filesystem::path logFolder = FreshFolder("serve-log-fallback");
  const std::filesystem::path logFile = logFolder / "serve.log";
  std::string session;
  std::string kept;
  {
    ServeProcess server(FreshFolder("serve-log-fallback-class"), {"--keep", "1"}, logFile);
    const std::filesystem::path fallback = server.fallbackFolder();
    kept = (fallback / "BKOLPEN.VK1").string();
    // Made at the start, for the server's user alone.
    ASSERT_TRUE(std::filesystem::is_directory(fallback));
    EXPECT_EQ(std::filesystem::status(fallback).permissions(), std::filesystem::perms::owner_all);
    std::ofstream(kept, std::ios::binary) << "an earlier file\r\n";
    ProtocolClient client(server.port());
    session = client.sessionId();
    ASSERT_TRUE(client.runScript(SignInScript("KOLPEN", "OPB", 3) + "await @19,2 XXXXX\n"));
    std::filesystem::remove_all(server.folder());
    client.drop();
    EXPECT_TRUE(WaitFor([&] { return server.runProcesses().empty(); }, 10s));
    EXPECT_EQ(WithoutDateAndTime(FileBytes(kept)), expected);
    EXPECT_EQ(FileBytes(kept + ".~1~"), "an earlier file\r\n");
    EXPECT_EQ(server.stop(SIGTERM, 20s), 1);
  }
  const auto lines = LogLines(logFile);
  std::filesystem::remove_all(logFolder);
  const auto texts = Texts(lines);
  const std::string log = Joined(lines);
  const std::string student = "run " + session.substr(0, 8) + " (KOLPEN of OPB)";
  EXPECT_EQ(CountOf(texts, student +
                               " not saved: CANNOT CREATE BKOLPEN.VK1: NO SUCH FILE OR "
                               "DIRECTORY; its scores file is in " +
                               kept),
            1u)
      << log;
  EXPECT_EQ(CountOf(texts, "not saved in the scores folder: " + student +
                               "; its scores file is in " + kept),
            1u)
      << log;
  EXPECT_EQ(texts.back(), "stopped; runs not saved in the scores folder: 1") << log;
}

// Neither the scores folder nor the fallback folder takes the file: it goes whole to standard
// error, between a line that names it and says why and a line that ends it.
TEST(ServeLog, WhenTheFallbackFolderFailsTooTheWholeFileGoesToStandardError) {
  const std::string expected = StoppedAtTheFirstQuestion("ANNA", "OPC");
  const std::filesystem::path logFolder = FreshFolder("serve-log-no-fallback");
  const std::filesystem::path logFile = logFolder / "serve.log";
  // A fallback folder that cannot be: a file stands where a folder above it would be.
  const std::filesystem::path blocker = logFolder / "a-file";
  std::ofstream(blocker) << "not a folder\n";
  const std::string fallback = (blocker / "unsaved").string();
  {
    ServeProcess server(FreshFolder("serve-log-no-fallback-class"), {"--fallback-folder", fallback},
                        logFile);
    std::filesystem::create_directory(server.folder() / "CANNA.VK1");
    ProtocolClient client(server.port());
    ASSERT_TRUE(client.runScript(SignInScript("ANNA", "OPC", 3) + "await @19,2 XXXXX\n"));
    EXPECT_EQ(server.stop(SIGTERM, 20s), 1);
    std::filesystem::remove(server.folder() / "CANNA.VK1");
  }
  const std::string bytes = FileBytes(logFile);
  const auto lines = LogLines(logFile);
  std::filesystem::remove_all(logFolder);
  const auto texts = Texts(lines);
  const std::string header = "lexomar: CANNOT REPLACE CANNA.VK1: IS A DIRECTORY; CANNOT MAKE " +
                             fallback + ": NOT A DIRECTORY: THE WHOLE OF CANNA.VK1 FOLLOWS, UP " +
                             "TO THE LINE \"lexomar: END OF CANNA.VK1\"\n";
  const auto begin = bytes.find(header);
  ASSERT_NE(begin, std::string::npos) << bytes;
  const auto end = bytes.find("\nlexomar: END OF CANNA.VK1\n", begin);
  ASSERT_NE(end, std::string::npos) << bytes;
  // The file as it would stand in the folder, to its last CR LF.
  EXPECT_EQ(
      WithoutDateAndTime(bytes.substr(begin + header.size(), end + 1 - begin - header.size())),
      expected);
  EXPECT_EQ(CountOf(texts, "the fallback folder cannot be used (CANNOT MAKE " + fallback +
                               ": NOT A DIRECTORY)"),
            1u)
      << bytes;
  EXPECT_EQ(CountOf(texts,
                    " (ANNA of OPC) not saved: CANNOT REPLACE CANNA.VK1: IS A DIRECTORY; "
                    "its scores file went whole to standard error"),
            1u)
      << bytes;
  EXPECT_EQ(CountOf(texts, " (ANNA of OPC); its scores file went whole to standard error"), 1u)
      << bytes;
  EXPECT_EQ(texts.back(), "stopped; runs not saved in the scores folder: 1") << bytes;
}

}  // namespace
}  // namespace lexomar::test

namespace lexomar::test {
namespace {

// A run that does not end within the stop's time (held still here) is ended unsaved with the
// server: the stop names it among the runs not saved, and the status says so.
TEST(ServeLog, ARunThatDoesNotEndInTheStopsTimeIsNamedAsNotSaved) {
  const std::filesystem::path logFolder = FreshFolder("serve-log-stuck");
  const std::filesystem::path logFile = logFolder / "serve.log";
  std::string session;
  {
    ServeProcess server(FreshFolder("serve-log-stuck-class"), {}, logFile);
    ProtocolClient client(server.port());
    session = client.sessionId();
    ASSERT_TRUE(client.runScript(SignInScript("KOLPEN", "OPB", 3) + "await @19,2 XXXXX\n"));
    const std::vector<pid_t> runs = server.runProcesses();
    ASSERT_EQ(runs.size(), 1u);
    ::kill(runs[0], SIGSTOP);
    EXPECT_EQ(server.stop(SIGTERM, 60s), 1);
    EXPECT_FALSE(std::filesystem::exists(server.folder() / "BKOLPEN.VK1"));
  }
  const auto lines = LogLines(logFile);
  std::filesystem::remove_all(logFolder);
  const auto texts = Texts(lines);
  const std::string log = Joined(lines);
  EXPECT_EQ(CountOf(texts, "1 runs did not end in time"), 1u) << log;
  EXPECT_EQ(CountOf(texts, "not saved in the scores folder: run " + session.substr(0, 8) +
                               " (KOLPEN of OPB), which had not ended"),
            1u)
      << log;
  EXPECT_EQ(texts.back(), "stopped; runs not saved in the scores folder: 1") << log;
}

}  // namespace
}  // namespace lexomar::test
