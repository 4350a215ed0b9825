// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/drill_window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/start_program.h"
#include "console/console.h"
#include "console/console_exit.h"

namespace lexomar::bench {

void UseOffscreenSdl() {
  // The last argument, 0, keeps a value the environment already has.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
}

std::unique_ptr<WindowFrontend> OpenOffscreenWindow(const ScreenStore& store, const char* bench) {
  // SDL picks its drivers when it initialises, so the variables must be set before the window
  // opens.
  UseOffscreenSdl();
  std::string error;
  auto window = WindowFrontend::Open(store, error);
  if (!window) std::fprintf(stderr, "%s: no window: %s\n", bench, error.c_str());
  return window;
}

void SizeAsOnADesktop(WindowFrontend& window) {
  SDL_SetWindowSize(window.sdlWindow(), 1280, 960);
}

// Only ConsoleExit is turned into a status; other exceptions pass through to the caller.
int RunDrillUntilExit(ScreenStore& store, Frontend& frontend, int statusIfItReturns) {
  Console console(store, frontend);
  try {
    RunDrill(console);
  } catch (const ConsoleExit& exit) {
    return exit.status;
  }
  return statusIfItReturns;
}

std::optional<FrontendEvent> WindowRelay::waitSteered(Counts deadline, WaitKind kind,
                                                      Counts sliceCounts) {
  for (;;) {
    steer();
    // The last slice is cut at the deadline: with 250 counts left and slices of 100, the waits end
    // at 100, 200 and 250. A deadline already past still gets one steer() and one wait.
    const Counts sliceEnd = std::min(deadline, window_.now() + sliceCounts);
    auto event = window_.waitEvent(sliceEnd, kind);
    if (event || window_.now() >= deadline) return event;
  }
}

}  // namespace lexomar::bench
