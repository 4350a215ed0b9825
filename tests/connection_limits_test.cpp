// SPDX-License-Identifier: GPL-3.0-or-later
// The server's connection limits: on their own, and on the real `lexomar serve`.
#include "server/connection_limits.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "support/protocol_client.h"
#include "support/script_run.h"
#include "support/serve_process.h"

namespace lexomar {
namespace {

using namespace std::chrono_literals;

TEST(ConnectionLimits, EachAddressHasItsShareAndAllTogetherTheirs) {
  ConnectionLimits limits(2, 3);
  std::vector<std::shared_ptr<void>> held;
  struct Case {
    std::string address;
    bool taken;
  };
  const std::vector<Case> cases = {
      {"10.0.0.1", true}, {"10.0.0.1", true},  {"10.0.0.1", false},  // its share is 2
      {"10.0.0.2", true}, {"10.0.0.3", false},                       // all together 3
  };
  for (const auto& c : cases) {
    auto slot = limits.take(c.address);
    EXPECT_EQ(slot != nullptr, c.taken) << c.address;
    if (slot) held.push_back(std::move(slot));
  }
  EXPECT_EQ(limits.open(), 3u);
  // A copy of a slot is the same place; the place comes back when the last copy goes.
  auto copy = held.front();
  held.erase(held.begin());
  EXPECT_FALSE(limits.take("10.0.0.3"));
  copy.reset();
  EXPECT_EQ(limits.open(), 2u);
  auto again = limits.take("10.0.0.1");
  EXPECT_TRUE(again);
  EXPECT_FALSE(limits.take("10.0.0.1"));
}

}  // namespace

namespace test {
namespace {

using namespace std::chrono_literals;

TEST(ServeLimits, ConnectionsPastTheAddresssShareAreClosedAtOnce) {
  ServeProcess server(FreshFolder("limits-address"), {"--max-per-address", "2"});
  const std::string page = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
  {
    ProtocolClient student(server.port());
    ASSERT_TRUE(student.awaitText("CAPS LOCK ON", 5s));
    RawConnection idle(server.port());
    idle.send("GET / HT");
    // The third connection is closed without an answer, however well it asks.
    RawConnection third(server.port());
    third.send(page);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(third.readFor(3000ms), "");
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2000ms);
    // The student's run goes on meanwhile.
    ASSERT_TRUE(student.runScript("key A\nawait PRESS S TO START\n"));
  }
  // Their places come back when they close.
  EXPECT_EQ(StatusOf(RawExchange(server.port(), page)), 200);
}

TEST(ServeLimits, ARequestWithoutAWholeHeaderInItsTimeIsClosed) {
  // The default is ten seconds; the test's server is given two, so as not to wait them out.
  ServeProcess server(FreshFolder("limits-header"), {"--request-time", "2"});
  RawConnection slow(server.port());
  slow.send("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n");
  const auto start = std::chrono::steady_clock::now();
  // It is left open for a while, then closed without an answer.
  EXPECT_EQ(slow.readFor(15s), "");
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GT(waited, 1500ms);
  EXPECT_LT(waited, 10s);
}

}  // namespace
}  // namespace test
}  // namespace lexomar
