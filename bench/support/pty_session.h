// SPDX-License-Identifier: GPL-3.0-or-later
// The built lexomar with --terminal on a pseudo-terminal of 80 x 30, typed at through the
// terminal's master side and read back from it, the way a terminal emulator would.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <span>
#include <string>

#include "support/sign_in_steps.h"

namespace lexomar::bench {

class PtySession {
 public:
  PtySession() = default;
  // Stops the program with SIGTERM, reads what it writes as it gives the terminal back, and
  // waits for it to be gone.
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // Forks and starts the program; false when no pseudo-terminal could be had.
  bool start();

  // Reads for `seconds`; true once `text` has come (looked for in what came after the mark that
  // the last `type` set), or, with no `text`, once the time is over. The output is read all the
  // time, so that the program never waits for its output to be taken.
  bool readFor(double seconds, const std::string& text = {});
  // Reads until `text` comes, for 10 s at most.
  bool await(const std::string& text);
  // Writes `bytes` as keys, and marks the output so far as seen.
  void type(const std::string& bytes);

  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int master_ = -1;
  std::string output_;
  std::size_t mark_ = 0;
};

// Types `steps` (Enter as a carriage return), each once its screen has come. When one does not
// come, says so on standard error under the name `bench` and gives false.
bool TypeSteps(PtySession& session, std::span<const SignInStep> steps, const char* bench);

}  // namespace lexomar::bench
