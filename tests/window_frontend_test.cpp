// SPDX-License-Identifier: GPL-3.0-or-later
// The window front-end without a display: SDL's offscreen video driver and dummy audio driver.
// Keys are pushed as SDL events and the window's pixels are read back from its surface.
#if LEXOMAR_HAVE_WINDOW
#include "console/window/window_frontend.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "console/key.h"
#include "console/realtime_clock.h"
#include "console/screen_store.h"
#include "console/window/picture_layout.h"
#include "support/shell_output.h"

namespace lexomar {
namespace {

class WindowFrontendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error;
    frontend = WindowFrontend::Open(store, error);
    ASSERT_NE(frontend, nullptr) << error;
  }

  // Every key the front-end has for the program now, in order.
  std::vector<Key> takeKeys() {
    std::vector<Key> keys;
    while (const auto event = frontend->waitEvent(frontend->now(), WaitKind::kPoll)) {
      EXPECT_EQ(event->type, FrontendEvent::Type::kKey);
      keys.push_back(event->key);
    }
    return keys;
  }

  void resize(int width, int height) {
    SDL_SetWindowSize(frontend->sdlWindow(), width, height);
    frontend->waitEvent(frontend->now(), WaitKind::kPoll);
  }

  // The window's pixel at (x, y) as RGB.
  Rgb windowPixel(int x, int y) {
    return PixelOf(SDL_GetWindowSurface(frontend->sdlWindow()), x, y);
  }

  static Rgb PixelOf(SDL_Surface* surface, int x, int y) {
    const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
    const std::uint32_t value =
        reinterpret_cast<const std::uint32_t*>(row)[static_cast<std::size_t>(x)];
    Rgb rgb;
    SDL_GetRGB(value, surface->format, &rgb.red, &rgb.green, &rgb.blue);
    return rgb;
  }

  ScreenStore store;
  std::unique_ptr<WindowFrontend> frontend;
};

void PushKeyDown(SDL_Keycode keycode, Uint16 modifiers = KMOD_NONE) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.keysym.sym = keycode;
  event.key.keysym.scancode = SDL_GetScancodeFromKey(keycode);
  event.key.keysym.mod = modifiers;
  SDL_PushEvent(&event);
}

void PushText(const char* utf8) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  std::strncpy(event.text.text, utf8, sizeof event.text.text - 1);
  SDL_PushEvent(&event);
}

struct KeyCase {
  const char* name;
  SDL_Keycode keycode;  // SDLK_UNKNOWN: the case is text input
  const char* text;
  std::vector<Key> expected;
};

TEST_F(WindowFrontendTest, KeysReachThePollAsTheKeyboardGivesThem) {
  const std::vector<KeyCase> cases = {
      {"capital letter", SDLK_UNKNOWN, "S", {Key::Character('S')}},
      {"small letter", SDLK_UNKNOWN, "s", {Key::Character('s')}},
      {"Nordic letters as code page 437",
       SDLK_UNKNOWN,
       "\xC3\x84\xC3\xA5",
       {Key::Character(0x8E), Key::Character(0x86)}},
      {"German and accented letters",
       SDLK_UNKNOWN,
       "\xC3\xBC\xC3\x89",
       {Key::Character(0x81), Key::Character(0x90)}},
      {"character outside the code page", SDLK_UNKNOWN, "\xE2\x82\xAC", {}},
      {"blank", SDLK_UNKNOWN, " ", {Key::Character(' ')}},
      {"Enter", SDLK_RETURN, nullptr, {keys::Enter}},
      {"keypad Enter", SDLK_KP_ENTER, nullptr, {keys::Enter}},
      {"Backspace", SDLK_BACKSPACE, nullptr, {keys::Backspace}},
      {"Esc", SDLK_ESCAPE, nullptr, {keys::Esc}},
      {"Tab", SDLK_TAB, nullptr, {keys::Tab}},
      {"F1", SDLK_F1, nullptr, {Key::Special(59)}},
      {"F10, the hot key", SDLK_F10, nullptr, {keys::F10}},
      {"Left arrow", SDLK_LEFT, nullptr, {keys::Left}},
      {"Delete", SDLK_DELETE, nullptr, {Key::Special(83)}},
      {"a letter's press: its text comes as text input", SDLK_a, nullptr, {}},
      {"Shift alone", SDLK_LSHIFT, nullptr, {}},
  };
  for (const KeyCase& keyCase : cases) {
    if (keyCase.keycode == SDLK_UNKNOWN) {
      PushText(keyCase.text);
    } else {
      PushKeyDown(keyCase.keycode);
    }
    EXPECT_EQ(takeKeys(), keyCase.expected) << keyCase.name;
  }
}

TEST_F(WindowFrontendTest, AltEnterSwitchesFullScreenWithoutReachingTheProgram) {
  const auto fullScreen = [this] {
    return (SDL_GetWindowFlags(frontend->sdlWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  };
  ASSERT_FALSE(fullScreen());
  PushKeyDown(SDLK_RETURN, KMOD_LALT);
  EXPECT_TRUE(takeKeys().empty());
  EXPECT_TRUE(fullScreen());
  PushKeyDown(SDLK_RETURN, KMOD_RALT);
  EXPECT_TRUE(takeKeys().empty());
  EXPECT_FALSE(fullScreen());
}

struct SizeCase {
  int width;
  int height;
  int left;  // where the picture must stand: whole scale, 4:3, centred
  int top;
  int scale;
};

TEST_F(WindowFrontendTest, ShowsTheScreenScaledByAWholeNumberIn43WithBlackBorders) {
  // A pattern of every colour index, with a background that is not black, so that the borders
  // stand apart from the picture.
  store.setColours(1, 1);
  for (int y = 0; y < kScreenHeightPixels; ++y) {
    for (int x = 0; x < kScreenWidthPixels; ++x) {
      store.setPixel(x, y, static_cast<std::uint8_t>((x / 3 + y * 7 + (y / 5) * x) % 4));
    }
  }
  const std::vector<SizeCase> cases = {
      {1000, 800, 20, 40, 3},  // the height limits: 3 x 240 = 720
      {700, 500, 30, 10, 2},
      {1700, 960, 210, 0, 4},  // the width leaves room: the picture is centred
      {320, 240, 0, 0, 1},
  };
  for (const SizeCase& size : cases) {
    resize(size.width, size.height);
    SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(frontend->sdlWindow(), &width, &height);
    ASSERT_EQ(width, size.width);
    ASSERT_EQ(height, size.height);
    const int pictureWidth = 320 * size.scale;
    const int pictureHeight = 240 * size.scale;
    SDL_Surface* surface = SDL_GetWindowSurface(frontend->sdlWindow());
    int wrong = 0;
    for (int wy = 0; wy < size.height; ++wy) {
      for (int wx = 0; wx < size.width; ++wx) {
        const int px = wx - size.left;
        const int py = wy - size.top;
        Rgb expected{0, 0, 0};
        if (px >= 0 && py >= 0 && px < pictureWidth && py < pictureHeight) {
          // Each screen pixel is `scale` wide and 1.2 * `scale` tall; a window row shows the
          // screen row under its middle.
          const int x = px / size.scale;
          const int y = static_cast<int>((py + 0.5) * 200.0 / pictureHeight);
          expected = store.colourOf(store.pixel(x, y));
        }
        if (PixelOf(surface, wx, wy) != expected && ++wrong <= 3) {
          ADD_FAILURE() << "window pixel " << wx << "," << wy;
        }
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST_F(WindowFrontendTest, ShowsEachChangeOfTheScreenAndOfThePalette) {
  resize(640, 480);
  store.setPixel(100, 50, 2);
  frontend->waitEvent(frontend->now(), WaitKind::kPoll);
  const Rgb magenta = store.colourOf(2);
  EXPECT_EQ(windowPixel(200, 120), magenta);
  store.setColours(0, 0);  // the other palette: colour 2 changes
  ASSERT_NE(store.colourOf(2), magenta);
  frontend->waitEvent(frontend->now(), WaitKind::kPoll);
  EXPECT_EQ(windowPixel(200, 120), store.colourOf(2));
}

// The line input's cursor: an underline in colour 3 on the last pixel row of its cell, blinking,
// drawn over the picture and never put into the screen store.
TEST_F(WindowFrontendTest, TheCursorIsABlinkingUnderlineOverItsCell) {
  resize(640, 480);
  const PictureLayout layout = FitPicture(640, 480);
  // Whether the window shows screen pixel row `y` under text column `column` in colour 3.
  const auto rowLit = [&](int column, int y) {
    for (int windowRow = 0; windowRow < 480; ++windowRow) {
      if (layout.screenRow(windowRow) != y) continue;
      for (int x = (column - 1) * 8 * layout.scale; x < column * 8 * layout.scale; ++x) {
        if (windowPixel(layout.left + x, windowRow) != store.colourOf(3)) return false;
      }
    }
    return true;
  };
  const auto underlined = [&](int row, int column) {
    const int lastRow = row * 8 - 1;
    return rowLit(column, lastRow) && !rowLit(column, lastRow - 1);
  };
  // Waits until the middle of the blink's half `half` (0: the first shown half) after `since`.
  const auto waitUntilHalf = [&](Counts since, int half) {
    const Counts middle = since + half * kCursorBlinkCounts + kCursorBlinkCounts / 2;
    while (frontend->now() < middle) frontend->waitEvent(middle, WaitKind::kLineInput);
  };
  EXPECT_FALSE(underlined(5, 10));
  Counts since = frontend->now();
  frontend->cursorAt(5, 10);
  waitUntilHalf(since, 0);
  EXPECT_TRUE(underlined(5, 10));
  waitUntilHalf(since, 1);
  EXPECT_FALSE(underlined(5, 10));
  waitUntilHalf(since, 2);
  EXPECT_TRUE(underlined(5, 10));
  since = frontend->now();
  frontend->cursorAt(5, 11);  // a character typed: the cursor moves on, shown at once
  frontend->waitEvent(frontend->now(), WaitKind::kPoll);
  EXPECT_FALSE(underlined(5, 10));
  EXPECT_TRUE(underlined(5, 11));
  frontend->cursorOff();
  frontend->waitEvent(frontend->now(), WaitKind::kPoll);
  EXPECT_FALSE(underlined(5, 11));
  waitUntilHalf(since, 2);
  EXPECT_FALSE(underlined(5, 11));
  for (int y = 0; y < kScreenHeightPixels; ++y) {
    for (int x = 0; x < kScreenWidthPixels; ++x) ASSERT_EQ(store.pixel(x, y), 0) << x << "," << y;
  }
}

TEST_F(WindowFrontendTest, ClosingTheWindowIsAQuitEvent) {
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  close.window.windowID = SDL_GetWindowID(frontend->sdlWindow());
  SDL_PushEvent(&close);
  const auto event = frontend->waitEvent(kForever, WaitKind::kKeyWait);
  ASSERT_TRUE(event.has_value());
  EXPECT_EQ(event->type, FrontendEvent::Type::kQuit);
}

TEST_F(WindowFrontendTest, AStopSignalWakesTheWaitWithAQuitEvent) {
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(signal);
    std::thread sender([signal] {
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
      kill(getpid(), signal);
    });
    const Counts waitCounts = 600 * kCountsPerMillisecond * 100;  // a minute
    const Counts started = frontend->now();
    const auto event = frontend->waitEvent(started + waitCounts, WaitKind::kKeyWait);
    sender.join();
    ASSERT_TRUE(event.has_value());
    EXPECT_EQ(event->type, FrontendEvent::Type::kQuit);
    EXPECT_LT(frontend->now() - started, waitCounts / 10);
  }
}

TEST_F(WindowFrontendTest, AWaitLastsUntilItsDeadline) {
  for (const Counts counts : {Counts{1}, Counts{250}, Counts{1500}}) {
    const Counts deadline = frontend->now() + counts;
    EXPECT_FALSE(frontend->waitEvent(deadline, WaitKind::kPause).has_value());
    EXPECT_GE(frontend->now(), deadline);
  }
}

TEST_F(WindowFrontendTest, TheBellSoundsThroughAudioAndIsSilentWithoutIt) {
  frontend->bell();
  EXPECT_TRUE(frontend->bellHeard());
  // The tone plays during a pause and the device is closed after it; a second bell sounds too.
  frontend->waitEvent(frontend->now() + 400 * kCountsPerMillisecond, WaitKind::kPause);
  frontend->bell();
  EXPECT_TRUE(frontend->bellHeard());

  frontend.reset();
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  std::string error;
  frontend = WindowFrontend::Open(store, error);
  ASSERT_NE(frontend, nullptr) << error;
  frontend->bell();
  EXPECT_FALSE(frontend->bellHeard());
  EXPECT_FALSE(frontend->waitEvent(frontend->now() + 10, WaitKind::kPause).has_value());
}

// No sound device means a silent bell, and nothing on standard error: the sound library's own
// complaints (ALSA's "ALSA lib ..." lines where there is no sound card) stay unseen.
TEST_F(WindowFrontendTest, TheBellSaysNothingOnStandardError) {
  for (const char* driver : {"alsa", "no-such-driver"}) {
    SCOPED_TRACE(driver);
    frontend.reset();
    setenv("SDL_AUDIODRIVER", driver, 1);
    std::string error;
    frontend = WindowFrontend::Open(store, error);
    ASSERT_NE(frontend, nullptr) << error;
    ::testing::internal::CaptureStderr();
    frontend->bell();
    frontend->waitEvent(frontend->now() + 300 * kCountsPerMillisecond, WaitKind::kPause);
    frontend->bell();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  }
}

// --window with no display is the one-line refusal and nothing more: no complaint of a video
// driver tried in vain (Wayland's about XDG_RUNTIME_DIR).
TEST(WindowChoiceTest, WithNoDisplayTheRefusalIsTheOnlyLine) {
  const std::string output = test::ShellOutput(
      "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR "
      "timeout 20 '" +
      std::string(LEXOMAR_BINARY) + "' --window < /dev/null 2>&1; echo $?");
  EXPECT_EQ(output, "lexomar: cannot open a window: no display to open a window on\n1\n");
}

TEST(WindowChoiceTest, WithNoDisplayTheWindowIsRefusedNotOpenedUnseen) {
  // SDL itself would fall back on its offscreen driver, and the drill would run where nobody
  // sees it.
  const std::string output =
      test::ShellOutput("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 20 '" +
                        std::string(LEXOMAR_BINARY) + "' --window < /dev/null 2>&1; echo $?");
  EXPECT_NE(output.find("lexomar: cannot open a window"), std::string::npos) << output;
  EXPECT_EQ(output.substr(output.size() - 2), "1\n") << output;
}

TEST(PictureLayoutTest, TakesTheLargestWholeScaleThatFits) {
  struct Case {
    int width, height, scale, left, top;
  };
  for (const Case& c : std::vector<Case>{{640, 480, 2, 0, 0},
                                         {959, 720, 2, 159, 120},
                                         {1920, 1080, 4, 320, 60},
                                         {200, 100, 1, -60, -70}}) {
    const PictureLayout layout = FitPicture(c.width, c.height);
    EXPECT_EQ(layout.scale, c.scale) << c.width << "x" << c.height;
    EXPECT_EQ(layout.left, c.left) << c.width << "x" << c.height;
    EXPECT_EQ(layout.top, c.top) << c.width << "x" << c.height;
    EXPECT_EQ(layout.height * 320, layout.width * 240);
  }
}

}  // namespace
}  // namespace lexomar
#endif  // LEXOMAR_HAVE_WINDOW
