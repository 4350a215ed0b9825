// SPDX-License-Identifier: GPL-3.0-or-later
// A class at `lexomar serve` for a long while, with the teacher's live page open: STUDENTS
// simulated students (default 100) at once, each over and over signing in, beginning the lesson
// and ending it in one of four ways: F10 and the teacher's choice 1; a lost connection taken up
// again, then the same; a page that goes and never comes back (the run is saved after the keep
// time); a stop from the teacher's page. Every ten seconds a run process is sent SIGTERM, as a
// shutdown of its own would. Measured: the server's memory (RSS) at the start and at the end,
// the runs begun and those of them without a scores file (lost), and what the server holds once
// every student is gone: run processes and open file descriptors.
//
//   class_soak_bench [SECONDS [STUDENTS]]   (default 1800 seconds, 100 students)
#include <signal.h>

#include <atomic>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "support/bench_server.h"
#include "support/page_socket.h"
#include "support/process_figures.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using asio::awaitable;
using asio::use_awaitable;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using lexomar::bench::MemoryKb;

constexpr int kKeepSeconds = 3;
using Socket = websocket::stream<beast::tcp_stream>;

struct Shared {
  unsigned short port = 0;
  Clock::time_point until;
  std::atomic<int> nextRun{0};
  std::mutex mutex;
  std::set<std::string> expectedFiles;  // of every run whose lesson began
  std::atomic<int> begun{0};
  std::atomic<int> failures{0};
  std::atomic<int> boards{0};
  Socket* teacher = nullptr;      // the teacher's live page, once open
  std::deque<std::string> stops;  // "stop ID" messages for the teacher's page to send
};

std::string Origin(unsigned short port) {
  return "http://127.0.0.1:" + std::to_string(port);
}

awaitable<void> Open(Socket& socket, unsigned short port, const std::string& target,
                     const std::string& token = {}) {
  co_await beast::get_lowest_layer(socket).async_connect(
      asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), port), use_awaitable);
  const std::string origin = Origin(port);
  socket.set_option(websocket::stream_base::decorator([origin, token](websocket::request_type& r) {
    r.set(beast::http::field::origin, origin);
    if (!token.empty()) r.set("X-Lexomar-Teacher", token);
  }));
  co_await socket.async_handshake("127.0.0.1:" + std::to_string(port), target, use_awaitable);
}

// Six letters of the run's number: every run has a scores file of its own.
std::string LoginName(int run) {
  std::string name(6, 'A');
  for (int i = 5; i >= 0; --i, run /= 26) name[static_cast<std::size_t>(i)] = char('A' + run % 26);
  return name;
}

class Student {
 public:
  Student(asio::io_context& io, Shared& shared)
      : io_(io), shared_(shared), page_(io.get_executor()) {}

  awaitable<void> run() {
    asio::steady_timer pause(io_);
    while (Clock::now() < shared_.until) {
      try {
        co_await oneRun();
      } catch (const std::exception& failure) {
        // A run ended by SIGTERM closes its page's connection; the student begins again.
        if (!page_.ended()) {
          ++shared_.failures;
          std::fprintf(stderr, "class_soak_bench: %s\n", failure.what());
        }
      }
      // A student takes a moment before the next run.
      pause.expires_after(1s);
      co_await pause.async_wait(use_awaitable);
    }
  }

 private:
  awaitable<void> oneRun() {
    const int number = shared_.nextRun++;
    co_await page_.open(shared_.port);
    const std::span<const lexomar::bench::SignInStep> steps(lexomar::bench::kSignInSteps);
    co_await page_.playSteps(steps.first(lexomar::bench::kLoginStep));
    co_await page_.awaitText(steps[lexomar::bench::kLoginStep].awaited);
    const std::string name = LoginName(number);
    for (char letter : name) co_await page_.send(std::string(1, letter));
    co_await page_.send("Enter");
    co_await page_.playSteps(steps.subspan(lexomar::bench::kLoginStep + 1));
    co_await page_.awaitText("SPELLING/WRITING");
    {
      std::lock_guard lock(shared_.mutex);
      shared_.expectedFiles.insert("A" + name + ".VK1");
    }
    ++shared_.begun;
    switch (number % 4) {
      case 0:
        co_await stopAndEnd();
        break;
      case 1:
        // The connection is lost and the page comes back to the same run.
        co_await page_.open(shared_.port, "/session?resume=" + page_.sessionId());
        co_await page_.awaitText("SPELLING/WRITING");
        co_await stopAndEnd();
        break;
      case 2:
        // The page goes for good: the run is saved after the keep time.
        page_.close();
        break;
      case 3:
        if (shared_.teacher != nullptr) {
          shared_.stops.push_back("stop " + page_.sessionId());
          co_await page_.awaitText("YOUR CHOICE");
          co_await page_.send("1");
          co_await page_.send("Enter");
          co_await awaitEnd();
        } else {
          co_await stopAndEnd();
        }
        break;
    }
  }

  awaitable<void> stopAndEnd() {
    co_await page_.send("F10");
    co_await page_.awaitText("YOUR CHOICE");
    co_await page_.send("1");
    co_await page_.send("Enter");
    co_await awaitEnd();
  }

  awaitable<void> awaitEnd() {
    while (!page_.ended()) co_await page_.readMessage();
  }

  asio::io_context& io_;
  Shared& shared_;
  lexomar::bench::PageSocket page_;
};

awaitable<void> Teacher(asio::io_context& io, Shared& shared, std::string token) {
  const auto page = std::make_shared<Socket>(io);
  Socket& socket = *page;
  try {
    co_await Open(socket, shared.port, "/teacher/live", token);
    socket.text(true);
    shared.teacher = &socket;
    // One write at a time on the page's socket: the stops go in turn, while the boards come.
    asio::co_spawn(
        io,
        [page, &shared, &io]() -> awaitable<void> {
          Socket& writer = *page;
          asio::steady_timer tick(io);
          while (shared.teacher != nullptr) {
            while (!shared.stops.empty()) {
              const std::string stop = std::move(shared.stops.front());
              shared.stops.pop_front();
              co_await writer.async_write(asio::buffer(stop), use_awaitable);
            }
            tick.expires_after(20ms);
            co_await tick.async_wait(use_awaitable);
          }
        },
        asio::detached);
    for (;;) {
      beast::flat_buffer buffer;
      co_await socket.async_read(buffer, use_awaitable);
      ++shared.boards;
    }
  } catch (const std::exception& failure) {
    shared.teacher = nullptr;
    if (Clock::now() < shared.until) {
      std::fprintf(stderr, "class_soak_bench: the teacher's page: %s\n", failure.what());
    }
  }
}

// What each open descriptor of the process is, by number.
std::map<std::string, std::string> OpenDescriptors(pid_t pid) {
  std::map<std::string, std::string> open;
  std::error_code error;
  for (auto it = std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error);
       !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
    std::error_code linkError;
    open[it->path().filename().string()] = std::filesystem::read_symlink(it->path(), linkError);
  }
  return open;
}

}  // namespace

int main(int argc, char** argv) {
  const long seconds = argc > 1 ? std::max(10L, std::atol(argv[1])) : 1800;
  const int students = argc > 2 ? std::max(1, std::atoi(argv[2])) : 100;
  const auto server = lexomar::bench::BenchServer::Start(
      "class_soak_bench",
      {.arguments = {"--max-sessions", std::to_string(students * 2 + 10), "--max-per-address",
                     std::to_string(students * 3 + 10), "--keep", std::to_string(kKeepSeconds)}});
  if (!server) return 1;
  if (server->teacherToken().empty()) {
    std::fprintf(stderr, "class_soak_bench: the server printed no teacher's address\n");
    return 1;
  }
  Shared shared;
  shared.port = server->port();
  const std::string token = server->teacherToken();
  const pid_t serverPid = server->pid();
  std::this_thread::sleep_for(200ms);
  const long rssStart = MemoryKb(serverPid, "Rss:");
  const auto descriptorsStart = OpenDescriptors(serverPid);

  const auto start = Clock::now();
  shared.until = start + std::chrono::seconds(seconds);
  asio::io_context io;
  asio::co_spawn(io, Teacher(io, shared, token), asio::detached);
  std::vector<std::unique_ptr<Student>> clients;
  for (int i = 0; i < students; ++i) {
    clients.push_back(std::make_unique<Student>(io, shared));
    asio::co_spawn(io, clients.back()->run(), asio::detached);
  }
  std::thread network([&io] { io.run(); });

  // Every ten seconds one run process is told to end, as a shutdown tells it.
  std::mt19937 random(12345);
  int signalled = 0;
  long rssMost = rssStart;
  while (Clock::now() < shared.until) {
    std::this_thread::sleep_for(10s);
    rssMost = std::max(rssMost, MemoryKb(serverPid, "Rss:"));
    const auto runs = server->runs();
    if (runs.empty()) continue;
    ::kill(runs[random() % runs.size()], SIGTERM);
    ++signalled;
  }
  // The students finish the runs they are in; then the runs without a page pass their keep time.
  const auto finishBy = Clock::now() + 60s;
  while (Clock::now() < finishBy && io.stopped() == false) {
    std::this_thread::sleep_for(500ms);
    if (server->runs().empty()) break;
  }
  std::this_thread::sleep_for(std::chrono::seconds(kKeepSeconds + 2));
  const long rssEnd = MemoryKb(serverPid, "Rss:");
  const auto leftover = server->runs();
  io.stop();
  network.join();
  clients.clear();
  // The teacher's page closes too (its socket lives in a coroutine that never resumes now).
  if (shared.teacher != nullptr) {
    boost::system::error_code ignored;
    beast::get_lowest_layer(*shared.teacher).socket().close(ignored);
  }
  std::this_thread::sleep_for(3s);  // the server notices the closed connections, lingers done
  const auto descriptorsEnd = OpenDescriptors(serverPid);
  const auto status = server->stop();

  int lost = 0;
  for (const std::string& file : shared.expectedFiles) {
    if (!std::filesystem::exists(server->folder() / file)) ++lost;
  }
  const double ran = std::chrono::duration<double>(Clock::now() - start).count();
  std::printf(
      "class_soak_bench: %ld s of %d students with the teacher's page open (%.0f s in all)\n",
      seconds, students, ran);
  std::printf("  runs begun: %d; of them without a scores file (lost): %d\n", shared.begun.load(),
              lost);
  std::printf("  runs sent SIGTERM: %d; student errors: %d; boards to the teacher: %d\n", signalled,
              shared.failures.load(), shared.boards.load());
  std::printf("  server RSS: %ld kB at start, %ld kB at most, %ld kB at the end\n", rssStart,
              rssMost, rssEnd);
  std::printf("  run processes left once every student was gone: %zu\n", leftover.size());
  std::printf("  server's open descriptors: %zu at start, %zu at the end\n",
              descriptorsStart.size(), descriptorsEnd.size());
  for (const auto& [number, what] : descriptorsEnd) {
    if (!descriptorsStart.contains(number))
      std::printf("    new: %s %s\n", number.c_str(), what.c_str());
  }
  std::printf("  server's exit status on SIGTERM: %d\n", status.value_or(-1));
  return lost == 0 && leftover.empty() ? 0 : 1;
}
