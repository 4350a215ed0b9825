// SPDX-License-Identifier: GPL-3.0-or-later
// How busy the terminal front-end keeps the processor while the drill waits: the built lexomar
// runs with --terminal on a pseudo-terminal of 80 x 30, is typed at up to the first question at
// speed 3, and its processor time is measured over whole cycles of the marker, and over the
// login prompt while it waits for typing.
//
//   terminal_idle_bench [cycles]    (default 2 cycles of 4 x 7000 counts)
#include <sys/types.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "support/process_figures.h"
#include "support/pty_session.h"
#include "support/sign_in_steps.h"
#include "support/wall_clock.h"

namespace {

using lexomar::bench::kLoginStep;
using lexomar::bench::kSignInSteps;
using lexomar::bench::ProcessorSeconds;
using lexomar::bench::PtySession;
using lexomar::bench::TypeSteps;
using lexomar::bench::WallSeconds;

constexpr double kMarkerCycleSeconds = 4 * 7000 * 100e-6;
constexpr double kPromptIdleSeconds = 3.0;
constexpr char kBench[] = "terminal_idle_bench";

double PercentOver(PtySession& program, double seconds) {
  const double processorStart = ProcessorSeconds(program.pid());
  const double wallStart = WallSeconds();
  program.readFor(seconds);
  return 100.0 * (ProcessorSeconds(program.pid()) - processorStart) / (WallSeconds() - wallStart);
}

}  // namespace

int main(int argc, char** argv) {
  const int cycles = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2;
  PtySession program;
  if (!program.start()) {
    std::perror("terminal_idle_bench: forkpty");
    return 1;
  }
  const std::span<const lexomar::bench::SignInStep> steps(kSignInSteps);
  if (!TypeSteps(program, steps.first(kLoginStep), kBench)) return 1;
  if (!program.await(steps[kLoginStep].awaited)) return 1;
  std::printf("terminal: login prompt waiting %.1f s: %.2f %% of one core\n", kPromptIdleSeconds,
              PercentOver(program, kPromptIdleSeconds));
  // The login prompt has come already: what came since the last key still holds it.
  if (!TypeSteps(program, steps.subspan(kLoginStep), kBench)) return 1;
  // The spelling screen's prompt is shown with the marker's first rest.
  if (!program.await("SPELLING/WRITING")) return 1;
  std::printf("terminal: marker at speed 3, %d cycle(s) of %.1f s: %.2f %% of one core\n", cycles,
              kMarkerCycleSeconds, PercentOver(program, cycles * kMarkerCycleSeconds));
  return 0;
}
