// SPDX-License-Identifier: GPL-3.0-or-later
// A class of students at `lexomar serve` on this machine: the built lexomar serves on the
// loopback, and STUDENTS WebSocket clients (default 100), all at once, sign in and answer the
// first two nouns as a student's page does. Measured: the time from a typed key to the frame
// that shows it (the letters of the login name and of the sentence answers, where nothing else
// moves on the screen, typed 120 ms apart), the memory of each run process, and the processor time
// of all runs and the server together while every student waits at a prompt.
//
//   class_server_bench [STUDENTS]

#include <algorithm>
#include <atomic>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "console/key_names.h"
#include "data/noun_table.h"
#include "support/bench_server.h"
#include "support/frame_screen.h"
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
using lexomar::bench::Percentile;
using lexomar::bench::ProcessorSeconds;

constexpr double kIdleSeconds = 5.0;
constexpr int kNouns = 2;
constexpr auto kTypingGap = 120ms;

struct Results {
  std::mutex mutex;
  std::vector<double> latenciesMs;
  std::atomic<int> waiting{0};  // students done with their nouns, waiting at a prompt
  std::atomic<int> failed{0};
};

class Student {
 public:
  Student(asio::io_context& io, unsigned short port, int number, const lexomar::NounTable& nouns,
          Results& results)
      : socket_(io), port_(port), number_(number), nouns_(nouns), results_(results) {}

  awaitable<void> run() {
    try {
      co_await beast::get_lowest_layer(socket_).async_connect(
          asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), port_), use_awaitable);
      const std::string origin = "http://127.0.0.1:" + std::to_string(port_);
      socket_.set_option(websocket::stream_base::decorator(
          [origin](websocket::request_type& r) { r.set(beast::http::field::origin, origin); }));
      beast::get_lowest_layer(socket_).socket().set_option(asio::ip::tcp::no_delay(true));
      co_await socket_.async_handshake("127.0.0.1:" + std::to_string(port_), "/session",
                                       use_awaitable);
      co_await lesson();
      done_ = true;
      ++results_.waiting;
      // Waits at the prompt, answering the server's pings, until the server ends the run.
      for (;;) co_await readMessage();
    } catch (const std::exception& failure) {
      if (!done_) {
        std::fprintf(stderr, "class_server_bench: student %d: %s\n", number_, failure.what());
        ++results_.failed;
      }
    }
  }

 private:
  awaitable<void> lesson() {
    co_await awaitText("CAPS LOCK ON");
    co_await send("X");
    co_await awaitText("PRESS S TO START");
    co_await send("S");
    co_await awaitText("WRITE YOUR LOGIN NAME");
    // Eight letters typed and six taken back, each waited for: the login name is two letters.
    for (const char* letter : {"A", "B", "C", "D", "E", "F", "G", "H"})
      co_await typeMeasured(letter);
    for (int i = 0; i < 6; ++i) co_await typeMeasured("Backspace");
    co_await send("Enter");
    co_await awaitText("WRITE YOUR CLASS SECTION");
    for (const char* key : {"O", "P", "A", "Enter"}) co_await send(key);
    co_await awaitText("PRESS C TO CONTINUE");
    co_await send("C");
    co_await awaitText("CHOOSE YOUR SPEED");
    co_await send("3");
    co_await send("Enter");
    for (int noun = 1; noun <= kNouns; ++noun) {
      const lexomar::NounRecord& record = nouns_[noun];
      co_await stopMarkerAt(static_cast<int>(record.spelling));
      co_await awaitText("PRONUNCIATION", 6, 9);
      co_await stopMarkerAt(static_cast<int>(record.pronunciation));
      co_await awaitText("  AND COMPLETE", 21, 1);
      for (char letter : record.blankWord) co_await typeMeasured(std::string(1, letter));
      co_await send("Enter");
      co_await awaitText("PRESS <ENTER>");
      co_await send("Enter");
      co_await awaitText("PRESS ANY KEY TO CONTINUE");
      if (noun < kNouns) co_await send("Space");
    }
  }

  awaitable<void> stopMarkerAt(int place) {
    co_await awaitText("XXXXX", 19, 10 * (place - 1) + 2);
    co_await send("Space");
  }

  // Reads one message; true for a frame.
  awaitable<bool> readMessage() {
    co_await socket_.async_read(buffer_, use_awaitable);
    const bool frame = !socket_.got_text();
    if (frame) frame_ = beast::buffers_to_string(buffer_.data());
    buffer_.consume(buffer_.size());
    co_return frame;
  }

  awaitable<void> awaitText(const std::string& text, int row = 0, int column = 0) {
    while (!lexomar::test::FrameShows(lexomar::test::FrameRows(frame_), text, row, column)) {
      co_await readMessage();
    }
  }

  awaitable<void> send(const std::string& keyName) {
    socket_.text(true);
    const std::string message = "key " + keyName;
    co_await socket_.async_write(asio::buffer(message), use_awaitable);
  }

  // A key whose echo changes the screen and nothing else does: the next frame shows it. The keys
  // come kTypingGap apart, as a quick typist's do (a key right after a frame would measure the
  // front-end's limit of 60 frames a second instead).
  awaitable<void> typeMeasured(const std::string& keyName) {
    asio::steady_timer gap(socket_.get_executor(), kTypingGap);
    co_await gap.async_wait(use_awaitable);
    const auto sent = Clock::now();
    co_await send(keyName);
    while (!co_await readMessage()) {
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
    std::lock_guard lock(results_.mutex);
    results_.latenciesMs.push_back(ms);
  }

  websocket::stream<beast::tcp_stream> socket_;
  beast::flat_buffer buffer_;
  std::string frame_;
  unsigned short port_;
  int number_;
  const lexomar::NounTable& nouns_;
  Results& results_;
  bool done_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  const int students = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
  const auto server = lexomar::bench::BenchServer::Start(
      "class_server_bench",
      {.arguments = {"--max-sessions", std::to_string(students + 10),
                     // Every student comes from the loopback: one address.
                     "--max-per-address", std::to_string(2 * students + 10)}});
  if (!server) return 1;
  const unsigned short port = server->port();

  lexomar::NounTable nouns;
  lexomar::LoadNounTable(nouns);
  Results results;
  asio::io_context io;
  std::vector<std::unique_ptr<Student>> clients;
  for (int i = 0; i < students; ++i) {
    clients.push_back(std::make_unique<Student>(io, port, i, nouns, results));
    asio::co_spawn(io, clients.back()->run(), asio::detached);
  }
  std::thread network([&io] { io.run(); });

  const auto start = Clock::now();
  while (results.waiting + results.failed < students && Clock::now() - start < 300s) {
    std::this_thread::sleep_for(100ms);
  }
  const double lessonSeconds = std::chrono::duration<double>(Clock::now() - start).count();
  const std::vector<pid_t> runs = server->runs();
  // Every student now waits at the score list's prompt.
  std::this_thread::sleep_for(1s);
  const double processorBefore = ProcessorSeconds(server->pid()) + ProcessorSeconds(runs);
  const auto idleStart = Clock::now();
  std::this_thread::sleep_for(std::chrono::duration<double>(kIdleSeconds));
  const double processorAfter = ProcessorSeconds(server->pid()) + ProcessorSeconds(runs);
  const double idleWall = std::chrono::duration<double>(Clock::now() - idleStart).count();
  long pss = 0;
  long rss = 0;
  for (pid_t run : runs) {
    pss += MemoryKb(run, "Pss:");
    rss += MemoryKb(run, "Rss:");
  }

  const auto status = server->stop();
  io.stop();
  network.join();
  const std::size_t saved = server->filesInFolder();

  std::printf("class_server_bench: %d students, %d failed, lesson part done in %.1f s\n", students,
              results.failed.load(), lessonSeconds);
  std::printf("key to frame: %zu keys, median %.2f ms, 99th percentile %.2f ms, largest %.2f ms\n",
              results.latenciesMs.size(), Percentile(results.latenciesMs, 0.5),
              Percentile(results.latenciesMs, 0.99), Percentile(results.latenciesMs, 1.0));
  if (!runs.empty()) {
    std::printf("memory per run: %.2f MB proportional (Pss), %.2f MB resident (Rss), %zu runs\n",
                static_cast<double>(pss) / 1024.0 / static_cast<double>(runs.size()),
                static_cast<double>(rss) / 1024.0 / static_cast<double>(runs.size()), runs.size());
  }
  std::printf("all runs and the server waiting at prompts: %.2f %% of one core over %.1f s\n",
              100.0 * (processorAfter - processorBefore) / idleWall, idleWall);
  std::printf("SIGTERM: server exit status %d, %zu scores files saved\n", status ? *status : -1,
              saved);
  return results.failed == 0 ? 0 : 1;
}
