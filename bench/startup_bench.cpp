// SPDX-License-Identifier: GPL-3.0-or-later
// From the start of a process to the first frame of the caps-lock notice. The terminal: the
// built lexomar with --terminal on a pseudo-terminal, from before the fork to the notice's
// bytes read back. The window: this program started again as a child that runs the drill in a
// window of SDL's offscreen driver, from before the fork to the notice's frame presented.
//
//   startup_bench [runs]    (default 7 for each front-end)
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "console/console_exit.h"
#include "support/child_process.h"
#include "support/drill_window.h"
#include "support/pty_session.h"
#include "support/wall_clock.h"

namespace lexomar {
namespace {

using bench::WallSeconds;

constexpr char kWindowChild[] = "--window-child";

void Report(const char* frontend, std::vector<double> timesMs) {
  if (timesMs.empty()) {
    std::printf("%s: no start measured\n", frontend);
    return;
  }
  std::sort(timesMs.begin(), timesMs.end());
  std::printf("%s: start to the caps-lock notice over %zu runs: median %.1f ms, max %.1f ms\n",
              frontend, timesMs.size(), timesMs[timesMs.size() / 2], timesMs.back());
}

// ---- The window, in the child ----

bool ShowsNotice(const ScreenStore& store) {
  return store.rowText(11).rfind("CAPS LOCK ON", 0) == 0;
}

// Ends the run at the first wait that has the notice on the screen, once it is presented.
class FirstFrameFrontend final : public bench::WindowRelay {
 public:
  FirstFrameFrontend(WindowFrontend& window, const ScreenStore& store, double startedAt)
      : WindowRelay(window, store), startedAt_(startedAt) {}
  std::optional<FrontendEvent> waitEvent(Counts deadline, WaitKind kind) override {
    if (ShowsNotice(store())) {
      window().waitEvent(window().now(), WaitKind::kPoll);  // paints and presents the frame
      std::printf("%.3f\n", (WallSeconds() - startedAt_) * 1000.0);
      std::fflush(stdout);
      throw ConsoleExit{0};
    }
    return window().waitEvent(deadline, kind);
  }

 private:
  double startedAt_ = 0;
};

int RunWindowChild(double startedAt) {
  ScreenStore store;
  auto window = bench::OpenOffscreenWindow(store, "startup_bench");
  if (!window) return 1;
  FirstFrameFrontend frontend(*window, store, startedAt);
  return bench::RunDrillUntilExit(store, frontend, 1);
}

// ---- The window, from the parent ----

std::optional<double> MeasureWindowOnce() {
  char startedText[64];
  const double startedAt = WallSeconds();
  std::snprintf(startedText, sizeof startedText, "%.9f", startedAt);
  std::string text;
  int status = -1;
  try {
    test::ChildProcess child({.arguments = {"/proc/self/exe", kWindowChild, startedText},
                              .input = test::ChildStream::kInherit,
                              .error = test::ChildStream::kInherit});
    text = child.readOutputToEnd();
    status = child.wait();
  } catch (const std::exception&) {
    return std::nullopt;
  }
  if (status != 0 || text.empty()) return std::nullopt;
  return std::atof(text.c_str());
}

// ---- The terminal ----

std::optional<double> MeasureTerminalOnce() {
  const double startedAt = WallSeconds();
  bench::PtySession program;
  if (!program.start()) return std::nullopt;
  if (!program.await("CAPS LOCK ON")) return std::nullopt;
  return (WallSeconds() - startedAt) * 1000.0;
}

}  // namespace
}  // namespace lexomar

int main(int argc, char** argv) {
  using namespace lexomar;
  if (argc == 3 && std::strcmp(argv[1], kWindowChild) == 0) {
    return RunWindowChild(std::atof(argv[2]));
  }
  // The window children take the offscreen driver from this environment.
  bench::UseOffscreenSdl();
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  std::vector<double> terminalMs;
  std::vector<double> windowMs;
  for (int run = 0; run < runs; ++run) {
    if (const auto ms = MeasureTerminalOnce()) terminalMs.push_back(*ms);
    if (const auto ms = MeasureWindowOnce()) windowMs.push_back(*ms);
  }
  Report("terminal", terminalMs);
  Report("window", windowMs);
  return terminalMs.size() == static_cast<std::size_t>(runs) &&
                 windowMs.size() == static_cast<std::size_t>(runs)
             ? 0
             : 1;
}
