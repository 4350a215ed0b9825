// SPDX-License-Identifier: GPL-3.0-or-later
// How busy the window front-end keeps the processor while the drill waits: the whole drill runs
// in a window of SDL's offscreen driver, signs in, chooses speed 3 and leaves the marker running
// over its labels; the processor time of the process is measured over whole cycles of the
// marker, and over a prompt that waits for typing.
//
//   window_idle_bench [cycles]    (default 2 cycles of 4 x 7000 counts)
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/console_exit.h"
#include "console/realtime_clock.h"
#include "support/drill_keys.h"
#include "support/drill_window.h"
#include "support/sign_in_steps.h"
#include "support/wall_clock.h"

namespace lexomar {
namespace {

using bench::kSignInSteps;
using bench::WallSeconds;

constexpr Counts kMarkerCycleCounts = 4 * 7000;
constexpr Counts kLookCounts = 100 * kCountsPerMillisecond;
constexpr Counts kPromptIdleCounts = 3 * 1000 * kCountsPerMillisecond;

double ProcessorSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A measurement of processor time against the wall clock.
struct Span {
  double processorStart = 0;
  double wallStart = 0;
  void start() {
    processorStart = ProcessorSeconds();
    wallStart = WallSeconds();
  }
  double percent() const {
    return 100.0 * (ProcessorSeconds() - processorStart) / (WallSeconds() - wallStart);
  }
};

// Types like a student, measures the login prompt (left waiting a while before it is answered)
// and the marker, and ends the run.
class MeasuringFrontend final : public bench::WindowRelay {
 public:
  MeasuringFrontend(WindowFrontend& window, const ScreenStore& store, int cycles)
      : WindowRelay(window, store), cycles_(cycles) {}

  // The window's wait, cut into slices so that the measuring can look at the clock.
  std::optional<FrontendEvent> waitEvent(Counts deadline, WaitKind kind) override {
    return waitSteered(deadline, kind, kLookCounts);
  }

 private:
  void steer() override {
    const Counts current = window().now();
    if (next_ < std::size(kSignInSteps)) {
      const bench::SignInStep& step = kSignInSteps[next_];
      if (!bench::Shows(store(), step.awaited)) return;
      if (next_ == bench::kLoginStep) {
        if (!measuring_) {
          measuring_ = true;
          span_.start();
          since_ = current;
          return;
        }
        if (current - since_ < kPromptIdleCounts) return;
        std::printf("window: login prompt waiting %.1f s: %.2f %% of one core\n",
                    static_cast<double>(kPromptIdleCounts) / 10000.0, span_.percent());
        measuring_ = false;
      }
      bench::PushStep(step);
      ++next_;
      return;
    }
    if (!measuring_) {
      if (store().rowText(19).find("XXXXX") == std::string::npos) return;
      measuring_ = true;
      span_.start();
      since_ = current;
      return;
    }
    if (current - since_ < cycles_ * kMarkerCycleCounts) return;
    std::printf("window: marker at speed 3, %d cycle(s) of %.1f s: %.2f %% of one core\n", cycles_,
                static_cast<double>(kMarkerCycleCounts) / 10000.0, span_.percent());
    throw ConsoleExit{0};
  }

  int cycles_ = 2;
  std::size_t next_ = 0;
  bool measuring_ = false;
  Counts since_ = 0;
  Span span_;
};

}  // namespace
}  // namespace lexomar

int main(int argc, char** argv) {
  using namespace lexomar;
  const int cycles = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2;
  return bench::RunSteeredOnDesktop<MeasuringFrontend>("window_idle_bench", cycles);
}
