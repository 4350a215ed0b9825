// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/x_server.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <exception>
#include <fstream>
#include <iterator>
#include <thread>

#include "support/script_run.h"

#if LEXOMAR_TEST_X11
#include <X11/Xlib.h>
#endif

namespace lexomar::test {

namespace {
// True once a client can open `display`, within a loaded machine's patience. Xvfb names its
// display when it listens; a client that comes at once on a busy machine has still been refused.
bool TakesClients(const std::string& display) {
#if LEXOMAR_TEST_X11
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (;;) {
    if (Display* connection = XOpenDisplay(display.c_str())) {
      XCloseDisplay(connection);
      return true;
    }
    if (std::chrono::steady_clock::now() >= limit) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
#else
  (void)display;
  return true;
#endif
}
}  // namespace

XServer::XServer() {
  static std::atomic<int> started{0};
  log_ = FreshFolder("xvfb-" + std::to_string(::getpid()) + "-" + std::to_string(++started)) /
         "xvfb.log";
  int numberPipe[2];
  if (::pipe(numberPipe) != 0) return;
  const std::string fd = std::to_string(numberPipe[1]);
  try {
    process_.emplace(ChildOptions{
        // -noreset: by default the server resets when its last client leaves (a probe, an
        // xdotool call) and refuses whoever connects in that moment, the drill too.
        .arguments = {"Xvfb", "-displayfd", fd, "-noreset", "-nolisten", "tcp", "-screen", "0",
                      "1024x768x24"},
        .setup = [&] { ::close(numberPipe[0]); },
        .input = ChildStream::kInherit,
        .output = ChildStream::kNull,
        .error = ChildStream::kInherit,
        .errorFile = log_});
  } catch (const std::exception&) {
  }
  ::close(numberPipe[1]);
  std::string number;
  char c = 0;
  while (process_ && ::read(numberPipe[0], &c, 1) == 1 && c != '\n') number += c;
  ::close(numberPipe[0]);
  if (!number.empty() && TakesClients(":" + number)) display_ = ":" + number;
}

std::string XServer::log() const {
  std::ifstream in(log_);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const bool running = process_ && !const_cast<ChildProcess&>(*process_).poll();
  text += "(Xvfb on " + display_ + (running ? " runs" : " has ended");
#if LEXOMAR_TEST_X11
  if (Display* connection = XOpenDisplay(display_.c_str())) {
    XCloseDisplay(connection);
    text += " and takes clients";
  } else {
    text += " and takes no client";
  }
#endif
  return text + ")\n";
}

void XServer::stop() {
  if (!process_) return;
  process_->signal(SIGTERM);
  process_->wait();
  process_.reset();
}

}  // namespace lexomar::test
