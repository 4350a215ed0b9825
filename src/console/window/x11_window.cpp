// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/window/x11_window.h"

#if LEXOMAR_HAVE_X11
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace lexomar {

#if LEXOMAR_HAVE_X11
namespace {
// Gives the X connection and window id behind an SDL window. False means there is no X11 window to
// ask about, and the callers then answer without any X call. SDL keeps ownership of both, so
// nothing here is to be closed or freed.
bool X11Of(SDL_Window* window, Display*& display, Window& handle) {
  SDL_SysWMinfo info;
  // SDL reads the version from `info` to learn which layout the caller was built with, so it must
  // be filled in before SDL_GetWindowWMInfo is called.
  SDL_VERSION(&info.version);
  if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
      info.subsystem != SDL_SYSWM_X11) {
    return false;
  }
  display = info.info.x11.display;
  handle = info.info.x11.window;
  return display != nullptr;
}

// A window manager that follows the common rules for desktops names itself on the root window,
// and lists full screen among the window states it supports.
bool SupportsFullScreen(Display* display) {
  const Window root = DefaultRootWindow(display);
  // True asks only for an atom that already exists. On a server where no client has ever used the
  // name this gives None, which settles the question without creating the name. An atom outlives
  // the client that made it, however, so finding both is not enough and the property itself is
  // read below.
  const Atom supported = XInternAtom(display, "_NET_SUPPORTED", True);
  const Atom fullScreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", True);
  if (supported == None || fullScreen == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long left = 0;
  unsigned char* data = nullptr;
  // The length counts 32-bit units, so up to 1024 atoms are read. A missing property still returns
  // Success, but with no data, hence the second test.
  if (XGetWindowProperty(display, root, supported, 0, 1024, False, XA_ATOM, &type, &format, &count,
                         &left, &data) != Success ||
      data == nullptr) {
    return false;
  }
  bool found = false;
  const auto* atoms = reinterpret_cast<const Atom*>(data);
  // Xlib hands over format 32 items as an array of C longs, even where a long has 64 bits, so
  // stepping through them as Atom is right; with another format the cast would misread the data,
  // and the loop does not run. It has no early return, so that XFree is always reached.
  for (unsigned long i = 0; i < count && format == 32; ++i) found = found || atoms[i] == fullScreen;
  XFree(data);
  return found;
}
}  // namespace

// Asks the server afresh at each call instead of relying on the size SDL remembers.
// showIfChanged() takes the smaller of the two for each side: with an SDL surface of 1280 x 800
// and a real window of 640 x 400, the picture is fitted into 640 x 400.
std::optional<std::pair<int, int>> X11DrawableSize(SDL_Window* window) {
  Display* display = nullptr;
  Window handle = 0;
  if (!X11Of(window, display, handle)) return std::nullopt;
  XWindowAttributes attributes{};
  // Zero means the request failed, and `attributes` then holds no size to use; the caller goes on
  // with the size of SDL's surface.
  if (XGetWindowAttributes(display, handle, &attributes) == 0) return std::nullopt;
  return std::make_pair(attributes.width, attributes.height);
}

// Off X11 the answer is true, which leaves the request to SDL. toggleFullScreen() asks only on the
// way into full screen, so leaving it never depends on this answer.
bool FullScreenCanBeGiven(SDL_Window* window) {
  Display* display = nullptr;
  Window handle = 0;
  if (!X11Of(window, display, handle)) return true;
  return SupportsFullScreen(display);
}
#else
// Built without Xlib, there is no second opinion on the size, and the picture is fitted to SDL's
// surface alone.
std::optional<std::pair<int, int>> X11DrawableSize(SDL_Window*) {
  return std::nullopt;
}
bool FullScreenCanBeGiven(SDL_Window*) {
  return true;
}
#endif

}  // namespace lexomar
