// SPDX-License-Identifier: GPL-3.0-or-later
// `lexomar serve` end to end: the real server on 127.0.0.1 with real run processes, spoken to
// as a student's page speaks to it, and as a careless or hostile client does.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/file_bytes.h"
#include "support/frame_screen.h"
#include "support/lesson_script.h"
#include "support/protocol_client.h"
#include "support/scores_text.h"
#include "support/script_run.h"
#include "support/serve_process.h"
#include "support/wait_for.h"

namespace lexomar::test {
namespace {

using namespace std::chrono_literals;

// A sign-in and the first two nouns answered right, then F10 and the teacher's choice 1.
std::string ShortLessonScript(const std::string& loginName = "KOLPEN.03") {
  // The nouns asked start at index 1 of the table, so entries 1 and 2 are the first two of the
  // lesson.
  const ProgramState state = SignedInState();
  return SignInScript(loginName, "OPB", 3) + QuestionScript(RightAtFirstTry(state.nounTable[1])) +
         QuestionScript(RightAtFirstTry(state.nounTable[2])) +
         "key F10\nawait YOUR CHOICE\ntype 1\nkey Enter\n";
}

// The folder of a server, removed with it.
std::filesystem::path ServerFolder(const std::string& name) {
  return FreshFolder("serve-" + name);
}

// The same script is played twice, first by a headless run for the expected bytes and then through
// the server. Only the file's date and time may differ, since the two runs write it at different
// moments.
TEST(Serve, AWholeLessonWritesTheScoresFileOfAHeadlessRun) {
  const std::string script = ShortLessonScript();
  const ScriptRun headless = RunLexomar(script);
  const std::string expected = headless.file("BKOLPEN.VK1");
  // The file's bytes are already in memory, and the folder goes before the assertions because a
  // failed ASSERT leaves the test at once.
  std::filesystem::remove_all(headless.folder);
  ASSERT_EQ(headless.exitStatus, 0) << headless.err;
  // Without this check an empty expected text could match an empty result further down, and the
  // comparison would prove nothing.
  ASSERT_FALSE(expected.empty());

  ServeProcess server(ServerFolder("lesson"));
  ProtocolClient client(server.port());
  // 36 characters is the text form of a UUID: 32 hexadecimal digits and 4 hyphens.
  EXPECT_EQ(client.sessionId().size(), 36u);
  ASSERT_TRUE(client.runScript(script));
  // The end status is read only after the connection has closed, so the client is pumped until
  // then.
  ASSERT_TRUE(client.pumpUntil([&] { return client.closed(); }, 10s));
  EXPECT_EQ(client.endStatus(), 0);
  EXPECT_TRUE(client.strangeMessages().empty());
  const std::string seen = FileBytes(server.folder() / "BKOLPEN.VK1");
  EXPECT_EQ(WithoutDateAndTime(seen), WithoutDateAndTime(expected));
  // The process may outlast its connection by a moment, so its end is polled for and not checked
  // once.
  EXPECT_TRUE(WaitFor([&] { return server.runProcesses().empty(); }, 5s));
}

// The picture a page receives is held against a PNG that a headless run draws at the same prompt,
// pixel by pixel.
TEST(Serve, TheFirstFrameHoldsTheWholeScreen) {
  ServeProcess server(ServerFolder("frames"));
  ProtocolClient client(server.port());
  ASSERT_TRUE(client.awaitText("CAPS LOCK ON", 5s));
  EXPECT_EQ(client.frame().size(), 16000u);
  const ScriptRun headless = RunLexomar("await CAPS LOCK ON\npng caps.png\n");
  std::filesystem::path png = headless.folder / "caps.png";
  ScreenStore colours;
  // The PNG has to be read here, before its folder is removed on the next line.
  const auto expected = PixelsOfPng(png, colours);
  std::filesystem::remove_all(headless.folder);
  ASSERT_TRUE(expected.has_value());
  EXPECT_TRUE(PixelsMatch(FramePixels(client.frame()), *expected));
}

// The position at the empty login field is the baseline. After A and B the second number of the
// pair must have grown by two and the first must be unchanged, so (r, c) becomes (r, c + 2).
TEST(Serve, TheCursorStandsWhereTheNextTypedCharacterGoes) {
  ServeProcess server(ServerFolder("cursor"));
  ProtocolClient client(server.port());
  ASSERT_TRUE(
      client.runScript("await CAPS LOCK ON\nkey A\nawait PRESS S TO START\nkey S\n"
                       "await WRITE YOUR LOGIN NAME\n"));
  // Seeing the prompt's text does not prove that a cursor has been reported, and the next line
  // dereferences the optional.
  ASSERT_TRUE(client.pumpUntil([&] { return client.cursor().has_value(); }, 5s));
  const auto first = *client.cursor();
  client.sendText("key A");
  client.sendText("key B");
  // The cursor may pass through c + 1 or be absent for a while between the two keys, so the
  // condition tests for a value each time and waits for the final position.
  ASSERT_TRUE(client.pumpUntil(
      [&] { return client.cursor() && client.cursor()->second == first.second + 2; }, 5s));
  EXPECT_EQ(client.cursor()->first, first.first);
  ASSERT_TRUE(
      client.runScript("key Enter\nawait WRITE YOUR CLASS SECTION\ntype OPB\nkey Enter\n"
                       "await PRESS C TO CONTINUE\n"));
  // No line is typed now: the cursor is gone.
  EXPECT_TRUE(client.pumpUntil([&] { return !client.cursor().has_value(); }, 2s));
}

TEST(Serve, EveryRunAsksTheNounsOfTheTeachersFile) {
  const std::filesystem::path folder = ServerFolder("nouns-file");
  // The built-in list without its first noun: the lesson opens with CLASS.
  const std::filesystem::path nouns = FreshFolder("nouns") / "nouns.csv";
  ASSERT_EQ(std::system(("'" + std::string(LEXOMAR_BINARY) + "' --nouns-template | sed 2d > '" +
                         nouns.string() + "'")
                            .c_str()),
            0);
  {
    // The inner block ends the server before the noun file's folder is removed.
    ServeProcess server(folder, {"--nouns", nouns.string()});
    ProtocolClient client(server.port());
    // The lesson's first screen is awaited before CLASS is looked for. With the built-in list
    // another noun would come first, so CLASS shows that the run was given the file.
    EXPECT_TRUE(client.runScript(SignInScript() + "await @19,2 XXXXX\nawait CLASS\n"));
  }
  std::filesystem::remove_all(nouns.parent_path());
}

TEST(Serve, ABrokenNounFileStopsTheServerBeforeAnyStudentComes) {
  const std::filesystem::path folder = FreshFolder("broken-nouns");
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the server reads the file.
  std::ofstream(folder / "nouns.csv") << "not a noun list\n";
  const std::string command = "'" + std::string(LEXOMAR_BINARY) +
                              "' serve --listen 127.0.0.1:0 "
                              "--nouns '" +
                              (folder / "nouns.csv").string() + "' 2>/dev/null";
  // std::system waits for the command to end, so getting past this line already shows that the
  // server did not stay up. Port 0 lets the system pick a free port.
  const int status = std::system(command.c_str());
  // The value is a wait status and not the exit code itself: on Linux an exit with 2 arrives as
  // 512, which WEXITSTATUS turns back into 2.
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  std::filesystem::remove_all(folder);
}

TEST(Serve, AReloadResumesTheSameRun) {
  ServeProcess server(ServerFolder("resume"));
  std::string id;
  {
    ProtocolClient first(server.port());
    // The id is kept outside the block because the second client needs it after the first is gone.
    id = first.sessionId();
    ASSERT_TRUE(
        first.runScript("await CAPS LOCK ON\nkey A\nawait PRESS S TO START\nkey S\n"
                        "await WRITE YOUR LOGIN NAME\ntype KOLPEN.03\nkey Enter\n"
                        "await WRITE YOUR CLASS SECTION\n"));
    first.drop();
  }
  ProtocolClient again(server.port(), id);
  EXPECT_EQ(again.sessionId(), id);
  // The screen comes at once, as the run left it, and the run goes on from there.
  ASSERT_TRUE(again.awaitText("WRITE YOUR CLASS SECTION", 2s)) << again.screenText();
  ASSERT_TRUE(again.runScript("type OPB\nkey Enter\nawait PRESS C TO CONTINUE\n"));
  // One process, not two, shows that the second client was joined to the old run and that no new
  // one was started.
  EXPECT_EQ(server.runProcesses().size(), 1u);
  // A second connection to the same run takes it over; the first is told so.
  ProtocolClient third(server.port(), id);
  // The older client learns of the takeover only by reading its own connection, so it is pumped
  // here. 4000 lies in the range of close codes that WebSocket leaves to applications.
  ASSERT_TRUE(again.pumpUntil([&] { return again.closed(); }, 5s));
  EXPECT_EQ(again.closeCode(), 4000);
  EXPECT_TRUE(third.awaitText("PRESS C TO CONTINUE", 2s));
}

TEST(Serve, AnUnknownResumeGetsANewRun) {
  ServeProcess server(ServerFolder("unknown"));
  ProtocolClient client(server.port(), "00000000-0000-0000-0000-000000000000");
  // An id that belongs to no run is not adopted: the client is given a different one along with
  // its new run.
  EXPECT_NE(client.sessionId(), "00000000-0000-0000-0000-000000000000");
  EXPECT_TRUE(client.awaitText("CAPS LOCK ON", 5s));
}

TEST(Serve, KillingOneRunLeavesTheOthers) {
  ServeProcess server(ServerFolder("kill"));
  ProtocolClient first(server.port());
  ASSERT_TRUE(first.awaitText("CAPS LOCK ON", 5s));
  // The list is taken while there is only one client, so its single entry is surely the first
  // student's process. After the second connects, the list alone would not tell whose is whose.
  const std::vector<pid_t> before = server.runProcesses();
  ASSERT_EQ(before.size(), 1u);
  ProtocolClient second(server.port());
  ASSERT_TRUE(second.awaitText("CAPS LOCK ON", 5s));
  ::kill(before[0], SIGKILL);
  ASSERT_TRUE(first.pumpUntil([&] { return first.closed(); }, 5s));
  // A run ended by a signal is reported as a shell does it, 128 plus the signal's number: 128 + 9
  // = 137 for SIGKILL.
  EXPECT_EQ(first.endStatus(), 128 + SIGKILL);
  EXPECT_TRUE(second.runScript("key A\nawait PRESS S TO START\n"));
  // The server itself still takes new students.
  ProtocolClient third(server.port());
  EXPECT_TRUE(third.awaitText("CAPS LOCK ON", 5s));
  // Three runs were started and one was killed, which leaves two.
  EXPECT_EQ(server.runProcesses().size(), 2u);
}

TEST(Serve, ARunKeepsOffTheTeachersTerminal) {
  ServeProcess server(ServerFolder("terminal"));
  ProtocolClient client(server.port());
  ASSERT_TRUE(client.awaitText("CAPS LOCK ON", 5s));
  const std::vector<pid_t> runs = server.runProcesses();
  // The process id goes into a path under /proc, where Linux shows descriptor 1 as a symbolic link
  // to whatever the process has open as standard output.
  ASSERT_EQ(runs.size(), 1u);
  // The server's standard output here is the test's pipe; the run's is not.
  EXPECT_EQ(std::filesystem::read_symlink("/proc/" + std::to_string(runs[0]) + "/fd/1"),
            "/dev/null");
}

TEST(Serve, SigtermSavesEveryBegunRunAndEndsTheServer) {
  ServeProcess server(ServerFolder("sigterm"));
  std::vector<std::unique_ptr<ProtocolClient>> clients;
  for (const char* login : {"ANNA", "BERTIL"}) {
    clients.push_back(std::make_unique<ProtocolClient>(server.port()));
    // Waiting for the lesson's screen matters: a run still signing in when the signal comes might
    // have nothing to save.
    ASSERT_TRUE(clients.back()->runScript(SignInScript(login, "OPC", 3) + "await @19,2 XXXXX\n"));
  }
  // One that has not begun its lesson writes nothing.
  clients.push_back(std::make_unique<ProtocolClient>(server.port()));
  ASSERT_TRUE(clients.back()->awaitText("CAPS LOCK ON", 5s));
  const auto status = server.stop(SIGTERM, 20s);
  ASSERT_TRUE(status.has_value()) << "the server did not end";
  EXPECT_EQ(*status, 0);
  for (auto& client : clients) {
    // The clients were not pumped while the server was stopping, so their last messages are read
    // only now. The run that had not begun must report status 0 too.
    client->pumpUntil([&] { return client->closed(); }, 5s);
    EXPECT_EQ(client->endStatus(), 0);
  }
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(server.folder())) {
    files.push_back(entry.path().filename().string());
  }
  // A directory iterator gives its entries in no fixed order, so they are sorted before the
  // comparison.
  std::sort(files.begin(), files.end());
  // The name joins the section's last letter to the login, so ANNA in OPC gives CANNA.VK1. The
  // list is exact: a file from the third client would fail it.
  EXPECT_EQ(files, (std::vector<std::string>{"CANNA.VK1", "CBERTIL.VK1"}));
  EXPECT_NE(FileBytes(server.folder() / "CANNA.VK1").find("ANNA"), std::string::npos);
}

// Twenty students whose files have one name (section B, logins beginning KOLPEN) in their
// lessons when one SIGTERM stops the class: their saves meet, and each keeps its whole file,
// under the name or as a numbered backup.
TEST(Serve, SigtermKeepsTheFileOfEveryRunOfOneName) {
  constexpr int kRuns = 20;
  // The logins run from KOLPEN10 to KOLPEN29, all of one length, and in section OPB they all lead
  // to BKOLPEN.VK1.
  const auto login = [](int run) { return "KOLPEN" + std::to_string(10 + run); };
  const std::string lessonBegun = "await @19,2 XXXXX\n";
  // What a stop writes at that point, as a headless run writes it.
  const ScriptRun headless = RunLexomar(SignInScript(login(0), "OPB", 3) + lessonBegun +
                                        "key F10\nawait YOUR CHOICE\ntype 1\nkey Enter\n");
  // This text belongs to the first login, KOLPEN10, and is the pattern from which the expected
  // file of each other run is made below.
  const std::string stopped = WithoutDateAndTime(headless.file("BKOLPEN.VK1"));
  std::filesystem::remove_all(headless.folder);
  ASSERT_EQ(headless.exitStatus, 0) << headless.err;
  ASSERT_FALSE(stopped.empty());

  ServeProcess server(ServerFolder("one-name"),
                      {"--max-per-address", std::to_string(kRuns)});
  std::vector<std::unique_ptr<ProtocolClient>> clients;
  for (int run = 0; run < kRuns; ++run) {
    // All clients are created before a thread starts, so the vector does not grow while the
    // threads index into it.
    clients.push_back(std::make_unique<ProtocolClient>(server.port()));
  }
  // Each thread writes only its own element of a vector that is already full size, so no lock is
  // needed. The results are asserted on the main thread, because an ASSERT inside the lambda would
  // leave only the lambda.
  std::vector<std::string> failures(kRuns);
  std::vector<std::thread> students;
  for (int run = 0; run < kRuns; ++run) {
    // The run number is captured by value because the loop changes it. The rest is captured by
    // reference and outlives the threads, which are joined below.
    students.emplace_back([&, run] {
      const auto result = clients[run]->runScript(SignInScript(login(run), "OPB", 3) + lessonBegun);
      if (!result) failures[run] = result.message();
    });
  }
  // Past this point every student's script has finished, so with the check that follows the signal
  // finds all twenty lessons begun.
  for (std::thread& student : students) student.join();
  for (int run = 0; run < kRuns; ++run) ASSERT_EQ(failures[run], "") << login(run);

  const auto status = server.stop(SIGTERM, 20s);
  ASSERT_TRUE(status.has_value()) << "the server did not end";
  EXPECT_EQ(*status, 0);
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(server.folder())) {
    files[entry.path().filename().string()] = WithoutDateAndTime(FileBytes(entry.path()));
  }
  // Twenty names are expected: the plain one and the backups from .~1~ to .~19~, with no gap and
  // nothing left over.
  std::set<std::string> names{"BKOLPEN.VK1"};
  for (int run = 1; run < kRuns; ++run) names.insert("BKOLPEN.VK1.~" + std::to_string(run) + "~");
  std::set<std::string> seenNames;
  // A multiset keeps equal contents apart, so a file saved twice shows as a count of 2 where a set
  // would hide it.
  std::multiset<std::string> seen;
  for (const auto& [name, bytes] : files) {
    seenNames.insert(name);
    seen.insert(bytes);
  }
  EXPECT_EQ(seenNames, names);
  std::vector<std::string> notKeptWhole;
  // Which run gets which name depends on the order of the saves, so the runs are matched by
  // content and not by file name.
  for (int run = 0; run < kRuns; ++run) {
    std::string own = stopped;
    // Each KOLPEN10 in the pattern becomes the run's own login, KOLPEN13 for run 3. The search
    // goes on behind the replaced text: for run 0 the new text equals the old, and searching again
    // from the same place would never end.
    for (auto at = own.find(login(0)); at != std::string::npos;
         at = own.find(login(0), at + login(run).size())) {
      own.replace(at, login(0).size(), login(run));
    }
    // A count of 0 means that the run's file was lost, cut short or mixed with another, and 2 that
    // it was written twice.
    if (seen.count(own) != 1) notKeptWhole.push_back(login(run));
  }
  EXPECT_EQ(notKeptWhole, std::vector<std::string>{}) << "runs without one whole file of their own";
}

TEST(Serve, ARunLeftWithoutItsPageIsSavedAndEndedAfterTheKeepTime) {
  ServeProcess server(ServerFolder("keep"), {"--keep", "1"});
  {
    ProtocolClient client(server.port());
    ASSERT_TRUE(client.runScript(SignInScript("KEEPER", "OPD", 3) + "await @19,2 XXXXX\n"));
    client.drop();
  }
  EXPECT_TRUE(
      WaitFor([&] { return std::filesystem::exists(server.folder() / "DKEEPER.VK1"); }, 10s));
  // The file can be there before the process has ended, so the two are waited for separately.
  EXPECT_TRUE(WaitFor([&] { return server.runProcesses().empty(); }, 10s));
}

TEST(Serve, AMessageOutsideTheProtocolClosesOnlyThatConnection) {
  struct Case {
    const char* name;
    std::string message;
    std::uint16_t closeCode;
  };
  // In WebSocket 1008 stands for a policy violation and 1009 for a message too big. The last
  // message has 4 + 61 = 65 bytes, one more than the limit.
  const std::vector<Case> cases = {
      {"unknown word", "hello", 1008},
      {"unknown key name", "key F11", 1008},
      {"two characters", "key AB", 1008},
      {"no blank", "keyA", 1008},
      {"a frame never sent drawn", "drawn 99", 1008},
      {"a key naming a frame never sent", "key A 99", 1008},
      {"frame 0 drawn", "drawn 0", 1008},
      {"longer than 64 bytes", "key " + std::string(61, 'A'), 1009},
  };
  ServeProcess server(ServerFolder("messages"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProtocolClient client(server.port());
    // The run is brought to a known prompt first, so that key S after the resume has a visible
    // effect.
    ASSERT_TRUE(client.runScript("await CAPS LOCK ON\nkey A\nawait PRESS S TO START\n"));
    client.sendText(c.message);
    ASSERT_TRUE(client.pumpUntil([&] { return client.closed(); }, 5s));
    EXPECT_EQ(client.closeCode(), c.closeCode);
    // The run stays for a resume, and takes keys from the new connection.
    ProtocolClient resumed(server.port(), client.sessionId());
    EXPECT_EQ(resumed.sessionId(), client.sessionId());
    resumed.sendText("key S");
    EXPECT_TRUE(resumed.awaitText("WRITE YOUR LOGIN NAME", 5s));
  }
}

// The requests go out as raw bytes, so that nothing tidies a path such as /../ or a malformed
// header on its way to the server.
TEST(Serve, AnswersEveryOtherPathWithNotFound) {
  struct Case {
    std::string request;
    int status;
  };
  // This ends with the line break of its last header, so a request needs only one more for the
  // blank line that closes the head.
  const std::string host = "Host: 127.0.0.1\r\nConnection: close\r\n";
  // Only the bare / gives the page, and even a query makes it 404. A known path asked for in the
  // wrong way gives 405. Too large a header gives 431, though a path of 7000 characters is still
  // plainly not found. A header line without a colon, or bytes that are no HTTP, give 400.
  const std::vector<Case> cases = {
      {"GET / HTTP/1.1\r\n" + host + "\r\n", 200},
      {"GET /index.html HTTP/1.1\r\n" + host + "\r\n", 404},
      {"GET /../etc/passwd HTTP/1.1\r\n" + host + "\r\n", 404},
      {"GET /%2e%2e%2fetc%2fpasswd HTTP/1.1\r\n" + host + "\r\n", 404},
      {"GET //session HTTP/1.1\r\n" + host + "\r\n", 404},
      {"GET /session/../ HTTP/1.1\r\n" + host + "\r\n", 404},
      {"GET /?x=1 HTTP/1.1\r\n" + host + "\r\n", 404},
      {"GET /" + std::string(7000, 'a') + " HTTP/1.1\r\n" + host + "\r\n", 404},
      {"GET /session HTTP/1.1\r\n" + host + "\r\n", 405},
      {"POST / HTTP/1.1\r\n" + host + "Content-Length: 0\r\n\r\n", 405},
      {"GET / HTTP/1.1\r\n" + host + "X-Long: " + std::string(9000, 'a') + "\r\n\r\n", 431},
      {"GET / HTTP/1.1\r\n" + host + std::string(300, 'a') + "\r\n\r\n", 400},
      {"\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03 garbage\r\n\r\n", 400},
  };
  ServeProcess server(ServerFolder("paths"));
  for (const auto& c : cases) {
    // Some requests are thousands of characters long, so the trace shows only their beginning.
    SCOPED_TRACE(c.request.substr(0, 60));
    EXPECT_EQ(StatusOf(RawExchange(server.port(), c.request)), c.status);
  }
  EXPECT_TRUE(server.runProcesses().empty());
}

TEST(Serve, RefusesAWebSocketFromAnotherOrigin) {
  ServeProcess server(ServerFolder("origin"));
  // The server's own origin is the base for near misses: one merely begins with it, which a
  // comparison of prefixes would accept, and another differs only in its scheme. Browsers send
  // null for a page with an opaque origin.
  const std::string own = "http://127.0.0.1:" + std::to_string(server.port());
  for (const std::string& origin :
       {std::string(), std::string("http://evil.example"), own + ".evil.example",
        "https://127.0.0.1:" + std::to_string(server.port()), std::string("null")}) {
    SCOPED_TRACE(origin);
    const std::string answer =
        RawExchange(server.port(), HandshakeRequest(server.port(), "/session", origin));
    EXPECT_EQ(StatusOf(answer), 403);
  }
  // The refusal comes before a run is started, not after.
  EXPECT_TRUE(server.runProcesses().empty());
}

TEST(Serve, AFullClassGetsThePageThatSaysSoAndStartsNothing) {
  ServeProcess server(ServerFolder("full"), {"--max-sessions", "1"});
  ProtocolClient first(server.port());
  ASSERT_TRUE(first.runScript("await CAPS LOCK ON\nkey A\nawait PRESS S TO START\n"));
  const std::string page = RawExchange(server.port(), "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  EXPECT_EQ(StatusOf(page), 503);
  EXPECT_NE(page.find("The class is full"), std::string::npos);
  // The origin has to be the right one here, or the answer could be 403 and say nothing about the
  // full class.
  const std::string own = "http://127.0.0.1:" + std::to_string(server.port());
  EXPECT_EQ(StatusOf(RawExchange(server.port(), HandshakeRequest(server.port(), "/session", own))),
            503);
  EXPECT_EQ(server.runProcesses().size(), 1u);
  // The student who has the place can still come back to it.
  const std::string id = first.sessionId();
  // The dropped run still holds the only place, so the return has to be recognised by its id and
  // not counted as a new student.
  first.drop();
  ProtocolClient again(server.port(), id);
  EXPECT_TRUE(again.awaitText("PRESS S TO START", 5s));
}

TEST(Serve, StalledAndBrokenClientsDoNotHoldUpTheOthers) {
  ServeProcess server(ServerFolder("stalled"));
  ProtocolClient student(server.port());
  ASSERT_TRUE(student.awaitText("CAPS LOCK ON", 5s));
  // A handshake begun and never finished, garbage, and a frame header that promises far more
  // than the limit, on raw connections that stay open.
  RawConnection halfOpen(server.port());
  halfOpen.send("GET /session HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgr");
  RawConnection garbage(server.port());
  // The length is given because the bytes begin with a NUL, at which a string made from the bare
  // literal would end.
  garbage.send(std::string("\x00\xff\r\n\r\n\x80", 7));
  RawConnection huge(server.port());
  const std::string own = "http://127.0.0.1:" + std::to_string(server.port());
  huge.send(HandshakeRequest(server.port(), "/session", own));
  // The upgrade must be complete before the frame is sent, or its bytes would be taken as part of
  // the HTTP request.
  EXPECT_EQ(StatusOf(huge.readFor(500ms)), 101);
  // A masked text frame claiming 1 MiB.
  huge.send(std::string("\x81\xff\x00\x00\x00\x00\x00\x10\x00\x00\x01\x02\x03\x04", 14));
  // The server's closing frame says 1009: the message is too big.
  EXPECT_NE(huge.readFor(1000ms).find(std::string("\x88\x02\x03\xf1", 4)), std::string::npos);
  // The student's run goes on all the while.
  ASSERT_TRUE(
      student.runScript("key A\nawait PRESS S TO START\nkey S\nawait WRITE YOUR LOGIN NAME\n"));
}

}  // namespace
}  // namespace lexomar::test
