// SPDX-License-Identifier: GPL-3.0-or-later
// An X server of the test's own: Xvfb of 1024 x 768 with no window manager, on a display number
// it chose itself among the free ones, ended with the object.
#pragma once

#include <optional>
#include <string>

#include "support/child_process.h"

namespace lexomar::test {

class XServer {
 public:
  XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;
  ~XServer() { stop(); }

  const std::string& display() const { return display_; }  // empty if it did not start
  void stop();

 private:
  std::optional<ChildProcess> process_;
  std::string display_;
};

}  // namespace lexomar::test
