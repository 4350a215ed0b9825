// SPDX-License-Identifier: GPL-3.0-or-later
// What a class at `lexomar serve` puts on the school's network. The built lexomar serves on the
// loopback; STUDENTS WebSocket clients (default 30), all at once and each through a relay of its
// own that counts the bytes, sign in and answer the first two nouns (speed 3) as a student's
// page does, each frame answered with `drawn N`. The class plays twice: once with clients that
// offer permessage-deflate, as every browser does, and once with clients that do not. Printed:
// the bytes on the wire of a screen of the moving marker, the bytes from the caps-lock notice to
// the first choice against the messages' own bytes, the bytes per student-minute and for the
// class, and the server's memory per connection.
//
//   class_wire_bench [STUDENTS]

#include <algorithm>
#include <atomic>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "data/noun_table.h"
#include "support/bench_server.h"
#include "support/delay_proxy.h"
#include "support/frame_screen.h"
#include "support/page_socket.h"
#include "support/process_figures.h"

namespace {

namespace asio = boost::asio;
using asio::awaitable;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using lexomar::bench::kLoginStep;
using lexomar::bench::kSectionStep;
using lexomar::bench::Median;
using lexomar::bench::MemoryKb;

constexpr std::span<const lexomar::bench::SignInStep> kSteps(lexomar::bench::kSignInSteps);
constexpr int kNouns = 2;
constexpr auto kTypingGap = 120ms;

// One student's figures.
struct Tally {
  std::uint64_t noticeToChoiceWire = 0;  // server to client, the caps-lock notice to the choice
  std::uint64_t noticeToChoiceRaw = 0;   // the same messages' own bytes
  std::vector<std::uint64_t> markerScreenWire;  // each screen of the moving marker
  std::uint64_t wholeWire = 0;                  // both ways, the whole part played
  double wholeSeconds = 0;
};

struct Results {
  std::mutex mutex;
  std::vector<Tally> tallies;
  std::atomic<int> waiting{0};
  std::atomic<int> failed{0};
};

class Student {
 public:
  Student(asio::io_context& io, unsigned short serverPort, bool deflate, int number,
          const lexomar::NounTable& nouns, Results& results)
      : relay_(serverPort, 0ms),
        page_(io.get_executor(),
              {.deflate = deflate,
               // As the student page does: every frame is answered once drawn.
               .answerDrawn = true,
               .onMessage = [this](std::size_t bytes, bool) { noteMessage(bytes); }}),
        number_(number),
        nouns_(nouns),
        results_(results) {}

  awaitable<void> run() {
    try {
      co_await page_.open(relay_.port());
      const auto start = Clock::now();
      const std::uint64_t startWire = wire();
      wireAtHandshake_ = relay_.bytesToClient();
      wireSeen_ = wireAtHandshake_;
      co_await lesson();
      tally_.wholeWire = wire() - startWire;
      tally_.wholeSeconds = std::chrono::duration<double>(Clock::now() - start).count();
      {
        std::lock_guard lock(results_.mutex);
        results_.tallies.push_back(tally_);
      }
      done_ = true;
      ++results_.waiting;
      for (;;) co_await page_.readMessage();
    } catch (const std::exception& failure) {
      if (!done_) {
        std::fprintf(stderr, "class_wire_bench: student %d: %s\n", number_, failure.what());
        ++results_.failed;
      }
    }
  }

 private:
  std::uint64_t wire() const { return relay_.bytesToClient() + relay_.bytesToServer(); }

  awaitable<void> lesson() {
    co_await page_.playSteps(kSteps.first(kLoginStep));
    // The names typed as a student types them, each key waiting for the frame that shows it.
    for (const std::size_t step : {kLoginStep, kSectionStep}) {
      co_await page_.awaitText(kSteps[step].awaited);
      for (const char* key = kSteps[step].typed; *key != '\0'; ++key) {
        co_await typed(std::string(1, *key));
      }
      co_await page_.send("Enter");
    }
    co_await page_.playSteps(kSteps.subspan(kSectionStep + 1));
    for (int noun = 1; noun <= kNouns; ++noun) {
      const lexomar::NounRecord& record = nouns_[noun];
      co_await stopMarkerAt(static_cast<int>(record.spelling));
      if (noun == 1) {
        // Everything since the handshake: the session, the caps-lock notice and on to here.
        tally_.noticeToChoiceWire = relay_.bytesToClient() - wireAtHandshake_;
        tally_.noticeToChoiceRaw = raw_;
      }
      co_await page_.awaitText("PRONUNCIATION", 6, 9);
      co_await stopMarkerAt(static_cast<int>(record.pronunciation));
      co_await page_.awaitText("  AND COMPLETE", 21, 1);
      for (char letter : record.blankWord) co_await typed(std::string(1, letter));
      co_await page_.send("Enter");
      co_await page_.awaitText("PRESS <ENTER>");
      co_await page_.send("Enter");
      co_await page_.awaitText("PRESS ANY KEY TO CONTINUE");
      if (noun < kNouns) co_await page_.send("Space");
    }
  }

  // Waits for the marker on `place`; every screen on the way that shows the marker on another
  // place than the one before is a screen of the moving marker.
  awaitable<void> stopMarkerAt(int place) {
    int shownAt = markerPlace();
    while (shownAt != place) {
      if (co_await page_.readMessage()) {
        const int now = markerPlace();
        if (now != 0 && shownAt != 0 && now != shownAt) {
          tally_.markerScreenWire.push_back(lastMessageWire_);
        }
        shownAt = now;
      }
    }
    co_await page_.send("Space");
  }

  // The place (1 to 4) of the marker on the last frame, 0 if none shows.
  int markerPlace() const {
    const auto rows = lexomar::test::FrameRows(page_.frame());
    for (int place = 1; place <= 4; ++place) {
      if (lexomar::test::FrameShows(rows, "XXXXX", 19, 10 * (place - 1) + 2)) return place;
    }
    return 0;
  }

  // Notes the bytes that crossed the wire toward the client since the message before (this
  // message's, as long as nothing else has come since).
  void noteMessage(std::size_t bytes) {
    const std::uint64_t wireNow = relay_.bytesToClient();
    lastMessageWire_ = wireNow - wireSeen_;
    wireSeen_ = wireNow;
    raw_ += bytes;
  }

  // A typed key, after the gap of a quick typist, and the frame that shows it.
  awaitable<void> typed(const std::string& keyName) {
    co_await page_.typeAndTime(keyName, kTypingGap);
  }

  lexomar::test::DelayProxy relay_;
  lexomar::bench::PageSocket page_;
  int number_;
  const lexomar::NounTable& nouns_;
  Results& results_;
  Tally tally_;
  bool done_ = false;
  std::uint64_t wireAtHandshake_ = 0;
  std::uint64_t wireSeen_ = 0;
  std::uint64_t lastMessageWire_ = 0;
  std::uint64_t raw_ = 0;
};

// One class at a server of its own; false if a student failed.
bool PlayClass(int students, bool deflate) {
  const auto server = lexomar::bench::BenchServer::Start(
      "class_wire_bench", {.arguments = {"--max-sessions", std::to_string(students + 10),
                                         // Every student comes from the loopback: one address.
                                         "--max-per-address", std::to_string(2 * students + 10)}});
  if (!server) return false;
  const unsigned short port = server->port();
  const long serverRssBefore = MemoryKb(server->pid(), "Rss:");

  lexomar::NounTable nouns;
  lexomar::LoadNounTable(nouns);
  Results results;
  asio::io_context io;
  std::vector<std::unique_ptr<Student>> clients;
  for (int i = 0; i < students; ++i) {
    clients.push_back(std::make_unique<Student>(io, port, deflate, i, nouns, results));
    asio::co_spawn(io, clients.back()->run(), asio::detached);
  }
  std::thread network([&io] { io.run(); });
  const auto start = Clock::now();
  while (results.waiting + results.failed < students && Clock::now() - start < 300s) {
    std::this_thread::sleep_for(100ms);
  }
  const long serverRssAfter = MemoryKb(server->pid(), "Rss:");
  server->stop();
  io.stop();
  network.join();
  clients.clear();

  std::vector<double> markerMedian;
  std::vector<double> markerLargest;
  std::vector<double> shares;
  std::vector<double> perMinute;
  for (const Tally& tally : results.tallies) {
    std::vector<double> screens(tally.markerScreenWire.begin(), tally.markerScreenWire.end());
    if (!screens.empty()) {
      markerMedian.push_back(Median(screens));
      markerLargest.push_back(*std::max_element(screens.begin(), screens.end()));
    }
    if (tally.noticeToChoiceRaw > 0) {
      shares.push_back(static_cast<double>(tally.noticeToChoiceWire) /
                       static_cast<double>(tally.noticeToChoiceRaw));
    }
    if (tally.wholeSeconds > 0) {
      perMinute.push_back(static_cast<double>(tally.wholeWire) / tally.wholeSeconds * 60.0);
    }
  }
  std::printf("%s: %d students, %d failed\n",
              deflate ? "with permessage-deflate" : "without compression", students,
              results.failed.load());
  std::printf(
      "  a screen of the moving marker on the wire: median %.0f bytes, largest %.0f"
      " (medians over the students)\n",
      Median(markerMedian), Median(markerLargest));
  std::printf(
      "  caps-lock notice to the first choice: %.4f of the messages' own bytes"
      " (1/%.0f)\n",
      Median(shares), Median(shares) > 0 ? 1.0 / Median(shares) : 0.0);
  std::printf("  both ways: %.0f bytes per student-minute, %.0f for a class of %d (%.1f kbit/s)\n",
              Median(perMinute), Median(perMinute) * students, students,
              Median(perMinute) * students * 8 / 60 / 1000);
  std::printf("  server memory: %.1f MB before, %.1f MB with the class, %.0f kB per connection\n",
              static_cast<double>(serverRssBefore) / 1024.0,
              static_cast<double>(serverRssAfter) / 1024.0,
              static_cast<double>(serverRssAfter - serverRssBefore) / students);
  return results.failed == 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int students = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
  const bool compressed = PlayClass(students, true);
  const bool plain = PlayClass(students, false);
  return compressed && plain ? 0 : 1;
}
