// SPDX-License-Identifier: GPL-3.0-or-later
// The answers of the real `lexomar serve` as a hostile or old client meets them: every one of
// them carries the safety headers, a Host the server does not go by gets 421 and starts nothing,
// HEAD gets the header of a GET, HTTP/1.1 without Host gets 400, and the server listens on IPv6
// and under a name.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/protocol_client.h"
#include "support/script_run.h"
#include "support/serve_process.h"

namespace lexomar::test {
namespace {

using namespace std::chrono_literals;

// Finds the value of the first header field spelled exactly as `name`, letter case included. The
// CR LF in front of the name makes it match at the start of a line, so a field whose name merely
// ends the same way is passed over. A missing field, or one found only in the body, gives an empty
// string.
std::string HeaderOf(const std::string& answer, const std::string& name) {
  const auto end = answer.find("\r\n\r\n");
  const auto at = answer.find("\r\n" + name + ": ");
  if (at == std::string::npos || at > end) return {};
  // The 4 counts the CR LF before the name and the ": " after it: for "Content-Length", 14
  // characters, the value begins 18 past `at`.
  const auto start = at + name.size() + 4;
  return answer.substr(start, answer.find("\r\n", start) - start);
}

// Takes everything after the first blank line as it was sent. An answer whose header never ended
// also gives an empty string, so an empty body means something only beside a status check.
std::string BodyOf(const std::string& answer) {
  const auto end = answer.find("\r\n\r\n");
  return end == std::string::npos ? std::string() : answer.substr(end + 4);
}

TEST(ServeAnswers, EveryAnswerCarriesTheSafetyHeaders) {
  ServeProcess server(FreshFolder("serve-headers"), {"--quiet"});
  // Ends after its last field without the blank line, so that a case can add more fields before it
  // closes the header.
  const std::string host =
      "Host: 127.0.0.1:" + std::to_string(server.port()) + "\r\nConnection: close\r\n";
  const std::string token = "X-Lexomar-Teacher: " + server.teacherToken() + "\r\n";
  const std::string own = "http://127.0.0.1:" + std::to_string(server.port());
  std::string noKey = HandshakeRequest(server.port(), "/session", own);
  // Cuts the whole key line out of a good handshake, from the field name through "==" and CR LF,
  // which are the 4 characters added. The rest stays as it was, so the 400 expected below is due
  // to the missing key alone.
  noKey.erase(noKey.find("Sec-WebSocket-Key"), noKey.find("==\r\n") + 4 - noKey.find("Sec-WebSocket-Key"));
  struct Case {
    std::string request;
    int status;
    std::string frameOptions;
  };
  // The teacher paths come both without the token, for 403, and with it, for 200. Each request
  // brings its own token, as nothing from the sign-in's answer is carried over to the next case.
  const std::vector<Case> cases = {
      {"GET / HTTP/1.1\r\n" + host + "\r\n", 200, "DENY"},
      {"GET /nothing HTTP/1.1\r\n" + host + "\r\n", 404, "DENY"},
      {"POST / HTTP/1.1\r\n" + host + "Content-Length: 0\r\n\r\n", 405, "DENY"},
      {"GET / HTTP/1.1\r\n" + host + "X-Long: " + std::string(9000, 'a') + "\r\n\r\n", 431,
       "DENY"},
      {"\x16\x03\x01 garbage\r\n\r\n", 400, "DENY"},
      {"GET / HTTP/1.1\r\nHost: evil.example\r\n\r\n", 421, "DENY"},
      {"GET /teacher/report HTTP/1.1\r\n" + host + "\r\n", 403, "DENY"},
      {"GET /teacher HTTP/1.1\r\n" + host + "\r\n", 403, "DENY"},
      {"POST /teacher/sign-in HTTP/1.1\r\n" + host + token + "Content-Length: 0\r\n\r\n", 204,
       "DENY"},
      {"GET /teacher HTTP/1.1\r\n" + host + token + "\r\n", 200, "DENY"},
      {"GET /teacher/report/runs.csv HTTP/1.1\r\n" + host + token + "\r\n", 200, "DENY"},
      // The report shows in the teacher's own page, and nowhere else.
      {"GET /teacher/report HTTP/1.1\r\n" + host + token + "\r\n", 200, "SAMEORIGIN"},
      {HandshakeRequest(server.port(), "/session", own), 101, "DENY"},
      {noKey, 400, "DENY"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request.substr(0, 50));
    // A 101 leaves the connection open for WebSocket traffic, so no close marks the end of that
    // answer.
    const std::string answer = RawExchange(server.port(), c.request, 1000ms);
    EXPECT_EQ(StatusOf(answer), c.status) << answer.substr(0, 300);
    EXPECT_EQ(HeaderOf(answer, "X-Content-Type-Options"), "nosniff");
    EXPECT_EQ(HeaderOf(answer, "Referrer-Policy"), "no-referrer");
    EXPECT_EQ(HeaderOf(answer, "X-Frame-Options"), c.frameOptions);
    const std::string policy = HeaderOf(answer, "Content-Security-Policy");
    // Both framing headers must agree: DENY goes with 'none', SAMEORIGIN with 'self'. Only this
    // part of the policy is compared, so other directives can change freely.
    EXPECT_NE(policy.find(c.frameOptions == "DENY" ? "frame-ancestors 'none'"
                                                   : "frame-ancestors 'self'"),
              std::string::npos)
        << policy;
  }
}

TEST(ServeAnswers, AHostTheServerDoesNotGoByGets421AndStartsNothing) {
  ServeProcess server(FreshFolder("serve-host"), {"--public-name", "lexomar.school.example"});
  const std::string port = std::to_string(server.port());
  struct Case {
    std::string host;
    int status;
  };
  // The 421 hosts must stay ahead of the 101 hosts: an accepted handshake on /session starts a
  // run, and one still going would fail the check for no run processes. The mixed-case public name
  // shows that letter case does not count, and "school.example" that a parent domain is not
  // enough.
  const std::vector<Case> cases = {
      // A name whose DNS an attacker points at this machine, to reach it from a page of theirs.
      {"rebind.evil.example:" + port, 421},
      {"127.0.0.1.evil.example:" + port, 421},
      {"school.example", 421},
      {"127.0.0.1:" + port, 101},
      {"localhost:" + port, 101},
      {"LEXOMAR.school.example", 101},
      {"[::1]:" + port, 101},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.host);
    // Origin repeats the host under test, so the two agree in every case and the Host alone
    // decides the status.
    const std::string request = "GET /session HTTP/1.1\r\nHost: " + c.host +
                                "\r\nConnection: Upgrade\r\nUpgrade: websocket\r\n"
                                "Sec-WebSocket-Version: 13\r\n"
                                "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                                "Origin: http://" +
                                c.host + "\r\n\r\n";
    RawConnection connection(server.port());
    connection.send(request);
    EXPECT_EQ(StatusOf(connection.readFor(1000ms)), c.status);
    // The answer has been read by now, so the server has already dealt with the request when its
    // processes are looked at. The second request has the right token and still expects 421, not
    // the 200 that the token earns under a known host.
    if (c.status == 421) {
      EXPECT_TRUE(server.runProcesses().empty());
      EXPECT_EQ(StatusOf(RawExchange(server.port(), "GET /teacher HTTP/1.1\r\nHost: " + c.host +
                                                        "\r\nX-Lexomar-Teacher: " +
                                                        server.teacherToken() + "\r\n\r\n")),
                421);
    }
  }
}

TEST(ServeAnswers, HeadGetsTheHeaderOfAGetAndHttp11NeedsOneHost) {
  ServeProcess server(FreshFolder("serve-head"));
  // Holds the Host line alone, so that a case below can send it twice.
  const std::string host = "Host: 127.0.0.1:" + std::to_string(server.port()) + "\r\n";
  const std::string page = RawExchange(server.port(), "GET / HTTP/1.1\r\n" + host +
                                                          "Connection: close\r\n\r\n");
  const std::string head = RawExchange(server.port(), "HEAD / HTTP/1.1\r\n" + host +
                                                          "Connection: close\r\n\r\n");
  EXPECT_EQ(StatusOf(head), 200);
  // HEAD must announce the byte count that GET really sent, though it sends no body itself.
  EXPECT_EQ(HeaderOf(head, "Content-Length"), std::to_string(BodyOf(page).size()));
  EXPECT_EQ(HeaderOf(head, "Content-Type"), HeaderOf(page, "Content-Type"));
  EXPECT_EQ(BodyOf(head), "");
  // The teacher's page too, and without the token it stays the sign-in's 403.
  const std::string teacher = RawExchange(server.port(), "HEAD /teacher HTTP/1.1\r\n" + host +
                                                             "Connection: close\r\n\r\n");
  EXPECT_EQ(StatusOf(teacher), 403);
  EXPECT_EQ(BodyOf(teacher), "");
  struct Case {
    std::string request;
    int status;
  };
  // No Host and two Hosts are both refused, even when the two lines are identical.
  const std::vector<Case> cases = {
      {"GET / HTTP/1.1\r\nConnection: close\r\n\r\n", 400},
      {"GET / HTTP/1.1\r\n" + host + host + "Connection: close\r\n\r\n", 400},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request);
    EXPECT_EQ(StatusOf(RawExchange(server.port(), c.request)), c.status);
  }
  // HTTP/1.0 has no Host to ask for.
  EXPECT_TRUE(RawExchange(server.port(), "GET / HTTP/1.0\r\n\r\n").starts_with("HTTP/1.0 200"));
}

// One exchange with the server at [::1].
std::string ExchangeOverIpv6(unsigned short port, const std::string& request) {
  // A failed connect or an incomplete send leaves the answer empty, which the caller sees as a
  // wrong status.
  const int socket = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in6 address{};
  address.sin6_family = AF_INET6;
  address.sin6_port = htons(port);
  address.sin6_addr = in6addr_loopback;
  std::string answer;
  // MSG_NOSIGNAL makes a connection closed by the server an error return instead of a SIGPIPE that
  // would end the test program.
  if (::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::send(socket, request.data(), request.size(), MSG_NOSIGNAL) ==
          static_cast<ssize_t>(request.size())) {
    pollfd ready{socket, POLLIN, 0};
    char buffer[4096];
    // The 3000 ms limit applies to each wait, not the whole exchange. The request's "Connection:
    // close" lets the loop end at the server's close, where recv gives 0, without sitting out that
    // time.
    while (::poll(&ready, 1, 3000) > 0) {
      const ssize_t size = ::recv(socket, buffer, sizeof buffer, 0);
      if (size <= 0) break;
      answer.append(buffer, static_cast<std::size_t>(size));
    }
  }
  ::close(socket);
  return answer;
}

TEST(ServeAnswers, ListensOnIpv6InBracketsAndUnderAName) {
  {
    // Port 0 lets the system pick a free port, which server.port() then reports. The inner block
    // stops this server before the next one starts.
    ServeProcess server(FreshFolder("serve-ipv6"), {"--listen", "[::1]:0"});
    EXPECT_EQ(StatusOf(ExchangeOverIpv6(server.port(), "GET / HTTP/1.1\r\nHost: [::1]:" +
                                                           std::to_string(server.port()) +
                                                           "\r\nConnection: close\r\n\r\n")),
              200);
  }
  ServeProcess server(FreshFolder("serve-localhost"), {"--listen", "localhost:0"});
  EXPECT_EQ(StatusOf(RawExchange(server.port(), "GET / HTTP/1.1\r\nHost: localhost:" +
                                                    std::to_string(server.port()) +
                                                    "\r\nConnection: close\r\n\r\n")),
            200);
}

}  // namespace
}  // namespace lexomar::test
