// From a key to the frame that shows what it did, while the marker runs: in the window (SDL's
// offscreen driver, the drill run in this process; from the key event's arrival in SDL's queue
// to the painted and presented frame) and in the terminal (the built lexomar on a
// pseudo-terminal; from the key's byte written to the terminal to the frame's bytes read back).
// Each key is pressed while the marker rests on "ES", a wrong choice for the first noun, so the
// frame is the one that shows "WRONG" and the step is asked again for the next key. The window
// is 1280 x 960, the picture at scale 4.
//
//   key_latency_bench [presses]    (default 15 for each front-end)
#include <SDL.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "app/start_program.h"
#include "console/console.h"
#include "console/console_exit.h"
#include "console/realtime_clock.h"
#include "console/window/window_frontend.h"

namespace lexomar {
namespace {

double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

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

void PushText(const char* text) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  std::strncpy(event.text.text, text, sizeof event.text.text - 1);
  SDL_PushEvent(&event);
}

void PushEnter() {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.keysym.sym = SDLK_RETURN;
  SDL_PushEvent(&event);
}

bool Shows(const ScreenStore& store, const char* text) {
  for (int row = 1; row <= kTextRows; ++row) {
    if (store.rowText(row).find(text) != std::string::npos) return true;
  }
  return false;
}

struct Step {
  const char* awaited;
  const char* typed;
  bool enter;
};
constexpr Step kSteps[] = {
    {"CAPS LOCK ON", "X", false},          {"PRESS S TO START", "S", false},
    {"WRITE YOUR LOGIN NAME", "AB", true}, {"WRITE YOUR CLASS SECTION", "OPA", true},
    {"PRESS C TO CONTINUE", "C", false},   {"CHOOSE YOUR SPEED", "3", true},
};
constexpr Counts kLookCounts = 20 * kCountsPerMillisecond;
constexpr Counts kPressAfterCounts = 150 * kCountsPerMillisecond;  // well inside the first rest

class LatencyFrontend final : public Frontend {
 public:
  LatencyFrontend(WindowFrontend& window, const ScreenStore& store, int presses)
      : window_(window), store_(store), presses_(presses) {}

  Counts now() override { return window_.now(); }
  void bell() override { window_.bell(); }
  void restore() override { window_.restore(); }

  std::optional<FrontendEvent> waitEvent(Counts deadline, WaitKind kind) override {
    if (state_ == State::kKeyTaken) {
      // The program has answered the key: the wait shows its frame first.
      auto event = window_.waitEvent(window_.now(), WaitKind::kPoll);
      latenciesMs_.push_back((WallSeconds() - pressedAt_) * 1000.0);
      state_ = State::kAwaitRebuild;
      if (static_cast<int>(latenciesMs_.size()) >= presses_) {
        Report("window", latenciesMs_);
        throw ConsoleExit{0};
      }
      if (event) return event;
    }
    for (;;) {
      drive();
      const Counts sliceEnd = std::min(deadline, window_.now() + kLookCounts);
      auto event = window_.waitEvent(sliceEnd, kind);
      if (event && state_ == State::kPressed) state_ = State::kKeyTaken;
      if (event || window_.now() >= deadline) return event;
    }
  }

 private:
  enum class State { kSigningIn, kAwaitMarker, kPressed, kKeyTaken, kAwaitRebuild };

  bool markerOnFirstLabel() const { return store_.rowText(19).rfind(" XXXXX", 0) == 0; }

  void drive() {
    switch (state_) {
      case State::kSigningIn:
        if (next_ < std::size(kSteps) && Shows(store_, kSteps[next_].awaited)) {
          PushText(kSteps[next_].typed);
          if (kSteps[next_].enter) PushEnter();
          if (++next_ == std::size(kSteps)) state_ = State::kAwaitRebuild;
        }
        break;
      case State::kAwaitRebuild:
        // The step builds its screen anew: the marker is gone until the next rest begins.
        if (store_.rowText(19).find('X') == std::string::npos) state_ = State::kAwaitMarker;
        markerSince_ = window_.now();
        break;
      case State::kAwaitMarker:
        if (!markerOnFirstLabel()) {
          markerSince_ = window_.now();
        } else if (window_.now() - markerSince_ >= kPressAfterCounts) {
          pressedAt_ = WallSeconds();
          PushText("X");
          state_ = State::kPressed;
        }
        break;
      case State::kPressed:
      case State::kKeyTaken:
        break;
    }
  }

  WindowFrontend& window_;
  const ScreenStore& store_;
  int presses_ = 15;
  State state_ = State::kSigningIn;
  std::size_t next_ = 0;
  Counts markerSince_ = 0;
  double pressedAt_ = 0;
  std::vector<double> latenciesMs_;
};

int MeasureWindow(int presses) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  ScreenStore store;
  std::string error;
  auto window = WindowFrontend::Open(store, error);
  if (!window) {
    std::fprintf(stderr, "key_latency_bench: no window: %s\n", error.c_str());
    return 1;
  }
  // The size of a window on a desktop of 1920 x 1080: the picture at scale 4.
  SDL_SetWindowSize(window->sdlWindow(), 1280, 960);
  LatencyFrontend frontend(*window, store, presses);
  Console console(store, frontend);
  try {
    RunDrill(console);
  } catch (const ConsoleExit& exit) {
    return exit.status;
  }
  return 0;
}

// ---- The terminal ----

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

 private:
  pid_t pid_ = -1;
  int master_ = -1;
  std::string output_;
  std::size_t mark_ = 0;
};

int MeasureTerminal(int presses) {
  PtyProgram program;
  if (!program.start()) return 1;
  const std::pair<const char*, const char*> steps[] = {
      {"CAPS LOCK ON", "X"},
      {"PRESS S TO START", "S"},
      {"WRITE YOUR LOGIN NAME", "AB\r"},
      {"WRITE YOUR CLASS SECTION", "OPA\r"},
      {"PRESS C TO CONTINUE", "C"},
      {"CHOOSE YOUR SPEED", "3\r"},
  };
  for (const auto& [awaited, typed] : steps) {
    if (!program.await(awaited)) {
      std::fprintf(stderr, "key_latency_bench: \"%s\" did not show\n", awaited);
      return 1;
    }
    program.type(typed);
  }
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
