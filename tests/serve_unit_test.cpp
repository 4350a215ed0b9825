// SPDX-License-Identifier: GPL-3.0-or-later
// The class server started as the package's systemd unit starts it: the ExecStart line of
// packaging/lexomar-serve.service with the options of packaging/lexomar-serve.default, as a user
// of no home and no rights (nobody, as systemd's DynamicUser), with a state directory of its
// own. It serves a run, writes the scores where the unit says, makes the teacher's token once
// with mode 0600, and --print-teacher-address prints the address the start printed. The default
// options listen on 127.0.0.1:8080, so the test takes a loopback of its own.
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/file_bytes.h"
#include "support/lesson_script.h"
#include "support/own_loopback.h"
#include "support/protocol_client.h"
#include "support/script_run.h"

namespace lexomar::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;

// The value of `NAME=...` in a unit or an environment file, without its quotes.
std::string ValueOf(const std::string& text, const std::string& name) {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with(name + "=")) continue;
    std::string value = line.substr(name.size() + 1);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      value = value.substr(1, value.size() - 2);
    }
    return value;
  }
  return {};
}

// The command line systemd makes of ExecStart: ${NAME} one word, $NAME split at blanks.
std::vector<std::string> CommandOf(const std::string& execStart, const fs::path& program,
                                   const fs::path& stateDirectory, const std::string& options) {
  std::vector<std::string> words;
  std::istringstream parts(execStart);
  for (std::string word; parts >> word;) {
    if (word == "/usr/bin/lexomar") {
      words.push_back(program.string());
    } else if (word == "${STATE_DIRECTORY}") {
      words.push_back(stateDirectory.string());
    } else if (word == "$LEXOMAR_SERVE_OPTIONS") {
      std::istringstream split(options);
      for (std::string option; split >> option;) words.push_back(option);
    } else {
      words.push_back(word);
    }
  }
  return words;
}

// The first two lines of the server's standard output, within the time limit.
std::string FirstLines(int output) {
  std::string text;
  const auto until = std::chrono::steady_clock::now() + 10s;
  while (std::count(text.begin(), text.end(), '\n') < 2 &&
         std::chrono::steady_clock::now() < until) {
    pollfd ready{output, POLLIN, 0};
    if (::poll(&ready, 1, 100) <= 0) continue;
    char buffer[256];
    const ssize_t size = ::read(output, buffer, sizeof buffer);
    if (size <= 0) break;
    text.append(buffer, static_cast<std::size_t>(size));
  }
  return text;
}

TEST(ServeUnit, TheUnitsCommandServesARunAndKeepsItsScoresAndTokenInTheStateDirectory) {
  if (::geteuid() != 0) GTEST_SKIP() << "starting the server as nobody needs root";
  if (const auto why = OwnLoopback()) GTEST_SKIP() << "no loopback of its own: " << *why;
  const std::string unit =
      FileBytes(fs::path(LEXOMAR_TEST_DIR) / "../packaging/lexomar-serve.service");
  const std::string defaults =
      FileBytes(fs::path(LEXOMAR_TEST_DIR) / "../packaging/lexomar-serve.default");
  ASSERT_NE(ValueOf(unit, "StateDirectory"), "") << unit;
  const std::string options = ValueOf(defaults, "LEXOMAR_SERVE_OPTIONS");
  ASSERT_NE(options.find("--listen 127.0.0.1:8080"), std::string::npos) << defaults;

  // systemd makes the state directory, owned by the dynamic user and for it alone; nobody may
  // pass through the test's folders to reach it.
  const fs::path state = FreshFolder("serve-unit-state");
  const std::vector<fs::path> above = {state.parent_path(), state.parent_path().parent_path()};
  std::vector<fs::perms> before;
  for (const fs::path& folder : above) {
    before.push_back(fs::status(folder).permissions());
    fs::permissions(folder, fs::perms::others_exec, fs::perm_options::add);
  }
  ASSERT_EQ(::chown(state.c_str(), kNobody, kNogroup), 0);
  fs::permissions(state, fs::perms::owner_all);
  // The service's user may not reach the build folder (a checkout in a folder of mode 0700):
  // it runs a copy of the program beside its state directory, as it would run /usr/bin/lexomar.
  const fs::path program = FreshFolder("serve-unit-program") / "lexomar";
  fs::copy_file(LEXOMAR_BINARY, program);
  fs::permissions(program.parent_path(), fs::perms::others_exec, fs::perm_options::add);
  fs::permissions(program, fs::perms::others_read | fs::perms::others_exec,
                  fs::perm_options::add);
  const std::vector<std::string> command =
      CommandOf(ValueOf(unit, "ExecStart"), program, state, options);
  const auto asNobody = [] {
    // The user of a service: no groups, no home, no way back to root.
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNogroup) != 0 || ::setuid(kNobody) != 0) {
      _exit(126);
    }
    ::unsetenv("HOME");
  };
  std::string firstStart;
  for (int start = 0; start < 2; ++start) {
    ChildProcess server(ChildOptions{.arguments = command,
                                     .folder = "/",
                                     .setup = asNobody,
                                     .input = ChildStream::kNull,
                                     .error = ChildStream::kInherit});
    const std::string printed = FirstLines(server.output());
    ASSERT_NE(printed.find("LEXOMAR serves the class at http://127.0.0.1:8080/"), std::string::npos)
        << printed;
    const auto teacher = printed.find("The teacher's page: http://127.0.0.1:8080/teacher#token=");
    ASSERT_NE(teacher, std::string::npos) << printed;
    // The token is made once: a restart gives the teacher the same address.
    if (start == 0) firstStart = printed.substr(teacher);
    EXPECT_EQ(printed.substr(teacher), firstStart);
    if (start == 0) {
      ProtocolClient client(8080);
      const ProgramState signedIn = SignedInState();
      ASSERT_TRUE(client.runScript(SignInScript("KOLPEN.03", "OPB", 3) +
                                   QuestionScript(RightAtFirstTry(signedIn.nounTable[1])) +
                                   "key F10\nawait YOUR CHOICE\ntype 1\nkey Enter\n"));
      ASSERT_TRUE(client.pumpUntil([&] { return client.closed(); }, 10s));
      EXPECT_EQ(client.endStatus(), 0);
    }
    server.signal(SIGTERM);
    ASSERT_EQ(server.waitFor(20s), 0);
  }
  // The scores where the unit's state directory keeps them, the token beside them for the
  // service's user alone.
  struct stat scores {};
  ASSERT_EQ(::stat((state / "scores/BKOLPEN.VK1").c_str(), &scores), 0);
  EXPECT_EQ(scores.st_uid, kNobody);
  struct stat token {};
  ASSERT_EQ(::stat((state / "teacher-token").c_str(), &token), 0);
  EXPECT_EQ(token.st_mode & 07777, 0600u);
  EXPECT_EQ(token.st_uid, kNobody);
  // The fallback folder beside the scores, where the unit lets the service write and keeps
  // what it wrote (its own /var/tmp goes when it stops).
  struct stat unsaved {};
  ASSERT_EQ(::stat((state / "unsaved").c_str(), &unsaved), 0);
  EXPECT_TRUE(S_ISDIR(unsaved.st_mode));
  EXPECT_EQ(unsaved.st_mode & 07777, 0700u);
  EXPECT_EQ(unsaved.st_uid, kNobody);
  // What the README tells the administrator to run prints the same address.
  std::vector<std::string> print = {LEXOMAR_BINARY, "serve", "--print-teacher-address",
                                    "--state-directory", state.string()};
  std::istringstream split(options);
  for (std::string option; split >> option;) print.push_back(option);
  ChildProcess printer(ChildOptions{.arguments = print, .input = ChildStream::kNull});
  EXPECT_EQ(printer.readOutputToEnd(), firstStart);
  EXPECT_EQ(printer.wait(), 0);

  fs::remove_all(state);
  for (std::size_t i = 0; i < above.size(); ++i) fs::permissions(above[i], before[i]);
}

}  // namespace
}  // namespace lexomar::test
