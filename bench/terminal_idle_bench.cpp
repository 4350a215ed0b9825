// How busy the terminal front-end keeps the processor while the drill waits: the built lexomar
// runs with --terminal on a pseudo-terminal of 80 x 30, is typed at up to the first question at
// speed 3, and its processor time is measured over whole cycles of the marker, and over the
// login prompt while it waits for typing.
//
//   terminal_idle_bench [cycles]    (default 2 cycles of 4 x 7000 counts)
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace {

constexpr double kMarkerCycleSeconds = 4 * 7000 * 100e-6;
constexpr double kPromptIdleSeconds = 3.0;

double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The program on a pseudo-terminal: what it writes is read all the time, so that it never
// waits for its output to be taken.
class PtyProgram {
 public:
  bool start() {
    winsize size{};
    size.ws_row = 30;
    size.ws_col = 80;
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ < 0) return false;
    if (pid_ == 0) {
      setenv("TERM", "xterm-256color", 1);
      setenv("LANG", "C.UTF-8", 1);
      execl(LEXOMAR_BINARY, LEXOMAR_BINARY, "--terminal", static_cast<char*>(nullptr));
      _exit(127);
    }
    return true;
  }
  ~PtyProgram() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      readFor(0.3);
      waitpid(pid_, nullptr, 0);
    }
  }

  // Reads for `seconds`; true once `text` has come (looked for in what came after the mark).
  bool readFor(double seconds, const std::string& text = {}) {
    const double end = WallSeconds() + seconds;
    for (;;) {
      if (!text.empty() && output_.find(text, mark_) != std::string::npos) return true;
      const double left = end - WallSeconds();
      if (left <= 0) return text.empty();
      pollfd watched{master_, POLLIN, 0};
      if (poll(&watched, 1, static_cast<int>(left * 1000) + 1) > 0) {
        char buffer[4096];
        const ssize_t count = read(master_, buffer, sizeof buffer);
        if (count <= 0) return false;
        output_.append(buffer, static_cast<std::size_t>(count));
      }
    }
  }
  bool await(const std::string& text) { return readFor(10.0, text); }
  void type(const std::string& bytes) {
    mark_ = output_.size();
    [[maybe_unused]] const auto written = write(master_, bytes.data(), bytes.size());
  }

  // Processor time the program has used, from the scheduler's account in nanoseconds.
  double processorSeconds() const {
    std::ifstream schedstat("/proc/" + std::to_string(pid_) + "/schedstat");
    double nanoseconds = 0;
    schedstat >> nanoseconds;
    return nanoseconds / 1e9;
  }

 private:
  pid_t pid_ = -1;
  int master_ = -1;
  std::string output_;
  std::size_t mark_ = 0;
};

double PercentOver(PtyProgram& program, double seconds) {
  const double processorStart = program.processorSeconds();
  const double wallStart = WallSeconds();
  program.readFor(seconds);
  return 100.0 * (program.processorSeconds() - processorStart) / (WallSeconds() - wallStart);
}

}  // namespace

int main(int argc, char** argv) {
  const int cycles = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2;
  PtyProgram program;
  if (!program.start()) {
    std::perror("terminal_idle_bench: forkpty");
    return 1;
  }
  struct Step {
    const char* awaited;
    const char* typed;
  };
  const Step before[] = {{"CAPS LOCK ON", "X"}, {"PRESS S TO START", "S"}};
  for (const Step& step : before) {
    if (!program.await(step.awaited)) {
      std::fprintf(stderr, "terminal_idle_bench: \"%s\" did not show\n", step.awaited);
      return 1;
    }
    program.type(step.typed);
  }
  if (!program.await("WRITE YOUR LOGIN NAME")) return 1;
  std::printf("terminal: login prompt waiting %.1f s: %.2f %% of one core\n", kPromptIdleSeconds,
              PercentOver(program, kPromptIdleSeconds));
  const Step after[] = {{nullptr, "AB\r"},
                        {"WRITE YOUR CLASS SECTION", "OPA\r"},
                        {"PRESS C TO CONTINUE", "C"},
                        {"CHOOSE YOUR SPEED", "3\r"}};
  for (const Step& step : after) {
    if (step.awaited != nullptr && !program.await(step.awaited)) {
      std::fprintf(stderr, "terminal_idle_bench: \"%s\" did not show\n", step.awaited);
      return 1;
    }
    program.type(step.typed);
  }
  // The spelling screen's prompt is shown with the marker's first rest.
  if (!program.await("SPELLING/WRITING")) return 1;
  std::printf("terminal: marker at speed 3, %d cycle(s) of %.1f s: %.2f %% of one core\n", cycles,
              kMarkerCycleSeconds, PercentOver(program, cycles * kMarkerCycleSeconds));
  return 0;
}
