// SPDX-License-Identifier: GPL-3.0-or-later
// A flood of idle connections at `lexomar serve` under a low open-files limit: the built lexomar
// serves on the loopback with `ulimit -n` OPEN_FILES (soft and hard, default 256), and this
// benchmark opens CONNECTIONS (default 2,000) that never send a byte, eight from each of the
// addresses 127.0.x.y. Measured: the server's processor time while they stay open (a server
// that retries a failing accept at once holds a core), and how long a real student, from
// 127.0.0.1, waits from the start of the flood until the page answers and a run shows its first
// screen, trying again every 100 ms as a reloading page does.
//
//   serve_flood_bench [CONNECTIONS [OPEN_FILES]]
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "support/bench_server.h"
#include "support/process_figures.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using lexomar::bench::ProcessorSeconds;

constexpr auto kMeasureTime = 5s;
constexpr auto kStudentLimit = 60s;
constexpr int kPerAddress = 8;

// A connection from `from` to the server that sends nothing; -1 if it could not be made.
int IdleConnection(const std::string& from, unsigned short port) {
  const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socket < 0) return -1;
  sockaddr_in source{};
  source.sin_family = AF_INET;
  ::inet_pton(AF_INET, from.c_str(), &source.sin_addr);
  sockaddr_in server{};
  server.sin_family = AF_INET;
  server.sin_port = htons(port);
  server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(socket, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0 ||
      ::connect(socket, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0) {
    ::close(socket);
    return -1;
  }
  return socket;
}

// One try of the student page from 127.0.0.1: whether it answered 200 within `limit`.
bool PageAnswers(unsigned short port, std::chrono::milliseconds limit) {
  const int socket = IdleConnection("127.0.0.1", port);
  if (socket < 0) return false;
  const std::string request =
      "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
  std::string answer;
  if (::send(socket, request.data(), request.size(), MSG_NOSIGNAL) ==
      static_cast<ssize_t>(request.size())) {
    pollfd ready{socket, POLLIN, 0};
    char buffer[64];
    if (::poll(&ready, 1, static_cast<int>(limit.count())) > 0) {
      const ssize_t size = ::recv(socket, buffer, sizeof buffer, 0);
      if (size > 0) answer.assign(buffer, static_cast<std::size_t>(size));
    }
  }
  ::close(socket);
  return answer.rfind("HTTP/1.1 200", 0) == 0;
}

// The student's run: a WebSocket session whose first message names it.
bool SessionStarts(unsigned short port) {
  namespace beast = boost::beast;
  try {
    boost::asio::io_context io;
    beast::websocket::stream<beast::tcp_stream> socket(io);
    beast::get_lowest_layer(socket).expires_after(5s);
    beast::get_lowest_layer(socket).connect(
        {boost::asio::ip::make_address("127.0.0.1"), port});
    const std::string origin = "http://127.0.0.1:" + std::to_string(port);
    socket.set_option(beast::websocket::stream_base::decorator(
        [&](beast::websocket::request_type& request) {
          request.set(beast::http::field::origin, origin);
        }));
    socket.handshake("127.0.0.1:" + std::to_string(port), "/session");
    beast::flat_buffer message;
    socket.read(message);
    return beast::buffers_to_string(message.data()).rfind("session ", 0) == 0;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int connections = argc > 1 ? std::atoi(argv[1]) : 2000;
  const rlim_t openFiles = argc > 2 ? static_cast<rlim_t>(std::atol(argv[2])) : 256;
  if (connections < 1 || connections > 60000 || openFiles < 64) {
    std::fprintf(stderr, "usage: serve_flood_bench [CONNECTIONS [OPEN_FILES]]\n");
    return 2;
  }
  // This side holds every connection itself.
  rlimit own{};
  getrlimit(RLIMIT_NOFILE, &own);
  own.rlim_cur = own.rlim_max;
  setrlimit(RLIMIT_NOFILE, &own);
  if (own.rlim_cur < static_cast<rlim_t>(connections) + 64) {
    std::fprintf(stderr, "serve_flood_bench: this process may open only %lu files\n",
                 static_cast<unsigned long>(own.rlim_cur));
    return 1;
  }

  lexomar::bench::BenchServerOptions options{.arguments = {"--quiet"}, .showLog = false};
  options.setup = [openFiles] {
    const rlimit limit{openFiles, openFiles};
    setrlimit(RLIMIT_NOFILE, &limit);
  };
  const auto server = lexomar::bench::BenchServer::Start("serve_flood_bench", options);
  if (!server) return 1;
  const unsigned short port = server->port();
  const auto floodStart = Clock::now();
  std::vector<int> flood;
  int refused = 0;
  for (int i = 0; i < connections; ++i) {
    const int address = i / kPerAddress;
    const std::string from =
        "127.0." + std::to_string(1 + address / 250) + "." + std::to_string(1 + address % 250);
    const int socket = IdleConnection(from, port);
    if (socket < 0) {
      ++refused;
    } else {
      flood.push_back(socket);
    }
  }
  const double floodSeconds = std::chrono::duration<double>(Clock::now() - floodStart).count();

  const double before = ProcessorSeconds(server->pid());
  const auto measureStart = Clock::now();
  std::this_thread::sleep_for(kMeasureTime);
  const double wall = std::chrono::duration<double>(Clock::now() - measureStart).count();
  const double share = 100.0 * (ProcessorSeconds(server->pid()) - before) / wall;

  // The student tries as a reloading page does, while the flood's connections stay open.
  bool gotIn = false;
  while (!gotIn && Clock::now() - floodStart < kStudentLimit) {
    gotIn = PageAnswers(port, 1000ms);
    if (!gotIn) std::this_thread::sleep_for(100ms);
  }
  const double waited = std::chrono::duration<double>(Clock::now() - floodStart).count();
  const bool runShown = gotIn && SessionStarts(port);

  std::printf("idle connections opened: %d from %d addresses in %.2f s (%d not made)\n",
              static_cast<int>(flood.size()), (connections + kPerAddress - 1) / kPerAddress,
              floodSeconds, refused);
  std::printf("server's open-files limit: %lu\n", static_cast<unsigned long>(openFiles));
  std::printf("server while flooded: %.2f %% of one core over %.1f s (goal: under 5 %%)\n", share,
              wall);
  if (gotIn) {
    std::printf(
        "a student's page answered %.2f s after the flood began (goal: within the "
        "request time, 10 s); its run %s\n",
        waited, runShown ? "started" : "did NOT start");
  } else {
    std::printf("a student's page did NOT answer within %.0f s\n",
                std::chrono::duration<double>(kStudentLimit).count());
  }
  for (const int socket : flood) ::close(socket);
  const auto ended = server->stop();
  if (!ended) std::fprintf(stderr, "serve_flood_bench: the server did not end\n");
  return gotIn && runShown && ended ? 0 : 1;
}
