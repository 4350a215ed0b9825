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
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "console/key_names.h"
#include "data/noun_table.h"
#include "support/bench_server.h"
#include "support/page_socket.h"
#include "support/process_figures.h"

namespace {

namespace asio = boost::asio;
using asio::awaitable;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using lexomar::bench::kLoginStep;
using lexomar::bench::MemoryKb;
using lexomar::bench::Percentile;
using lexomar::bench::ProcessorSeconds;

constexpr std::span<const lexomar::bench::SignInStep> kSteps(lexomar::bench::kSignInSteps);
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
      : page_(io.get_executor()), port_(port), number_(number), nouns_(nouns), results_(results) {}

  awaitable<void> run() {
    try {
      co_await page_.open(port_);
      co_await lesson();
      done_ = true;
      ++results_.waiting;
      // Waits at the prompt, answering the server's pings, until the server ends the run.
      for (;;) co_await page_.readMessage();
    } catch (const std::exception& failure) {
      if (!done_) {
        std::fprintf(stderr, "class_server_bench: student %d: %s\n", number_, failure.what());
        ++results_.failed;
      }
    }
  }

 private:
  awaitable<void> lesson() {
    co_await page_.playSteps(kSteps.first(kLoginStep));
    co_await page_.awaitText(kSteps[kLoginStep].awaited);
    // Eight letters typed and six taken back, each waited for: the login name is two letters.
    for (const char* letter : {"A", "B", "C", "D", "E", "F", "G", "H"})
      co_await typeMeasured(letter);
    for (int i = 0; i < 6; ++i) co_await typeMeasured("Backspace");
    co_await page_.send("Enter");
    co_await page_.playSteps(kSteps.subspan(kLoginStep + 1));
    for (int noun = 1; noun <= kNouns; ++noun) {
      const lexomar::NounRecord& record = nouns_[noun];
      co_await page_.stopMarkerAt(static_cast<int>(record.spelling));
      co_await page_.awaitText("PRONUNCIATION", 6, 9);
      co_await page_.stopMarkerAt(static_cast<int>(record.pronunciation));
      co_await page_.awaitText("  AND COMPLETE", 21, 1);
      for (char letter : record.blankWord) co_await typeMeasured(std::string(1, letter));
      co_await page_.send("Enter");
      co_await page_.awaitText("PRESS <ENTER>");
      co_await page_.send("Enter");
      co_await page_.awaitText("PRESS ANY KEY TO CONTINUE");
      if (noun < kNouns) co_await page_.send("Space");
    }
  }

  // A key whose echo changes the screen and nothing else does: the next frame shows it. The keys
  // come kTypingGap apart, as a quick typist's do (a key right after a frame would measure the
  // front-end's limit of 60 frames a second instead).
  awaitable<void> typeMeasured(const std::string& keyName) {
    const double ms = co_await page_.typeAndTime(keyName, kTypingGap);
    std::lock_guard lock(results_.mutex);
    results_.latenciesMs.push_back(ms);
  }

  lexomar::bench::PageSocket page_;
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
