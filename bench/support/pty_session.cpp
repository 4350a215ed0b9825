// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/pty_session.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "support/wall_clock.h"

namespace lexomar::bench {

// Runs the program in a child on a pseudo-terminal and drives it through `master_`. After `start`,
// reading and typing alternate: `readFor` gathers output in `output_`, and `type` moves `mark_` to
// its end so that the next search passes over text gathered before the keys.
bool PtySession::start() {
  winsize size{};
  size.ws_row = 30;
  size.ws_col = 80;
  pid_ = forkpty(&master_, nullptr, nullptr, &size);
  if (pid_ < 0) return false;
  if (pid_ == 0) {
    setenv("TERM", "xterm-256color", 1);
    setenv("LANG", "C.UTF-8", 1);
    execl(LEXOMAR_BINARY, LEXOMAR_BINARY, "--terminal", static_cast<char*>(nullptr));
    // Reached only when `execl` fails; `_exit` skips the exit handlers and stdio buffers copied
    // from the parent.
    _exit(127);
  }
  return true;
}

PtySession::~PtySession() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  // Drains the output until the program has closed the terminal, or has been silent for a
  // second: a program blocked on a full terminal would never end.
  for (;;) {
    pollfd watched{master_, POLLIN, 0};
    if (poll(&watched, 1, 1000) <= 0) break;
    char buffer[4096];
    // On Linux, reading the master fails once the other side is closed, which ends the drain.
    if (read(master_, buffer, sizeof buffer) <= 0) break;
  }
  waitpid(pid_, nullptr, 0);
  close(master_);
}

bool PtySession::readFor(double seconds, const std::string& text) {
  const double end = WallSeconds() + seconds;
  for (;;) {
    // Searching again from `mark_` after each read also finds text split between two reads.
    if (!text.empty() && output_.find(text, mark_) != std::string::npos) return true;
    const double left = end - WallSeconds();
    if (left <= 0) return text.empty();
    pollfd watched{master_, POLLIN, 0};
    // The cast rounds down: with 0.4 ms left, the added 1 makes `poll` wait instead of spinning at
    // 0.
    if (poll(&watched, 1, static_cast<int>(left * 1000) + 1) > 0) {
      char buffer[4096];
      const ssize_t count = read(master_, buffer, sizeof buffer);
      if (count <= 0) return false;
      output_.append(buffer, static_cast<std::size_t>(count));
    }
  }
}

bool PtySession::await(const std::string& text) {
  return readFor(10.0, text);
}

void PtySession::type(const std::string& bytes) {
  mark_ = output_.size();
  [[maybe_unused]] const auto written = write(master_, bytes.data(), bytes.size());
}

bool TypeSteps(PtySession& session, std::span<const SignInStep> steps, const char* bench) {
  for (const SignInStep& step : steps) {
    if (!session.await(step.awaited)) {
      std::fprintf(stderr, "%s: \"%s\" did not show\n", bench, step.awaited);
      return false;
    }
    // Keys and Enter go in one write: "AB" becomes "AB\r".
    session.type(std::string(step.typed) + (step.enter ? "\r" : ""));
  }
  return true;
}

}  // namespace lexomar::bench
