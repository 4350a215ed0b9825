// From the start of a process to the first frame of the caps-lock notice. The terminal: the
// built lexomar with --terminal on a pseudo-terminal, from before the fork to the notice's
// bytes read back. The window: this program started again as a child that runs the drill in a
// window of SDL's offscreen driver, from before the fork to the notice's frame presented.
//
//   startup_bench [runs]    (default 7 for each front-end)
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/start_program.h"
#include "console/console.h"
#include "console/console_exit.h"
#include "console/window/window_frontend.h"

extern char** environ;

namespace lexomar {
namespace {

constexpr char kWindowChild[] = "--window-child";

double WallSeconds() {
  // The monotonic clock, the same in every process of the machine.
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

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
class FirstFrameFrontend final : public Frontend {
 public:
  FirstFrameFrontend(WindowFrontend& window, const ScreenStore& store, double startedAt)
      : window_(window), store_(store), startedAt_(startedAt) {}
  Counts now() override { return window_.now(); }
  void bell() override { window_.bell(); }
  void restore() override { window_.restore(); }
  std::optional<FrontendEvent> waitEvent(Counts deadline, WaitKind kind) override {
    if (ShowsNotice(store_)) {
      window_.waitEvent(window_.now(), WaitKind::kPoll);  // paints and presents the frame
      std::printf("%.3f\n", (WallSeconds() - startedAt_) * 1000.0);
      std::fflush(stdout);
      throw ConsoleExit{0};
    }
    return window_.waitEvent(deadline, kind);
  }

 private:
  WindowFrontend& window_;
  const ScreenStore& store_;
  double startedAt_ = 0;
};

int RunWindowChild(double startedAt) {
  ScreenStore store;
  std::string error;
  auto window = WindowFrontend::Open(store, error);
  if (!window) {
    std::fprintf(stderr, "startup_bench: no window: %s\n", error.c_str());
    return 1;
  }
  FirstFrameFrontend frontend(*window, store, startedAt);
  Console console(store, frontend);
  try {
    RunDrill(console);
  } catch (const ConsoleExit& exit) {
    return exit.status;
  }
  return 1;
}

// ---- The window, from the parent ----

std::optional<double> MeasureWindowOnce() {
  const char* self = "/proc/self/exe";
  int out[2];
  if (pipe(out) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  char startedText[64];
  const double startedAt = WallSeconds();
  std::snprintf(startedText, sizeof startedText, "%.9f", startedAt);
  char* arguments[] = {const_cast<char*>(self), const_cast<char*>(kWindowChild), startedText,
                       nullptr};
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, self, &actions, nullptr, arguments, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string text;
  char buffer[256];
  for (ssize_t n; !failed && (n = read(out[0], buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<std::size_t>(n));
  }
  close(out[0]);
  int status = 0;
  if (!failed) waitpid(pid, &status, 0);
  if (failed || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || text.empty()) {
    return std::nullopt;
  }
  return std::atof(text.c_str());
}

// ---- The terminal ----

std::optional<double> MeasureTerminalOnce() {
  winsize size{};
  size.ws_row = 30;
  size.ws_col = 80;
  int master = -1;
  const double startedAt = WallSeconds();
  const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) return std::nullopt;
  if (pid == 0) {
    setenv("TERM", "xterm-256color", 1);
    setenv("LANG", "C.UTF-8", 1);
    execl(LEXOMAR_BINARY, LEXOMAR_BINARY, "--terminal", static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string output;
  std::optional<double> result;
  while (WallSeconds() - startedAt < 10.0) {
    pollfd watched{master, POLLIN, 0};
    if (poll(&watched, 1, 100) <= 0) continue;
    char buffer[4096];
    const ssize_t count = read(master, buffer, sizeof buffer);
    if (count <= 0) break;
    output.append(buffer, static_cast<std::size_t>(count));
    if (output.find("CAPS LOCK ON") != std::string::npos) {
      result = (WallSeconds() - startedAt) * 1000.0;
      break;
    }
  }
  kill(pid, SIGTERM);
  // Drains what the program writes as it gives the terminal back, until it is gone.
  for (;;) {
    pollfd watched{master, POLLIN, 0};
    if (poll(&watched, 1, 1000) <= 0) break;
    char buffer[4096];
    if (read(master, buffer, sizeof buffer) <= 0) break;
  }
  waitpid(pid, nullptr, 0);
  close(master);
  return result;
}

}  // namespace
}  // namespace lexomar

int main(int argc, char** argv) {
  using namespace lexomar;
  if (argc == 3 && std::strcmp(argv[1], kWindowChild) == 0) {
    return RunWindowChild(std::atof(argv[2]));
  }
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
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
