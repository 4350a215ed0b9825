// SPDX-License-Identifier: GPL-3.0-or-later
// The places of a class on the real `lexomar serve`: a run starts only for a page that has
// joined, a run no page ever typed at gives its place back as soon as its page goes, and the
// teacher's stop ends a run at once wherever it stands, saving a begun lesson.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/lesson_script.h"
#include "support/protocol_client.h"
#include "support/script_run.h"
#include "support/serve_process.h"
#include "support/wait_for.h"

namespace lexomar::test {
namespace {

using namespace std::chrono_literals;

TEST(ServePlaces, AHandshakeTheServerRefusesStartsNoRun) {
  ServeProcess server(FreshFolder("serve-refused-handshake"));
  const std::string own = "http://127.0.0.1:" + std::to_string(server.port());
  const std::string request = HandshakeRequest(server.port(), "/session", own);
  struct Case {
    const char* name;
    std::string request;
  };
  const std::vector<Case> cases = {
      {"no key", std::string(request).erase(request.find("Sec-WebSocket-Key"),
                                            request.find("\r\n", request.find("Sec-WebSocket-Key")) +
                                                2 - request.find("Sec-WebSocket-Key"))},
      {"version 8", std::string(request).replace(request.find("Version: 13"), 11, "Version: 8")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int status = StatusOf(RawExchange(server.port(), c.request, 1000ms));
    EXPECT_GE(status, 400);
    EXPECT_LT(status, 500);
  }
  std::this_thread::sleep_for(200ms);
  EXPECT_TRUE(server.runProcesses().empty());
}

TEST(ServePlaces, PagesThatLeaveBeforeAnyKeyGiveTheirPlacesBack) {
  ServeProcess server(FreshFolder("serve-no-key"), {"--max-sessions", "4"});
  // Three times as many pages as places, four at a time from one address, each gone as soon as
  // it has its run.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    std::vector<std::unique_ptr<ProtocolClient>> pages;
    for (int i = 0; i < 4; ++i) {
      pages.push_back(std::make_unique<ProtocolClient>(server.port()));
      ASSERT_FALSE(pages.back()->sessionId().empty());
    }
    for (auto& page : pages) page->drop();
    ASSERT_TRUE(WaitFor([&] { return server.runProcesses().empty(); }, 5s));
  }
  EXPECT_EQ(StatusOf(RawExchange(server.port(), "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                                "Connection: close\r\n\r\n")),
            200);
  // A run that was typed at is kept for its page to come back.
  ProtocolClient student(server.port());
  ASSERT_TRUE(student.runScript("await CAPS LOCK ON\nkey A\nawait PRESS S TO START\n"));
  const std::string id = student.sessionId();
  student.drop();
  ProtocolClient again(server.port(), id);
  EXPECT_EQ(again.sessionId(), id);
  EXPECT_TRUE(again.awaitText("PRESS S TO START", 5s));
}

TEST(ServePlaces, TheTeachersStopEndsTheRunAtOnceWhereverItIs) {
  struct Case {
    const char* name;
    std::string script;      // where the run stands when the teacher stops it
    std::string outcome;     // what the page is told of the scores
    bool saved;
  };
  const std::vector<Case> cases = {
      {"half way through typing the login name",
       "await CAPS LOCK ON\nkey A\nawait PRESS S TO START\nkey S\nawait WRITE YOUR LOGIN NAME\n"
       "type KOL\n",
       "none", false},
      {"at the first question", SignInScript("KOLPEN", "OPB", 3) + "await @19,2 XXXXX\n", "saved",
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ServeProcess server(FreshFolder("serve-teacher-stop"));
    ProtocolClient student(server.port());
    ASSERT_TRUE(student.runScript(c.script));
    TeacherStops(server.port(), server.teacherToken(), student.sessionId());
    ASSERT_TRUE(student.pumpUntil([&] { return student.closed(); }, 5s)) << student.screenText();
    EXPECT_EQ(student.teacherStop(), c.outcome);
    EXPECT_EQ(student.endStatus(), 0);
    EXPECT_EQ(std::filesystem::exists(server.folder() / "BKOLPEN.VK1"), c.saved);
    EXPECT_TRUE(WaitFor([&] { return server.runProcesses().empty(); }, 5s));
  }
}

TEST(ServePlaces, TheTeachersStopGoesThroughAChannelFullOfKeys) {
  ServeProcess server(FreshFolder("serve-stop-full"));
  ProtocolClient student(server.port());
  ASSERT_TRUE(student.runScript(SignInScript("KOLPEN", "OPB", 3) + "await @19,2 XXXXX\n"));
  const std::vector<pid_t> runs = server.runProcesses();
  ASSERT_EQ(runs.size(), 1u);
  // The run is held still while keys pile up far past what its channel holds.
  ::kill(runs[0], SIGSTOP);
  for (int i = 0; i < 2000; ++i) student.sendText("key F1");
  TeacherStops(server.port(), server.teacherToken(), student.sessionId());
  ::kill(runs[0], SIGCONT);
  ASSERT_TRUE(student.pumpUntil([&] { return student.closed(); }, 10s)) << student.screenText();
  EXPECT_EQ(student.teacherStop(), "saved");
  EXPECT_TRUE(std::filesystem::exists(server.folder() / "BKOLPEN.VK1"));
}

}  // namespace
}  // namespace lexomar::test
