// SPDX-License-Identifier: GPL-3.0-or-later
// The real `lexomar serve` behind a reverse proxy, played by the test on 127.0.0.1: with
// --trusted-proxy the forwarded student's address carries the limits per address and the
// teacher's wrong tries, and the forwarded scheme and host the Origin check; without it the same
// headers change nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "support/protocol_client.h"
#include "support/script_run.h"
#include "support/serve_process.h"

namespace lexomar::test {
namespace {

using namespace std::chrono_literals;

std::string WrongSignIn(const std::string& forwardedFor) {
  return "POST /teacher/sign-in HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\n"
         "Connection: close\r\nX-Lexomar-Teacher: not-the-teachers-token\r\n"
         "X-Forwarded-For: " +
         forwardedFor + "\r\n\r\n";
}

TEST(ServeProxy, WrongTokensCountForTheForwardedAddressOnlyFromATrustedProxy) {
  for (const bool trusted : {false, true}) {
    std::vector<std::string> arguments;
    if (trusted)
      arguments = {"--trusted-proxy", "127.0.0.0/8", "--quiet"};
    else
      arguments = {"--quiet"};
    ServeProcess server(FreshFolder("serve-proxy-tries"), arguments);
    // Ten wrong tries from one student, each answered 403.
    for (int i = 0; i < 10; ++i) {
      ASSERT_EQ(StatusOf(RawExchange(server.port(), WrongSignIn("203.0.113.7"))), 403) << i;
    }
    // The eleventh from the same student waits a second for its answer; another student behind
    // the same proxy does not, unless the server cannot tell them apart.
    const auto waits = [&](const std::string& forwardedFor) {
      const auto start = std::chrono::steady_clock::now();
      EXPECT_EQ(StatusOf(RawExchange(server.port(), WrongSignIn(forwardedFor))), 403);
      return std::chrono::steady_clock::now() - start >= 1s;
    };
    EXPECT_TRUE(waits("203.0.113.7"));
    EXPECT_EQ(waits("203.0.113.8"), !trusted);
    // What the student wrote in front of the proxy's own entry does not free it.
    EXPECT_TRUE(waits("198.51.100.1, 203.0.113.7"));
  }
}

TEST(ServeProxy, TheLimitPerAddressCountsEachForwardedStudent) {
  for (const bool trusted : {false, true}) {
    std::vector<std::string> arguments = {"--max-per-address", "2", "--quiet"};
    if (trusted) arguments.insert(arguments.end(), {"--trusted-proxy", "127.0.0.1"});
    ServeProcess server(FreshFolder("serve-proxy-limits"), arguments);
    std::vector<std::unique_ptr<RawConnection>> connections;
    const auto pageFor = [&](const std::string& student) {
      connections.push_back(std::make_unique<RawConnection>(server.port()));
      connections.back()->send("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Forwarded-For: " + student +
                               "\r\n\r\n");
      return StatusOf(connections.back()->readFor(500ms));
    };
    // Three students behind one proxy, each on a connection kept open.
    EXPECT_EQ(pageFor("203.0.113.1"), 200);
    EXPECT_EQ(pageFor("203.0.113.2"), 200);
    // The third connection from 127.0.0.1: past the limit unless the proxy is trusted.
    EXPECT_EQ(pageFor("203.0.113.3"), trusted ? 200 : 0);
    if (trusted) {
      EXPECT_EQ(pageFor("203.0.113.3"), 200);
      EXPECT_EQ(pageFor("203.0.113.3"), 429);  // that student's third connection
    }
  }
}

TEST(ServeProxy, APageLoadedOverHttpsAtTheProxyMayOpenItsSession) {
  for (const bool trusted : {false, true}) {
    // The school's name, which the proxy's X-Forwarded-Host gives.
    std::vector<std::string> arguments = {"--quiet", "--public-name", "school.example"};
    if (trusted) arguments.insert(arguments.end(), {"--trusted-proxy", "127.0.0.1"});
    ServeProcess server(FreshFolder("serve-proxy-origin"), arguments);
    std::string request = HandshakeRequest(server.port(), "/session", "https://school.example");
    request.insert(request.size() - 2,
                   "X-Forwarded-Proto: https\r\nX-Forwarded-Host: school.example\r\n"
                   "X-Forwarded-For: 203.0.113.1\r\n");
    EXPECT_EQ(StatusOf(RawExchange(server.port(), request, 1s)), trusted ? 101 : 403);
    // Through a trusted proxy too, a page of another site is refused, and a bad header is not
    // guessed at.
    if (!trusted) continue;
    std::string foreign = HandshakeRequest(server.port(), "/session", "https://evil.example");
    foreign.insert(foreign.size() - 2,
                   "X-Forwarded-Proto: https\r\nX-Forwarded-Host: school.example\r\n");
    EXPECT_EQ(StatusOf(RawExchange(server.port(), foreign, 1s)), 403);
    EXPECT_EQ(StatusOf(RawExchange(server.port(),
                                   "GET / HTTP/1.1\r\nHost: x\r\nX-Forwarded-For: nobody\r\n"
                                   "Connection: close\r\n\r\n")),
              400);
  }
}

}  // namespace
}  // namespace lexomar::test
