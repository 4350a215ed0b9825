// SPDX-License-Identifier: GPL-3.0-or-later
// The student page on a touch screen: Debian's Chromium, headless, with touch emulated at the
// size of a phone held upright and of a tablet, opens the page of a real `lexomar serve`, and
// the student answers the whole first noun by touch alone: taps on the screen, the device's
// keyboard typing into the page's field, and the buttons under the screen.
#include <gtest/gtest.h>

#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/browser_script.h"
#include "support/devtools_browser.h"
#include "support/frame_screen.h"
#include "support/lesson_script.h"
#include "support/script_run.h"
#include "support/serve_process.h"
#include "support/wait_for.h"

namespace lexomar::test {
namespace {

using namespace std::chrono_literals;

double Number(const boost::json::value& value) {
  return value.to_number<double>();
}

// The box of an element: left, top, width, height in CSS pixels.
std::vector<double> BoxOf(DevtoolsBrowser& browser, const std::string& id) {
  const auto box = browser.evaluate("(() => { const r = document.getElementById('" + id +
                                    "').getBoundingClientRect(); return [r.x, r.y, r.width, "
                                    "r.height]; })()");
  std::vector<double> numbers;
  for (const auto& value : box.as_array()) numbers.push_back(Number(value));
  return numbers;
}

// The same on the page rather than in the view: where the device has scrolled the page (to
// show the focused typing field, say), the picture still stands whole on it.
std::vector<double> PageBoxOf(DevtoolsBrowser& browser, const std::string& id) {
  std::vector<double> box = BoxOf(browser, id);
  const auto scroll = browser.evaluate("[window.scrollX, window.scrollY]");
  box[0] += Number(scroll.as_array()[0]);
  box[1] += Number(scroll.as_array()[1]);
  return box;
}

// Until `text` stands on the canvas (at `row`, `column` when row != 0).
bool AwaitCanvasText(DevtoolsBrowser& browser, const std::string& text, int row = 0,
                     int column = 0) {
  return WaitFor([&] { return FrameShows(PixelRows(CanvasPixels(browser)), text, row, column); },
                 20s);
}

// Taps the screen once the marker stands on `place`.
::testing::AssertionResult TapOnPlace(DevtoolsBrowser& browser, int place) {
  if (!AwaitCanvasText(browser, "XXXXX", 19, MarkerColumn(place))) {
    return ::testing::AssertionFailure() << "the marker never stood on place " << place;
  }
  browser.tap("screen");
  return ::testing::AssertionSuccess();
}

TEST(TabletPage, AWholeFirstNounIsAnsweredByTouchAlone) {
  if (!std::filesystem::exists(kChromium)) GTEST_SKIP() << kChromium << " is not installed";
  struct Case {
    const char* name;
    int width;
    int height;
    bool phone;  // held upright: the picture fills the width
  };
  const std::vector<Case> cases = {
      {"a phone held upright", 390, 844, true},
      {"a tablet", 1024, 768, false},
  };
  const ProgramState state = SignedInState();
  const NounRecord& first = state.nounTable[1];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ServeProcess server(FreshFolder("tablet-serve"));
    DevtoolsBrowser browser("http://127.0.0.1:" + std::to_string(server.port()) + "/");
    browser.emulateTouchScreen(c.width, c.height);
    ASSERT_TRUE(AwaitCanvasText(browser, "CAPS LOCK ON"));

    // The picture is whole on the screen, and so are the buttons under it, each large enough
    // for a finger.
    // The new size of the screen is laid out a moment after it is set: wait for the layout to
    // settle on one that fits before it is measured.
    WaitFor(
        [&] {
          const auto box = PageBoxOf(browser, "screen");
          return static_cast<int>(box[2]) <= c.width && box[0] >= 0 && box[1] >= 0;
        },
        5s);
    const auto picture = PageBoxOf(browser, "screen");
    EXPECT_GE(picture[0], 0);
    EXPECT_GE(picture[1], 0);
    EXPECT_LE(picture[0] + picture[2], c.width + 0.5);
    EXPECT_NEAR(picture[3], picture[2] * 0.75, 1.0);  // the 4:3 picture
    if (c.phone) {
      EXPECT_NEAR(picture[2], c.width, 1.0);  // it fills the phone's width
    } else {
      EXPECT_EQ(static_cast<int>(picture[2]) % 320, 0);  // a whole-number scale
      EXPECT_GE(picture[2], 640);
    }
    for (const char* button : {"enter", "backspace", "f10"}) {
      SCOPED_TRACE(button);
      const auto box = BoxOf(browser, button);
      EXPECT_GE(box[2], 44);
      EXPECT_GE(box[3], 44);
      EXPECT_GE(box[1], picture[1] + picture[3]);  // under the picture
      EXPECT_LE(box[1] + box[3], c.height + 0.5);  // not cut off
    }

    // A tap moves the notice on, and leaves the focus in the field that brings up the
    // device's keyboard.
    browser.tap("screen");
    ASSERT_TRUE(AwaitCanvasText(browser, "PRESS S TO START"));
    const auto field = browser.evaluate(
        "(() => { const f = document.activeElement; return [f.id, f.getAttribute("
        "'autocapitalize'), f.getAttribute('autocomplete'), f.getAttribute('autocorrect'), "
        "f.getAttribute('spellcheck')]; })()");
    EXPECT_EQ(boost::json::serialize(field), R"(["typing","characters","off","off","false"])");

    // Letters from the field reach the drill; Enter and Backspace by their buttons.
    browser.insertText("S");
    ASSERT_TRUE(AwaitCanvasText(browser, "WRITE YOUR LOGIN NAME"));
    browser.insertText("KOLPENX");
    ASSERT_TRUE(AwaitCanvasText(browser, "KOLPENX"));
    browser.tap("backspace");
    browser.tap("enter");
    ASSERT_TRUE(AwaitCanvasText(browser, "WRITE YOUR CLASS SECTION"));
    browser.insertText("OPB");
    browser.tap("enter");
    ASSERT_TRUE(AwaitCanvasText(browser, "PRESS C TO CONTINUE"));
    browser.insertText("C");
    ASSERT_TRUE(AwaitCanvasText(browser, "PLEASE CHOOSE YOUR SPEED"));
    browser.insertText("3");
    browser.tap("enter");

    // The first noun: the marker stopped by taps, the sentence typed in the field.
    ASSERT_TRUE(AwaitCanvasText(browser, "XXXXX"));
    // The phone's page as the student sees it most of the time (for a look by eye:
    // LEXOMAR_PHONE_PICTURE=FILE).
    if (const char* shot = std::getenv("LEXOMAR_PHONE_PICTURE"); shot && c.phone) {
      std::ofstream(shot, std::ios::binary) << browser.screenshotPng();
    }
    ASSERT_TRUE(TapOnPlace(browser, static_cast<int>(first.spelling)));
    ASSERT_TRUE(AwaitCanvasText(browser, "PRONUNCIATION", 6, 9));
    ASSERT_TRUE(TapOnPlace(browser, static_cast<int>(first.pronunciation)));
    ASSERT_TRUE(AwaitCanvasText(browser, "  AND COMPLETE", 21, 1));
    browser.insertText(first.blankWord);
    browser.tap("enter");
    ASSERT_TRUE(AwaitCanvasText(browser, "PRESS <ENTER>"));
    browser.tap("enter");
    ASSERT_TRUE(AwaitCanvasText(browser, "PRESS ANY KEY TO CONTINUE"));
    browser.tap("screen");
    ASSERT_TRUE(AwaitCanvasText(browser, "WORD #  2"));

    // F10 by its button: the scores file holds the first noun, all right at the first try.
    browser.tap("f10");
    ASSERT_TRUE(AwaitCanvasText(browser, "YOUR CHOICE"));
    const auto scores = server.folder() / "BKOLPEN.VK1";
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(scores); }, 5s));
    std::ifstream file(scores, std::ios::binary);
    std::string summary;
    std::string line;
    std::getline(file, summary);
    std::getline(file, line);
    EXPECT_NE(line.find(" " + std::to_string(static_cast<int>(first.spelling)) + " RIGHT// " +
                        std::to_string(static_cast<int>(first.pronunciation)) + " RIGHT//" +
                        first.blankWord + " RIGHT"),
              std::string::npos)
        << line;
  }
}

}  // namespace
}  // namespace lexomar::test
