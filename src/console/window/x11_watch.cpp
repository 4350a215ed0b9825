// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/window/x11_watch.h"

#if LEXOMAR_HAVE_X11
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <csignal>

namespace lexomar {

namespace {
// Xlib's handlers are one for the whole process, and so is the one window that is watched.
Display* watchedDisplay = nullptr;
Window watchedWindow = 0;
bool handlersInstalled = false;
XErrorHandler foundErrorHandler = nullptr;
XIOErrorHandler foundIoErrorHandler = nullptr;
volatile std::sig_atomic_t lost = 0;
volatile std::sig_atomic_t connectionGone = 0;

// A request on the window after another client destroyed it fails with BadWindow, or with
// BadDrawable when it drew. SDL keeps a second connection of its own for waking its wait, so
// the window's errors come on either.
int NoteError(Display* display, XErrorEvent* error) {
  const bool onTheWindow = watchedWindow != 0 && error->resourceid == watchedWindow &&
                           (error->error_code == BadWindow || error->error_code == BadDrawable);
  if (onTheWindow) {
    lost = 1;
    return 0;
  }
  return foundErrorHandler != nullptr ? foundErrorHandler(display, error) : 0;
}

// The connection broke: Xlib marks the display dead, and every later call on it does nothing.
int NoteIoError(Display* display) {
  if (watchedDisplay == nullptr) {
    return foundIoErrorHandler != nullptr ? foundIoErrorHandler(display) : 0;
  }
  lost = 1;
  connectionGone = 1;
  return 0;
}

// Called where Xlib would end the process after the I/O error handler: returning goes on.
void GoOnAfterIoError(Display*, void*) {}
}  // namespace

void X11Watch::InstallHandlers() {
  if (handlersInstalled) return;
  foundErrorHandler = XSetErrorHandler(NoteError);
  foundIoErrorHandler = XSetIOErrorHandler(NoteIoError);
  handlersInstalled = true;
}

X11Watch::X11Watch(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!handlersInstalled || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
      info.subsystem != SDL_SYSWM_X11) {
    return;
  }
  lost = 0;
  connectionGone = 0;
  watchedDisplay = info.info.x11.display;
  watchedWindow = info.info.x11.window;
  XSetIOErrorExitHandler(watchedDisplay, GoOnAfterIoError, nullptr);
  // The raw X events reach the program as SDL_SYSWMEVENT: the destroyed window among them.
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

X11Watch::~X11Watch() {
  if (watchedDisplay == nullptr) return;
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_EventState(SDL_SYSWMEVENT, SDL_DISABLE);
  watchedDisplay = nullptr;
  watchedWindow = 0;
}

void X11Watch::look(const SDL_SysWMmsg* message) {
  if (watchedDisplay == nullptr || message == nullptr || message->subsystem != SDL_SYSWM_X11) {
    return;
  }
  const XEvent& event = message->msg.x11.event;
  if (event.type == DestroyNotify && event.xdestroywindow.window == watchedWindow) lost = 1;
}

bool X11Watch::takeLost() {
  if (lost == 0) return false;
  lost = 0;
  return true;
}

bool X11Watch::connectionLost() const {
  return connectionGone != 0;
}

}  // namespace lexomar
#else  // a build without Xlib watches nothing

namespace lexomar {

void X11Watch::InstallHandlers() {}
X11Watch::X11Watch(SDL_Window*) {}
X11Watch::~X11Watch() = default;
void X11Watch::look(const SDL_SysWMmsg*) {}
bool X11Watch::takeLost() {
  return false;
}
bool X11Watch::connectionLost() const {
  return false;
}

}  // namespace lexomar
#endif
