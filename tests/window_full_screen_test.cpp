// SPDX-License-Identifier: GPL-3.0-or-later
// Alt+Enter where no window manager can give full screen (an X server of the test's own, Xvfb,
// and nothing else): the window stays as it is, and so does its picture, whole, with the labels
// at the bottom of the screen; Alt+Enter again changes nothing either.
#if LEXOMAR_HAVE_WINDOW && LEXOMAR_TEST_X11
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.h"
#include "support/script_run.h"
#include "support/shell_output.h"
#include "support/x_server.h"

// Last: Xlib's macros (None, Bool, Status) would change what the headers above declare.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace lexomar::test {
namespace {

using std::chrono::milliseconds;

// Long enough for a sanitized build on a loaded machine to show what a key did.
constexpr milliseconds kSettleMs(1500);
// How long the window and the title may take to come.
constexpr auto kPatience = std::chrono::seconds(90);

bool ToolsExist() {
  return std::system("command -v Xvfb > /dev/null 2>&1 && command -v xdotool > /dev/null 2>&1") ==
         0;
}

// What the X server shows in a window: its size and its pixels, row by row.
struct WindowPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;

  bool operator==(const WindowPicture&) const = default;
  // Whether some pixel of window rows `top` to `bottom` is not black.
  bool litBetween(int top, int bottom) const {
    for (int y = top; y < bottom && y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        if ((pixels[static_cast<std::size_t>(y * width + x)] & 0xFFFFFF) != 0) return true;
      }
    }
    return false;
  }
};

WindowPicture Grab(const std::string& display, unsigned long window) {
  WindowPicture picture;
  Display* connection = XOpenDisplay(display.c_str());
  if (connection == nullptr) return picture;
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(connection, window, &attributes) != 0) {
    XImage* image = XGetImage(connection, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image != nullptr) {
      picture.width = attributes.width;
      picture.height = attributes.height;
      for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
          picture.pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y)));
        }
      }
      XDestroyImage(image);
    }
  }
  XCloseDisplay(connection);
  return picture;
}

TEST(WindowFullScreen, WithoutAWindowManagerAltEnterLeavesTheWindowWhole) {
  if (!ToolsExist()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
  const XServer server;
  ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
  const auto folder = FreshFolder("window-full-screen");
  // Under LeakSanitizer: SDL 2.26 leaves libdbus's connection open at its end.
  std::ofstream(folder / "leaks.supp") << "leak:libdbus-1.so\n";
  ChildProcess drill(
      ChildOptions{.arguments = {LEXOMAR_BINARY, "--window"},
                   .folder = folder,
                   .environment = {"DISPLAY=" + server.display(), "SDL_AUDIODRIVER=dummy",
                                   "LSAN_OPTIONS=print_suppressions=0:suppressions=" +
                                       (folder / "leaks.supp").string()},
                   .setup =
                       [] {
                         ::unsetenv("WAYLAND_DISPLAY");
                         ::unsetenv("SDL_VIDEODRIVER");
                       },
                   .input = ChildStream::kInherit,
                   .output = ChildStream::kNull,
                   .error = ChildStream::kNull});
  const auto xdotool = [&](const std::string& arguments) {
    return ShellOutput("DISPLAY=" + server.display() + " xdotool " + arguments + " 2> /dev/null");
  };
  // A sanitized drill started beside a full test run can take long to open its window: wait
  // for as long as it lives, up to the patience of a loaded machine.
  unsigned long window = 0;
  const auto limit = std::chrono::steady_clock::now() + kPatience;
  while (window == 0 && !drill.poll() && std::chrono::steady_clock::now() < limit) {
    window = std::strtoul(xdotool("search --name '^LEXOMAR$'").c_str(), nullptr, 10);
    if (window == 0) std::this_thread::sleep_for(milliseconds(50));
  }
  ASSERT_NE(window, 0u) << (drill.poll() ? "the drill ended before its window came"
                                         : "no window came");
  xdotool("windowfocus " + std::to_string(window));
  // The caps lock notice is shown when the title's last rows are still black.
  const auto lastFifthLit = [&] {
    const WindowPicture picture = Grab(server.display(), window);
    return picture.width > 0 && picture.litBetween(picture.height * 4 / 5, picture.height);
  };
  while (!lastFifthLit() && std::chrono::steady_clock::now() < limit) {
    xdotool("key a");  // past the caps lock notice to the title and its last row
    std::this_thread::sleep_for(kSettleMs);
  }
  const WindowPicture windowed = Grab(server.display(), window);
  ASSERT_GT(windowed.width, 0);
  // The title's last words, "PRESS S TO START THE LESSON" on row 21, stand in the lowest fifth.
  ASSERT_TRUE(windowed.litBetween(windowed.height * 4 / 5, windowed.height))
      << "the title did not come";
  for (int press = 1; press <= 2; ++press) {
    SCOPED_TRACE("Alt+Enter " + std::to_string(press));
    xdotool("key alt+Return");
    std::this_thread::sleep_for(kSettleMs);
    const WindowPicture after = Grab(server.display(), window);
    EXPECT_EQ(after.width, windowed.width);
    EXPECT_EQ(after.height, windowed.height);
    EXPECT_TRUE(after == windowed) << "the picture changed";
  }
  drill.signal(SIGTERM);
  EXPECT_EQ(drill.waitFor(std::chrono::seconds(30)).value_or(-1), 0);
}

}  // namespace
}  // namespace lexomar::test
#endif  // LEXOMAR_HAVE_WINDOW && LEXOMAR_TEST_X11
