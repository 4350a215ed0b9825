// SPDX-License-Identifier: GPL-3.0-or-later
// The descriptors of the real `lexomar serve`: a run holds nothing of the server's but its own
// channel, and a flood of idle connections at a low open-files limit neither spins the server
// nor keeps a student out past the request time.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/protocol_client.h"
#include "support/script_run.h"
#include "support/serve_process.h"

namespace lexomar::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

std::set<std::string> DescriptorsOf(pid_t pid) {
  std::set<std::string> names;
  for (const auto& entry :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd")) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// The processor time `pid` has used so far, user and system.
std::chrono::milliseconds ProcessorTimeOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The fields after the command name in parentheses, which may hold blanks itself.
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  long ticks = 0;
  for (int number = 3; fields >> field && number <= 15; ++number) {
    if (number == 14 || number == 15) ticks += std::stol(field);
  }
  return std::chrono::milliseconds(ticks * 1000 / sysconf(_SC_CLK_TCK));
}

TEST(ServeDescriptors, ARunHoldsNothingOfTheServerButItsChannel) {
  ServeProcess server(FreshFolder("serve-descriptors"));
  ProtocolClient first(server.port());
  ASSERT_TRUE(first.awaitText("CAPS LOCK ON", 5s));
  // A connection that is open while the next run starts, and one that stays open after it.
  RawConnection halfSent(server.port());
  halfSent.send("GET / HTTP/1.1\r\nHo");
  ProtocolClient second(server.port());
  ASSERT_TRUE(second.awaitText("CAPS LOCK ON", 5s));
  const std::vector<pid_t> runs = server.runProcesses();
  ASSERT_EQ(runs.size(), 2u);
  for (pid_t run : runs) {
    EXPECT_EQ(DescriptorsOf(run), (std::set<std::string>{"0", "1", "2", "3"})) << run;
  }
}

TEST(ServeDescriptors, AHalfSentRequestIsDroppedAfterTheRequestTimeWhileRunsGo) {
  ServeProcess server(FreshFolder("serve-half-sent"), {"--request-time", "2"});
  ProtocolClient student(server.port());
  ASSERT_TRUE(student.awaitText("CAPS LOCK ON", 5s));
  RawConnection halfSent(server.port());
  halfSent.send("GET / HTTP/1.1\r\nHo");
  ProtocolClient another(server.port());
  ASSERT_TRUE(another.awaitText("CAPS LOCK ON", 5s));
  // The connection is closed after the request time, not held open by a run that came after.
  const auto start = Clock::now();
  EXPECT_EQ(halfSent.readFor(20s), "");
  EXPECT_LT(Clock::now() - start, 8s);
}

TEST(ServeDescriptors, AnIdleFloodAtALowOpenFilesLimitNeitherSpinsNorKeepsAStudentOut) {
  constexpr rlim_t kOpenFiles = 128;
  ServeProcess server(FreshFolder("serve-flood"), {"--request-time", "2"}, {}, [] {
    const rlimit limit{kOpenFiles, kOpenFiles};
    setrlimit(RLIMIT_NOFILE, &limit);
  });
  const auto floodStart = Clock::now();
  // Three hundred connections that never send a byte, five from each of sixty addresses.
  std::vector<std::unique_ptr<RawConnection>> flood;
  for (int i = 0; i < 300; ++i) {
    flood.push_back(std::make_unique<RawConnection>(
        server.port(), "127.0.1." + std::to_string(1 + i % 60)));
    ASSERT_TRUE(flood.back()->connected()) << i;
  }
  const auto before = ProcessorTimeOf(server.pid());
  std::this_thread::sleep_for(2s);
  const auto used = ProcessorTimeOf(server.pid()) - before;
  // A server that retries a failing accept at once spends the whole two seconds.
  EXPECT_LT(used, 500ms);
  // A student gets in once the idle ones have had their request time, while they stay open.
  int status = 0;
  while (status != 200 && Clock::now() - floodStart < 8s) {
    status = StatusOf(RawExchange(server.port(),
                                  "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n",
                                  500ms));
  }
  EXPECT_EQ(status, 200);
  ProtocolClient student(server.port());
  EXPECT_TRUE(student.awaitText("CAPS LOCK ON", 5s));
}

}  // namespace
}  // namespace lexomar::test
