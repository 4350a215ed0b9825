// SPDX-License-Identifier: GPL-3.0-or-later
// The window's X connection, watched for the ways it can end outside the window manager's close:
// the window destroyed by another X client, or the X server gone. Xlib's default handlers would
// end the process on the spot, with the lesson unsaved; here its error and I/O error handlers
// only note what happened, and the window's wait turns the note into a quit event, so that the
// run ends as a closed window ends it. Nothing is watched where SDL runs on another driver.
#pragma once

struct SDL_Window;
struct SDL_SysWMmsg;

namespace lexomar {

class X11Watch {
 public:
  // Puts the watch's handlers in Xlib's place, once for the process, before SDL starts: SDL
  // keeps the handler it finds, passes on to it whatever errors it does not take itself, and
  // puts it back at its end, while its last requests on a lost window are still answered.
  // Errors and broken connections outside a watch go on to the handlers found before.
  static void InstallHandlers();

  explicit X11Watch(SDL_Window* window);
  X11Watch(const X11Watch&) = delete;
  X11Watch& operator=(const X11Watch&) = delete;
  ~X11Watch();

  // The X event in `message` tells that this window was destroyed; notes it.
  void look(const SDL_SysWMmsg* message);
  // True once after the window or the connection was lost.
  bool takeLost();
  // The connection to the X server is gone: no X call can be made on it any more.
  bool connectionLost() const;
};

}  // namespace lexomar
