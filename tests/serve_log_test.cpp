// SPDX-License-Identifier: GPL-3.0-or-later
// The log of the real `lexomar serve` on its standard error: what a teacher or an administrator
// reads afterwards of a lesson, the teacher's sign-in and wrong tokens, and a save that failed,
// with --quiet too; never a whole session id or the teacher's token.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/lesson_script.h"
#include "support/protocol_client.h"
#include "support/script_run.h"
#include "support/serve_process.h"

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

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

std::string SignInRequest(const std::string& token) {
  return "POST /teacher/sign-in HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\n"
         "Connection: close\r\nX-Lexomar-Teacher: " +
         token + "\r\n\r\n";
}

TEST(ServeLog, ALessonTheTeachersSignInAndWrongTokensEachGetTheirLine) {
  const std::filesystem::path logFolder = FreshFolder("serve-log");
  const std::filesystem::path logFile = logFolder / "serve.log";
  std::string session;
  std::string token;
  {
    ServeProcess server(FreshFolder("serve-log-class"), {}, logFile);
    const std::string url = server.teacherUrl();
    token = url.substr(url.find("#token=") + 7);
    ASSERT_EQ(token.size(), 32u) << url;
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
  {
    ServeProcess server(FreshFolder("serve-log-quiet-class"), {"--quiet"}, logFile);
    // A folder where the scores file would go: the save cannot put the file in its place.
    std::filesystem::create_directory(server.folder() / "CANNA.VK1");
    ProtocolClient client(server.port());
    ASSERT_TRUE(client.runScript(SignInScript("ANNA", "OPC", 3) + "await @19,2 XXXXX\n"));
    ASSERT_TRUE(server.stop(SIGTERM, 20s).has_value());
    std::filesystem::remove(server.folder() / "CANNA.VK1");
  }
  const auto lines = LogLines(logFile);
  std::filesystem::remove_all(logFolder);
  auto texts = Texts(lines);
  const std::string log = Joined(lines);
  // The run's own one-line report of the failed save is on the same standard error, as it wrote
  // it; the server's lines are the others.
  std::erase_if(texts, [](const std::string& text) { return text.starts_with("UNTIMED "); });
  ASSERT_EQ(texts.size(), 4u) << log;
  EXPECT_EQ(texts[0].find("started: the class at http://127.0.0.1:"), 0u) << log;
  EXPECT_EQ(texts[1], "stopping on SIGTERM: saving 1 runs") << log;
  EXPECT_NE(texts[2].find(" (ANNA of OPC) not saved: CANNOT REPLACE CANNA.VK1: "),
            std::string::npos)
      << log;
  EXPECT_EQ(texts[3], "stopped") << log;
}

}  // namespace
}  // namespace lexomar::test
