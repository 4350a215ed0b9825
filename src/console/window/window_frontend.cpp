// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/window/window_frontend.h"

#include <SDL.h>
#include <poll.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "console/window/picture_layout.h"
#include "console/window/window_keys.h"
#include "console/window/x11_window.h"

namespace lexomar {

namespace {
constexpr int kLargestStartScale = 4;

// The largest scale up to kLargestStartScale whose picture takes at most nine tenths of the
// desktop, so that the window opens big but with room around it.
int StartScale() {
  SDL_Rect bounds{};
  if (SDL_GetDisplayUsableBounds(0, &bounds) != 0) return 2;
  const int fitting =
      std::min(bounds.w * 9 / 10 / kPictureWidthUnits, bounds.h * 9 / 10 / kPictureHeightUnits);
  return std::clamp(fitting, 1, kLargestStartScale);
}

bool DriverIs(std::initializer_list<const char*> names) {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr) return false;
  for (const char* name : names) {
    if (std::strcmp(driver, name) == 0) return true;
  }
  return false;
}

// The video drivers whose event wait sleeps in the system until an event comes. SDL's wait on
// the others looks for events every millisecond, which keeps the processor busy; there the
// front-end sleeps by itself and looks for events every kPollingSliceMs.
bool DriverWaitsAsleep() {
  return DriverIs({"x11", "wayland", "windows", "cocoa"});
}
constexpr int kPollingSliceMs = 10;

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// Where the session has only an X display or only a Wayland display, SDL is to try just that
// one: trying the other prints complaints of its own and falls back on drivers that show nothing.
void PreferTheSessionsDisplay() {
  if (Set("SDL_VIDEODRIVER")) return;
  const bool x11 = Set("DISPLAY");
  const bool wayland = Set("WAYLAND_DISPLAY");
  if (x11 && !wayland) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  if (wayland && !x11) SDL_SetHint(SDL_HINT_VIDEODRIVER, "wayland");
}

// Whether SDL_VIDEODRIVER names the driver in use.
bool DriverChosenOnPurpose() {
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  const char* driver = SDL_GetCurrentVideoDriver();
  return chosen != nullptr && driver != nullptr && SDL_strcasecmp(chosen, driver) == 0;
}

// The video drivers that give a window a framebuffer in memory of their own.
bool DriverHasFramebuffer() {
  return DriverIs({"x11", "offscreen"});
}

}  // namespace

std::unique_ptr<WindowFrontend> WindowFrontend::Open(const ScreenStore& store, std::string& error) {
  // The front-end notes the stop signals itself; SDL must not take them.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  X11Watch::InstallHandlers();
  // With no display named and no driver chosen, SDL would only try its drivers in turn, and
  // those print complaints of their own (the Wayland one about XDG_RUNTIME_DIR).
  if (!Set("DISPLAY") && !Set("WAYLAND_DISPLAY") && !Set("SDL_VIDEODRIVER")) {
    error = "no display to open a window on";
    return nullptr;
  }
  PreferTheSessionsDisplay();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  // Without a display SDL falls back on drivers that show nothing; those only when asked for.
  if (DriverIs({"offscreen", "dummy"}) && !DriverChosenOnPurpose()) {
    error = "no display to open a window on";
    SDL_Quit();
    return nullptr;
  }
  // Where the driver has a framebuffer of its own, the window's picture goes there directly:
  // SDL would otherwise paint it through OpenGL, which without a graphics processor costs far
  // more than the picture itself. The environment can still choose otherwise.
  if (DriverHasFramebuffer()) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  const int scale = StartScale();
  SDL_Window* window = SDL_CreateWindow("LEXOMAR", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        kPictureWidthUnits * scale, kPictureHeightUnits * scale,
                                        SDL_WINDOW_RESIZABLE);
  if (window == nullptr) {
    error = SDL_GetError();
    SDL_Quit();
    return nullptr;
  }
  SDL_SetWindowMinimumSize(window, kPictureWidthUnits, kPictureHeightUnits);
  SDL_StartTextInput();
  return std::unique_ptr<WindowFrontend>(new WindowFrontend(store, window));
}

WindowFrontend::WindowFrontend(const ScreenStore& store, SDL_Window* window)
    : store_(store),
      window_(window),
      waitsAsleep_(DriverWaitsAsleep()),
      signals_(std::make_unique<WindowSignals>()),
      x11_(std::make_unique<X11Watch>(window)),
      bell_(std::make_unique<ToneBell>()) {}

WindowFrontend::~WindowFrontend() {
  restore();
}

void WindowFrontend::restore() {
  if (window_ == nullptr) return;
  bell_.reset();
  // With the X server gone there is nothing left to give back on its side, and SDL's own
  // goodbye to it would only meet the broken connection.
  const bool displayLeft = !x11_->connectionLost();
  if (displayLeft) {
    SDL_StopTextInput();
    SDL_DestroyWindow(window_);
  }
  window_ = nullptr;
  // SDL's goodbye to a window that another client destroyed meets errors the watch must take.
  if (displayLeft) SDL_Quit();
  x11_.reset();
  signals_.reset();
}

void WindowFrontend::bell() {
  if (bell_) bell_->ring(clock_.now());
}

void WindowFrontend::cursorAt(int row, int column) {
  const std::pair<int, int> place{row, column};
  if (cursor_ == place) return;
  cursor_ = place;
  cursorSince_ = clock_.now();
  redraw_ = true;
}

void WindowFrontend::cursorOff() {
  if (!cursor_) return;
  cursor_.reset();
  redraw_ = true;
}

bool WindowFrontend::cursorShownAt(Counts now) const {
  return cursor_.has_value() && (now - cursorSince_) / kCursorBlinkCounts % 2 == 0;
}

Counts WindowFrontend::nextBlinkAt(Counts now) const {
  return cursorSince_ + ((now - cursorSince_) / kCursorBlinkCounts + 1) * kCursorBlinkCounts;
}

void WindowFrontend::toggleFullScreen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  // Where nothing can give full screen (plain X, no window manager), the window stays as it is.
  if (!full && !FullScreenCanBeGiven(window_)) return;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  redraw_ = true;
}

void WindowFrontend::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      pending_.push(FrontendEvent::Quit());
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          pending_.push(FrontendEvent::Quit());
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
          redraw_ = true;  // the window's picture must be painted anew
          break;
        default:
          break;
      }
      break;
    case SDL_KEYDOWN:
      if (IsFullScreenToggle(event.key.keysym)) {
        if (event.key.repeat == 0) toggleFullScreen();
      } else if (const auto key = KeyFromPress(event.key.keysym)) {
        pending_.push(FrontendEvent::KeyPress(*key));
      }
      break;
    case SDL_SYSWMEVENT:
      x11_->look(event.syswm.msg);
      break;
    case SDL_TEXTINPUT:
      for (const Key& key : KeysFromText(event.text.text))
        pending_.push(FrontendEvent::KeyPress(key));
      break;
    default:
      break;
  }
}

void WindowFrontend::showIfChanged() {
  const bool cursorShown = cursorShownAt(clock_.now());
  if (!redraw_ && store_.version() == shownVersion_ && cursorShown == cursorDrawn_) return;
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return;  // nothing to paint into now; tried again at the next wait
  std::array<std::uint32_t, 4> colours{};
  for (std::uint8_t index = 0; index < 4; ++index) {
    const Rgb rgb = store_.colourOf(index);
    colours[index] = SDL_MapRGB(surface->format, rgb.red, rgb.green, rgb.blue);
  }
  // The picture fits the window as the display really has it, which may be smaller than SDL
  // believes (a size change asked for and not made).
  int width = surface->w;
  int height = surface->h;
  if (const auto real = X11DrawableSize(window_)) {
    width = std::min(width, real->first);
    height = std::min(height, real->second);
  }
  const PictureLayout layout = FitPicture(width, height);
  if (surface->format->BytesPerPixel == 4) {
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    const PixelTarget target{static_cast<std::uint32_t*>(surface->pixels), surface->w, surface->h,
                             surface->pitch / 4};
    PaintPicture(store_, layout, colours, SDL_MapRGB(surface->format, 0, 0, 0), target);
    if (cursorShown) PaintCursor(layout, cursor_->first, cursor_->second, colours[3], target);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  } else {
    // A window of another depth: paint in 32 bits and let SDL convert.
    SDL_Surface* painted =
        SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_XRGB8888);
    if (painted == nullptr) return;
    for (std::uint8_t index = 0; index < 4; ++index) {
      const Rgb rgb = store_.colourOf(index);
      colours[index] = SDL_MapRGB(painted->format, rgb.red, rgb.green, rgb.blue);
    }
    const PixelTarget target{static_cast<std::uint32_t*>(painted->pixels), painted->w, painted->h,
                             painted->pitch / 4};
    PaintPicture(store_, layout, colours, SDL_MapRGB(painted->format, 0, 0, 0), target);
    if (cursorShown) PaintCursor(layout, cursor_->first, cursor_->second, colours[3], target);
    SDL_BlitSurface(painted, nullptr, surface, nullptr);
    SDL_FreeSurface(painted);
  }
  SDL_UpdateWindowSurface(window_);
  shownVersion_ = store_.version();
  redraw_ = false;
  cursorDrawn_ = cursorShown;
}

std::optional<FrontendEvent> WindowFrontend::waitEvent(Counts deadline, WaitKind) {
  if (window_ == nullptr) return FrontendEvent::Quit();  // restored: nothing can come any more
  for (;;) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle(event);
    if (signals_->takeNoted()) pending_.push(FrontendEvent::Quit());
    // The window destroyed or the X server gone: the run ends as at the window's close.
    if (x11_->takeLost()) pending_.push(FrontendEvent::Quit());
    if (!x11_->connectionLost()) showIfChanged();
    bell_->service(clock_.now());
    if (auto next = pending_.take()) return next;
    Counts wakeAt = deadline;
    if (bell_->playing()) wakeAt = std::min(wakeAt, bell_->closeAt());
    if (cursor_) wakeAt = std::min(wakeAt, nextBlinkAt(clock_.now()));
    // SDL's wait may return before its time; the loop then waits again for the rest. It wakes
    // at least every kSignalLookMs to look for a stop signal.
    const int sleepMs =
        clock_.millisecondsUntil(wakeAt, waitsAsleep_ ? kSignalLookMs : kPollingSliceMs);
    if (sleepMs == 0) {
      if (clock_.now() >= deadline) return std::nullopt;
      continue;  // the tone is over or the cursor blinks: both are seen to at the top
    }
    if (waitsAsleep_) {
      if (SDL_WaitEventTimeout(&event, sleepMs)) handle(event);
    } else {
      poll(nullptr, 0, sleepMs);  // events are taken at the top of the loop
    }
  }
}

}  // namespace lexomar
