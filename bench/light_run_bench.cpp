// SPDX-License-Identifier: GPL-3.0-or-later
// What a run costs at its start, where no window or terminal is wanted: a headless run of the
// built lexomar (`--script`) and a run that `lexomar serve` starts for a student's page. For
// each: the time from its start to the first screen (headless: from before the fork to the end
// of a script that waits for the caps-lock notice; browser: from the WebSocket's connect to the
// first frame, the run process's own start included) and the shared libraries it has mapped.
//
//   light_run_bench [runs]    (default 15 of each)
#include <unistd.h>

#include <algorithm>
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/bench_server.h"
#include "support/child_process.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The shared objects in the process's memory map, each once.
std::set<std::string> MappedLibraries(pid_t pid) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::set<std::string> libraries;
  for (std::string line; std::getline(maps, line);) {
    const auto slash = line.find('/');
    if (slash == std::string::npos) continue;
    const std::string path = line.substr(slash);
    if (path.find(".so") != std::string::npos) libraries.insert(path);
  }
  return libraries;
}

// Whether the process waits in a read of its standard input: its start is behind it.
bool ReadsItsInput(pid_t pid) {
  std::ifstream syscall("/proc/" + std::to_string(pid) + "/syscall");
  std::string number;
  std::string descriptor;
  syscall >> number >> descriptor;
  return number == "0" && descriptor == "0x0";
}

struct Figures {
  std::vector<double> startMs;
  std::set<std::string> libraries;
};

void Report(const char* what, Figures figures) {
  std::sort(figures.startMs.begin(), figures.startMs.end());
  if (figures.startMs.empty()) {
    std::printf("%s: nothing measured\n", what);
    return;
  }
  std::printf("%s: start to the first screen over %zu runs: median %.1f ms, largest %.1f ms; "
              "%zu shared libraries mapped\n",
              what, figures.startMs.size(), figures.startMs[figures.startMs.size() / 2],
              figures.startMs.back(), figures.libraries.size());
  for (const std::string& library : figures.libraries) std::printf("    %s\n", library.c_str());
}

Figures Headless(int runs) {
  Figures figures;
  for (int run = 0; run < runs; ++run) {
    const auto start = Clock::now();
    lexomar::test::ChildProcess child(lexomar::test::ChildOptions{
        .arguments = {LEXOMAR_BINARY, "--script", "-"}, .error = lexomar::test::ChildStream::kNull});
    child.writeInputAndClose("await CAPS LOCK ON\n");
    child.readOutputToEnd();
    child.wait();
    figures.startMs.push_back(MillisecondsSince(start));
  }
  // A run that has started and waits for its script: its map is what the start loaded.
  lexomar::test::ChildProcess waiting(lexomar::test::ChildOptions{
      .arguments = {LEXOMAR_BINARY, "--script", "-"}, .error = lexomar::test::ChildStream::kNull});
  const auto until = Clock::now() + 10s;
  while (!ReadsItsInput(waiting.pid()) && Clock::now() < until) std::this_thread::sleep_for(1ms);
  figures.libraries = MappedLibraries(waiting.pid());
  waiting.closeInput();
  waiting.wait();
  return figures;
}

Figures Browser(int runs) {
  Figures figures;
  const auto server = lexomar::bench::BenchServer::Start("light_run_bench", {.showLog = false});
  if (!server) return figures;
  const std::string port = std::to_string(server->port());
  asio::io_context io;
  for (int run = 0; run < runs; ++run) {
    try {
      const std::vector<pid_t> before = server->runs();
      websocket::stream<asio::ip::tcp::socket> socket(io);
      const auto start = Clock::now();
      asio::connect(socket.next_layer(), asio::ip::tcp::resolver(io).resolve("127.0.0.1", port));
      socket.set_option(websocket::stream_base::decorator([&](websocket::request_type& request) {
        request.set(beast::http::field::origin, "http://127.0.0.1:" + port);
      }));
      socket.handshake("127.0.0.1:" + port, "/session");
      beast::flat_buffer buffer;
      do {
        buffer.clear();
        socket.read(buffer);
      } while (socket.got_text());
      figures.startMs.push_back(MillisecondsSince(start));
      // The run of this page: the server's one new child.
      for (pid_t pid : server->runs()) {
        if (std::find(before.begin(), before.end(), pid) != before.end()) continue;
        for (const std::string& library : MappedLibraries(pid)) figures.libraries.insert(library);
      }
      socket.close(websocket::close_code::normal);
    } catch (const std::exception& failure) {
      std::fprintf(stderr, "light_run_bench: browser run %d: %s\n", run, failure.what());
    }
  }
  server->stop();
  return figures;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  Report("headless run (--script)", Headless(runs));
  Report("browser run (lexomar serve)", Browser(runs));
  return 0;
}
