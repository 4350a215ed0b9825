// SPDX-License-Identifier: GPL-3.0-or-later
// Debian's Chromium, headless, driven over its DevTools protocol: one page opened at an address,
// keys and mouse clicks given to it as a student gives them, and JavaScript evaluated in it to
// read back what it shows.
#pragma once

#include <sys/types.h>

#include <boost/asio/io_context.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <boost/json/array.hpp>
#include <boost/json/value.hpp>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/key.h"

namespace lexomar::test {

inline constexpr const char* kChromium = "/usr/bin/chromium";

class DevtoolsBrowser {
 public:
  // Starts Chromium with a profile folder of its own and opens `url` in a new page; throws if
  // either fails within the time limits. `moreArguments` go to Chromium after its usual ones.
  explicit DevtoolsBrowser(const std::string& url, std::vector<std::string> moreArguments = {});
  // Closes the browser, waits for its processes and removes the profile.
  ~DevtoolsBrowser();
  DevtoolsBrowser(const DevtoolsBrowser&) = delete;
  DevtoolsBrowser& operator=(const DevtoolsBrowser&) = delete;

  // The value of a JavaScript expression in the page (a promise is awaited).
  boost::json::value evaluate(const std::string& expression);
  // A key pressed and let go, as the keyboard gives it.
  void press(Key key);
  // Loads the page again, as the reload button does, and waits until the new page has loaded.
  void reload();
  // A left click at the middle of the element with this id.
  void click(const std::string& elementId);

  // From now on the page is on a touch screen of this size in CSS pixels, as a phone or a
  // tablet shows it.
  void emulateTouchScreen(int width, int height);
  // A finger's tap at the middle of the element with this id.
  void tap(const std::string& elementId);
  // Text as a device's keyboard or an input method gives it to the focused field.
  void insertText(const std::string& text);
  // The page as a PNG.
  std::string screenshotPng();
  // The cookies the browser holds for the page's address, as DevTools tells them: each with its
  // name, value, path and flags (httpOnly, secure, sameSite).
  boost::json::array cookies();

  // The frames the browser shows from sites other than their page's, each in a process of its
  // own: the address each was opened at, and the address its document has: a page the browser
  // refused to show in a frame has its error page's (chrome-error://...).
  struct Frame {
    std::string url;
    std::string documentUrl;
  };
  std::vector<Frame> framesOfOtherSites();

 private:
  // The middle of the element with this id, in CSS pixels of the page.
  std::pair<double, double> middleOf(const std::string& elementId);
  // Waits until `expression` is true in the page; throws, naming `what`, past the start limit.
  void waitUntil(const std::string& expression, const std::string& what);
  // Sends a command to the page's session and waits for its answer.
  boost::json::value call(const std::string& method, boost::json::object params,
                          bool toPage = true);
  // The same in the session `session` (none: the browser's).
  boost::json::value callIn(const std::string& session, const std::string& method,
                            boost::json::object params);
  void stopProcesses();

  boost::asio::io_context io_;
  boost::beast::websocket::stream<boost::beast::tcp_stream> socket_;
  boost::beast::flat_buffer buffer_;
  std::filesystem::path profile_;
  pid_t pid_ = -1;
  std::string sessionId_;
  std::int64_t nextId_ = 1;
};

}  // namespace lexomar::test
