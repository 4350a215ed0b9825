// SPDX-License-Identifier: GPL-3.0-or-later
// The window front-end: the 320 x 200 screen in an SDL window, keys from SDL's keyboard events,
// the bell as a short tone, and the wait asleep in SDL's event wait.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "console/frontend.h"
#include "console/realtime_clock.h"
#include "console/screen_store.h"
#include "console/window/tone_bell.h"
#include "console/window/window_signals.h"
#include "console/window/x11_watch.h"

struct SDL_Window;
union SDL_Event;

namespace lexomar {

// The line input's cursor blinks: shown, then hidden, for this long each.
inline constexpr Counts kCursorBlinkCounts = 267 * kCountsPerMillisecond;

class WindowFrontend final : public Frontend {
 public:
  // Opens the window, or gives nothing and sets `error` when no display can be opened.
  static std::unique_ptr<WindowFrontend> Open(const ScreenStore& store, std::string& error);
  ~WindowFrontend() override;
  WindowFrontend(const WindowFrontend&) = delete;
  WindowFrontend& operator=(const WindowFrontend&) = delete;

  Counts now() override { return clock_.now(); }
  std::optional<FrontendEvent> waitEvent(Counts deadline, WaitKind kind) override;
  void bell() override;
  void cursorAt(int row, int column) override;
  void cursorOff() override;
  void restore() override;

  // The SDL window, for reading back what it shows; null once restored.
  SDL_Window* sdlWindow() const { return window_; }
  bool bellHeard() const { return bell_ && bell_->heard(); }

 private:
  WindowFrontend(const ScreenStore& store, SDL_Window* window);
  void handle(const SDL_Event& event);
  void showIfChanged();
  void toggleFullScreen();
  // Whether the blinking cursor is in its shown half at `now`, and when that half next changes.
  bool cursorShownAt(Counts now) const;
  Counts nextBlinkAt(Counts now) const;

  const ScreenStore& store_;
  RealtimeClock clock_;
  SDL_Window* window_ = nullptr;
  bool waitsAsleep_ = false;  // SDL's event wait sleeps with this video driver
  std::unique_ptr<WindowSignals> signals_;
  std::unique_ptr<X11Watch> x11_;
  std::unique_ptr<ToneBell> bell_;
  PendingEvents pending_;
  std::uint64_t shownVersion_ = 0;
  bool redraw_ = true;
  std::optional<std::pair<int, int>> cursor_;  // row and column of the line input's cursor
  Counts cursorSince_ = 0;                     // the blinking starts over where the cursor moves
  bool cursorDrawn_ = false;                   // the picture shown has the cursor in it
};

}  // namespace lexomar
