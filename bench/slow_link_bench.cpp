// SPDX-License-Identifier: GPL-3.0-or-later
// The choice marker over a slow network. The built lexomar serves on the loopback; for each of
// 50, 150 and 300 ms each way a student's page connects through a relay that holds every byte
// back that long, and answers frames with `drawn N` as the student page does. At the fast speed
// (the marker rests 0.7 s on each place) the student presses a key 300 ms after the frame that
// shows the marker on the right place, CHOICES times (default 6: the first three nouns), and
// types the sentences in between. One student's keys name the frame they answer (`key NAME N`,
// as the page sends them), another's name none, as the page sent them before. Printed for each:
// the share of right choices, and the time from the key to the frame that shows what it chose
// (the label that rises from the place chosen) or to the bell of a wrong choice.
//
//   slow_link_bench [CHOICES]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "data/noun_table.h"
#include "lesson/choice_routines.h"
#include "support/bench_server.h"
#include "support/delay_proxy.h"
#include "support/frame_screen.h"
#include "support/process_figures.h"
#include "support/protocol_client.h"
#include "support/sign_in_steps.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using lexomar::bench::Percentile;
using lexomar::test::FrameRows;
using lexomar::test::FrameShows;

constexpr auto kReactionTime = 300ms;

struct Student {
  std::chrono::milliseconds delay{};
  bool namesFrame = false;
  int choices = 0;
  int right = 0;
  std::vector<double> keyToFrameMs{};
  std::string failure{};
};

std::string SignInScript() {
  std::string script;
  for (const auto& step : lexomar::bench::kSignInSteps) {
    script += std::string("await ") + step.awaited + "\ntype " + step.typed + "\n";
    if (step.enter) script += "key Enter\n";
  }
  return script;
}

bool Shows(const lexomar::test::ProtocolClient& client, const std::string& text, int row,
           int column) {
  return FrameShows(FrameRows(client.frame()), text, row, column);
}

void Play(Student& student, unsigned short serverPort, int choices,
          const lexomar::NounTable& nouns) {
  try {
    lexomar::test::DelayProxy link(serverPort, student.delay);
    lexomar::test::ProtocolClient client(
        link.port(), {}, lexomar::test::ClientWays{.offerDeflate = true, .answerDrawn = true});
    if (!client.runScript(SignInScript(), 30s)) {
      student.failure = "the sign-in did not come through";
      return;
    }
    int noun = 1;
    bool pronunciation = false;
    while (student.choices < choices) {
      const lexomar::NounRecord& record = nouns[noun];
      const int code = static_cast<int>(pronunciation ? record.pronunciation : record.spelling);
      const int offset = 10 * (code - 1) + 1;
      const auto set =
          pronunciation ? lexomar::CodeSet::kPronunciation : lexomar::CodeSet::kSpelling;
      const std::string label(lexomar::CategoryLabel(set, code));
      if (pronunciation && !client.awaitText("PRONUNCIATION", 30s)) {
        student.failure = "no pronunciation screen";
        return;
      }
      if (!client.pumpUntil([&] { return Shows(client, "XXXXX", 19, offset + 1); }, 30s)) {
        student.failure = "the marker never came to its place";
        return;
      }
      const int shown = client.frames();
      client.pumpFor(kReactionTime);
      const int bells = client.bells();
      const auto sent = Clock::now();
      if (student.namesFrame) {
        client.sendKeyNamingFrame(lexomar::Key::Character(' '), static_cast<std::uint64_t>(shown));
      } else {
        client.sendKey(lexomar::Key::Character(' '));
      }
      // A right choice raises its label from row 18; a wrong one rings the bell.
      const bool answered = client.pumpUntil(
          [&] { return client.bells() > bells || Shows(client, label, 18, offset + 2); }, 30s);
      if (!answered) {
        student.failure = "no answer to a choice";
        return;
      }
      student.keyToFrameMs.push_back(
          std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
      ++student.choices;
      if (client.bells() > bells) continue;  // the same step again
      ++student.right;
      if (!pronunciation) {
        pronunciation = true;
        continue;
      }
      pronunciation = false;
      if (student.choices >= choices) break;
      const std::string sentence = "await @21,1   AND COMPLETE\ntype " + record.blankWord +
                                   "\nkey Enter\nawait PRESS <ENTER>\nkey Enter\n"
                                   "await PRESS ANY KEY TO CONTINUE\nkey Space\n";
      if (!client.runScript(sentence, 30s)) {
        student.failure = "the sentence did not come through";
        return;
      }
      ++noun;
    }
  } catch (const std::exception& error) {
    student.failure = error.what();
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int choices = argc > 1 ? std::max(1, std::atoi(argv[1])) : 6;
  const auto server = lexomar::bench::BenchServer::Start("slow_link_bench");
  if (!server) return 1;
  const unsigned short port = server->port();
  lexomar::NounTable nouns;
  lexomar::LoadNounTable(nouns);

  std::vector<Student> students;
  for (const auto delay : {50ms, 150ms, 300ms}) {
    for (const bool namesFrame : {true, false}) {
      students.push_back(Student{.delay = delay, .namesFrame = namesFrame});
    }
  }
  std::vector<std::thread> threads;
  for (Student& student : students) {
    threads.emplace_back(
        [&student, port, choices, &nouns] { Play(student, port, choices, nouns); });
  }
  for (std::thread& thread : threads) thread.join();
  server->stop();

  std::printf("slow_link_bench: fast speed (0.7 s a place), key %lld ms after the frame\n",
              static_cast<long long>(kReactionTime.count()));
  bool failed = false;
  for (const Student& student : students) {
    std::printf(
        "%3lld ms each way, keys %-18s %d of %d choices right (%3.0f %%), key to frame:"
        " median %.0f ms, largest %.0f ms%s%s\n",
        static_cast<long long>(student.delay.count()),
        student.namesFrame ? "naming their frame" : "naming no frame", student.right,
        student.choices, student.choices > 0 ? 100.0 * student.right / student.choices : 0.0,
        Percentile(student.keyToFrameMs, 0.5), Percentile(student.keyToFrameMs, 1.0),
        student.failure.empty() ? "" : "; stopped: ", student.failure.c_str());
    failed = failed || !student.failure.empty();
  }
  return failed ? 1 : 0;
}
