// SPDX-License-Identifier: GPL-3.0-or-later
// The teacher's page of the real `lexomar serve`: nothing of the class without the token, the
// wait after guessing, and in headless Chromium the live class and a stop from it.
#include <gtest/gtest.h>
#include <signal.h>

#include <boost/json.hpp>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/devtools_browser.h"
#include "support/lesson_script.h"
#include "support/protocol_client.h"
#include "support/script_run.h"
#include "support/serve_process.h"
#include "support/wait_for.h"

namespace lexomar::test {
namespace {

using namespace std::chrono_literals;

// A probe that asks a page between two documents (the teacher's page goes from the address with
// the token to its own) fails: that is "not yet".
bool WaitForPage(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  return WaitFor(
      [&] {
        try {
          return done();
        } catch (const std::runtime_error&) {
          return false;
        }
      },
      limit, 50ms);
}

// A GET of `target` with these extra header lines (each ending in CR LF).
std::string Get(const ServeProcess& server, const std::string& target,
                const std::string& headers = {}) {
  return RawExchange(server.port(), "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" +
                                        std::to_string(server.port()) + "\r\n" + headers +
                                        "Connection: close\r\n\r\n");
}

std::string HeaderOf(const std::string& answer, const std::string& name) {
  const auto at = answer.find("\r\n" + name + ": ");
  if (at == std::string::npos) return {};
  const auto start = at + name.size() + 4;
  return answer.substr(start, answer.find("\r\n", start) - start);
}

// A student signed in to the first question, and saved by F10 and the teacher's choice.
std::string SavedRunScript() {
  return SignInScript("KOLPEN", "OPB", 3) + "key F10\nawait YOUR CHOICE\n";
}

TEST(TeacherPage, NothingOfTheClassGoesOutWithoutTheToken) {
  ServeProcess server(FreshFolder("teacher-token"));
  const std::string token = server.teacherToken();
  ASSERT_EQ(token.size(), 32u) << server.teacherUrl();
  ProtocolClient student(server.port());
  ASSERT_TRUE(student.runScript(SavedRunScript()));
  ASSERT_TRUE(
      WaitForPage([&] { return std::filesystem::exists(server.folder() / "BKOLPEN.VK1"); }, 5s));

  struct Case {
    std::string target;
    std::string marker;  // what only the class holds
  };
  const std::vector<Case> cases = {
      {"/teacher/report", "KOLPEN"},
      {"/teacher/report/runs.csv", "KOLPEN"},
      {"/teacher/report/nouns.csv", "runs_reached"},
      {"/teacher/report/choices.csv", "right_code"},
      {"/teacher/report/class.xlsx", "PK\x03\x04"},
      {"/teacher", "id=\"runs\""},
  };
  // The cookie is the sign-in's: named for the port, holding a value of this start's own.
  const std::string cookieName = "lexomar_teacher_" + std::to_string(server.port());
  const std::string issued = HeaderOf(
      RawExchange(server.port(), "POST /teacher/sign-in HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                 "Content-Length: 0\r\nConnection: close\r\nX-Lexomar-Teacher: " +
                                     token + "\r\n\r\n"),
      "Set-Cookie");
  ASSERT_TRUE(issued.starts_with(cookieName + "=")) << issued;
  const std::string cookie = issued.substr(0, issued.find(';'));
  EXPECT_EQ(cookie.find(token), std::string::npos) << "the token itself is in the cookie";
  const std::string wrongCookie = "Cookie: " + cookieName + "=" + std::string(32, '0') + "\r\n";
  const std::string rightCookie = "Cookie: other=1; " + cookie + "\r\n";
  // Wrong tries count towards the wait (below), so only some paths get them.
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.target);
    std::vector<std::string> refusals = {std::string()};
    if (i < 2) {
      refusals.push_back(wrongCookie);
      // The token is no cookie, and the cookie of the same server on another port is not this
      // one's.
      refusals.push_back("Cookie: " + cookieName + "=" + token + "\r\n");
      refusals.push_back("Cookie: lexomar_teacher_1" + cookie.substr(cookie.find('=')) + "\r\n");
      refusals.push_back("X-Lexomar-Teacher: " + token.substr(1) + "\r\n");
    }
    for (const std::string& refused : refusals) {
      const std::string answer = Get(server, c.target, refused);
      EXPECT_EQ(StatusOf(answer), 403) << refused;
      EXPECT_EQ(answer.find(c.marker), std::string::npos) << answer;
    }
    for (const std::string& open : {rightCookie, "X-Lexomar-Teacher: " + token + "\r\n"}) {
      const std::string answer = Get(server, c.target, open);
      EXPECT_EQ(StatusOf(answer), 200);
      EXPECT_NE(answer.find(c.marker), std::string::npos) << answer.substr(0, 400);
    }
  }
  // The CSV tables and the workbook come as downloads.
  EXPECT_EQ(HeaderOf(Get(server, "/teacher/report/runs.csv", rightCookie), "Content-Disposition"),
            "attachment; filename=\"runs.csv\"");
  const std::string workbook = Get(server, "/teacher/report/class.xlsx", rightCookie);
  EXPECT_EQ(HeaderOf(workbook, "Content-Disposition"), "attachment; filename=\"class.xlsx\"");
  EXPECT_EQ(HeaderOf(workbook, "Content-Type"),
            "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");

  // The sign-in sets the cookie only for the token, and only as the page's script may not read
  // it and no other site may send it.
  const std::string post =
      "POST /teacher/sign-in HTTP/1.1\r\nHost: 127.0.0.1\r\n"
      "Content-Length: 0\r\nConnection: close\r\n";
  const std::string signedIn =
      RawExchange(server.port(), post + "X-Lexomar-Teacher: " + token + "\r\n\r\n");
  EXPECT_EQ(StatusOf(signedIn), 204);
  EXPECT_EQ(HeaderOf(signedIn, "Set-Cookie"),
            cookie + "; Path=/teacher; HttpOnly; SameSite=Strict");
  const std::string refused = RawExchange(server.port(), post + "X-Lexomar-Teacher: x\r\n\r\n");
  EXPECT_EQ(StatusOf(refused), 403);
  EXPECT_EQ(HeaderOf(refused, "Set-Cookie"), "");

  // The live class opens only with the token and only from a page of this server; the
  // student's own WebSocket has no word for another run or the folder.
  const std::string own = "http://127.0.0.1:" + std::to_string(server.port());
  const auto live = [&](const std::string& origin, const std::string& cookieLine) {
    std::string request = HandshakeRequest(server.port(), "/teacher/live", origin);
    request.insert(request.size() - 2, cookieLine);
    RawConnection connection(server.port());
    connection.send(request);
    return StatusOf(connection.readFor(1000ms));
  };
  EXPECT_EQ(live(own, rightCookie), 101);
  EXPECT_EQ(live(own, ""), 403);
  EXPECT_EQ(live(own, wrongCookie), 403);
  EXPECT_EQ(live("http://elsewhere:8080", rightCookie), 403);
  student.sendText("stop " + student.sessionId());
  EXPECT_TRUE(student.pumpUntil([&] { return student.closed(); }, 3s));
  EXPECT_EQ(server.runProcesses().size(), 1u);
}

// The report on the teacher's page knows the server's own noun list: a run through all of it is
// finished, and the tables name the list.
TEST(TeacherPage, TheReportKnowsTheServersNounList) {
  const std::filesystem::path folder = FreshFolder("teacher-nouns");
  const std::filesystem::path nouns = folder / "one.csv";
  std::ofstream(nouns) << "singular,plural,spelling,ending,sentence,blank\n"
                          "BOX,BOXES,ES,EZ,THE ------ ARE FULL.,PLURAL\n";
  std::filesystem::create_directory(folder / "class");
  ServeProcess server(folder / "class", {"--nouns", nouns.string()});
  ProtocolClient student(server.port());
  const NounRecord box{"BOX", "BOXES", 1, 3, "THE ------ ARE FULL.", "BOXES"};
  ASSERT_TRUE(student.runScript(SignInScript("KOLPEN", "OPB", 3) +
                                QuestionScript(RightAtFirstTry(box)) + "await YOUR CHOICE\n"));
  ASSERT_TRUE(
      WaitForPage([&] { return std::filesystem::exists(server.folder() / "BKOLPEN.VK1"); }, 5s));
  const std::string runs = Get(server, "/teacher/report/runs.csv",
                               "X-Lexomar-Teacher: " + server.teacherToken() + "\r\n");
  EXPECT_EQ(StatusOf(runs), 200);
  EXPECT_NE(runs.find(",KOLPEN,OPB,"), std::string::npos) << runs;
  EXPECT_NE(runs.find(",3,1,yes,0,0,0," + nouns.string() + ",100%,100%,100%\r\n"),
            std::string::npos)
      << runs;
}

TEST(TeacherPage, GuessesPastTenAMinuteAreSlowedAndTheTeacherStillGetsIn) {
  ServeProcess server(FreshFolder("teacher-wait"));
  const std::string token = server.teacherToken();
  using Clock = std::chrono::steady_clock;
  const auto timed = [&](const std::string& headers, int& status) {
    const auto start = Clock::now();
    status = StatusOf(Get(server, "/teacher/report", headers));
    return Clock::now() - start;
  };
  int status = 0;
  for (int i = 0; i < 10; ++i) {
    EXPECT_LT(timed("X-Lexomar-Teacher: wrong" + std::to_string(i) + "\r\n", status), 900ms);
    EXPECT_EQ(status, 403);
  }
  // A cookie the server did not give is not a try, however many come.
  for (int i = 0; i < 5; ++i) {
    EXPECT_LT(timed("Cookie: lexomar_teacher_" + std::to_string(server.port()) + "=old\r\n",
                    status),
              900ms);
    EXPECT_EQ(status, 403);
  }
  // Each further wrong try waits a second for its answer.
  for (int i = 0; i < 2; ++i) {
    EXPECT_GE(timed("X-Lexomar-Teacher: wrong-again\r\n", status), 1s);
    EXPECT_EQ(status, 403);
  }
  // The teacher at the same address is let in at once, and the students are not held up.
  EXPECT_LT(timed("X-Lexomar-Teacher: " + token + "\r\n", status), 900ms);
  EXPECT_EQ(status, 200);
  EXPECT_EQ(StatusOf(Get(server, "/")), 200);
}

TEST(TeacherPage, TheTokenFileGivesTheTokenAndABadOneStopsTheServer) {
  const auto folder = FreshFolder("teacher-token-file");
  const auto tokenFile = folder / "token";
  const std::string token = "a-token-of-the-teachers-own-1234";
  std::ofstream(tokenFile) << token << "\n";
  {
    std::filesystem::create_directory(folder / "class");
    ServeProcess server(folder / "class", {"--teacher-token-file", tokenFile.string()});
    // The token is not printed: it is in the file.
    EXPECT_EQ(server.teacherUrl().find(token), std::string::npos) << server.teacherUrl();
    EXPECT_EQ(StatusOf(Get(server, "/teacher/report", "X-Lexomar-Teacher: " + token + "\r\n")),
              200);
  }
  std::ofstream(tokenFile) << "short\n";
  const ScriptRun refused = RunLexomarCommand(
      {"serve", "--listen", "127.0.0.1:0", "--teacher-token-file", tokenFile.string()});
  EXPECT_EQ(refused.exitStatus, 1);
  EXPECT_EQ(refused.err, "lexomar serve: " + tokenFile.string() +
                             ": the first line must be the token: 16 to 256 letters, digits "
                             "or . _ ~ -\n");
  std::filesystem::remove_all(folder);
}

// The texts of the live table's first row, joined by "|"; empty while there is none, and while
// the page goes from the address with the token to its own (it has no document to ask then).
std::string FirstRow(DevtoolsBrowser& browser) {
  try {
    const auto row = browser.evaluate(
        "(() => { const row = document.querySelector('#runs tbody tr'); return row ? "
        "[...row.cells].map(c => c.textContent).join('|') : ''; })()");
    return row.is_string() ? std::string(row.as_string()) : std::string();
  } catch (const std::runtime_error&) {
    return std::string();
  }
}

// The first row's stop button clicked with the teacher's answer to the question before it; false
// while there is no row to click (the table is drawn anew with every change).
bool ClickStop(DevtoolsBrowser& browser, const std::string& answer) {
  return WaitForPage(
      [&] {
        const auto clicked = browser.evaluate(
            "window.confirm = () => " + answer +
            "; (() => { const b = document.querySelector('#runs tbody tr button'); if (!b) "
            "return false; b.click(); return true; })()");
        return clicked.is_bool() && clicked.as_bool();
      },
      5s);
}

TEST(TeacherPage, TheLivePageShowsTheClassAndAStopSavesThatRun) {
  ServeProcess server(FreshFolder("teacher-live"));
  ProtocolClient student(server.port());
  ASSERT_TRUE(student.runScript(SignInScript("KOLPEN", "OPB", 3)));
  DevtoolsBrowser browser(server.teacherUrl());
  std::string row;
  EXPECT_TRUE(WaitForPage(
      [&] {
        row = FirstRow(browser);
        return row == "KOLPEN|OPB|1|0|in the lesson|Stop";
      },
      10s))
      << row;
  // The token has left the address, and the page's script cannot read the cookie.
  EXPECT_EQ(browser.evaluate("location.href").as_string(),
            "http://127.0.0.1:" + std::to_string(server.port()) + "/teacher");
  EXPECT_EQ(browser.evaluate("document.cookie").as_string(), "");

  // The teacher is asked first; a "no" leaves the run alone.
  EXPECT_TRUE(ClickStop(browser, "false"));
  std::this_thread::sleep_for(500ms);
  EXPECT_FALSE(std::filesystem::exists(server.folder() / "BKOLPEN.VK1"));
  // A run held still cannot act on the stop yet: until it has, the board says so and offers no
  // second stop.
  const std::vector<pid_t> runs = server.runProcesses();
  ASSERT_EQ(runs.size(), 1u);
  ::kill(runs[0], SIGSTOP);
  EXPECT_TRUE(ClickStop(browser, "true"));
  EXPECT_TRUE(WaitForPage([&] { return FirstRow(browser) == "KOLPEN|OPB|1|0|stopping|"; }, 5s))
      << FirstRow(browser);
  ::kill(runs[0], SIGCONT);
  // The run saves and ends there and then: no teacher's menu waits on the student's screen.
  EXPECT_TRUE(student.pumpUntil([&] { return student.closed(); }, 5s)) << student.screenText();
  EXPECT_EQ(student.teacherStop(), "saved");
  EXPECT_EQ(student.endStatus(), 0);
  EXPECT_TRUE(std::filesystem::exists(server.folder() / "BKOLPEN.VK1"));
  EXPECT_TRUE(WaitForPage([&] { return FirstRow(browser) == "KOLPEN|OPB|1|0|saved|"; }, 5s))
      << FirstRow(browser);
  EXPECT_TRUE(WaitForPage([&] { return server.runProcesses().empty(); }, 5s));
  // The report has its file.
  browser.evaluate("document.getElementById('refresh').click(); true");
  EXPECT_TRUE(WaitForPage(
      [&] {
        const auto text =
            // The frame has no body while its page loads.
            browser.evaluate(
                "document.getElementById('report').contentDocument?.body?.textContent");
        return text.is_string() &&
               std::string(text.as_string()).find("KOLPEN") != std::string::npos;
      },
      5s));
  if (const char* picture = std::getenv("LEXOMAR_TEACHER_PICTURE")) {
    std::ofstream(picture, std::ios::binary) << browser.screenshotPng();
  }
}

TEST(TeacherPage, WithoutTheTokenThePageOnlySaysWhoseItIs) {
  ServeProcess server(FreshFolder("teacher-refused"));
  ProtocolClient student(server.port());
  ASSERT_TRUE(student.runScript(SignInScript("KOLPEN", "OPB", 3)));
  const std::string page = "http://127.0.0.1:" + std::to_string(server.port()) + "/teacher";
  struct Case {
    std::string url;
    std::string message;
  };
  const std::vector<Case> cases = {
      {page, "This page is the teacher's."},
      {page + "#token=" + std::string(32, 'f'), "The token is wrong."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    DevtoolsBrowser browser(c.url);
    std::string shown;
    EXPECT_TRUE(WaitForPage(
        [&] {
          const auto text = browser.evaluate(
              "document.getElementById('message') && "
              "document.getElementById('message').textContent");
          shown = text.is_string() ? std::string(text.as_string()) : "";
          return shown.starts_with(c.message);
        },
        10s))
        << shown;
    EXPECT_TRUE(browser.evaluate("document.getElementById('runs') === null").as_bool());
    EXPECT_EQ(browser.evaluate("document.body.textContent").as_string().find("KOLPEN"),
              std::string::npos);
  }
}

TEST(TeacherPage, ACookieOfAnEarlierStartGetsTheSignInAndTheTokenStillSignsIn) {
  ServeProcess server(FreshFolder("teacher-old-cookie"));
  const std::string page = "http://127.0.0.1:" + std::to_string(server.port()) + "/teacher";
  DevtoolsBrowser browser(page);
  const auto message = [&] {
    const auto text = browser.evaluate(
        "document.getElementById('message') && document.getElementById('message').textContent");
    return text.is_string() ? std::string(text.as_string()) : std::string();
  };
  ASSERT_TRUE(
      WaitForPage([&] { return message().starts_with("This page is the teacher's."); }, 10s));
  // What a server of an earlier start on this port left in the browser, and an older one that
  // named its cookie without the port.
  browser.evaluate("document.cookie = 'lexomar_teacher_" + std::to_string(server.port()) + "=" +
                   std::string(32, 'a') + "; path=/teacher'; document.cookie = 'lexomar_teacher=" +
                   std::string(32, 'b') + "; path=/teacher'; true");
  browser.reload();
  EXPECT_TRUE(
      WaitForPage([&] { return message().starts_with("This page is the teacher's."); }, 10s))
      << message();
  // The address with the token differs only in its fragment: the page is loaded again for it.
  browser.evaluate("location.href = '" + server.teacherUrl() + "'; true");
  browser.reload();
  EXPECT_TRUE(WaitForPage(
      [&] {
        const auto runs = browser.evaluate("document.getElementById('runs') !== null");
        return runs.is_bool() && runs.as_bool();
      },
      10s))
      << message();
}

}  // namespace
}  // namespace lexomar::test

namespace lexomar::test {
namespace {

TEST(TeacherPage, ARunSavedWhenItsPageStayedAwayShowsAsSaved) {
  ServeProcess server(FreshFolder("teacher-kept"), {"--keep", "1"});
  ProtocolClient student(server.port());
  ASSERT_TRUE(student.runScript(SignInScript("KOLPEN", "OPB", 3)));
  DevtoolsBrowser browser(server.teacherUrl());
  EXPECT_TRUE(
      WaitForPage([&] { return FirstRow(browser) == "KOLPEN|OPB|1|0|in the lesson|Stop"; }, 10s))
      << FirstRow(browser);
  student.drop();
  // The server stops the run after the keep time; the run saves and says so before it ends.
  EXPECT_TRUE(WaitForPage([&] { return FirstRow(browser) == "KOLPEN|OPB|1|0|saved|"; }, 10s))
      << FirstRow(browser);
  EXPECT_TRUE(std::filesystem::exists(server.folder() / "BKOLPEN.VK1"));
}

}  // namespace
}  // namespace lexomar::test

namespace lexomar::test {
namespace {

// A run whose scores folder is gone saves into the fallback folder at the keep time: the board
// shows it as not saved, with where its file is. One whose file could go nowhere says it went
// to the server's log.
TEST(TeacherPage, ARunThatCouldNotSaveShowsAsNotSavedWithWhereItsFileWent) {
  const std::filesystem::path blocker = FreshFolder("teacher-unsaved-blocker") / "a-file";
  std::ofstream(blocker) << "not a folder\n";
  struct Case {
    std::string name;
    std::vector<std::string> arguments;
    std::string where;  // "" for the server's own fallback folder
  };
  const std::vector<Case> cases = {
      {"fallback folder", {"--keep", "1"}, ""},
      {"standard error",
       {"--keep", "1", "--fallback-folder", (blocker / "unsaved").string()},
       "its scores file went to the server's log"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ServeProcess server(FreshFolder("teacher-unsaved"), c.arguments,
                        FreshFolder("teacher-unsaved-log") / "serve.log");
    const std::string where =
        c.where.empty() ? "its scores file is " + (server.fallbackFolder() / "BKOLPEN.VK1").string()
                        : c.where;
    ProtocolClient student(server.port());
    ASSERT_TRUE(student.runScript(SignInScript("KOLPEN", "OPB", 3)));
    DevtoolsBrowser browser(server.teacherUrl());
    EXPECT_TRUE(
        WaitFor([&] { return FirstRow(browser) == "KOLPEN|OPB|1|0|in the lesson|Stop"; }, 10s))
        << FirstRow(browser);
    std::filesystem::remove_all(server.folder());
    student.drop();
    EXPECT_TRUE(WaitFor(
        [&] { return FirstRow(browser) == "KOLPEN|OPB|1|0|not saved: " + where + "|"; }, 10s))
        << FirstRow(browser);
  }
  std::filesystem::remove_all(blocker.parent_path());
}

}  // namespace
}  // namespace lexomar::test
