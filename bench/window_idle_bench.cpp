// How busy the window front-end keeps the processor while the drill waits: the whole drill runs
// in a window of SDL's offscreen driver, signs in, chooses speed 3 and leaves the marker running
// over its labels; the processor time of the process is measured over whole cycles of the
// marker, and over a prompt that waits for typing.
//
//   window_idle_bench [cycles]    (default 2 cycles of 4 x 7000 counts)
#include <SDL.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/start_program.h"
#include "console/console.h"
#include "console/console_exit.h"
#include "console/realtime_clock.h"
#include "console/window/window_frontend.h"

namespace lexomar {
namespace {

constexpr Counts kMarkerCycleCounts = 4 * 7000;
constexpr Counts kLookCounts = 100 * kCountsPerMillisecond;
constexpr Counts kPromptIdleCounts = 3 * 1000 * kCountsPerMillisecond;

double ProcessorSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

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

// What the student types at the screens before the lesson: when `awaited` shows, `typed`
// (then Enter if `enter`). The login prompt is left waiting a while first, to be measured.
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
constexpr std::size_t kLoginStep = 2;

// Types like a student, measures the login prompt and the marker, and ends the run.
class MeasuringFrontend final : public Frontend {
 public:
  MeasuringFrontend(WindowFrontend& window, const ScreenStore& store, int cycles)
      : window_(window), store_(store), cycles_(cycles) {}

  Counts now() override { return window_.now(); }
  void bell() override { window_.bell(); }
  void restore() override { window_.restore(); }

  // The window's wait, cut into slices so that the measuring can look at the clock.
  std::optional<FrontendEvent> waitEvent(Counts deadline, WaitKind kind) override {
    for (;;) {
      drive();
      const Counts sliceEnd = std::min(deadline, window_.now() + kLookCounts);
      auto event = window_.waitEvent(sliceEnd, kind);
      if (event || window_.now() >= deadline) return event;
    }
  }

 private:
  void drive() {
    const Counts current = window_.now();
    if (next_ < std::size(kSteps)) {
      const Step& step = kSteps[next_];
      if (!Shows(store_, step.awaited)) return;
      if (next_ == kLoginStep) {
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
      PushText(step.typed);
      if (step.enter) PushEnter();
      ++next_;
      return;
    }
    if (!measuring_) {
      if (store_.rowText(19).find("XXXXX") == std::string::npos) return;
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

  WindowFrontend& window_;
  const ScreenStore& store_;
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
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  const int cycles = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2;
  ScreenStore store;
  std::string error;
  auto window = WindowFrontend::Open(store, error);
  if (!window) {
    std::fprintf(stderr, "window_idle_bench: no window: %s\n", error.c_str());
    return 1;
  }
  // The size of a window on a desktop of 1920 x 1080: the picture at scale 4.
  SDL_SetWindowSize(window->sdlWindow(), 1280, 960);
  MeasuringFrontend frontend(*window, store, cycles);
  Console console(store, frontend);
  try {
    RunDrill(console);
  } catch (const ConsoleExit& exit) {
    return exit.status;
  }
  return 0;
}
