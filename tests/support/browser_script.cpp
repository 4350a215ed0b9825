// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/browser_script.h"

#include <boost/json/value.hpp>
#include <chrono>
#include <thread>
#include <variant>

#include "console/headless/script.h"
#include "console/screen_store.h"
#include "support/lesson_script.h"

namespace lexomar::test {

using namespace std::chrono_literals;

// Plays a parsed key script against a live browser page and judges the canvas by colour indexes
// instead of raw colours. CanvasPixels runs a script in the page that returns six hex digits per
// pixel, then maps each colour back to an index from 0 to 3. RunInBrowser takes the commands in
// order and stops at the first one that fails. Because the page draws in its own time, awaits and
// pictures read the canvas again and again until it matches or a deadline passes.
PixelGrid CanvasPixels(DevtoolsBrowser& browser) {
  const boost::json::value hex = browser.evaluate(R"((() => {
    const canvas = document.getElementById("screen");
    if (!canvas) return "";  // the page is still loading
    const d = canvas.getContext("2d").getImageData(0, 0, 320, 200).data;
    const parts = new Array(64000);
    for (let i = 0; i < 64000; ++i) {
      parts[i] = ((d[4 * i] << 16) | (d[4 * i + 1] << 8) | d[4 * i + 2]).toString(16).padStart(6, "0");
    }
    return parts.join("");
  })())");
  const std::string text = hex.is_string() ? std::string(hex.as_string()) : std::string();
  PixelGrid pixels(kScreenHeightPixels, std::vector<std::uint8_t>(kScreenWidthPixels, 255));
  // The page's 64000 pixels give 384000 digits. Any other length, such as the empty text of a page
  // still loading, leaves the grid all 255, so a polling caller simply looks again.
  if (text.size() != 6u * kScreenWidthPixels * kScreenHeightPixels) return pixels;
  ScreenStore colours;
  for (int y = 0; y < kScreenHeightPixels; ++y) {
    for (int x = 0; x < kScreenWidthPixels; ++x) {
      // At a width of 320, the pixel at x 5, y 1 is number 325, so its digits start at 1950.
      const unsigned long rgb = std::stoul(
          text.substr(6u * static_cast<std::size_t>(y * kScreenWidthPixels + x), 6), nullptr, 16);
      const Rgb seen{static_cast<std::uint8_t>(rgb >> 16),
                     static_cast<std::uint8_t>(rgb >> 8 & 0xFF),
                     static_cast<std::uint8_t>(rgb & 0xFF)};
      for (std::uint8_t index = 0; index < 4; ++index) {
        if (colours.colourOf(index) == seen) pixels[y][x] = index;
      }
    }
  }
  return pixels;
}

::testing::AssertionResult RunInBrowser(DevtoolsBrowser& browser, const std::string& text,
                                        const std::filesystem::path& pictures) {
  // The whole script is parsed before the first key, so a syntax error leaves the page untouched.
  auto parsed = ParseScript(text);
  if (const auto* error = std::get_if<ScriptError>(&parsed)) {
    return ::testing::AssertionFailure()
           << "script line " << error->lineNumber << ": " << error->message;
  }
  ScreenStore colours;
  for (const ScriptCommand& command : std::get<Script>(parsed)) {
    switch (command.type) {
      case ScriptCommand::Type::kKeys:
        for (const Key& key : command.keys) browser.press(key);
        break;
      case ScriptCommand::Type::kWait:
        // Ten counts make a millisecond, rounded down: 25 counts sleep for 2 ms.
        std::this_thread::sleep_for(std::chrono::milliseconds(command.counts / 10));
        break;
      case ScriptCommand::Type::kAwait: {
        // The deadline is tested only after a failed look, so text already on the canvas passes
        // with no sleep.
        const auto until = std::chrono::steady_clock::now() + 20s;
        while (!FrameShows(PixelRows(CanvasPixels(browser)), command.text, command.row,
                           command.column)) {
          if (std::chrono::steady_clock::now() >= until) {
            return ::testing::AssertionFailure()
                   << "script line " << command.lineNumber << ": await " << command.text
                   << " failed in the browser";
          }
          std::this_thread::sleep_for(20ms);
        }
        break;
      }
      case ScriptCommand::Type::kPng: {
        const auto expected = PixelsOfPng(pictures / command.text, colours);
        if (!expected) return ::testing::AssertionFailure() << "no picture " << command.text;
        // The page shows a frame at most a sixtieth of a second after the screen changed.
        const auto until = std::chrono::steady_clock::now() + 5s;
        ::testing::AssertionResult same = PixelsMatch(CanvasPixels(browser), *expected);
        // Each retry replaces the result, so a failure describes the last canvas read, not the
        // first.
        while (!same && std::chrono::steady_clock::now() < until) {
          std::this_thread::sleep_for(50ms);
          same = PixelsMatch(CanvasPixels(browser), *expected);
        }
        if (!same) return same << "\nat " << command.text;
        break;
      }
      case ScriptCommand::Type::kShow:
        break;
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace lexomar::test
