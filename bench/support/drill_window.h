// SPDX-License-Identifier: GPL-3.0-or-later
// The whole drill run in this process, in a window of SDL's offscreen driver, with a front-end of
// the bench's own between the drill and the window: it watches the screen and types at it, and
// ends the run by throwing ConsoleExit once it has measured what it came for.
#pragma once

#include <memory>
#include <optional>

#include "console/frontend.h"
#include "console/screen_store.h"
#include "console/window/window_frontend.h"

namespace lexomar::bench {

// SDL's offscreen video and silent audio, unless the environment asks for others: the benches
// run on machines with no display and no sound card.
void UseOffscreenSdl();

// Opens the window on `store`, or says why not on standard error under the name `bench`.
std::unique_ptr<WindowFrontend> OpenOffscreenWindow(const ScreenStore& store, const char* bench);

// The size of a window on a desktop of 1920 x 1080: the picture at scale 4, so that painting
// costs what it costs for a student.
void SizeAsOnADesktop(WindowFrontend& window);

// Runs the drill on `frontend` until it ends: the status of the ConsoleExit that ended it, or
// `statusIfItReturns` when the drill returned by itself.
int RunDrillUntilExit(ScreenStore& store, Frontend& frontend, int statusIfItReturns);

// A bench's front-end: the clock, the bell and the giving back are the window's own.
class WindowRelay : public Frontend {
 public:
  Counts now() override { return window_.now(); }
  void bell() override { window_.bell(); }
  void restore() override { window_.restore(); }

 protected:
  WindowRelay(WindowFrontend& window, const ScreenStore& store) : window_(window), store_(store) {}

  WindowFrontend& window() const { return window_; }
  const ScreenStore& store() const { return store_; }

  // The window's wait cut into slices of `sliceCounts`, so that `steer` can look at the screen
  // and at the clock before each one.
  std::optional<FrontendEvent> waitSteered(Counts deadline, WaitKind kind, Counts sliceCounts);
  virtual void steer() {}

 private:
  WindowFrontend& window_;
  const ScreenStore& store_;
};

// Runs the drill in a window of the size it has on a desktop, steered by a `Steering` made of
// the window, the screen and `arguments`: the status it ended with, 1 when no window opened.
template <typename Steering, typename... Arguments>
int RunSteeredOnDesktop(const char* bench, const Arguments&... arguments) {
  ScreenStore store;
  auto window = OpenOffscreenWindow(store, bench);
  if (!window) return 1;
  SizeAsOnADesktop(*window);
  Steering steering(*window, store, arguments...);
  return RunDrillUntilExit(store, steering, 0);
}

}  // namespace lexomar::bench
