// SPDX-License-Identifier: GPL-3.0-or-later
// An X server of the test's own: Xvfb of 1024 x 768 with no window manager, on a display number
// it chose itself among the free ones, ended with the object.
#pragma once

#include <filesystem>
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

  // Empty if it did not start, or took no client within its patience.
  const std::string& display() const { return display_; }
  // What Xvfb wrote on its standard error and whether it takes a client now, for a failure's
  // message.
  std::string log() const;
  void stop();

 private:
  std::optional<ChildProcess> process_;
  std::string display_;
  std::filesystem::path log_;
};

}  // namespace lexomar::test
