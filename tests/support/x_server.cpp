// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/x_server.h"

#include <unistd.h>

#include <csignal>
#include <exception>

namespace lexomar::test {

XServer::XServer() {
  int numberPipe[2];
  if (::pipe(numberPipe) != 0) return;
  const std::string fd = std::to_string(numberPipe[1]);
  try {
    process_.emplace(ChildOptions{
        .arguments = {"Xvfb", "-displayfd", fd, "-nolisten", "tcp", "-screen", "0", "1024x768x24"},
        .setup = [&] { ::close(numberPipe[0]); },
        .input = ChildStream::kInherit,
        .output = ChildStream::kNull,
        .error = ChildStream::kNull});
  } catch (const std::exception&) {
  }
  ::close(numberPipe[1]);
  std::string number;
  char c = 0;
  while (process_ && ::read(numberPipe[0], &c, 1) == 1 && c != '\n') number += c;
  ::close(numberPipe[0]);
  if (!number.empty()) display_ = ":" + number;
}

void XServer::stop() {
  if (!process_) return;
  process_->signal(SIGTERM);
  process_->wait();
  process_.reset();
}

}  // namespace lexomar::test
