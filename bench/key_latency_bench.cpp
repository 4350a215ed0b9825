// SPDX-License-Identifier: GPL-3.0-or-later
// From a key to the frame that shows what it did, while the marker runs: in the window (SDL's
// offscreen driver, the drill run in this process; from the key event's arrival in SDL's queue
// to the painted and presented frame) and in the terminal (the built lexomar on a
// pseudo-terminal; from the key's byte written to the terminal to the frame's bytes read back).
// Each key is pressed while the marker rests on "ES", a wrong choice for the first noun, so the
// frame is the one that shows "WRONG" and the step is asked again for the next key. The window
// is 1280 x 960, the picture at scale 4.
//
//   key_latency_bench [presses]    (default 15 for each front-end)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/console_exit.h"
#include "console/realtime_clock.h"
#include "support/drill_keys.h"
#include "support/drill_window.h"
#include "support/pty_session.h"
#include "support/sign_in_steps.h"
#include "support/wall_clock.h"

namespace lexomar {
namespace {

using bench::WallSeconds;

void Report(const char* frontend, std::vector<double> latenciesMs) {
  if (latenciesMs.empty()) {
    std::printf("%s: no presses measured\n", frontend);
    return;
  }
  std::sort(latenciesMs.begin(), latenciesMs.end());
  std::printf("%s: key to frame over %zu presses: median %.2f ms, max %.2f ms, min %.2f ms\n",
              frontend, latenciesMs.size(), latenciesMs[latenciesMs.size() / 2], latenciesMs.back(),
              latenciesMs.front());
}

// ---- The window ----

constexpr Counts kLookCounts = 20 * kCountsPerMillisecond;
constexpr Counts kPressAfterCounts = 150 * kCountsPerMillisecond;  // well inside the first rest

class LatencyFrontend final : public bench::WindowRelay {
 public:
  LatencyFrontend(WindowFrontend& window, const ScreenStore& store, int presses)
      : WindowRelay(window, store), presses_(presses) {}

  std::optional<FrontendEvent> waitEvent(Counts deadline, WaitKind kind) override {
    if (state_ == State::kKeyTaken) {
      // The program has answered the key: the wait shows its frame first.
      auto event = window().waitEvent(window().now(), WaitKind::kPoll);
      latenciesMs_.push_back((WallSeconds() - pressedAt_) * 1000.0);
      state_ = State::kAwaitRebuild;
      if (static_cast<int>(latenciesMs_.size()) >= presses_) {
        Report("window", latenciesMs_);
        throw ConsoleExit{0};
      }
      if (event) return event;
    }
    auto event = waitSteered(deadline, kind, kLookCounts);
    if (event && state_ == State::kPressed) state_ = State::kKeyTaken;
    return event;
  }

 private:
  enum class State { kSigningIn, kAwaitMarker, kPressed, kKeyTaken, kAwaitRebuild };

  bool markerOnFirstLabel() const { return store().rowText(19).rfind(" XXXXX", 0) == 0; }

  void steer() override {
    switch (state_) {
      case State::kSigningIn:
        if (next_ < std::size(bench::kSignInSteps) &&
            bench::Shows(store(), bench::kSignInSteps[next_].awaited)) {
          bench::PushStep(bench::kSignInSteps[next_]);
          if (++next_ == std::size(bench::kSignInSteps)) state_ = State::kAwaitRebuild;
        }
        break;
      case State::kAwaitRebuild:
        // The step builds its screen anew: the marker is gone until the next rest begins.
        if (store().rowText(19).find('X') == std::string::npos) state_ = State::kAwaitMarker;
        markerSince_ = window().now();
        break;
      case State::kAwaitMarker:
        if (!markerOnFirstLabel()) {
          markerSince_ = window().now();
        } else if (window().now() - markerSince_ >= kPressAfterCounts) {
          pressedAt_ = WallSeconds();
          bench::PushText("X");
          state_ = State::kPressed;
        }
        break;
      case State::kPressed:
      case State::kKeyTaken:
        break;
    }
  }

  int presses_ = 15;
  State state_ = State::kSigningIn;
  std::size_t next_ = 0;
  Counts markerSince_ = 0;
  double pressedAt_ = 0;
  std::vector<double> latenciesMs_;
};

int MeasureWindow(int presses) {
  return bench::RunSteeredOnDesktop<LatencyFrontend>("key_latency_bench", presses);
}

// ---- The terminal ----

int MeasureTerminal(int presses) {
  bench::PtySession program;
  if (!program.start()) return 1;
  if (!bench::TypeSteps(program, bench::kSignInSteps, "key_latency_bench")) return 1;
  if (!program.await("SPELLING/WRITING")) return 1;
  program.readFor(0.15);  // into the marker's first rest, on "ES"
  std::vector<double> latenciesMs;
  for (int press = 0; press < presses; ++press) {
    const double pressedAt = WallSeconds();
    program.type("X");
    if (!program.await("WRONG")) {
      std::fprintf(stderr, "key_latency_bench: no WRONG after press %d\n", press + 1);
      break;
    }
    latenciesMs.push_back((WallSeconds() - pressedAt) * 1000.0);
    // "WRONG" flashes for 0.3 s, a pause of 0.1 s and the screen built anew with its own
    // pause of 0.1 s follow; the marker then rests 0.7 s on "ES".
    program.readFor(0.8);
  }
  Report("terminal", latenciesMs);
  return 0;
}

}  // namespace
}  // namespace lexomar

int main(int argc, char** argv) {
  const int presses = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  const int terminalStatus = lexomar::MeasureTerminal(presses);
  const int windowStatus = lexomar::MeasureWindow(presses);
  return terminalStatus != 0 ? terminalStatus : windowStatus;
}
