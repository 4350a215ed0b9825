// SPDX-License-Identifier: GPL-3.0-or-later
// A whole school at one `lexomar serve` on this machine: for each count of students (by default
// 100, 300 and 1000, one server each), the built lexomar serves on the loopback and that many
// WebSocket clients, each from a loopback address of its own (127.0.x.y), come at once and work
// as a student's page does. Measured: the time until every student has the first screen; the
// time from a typed key to the frame that shows it while all of them type at once (a key every
// 120 ms each, as a quick typist types); the processor time of the server and of the runs while
// every spelling marker moves and while every student sits at the sentence's prompt; the bytes a
// second sent to the clients while the markers move; the memory (PSS) of the runs and of the
// server; the descriptors held; and what a SIGTERM to the server leaves: its time and the scores
// files. Each phase has a time limit, so the bench ends however the server fares.
//
//   school_bench [STUDENTS...]
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "data/noun_table.h"
#include "support/bench_server.h"
#include "support/page_socket.h"
#include "support/process_figures.h"

namespace {

namespace asio = boost::asio;
using asio::awaitable;
using asio::use_awaitable;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using lexomar::bench::kLoginStep;
using lexomar::bench::kSectionStep;
using lexomar::bench::MemoryKb;
using lexomar::bench::Percentile;
using lexomar::bench::ProcessorSeconds;

constexpr std::span<const lexomar::bench::SignInStep> kSteps(lexomar::bench::kSignInSteps);
constexpr auto kTypingGap = 120ms;
constexpr auto kMeasureTime = 5s;
constexpr auto kPhaseLimit = 120s;
constexpr int kClientThreads = 4;

// What the students have reached; the bench moves them on from one to the next all together.
enum Phase : int {
  kConnecting,
  kTyping,        // from the login prompt: every student types at once
  kAnswering,     // the choices made, every student goes to the sentence's prompt
};

struct Shared {
  std::atomic<int> phase{kConnecting};
  std::atomic<int> reached{0};  // students that reached the phase the bench waits for
  std::atomic<int> failed{0};
  std::atomic<long long> bytes{0};  // every message's bytes from the server
  std::mutex mutex;
  std::vector<double> firstScreenSeconds;
  std::vector<double> latenciesMs;
  Clock::time_point start;
};

class Student {
 public:
  Student(asio::io_context& io, unsigned short port, int number, const lexomar::NounTable& nouns,
          Shared& shared)
      : page_(asio::make_strand(io), PageOptions(number, shared)),
        port_(port),
        number_(number),
        nouns_(nouns),
        shared_(shared) {}

  awaitable<void> run() {
    try {
      co_await page_.open(port_);
      co_await page_.awaitText("CAPS LOCK ON");
      {
        const double seconds = std::chrono::duration<double>(Clock::now() - shared_.start).count();
        std::lock_guard lock(shared_.mutex);
        shared_.firstScreenSeconds.push_back(seconds);
      }
      co_await page_.playSteps(kSteps.first(kLoginStep));
      co_await page_.awaitText(kSteps[kLoginStep].awaited);
      co_await reach(kTyping);
      // Its own login name, so that every run has a scores file of its own, and two letters more
      // taken back: ten keys, each waited for.
      const std::string login = "S" + std::to_string(10000 + number_).substr(1);
      for (char letter : login + "QQ") co_await typeMeasured(std::string(1, letter));
      for (int i = 0; i < 2; ++i) co_await typeMeasured("Backspace");
      co_await page_.send("Enter");
      co_await page_.awaitText(kSteps[kSectionStep].awaited);
      const std::string section = std::string("OP") + static_cast<char>('A' + number_ % 6);
      for (char letter : section) co_await page_.send(std::string(1, letter));
      co_await page_.send("Enter");
      co_await page_.playSteps(kSteps.subspan(kSectionStep + 1));
      co_await page_.awaitText("XXXXX");
      ++shared_.reached;
      // The marker moves: its frames are read (and counted) until every student goes on.
      while (shared_.phase.load() < kAnswering) co_await page_.readMessage();
      const lexomar::NounRecord& noun = nouns_[1];
      co_await page_.stopMarkerAt(static_cast<int>(noun.spelling));
      co_await page_.awaitText("PRONUNCIATION", 6, 9);
      co_await page_.stopMarkerAt(static_cast<int>(noun.pronunciation));
      co_await page_.awaitText("  AND COMPLETE", 21, 1);
      ++shared_.reached;
      waiting_ = true;
      // At the prompt until the server ends the run.
      for (;;) co_await page_.readMessage();
    } catch (const std::exception& failure) {
      if (!waiting_) {
        std::fprintf(stderr, "school_bench: student %d: %s\n", number_, failure.what());
        ++shared_.failed;
      }
    }
  }

 private:
  // 127.0.x.y, y from 1 to 250: an address of its own, as the pupils of a school have; every
  // message's bytes counted for the whole school.
  static lexomar::bench::PageOptions PageOptions(int number, Shared& shared) {
    return {
        .from = "127.0." + std::to_string(number / 250) + "." + std::to_string(number % 250 + 1),
        .onMessage = [&shared](std::size_t bytes, bool) {
          shared.bytes += static_cast<long long>(bytes);
        }};
  }

  // Counts itself in and waits until the bench moves every student to `phase`.
  awaitable<void> reach(int phase) {
    ++shared_.reached;
    asio::steady_timer poll(page_.executor());
    while (shared_.phase.load() < phase) {
      poll.expires_after(20ms);
      co_await poll.async_wait(use_awaitable);
    }
  }

  // A key whose echo changes the screen and nothing else does: the next frame shows it.
  awaitable<void> typeMeasured(const std::string& keyName) {
    const double ms = co_await page_.typeAndTime(keyName, kTypingGap);
    std::lock_guard lock(shared_.mutex);
    shared_.latenciesMs.push_back(ms);
  }

  lexomar::bench::PageSocket page_;
  unsigned short port_;
  int number_;
  const lexomar::NounTable& nouns_;
  Shared& shared_;
  bool waiting_ = false;
};

std::size_t Descriptors(pid_t pid) {
  std::error_code error;
  std::size_t count = 0;
  for (std::filesystem::directory_iterator entry("/proc/" + std::to_string(pid) + "/fd", error);
       !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
    ++count;
  }
  return count;
}

// Waits until `count` students have reached the phase, or some failed, or the limit passed.
bool AllReached(const Shared& shared, int count) {
  const auto until = Clock::now() + kPhaseLimit;
  while (shared.reached.load() + shared.failed.load() < count) {
    if (Clock::now() >= until) return false;
    std::this_thread::sleep_for(20ms);
  }
  return shared.failed.load() == 0;
}

// Processor time as a share of one core over kMeasureTime, of the server and of its runs, and
// the bytes a second to the clients then.
struct Load {
  double serverPercent = 0;
  double runsPercent = 0;
  double bytesPerSecond = 0;
};

Load Measure(pid_t server, const std::vector<pid_t>& runs, const Shared& shared) {
  const double serverBefore = ProcessorSeconds(server);
  const double runsBefore = ProcessorSeconds(runs);
  const long long bytesBefore = shared.bytes.load();
  const auto start = Clock::now();
  std::this_thread::sleep_for(kMeasureTime);
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  return Load{100.0 * (ProcessorSeconds(server) - serverBefore) / wall,
              100.0 * (ProcessorSeconds(runs) - runsBefore) / wall,
              static_cast<double>(shared.bytes.load() - bytesBefore) / wall};
}

// One school of `students`; false if a student failed or a phase ran out of time.
bool School(int students, const lexomar::NounTable& nouns) {
  const auto server = lexomar::bench::BenchServer::Start(
      "school_bench", {.arguments = {"--max-sessions", std::to_string(students + 10),
                                     "--max-connections", std::to_string(2 * students + 10)},
                       .showLog = false});  // its log: a line a run
  if (!server) return false;
  const unsigned short port = server->port();

  Shared shared;
  asio::io_context io;
  std::vector<std::unique_ptr<Student>> clients;
  shared.start = Clock::now();
  for (int i = 0; i < students; ++i) {
    clients.push_back(std::make_unique<Student>(io, port, i, nouns, shared));
    asio::co_spawn(io, clients.back()->run(), asio::detached);
  }
  std::vector<std::thread> network;
  for (int i = 0; i < kClientThreads; ++i) network.emplace_back([&io] { io.run(); });

  bool whole = AllReached(shared, students);
  const std::vector<pid_t> runs = server->runs();
  Load moving;
  Load resting;
  long runsPss = 0;
  std::size_t runDescriptors = 0;
  if (whole) {
    shared.reached = 0;
    shared.phase = kTyping;
    whole = AllReached(shared, students);
  }
  if (whole) {
    moving = Measure(server->pid(), runs, shared);
    shared.reached = 0;
    shared.phase = kAnswering;
    whole = AllReached(shared, students);
  }
  if (whole) {
    std::this_thread::sleep_for(1s);  // the last frames of the choices are out
    resting = Measure(server->pid(), runs, shared);
    for (pid_t run : runs) {
      runsPss += MemoryKb(run, "Pss:");
      runDescriptors = std::max(runDescriptors, Descriptors(run));
    }
  }
  const long serverPss = MemoryKb(server->pid(), "Pss:");
  const std::size_t serverDescriptors = Descriptors(server->pid());

  const auto stopStart = Clock::now();
  const auto status = server->stop(60s);
  const double stopSeconds = std::chrono::duration<double>(Clock::now() - stopStart).count();
  io.stop();
  for (std::thread& thread : network) thread.join();
  const std::size_t saved = server->filesInFolder();

  std::printf("school_bench: %d students, %d failed%s\n", students, shared.failed.load(),
              whole ? "" : ", not every phase reached in time");
  std::printf("  first screen: every student after %.2f s, the median after %.2f s\n",
              Percentile(shared.firstScreenSeconds, 1.0),
              Percentile(shared.firstScreenSeconds, 0.5));
  std::printf("  key to frame, all typing at once: %zu keys, median %.2f ms, 99th percentile "
              "%.2f ms, largest %.2f ms\n",
              shared.latenciesMs.size(), Percentile(shared.latenciesMs, 0.5),
              Percentile(shared.latenciesMs, 0.99), Percentile(shared.latenciesMs, 1.0));
  std::printf("  markers moving: server %.1f %% of a core, runs %.1f %%, %.2f MB/s to the "
              "clients\n",
              moving.serverPercent, moving.runsPercent, moving.bytesPerSecond / 1e6);
  std::printf("  at rest: server %.2f %% of a core, runs %.2f %%\n", resting.serverPercent,
              resting.runsPercent);
  std::printf("  memory (PSS): runs %.1f MB in all (%.2f MB each), server %.1f MB\n",
              static_cast<double>(runsPss) / 1024.0,
              runs.empty() ? 0.0
                           : static_cast<double>(runsPss) / 1024.0 /
                                 static_cast<double>(runs.size()),
              static_cast<double>(serverPss) / 1024.0);
  std::printf("  descriptors: server %zu, a run at most %zu\n", serverDescriptors,
              runDescriptors);
  std::printf("  SIGTERM: the server ended in %.2f s with status %d; %zu of %d scores files\n",
              stopSeconds, status ? *status : -1, saved, students);
  std::fflush(stdout);
  return whole && saved == static_cast<std::size_t>(students);
}

// Enough descriptors for every student's connection and the server's run sockets; the server
// and its runs inherit the limit.
void RaiseDescriptorLimit(int students) {
  rlimit limit{};
  ::getrlimit(RLIMIT_NOFILE, &limit);
  const rlim_t wanted = static_cast<rlim_t>(4 * students + 1024);
  if (limit.rlim_cur < wanted) {
    limit.rlim_cur = std::min(wanted, limit.rlim_max);
    ::setrlimit(RLIMIT_NOFILE, &limit);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> schools;
  for (int i = 1; i < argc; ++i) schools.push_back(std::max(1, std::atoi(argv[i])));
  if (schools.empty()) schools = {100, 300, 1000};
  RaiseDescriptorLimit(*std::max_element(schools.begin(), schools.end()));
  ::signal(SIGPIPE, SIG_IGN);
  lexomar::NounTable nouns;
  lexomar::LoadNounTable(nouns);
  bool whole = true;
  for (int students : schools) whole = School(students, nouns) && whole;
  return whole ? 0 : 1;
}
