// SPDX-License-Identifier: GPL-3.0-or-later
// A program started in a child process, with its standard streams as asked: the tests and the
// benchmarks start the drill (and the odd shell) through this one helper.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lexomar::test {

enum class ChildStream {
  kPipe,     // a pipe to the parent
  kNull,     // /dev/null
  kInherit,  // the parent's own
};

struct ChildOptions {
  std::vector<std::string> arguments{};    // the program first: a path, or a name on PATH
  std::filesystem::path folder{};          // the folder it starts in; empty: the current one
  std::vector<std::string> environment{};  // NAME=value entries added to its environment
  std::function<void()> setup{};           // runs in the child just before the program starts
  ChildStream input = ChildStream::kPipe;
  ChildStream output = ChildStream::kPipe;
  ChildStream error = ChildStream::kPipe;
  std::filesystem::path errorFile{};  // if set, standard error goes to this new file instead
};

class ChildProcess {
 public:
  // Starts the program; throws std::runtime_error when no child can be made. A program that
  // cannot be started ends the child with exit status 127.
  explicit ChildProcess(const ChildOptions& options);
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();  // a child still running is killed; the pipes are closed

  // The child's process id; -1 once it has been seen to end.
  pid_t pid() const { return ended_ ? -1 : pid_; }
  // The parent's ends of the pipes; -1 for a stream that is not a pipe, or once closed.
  int input() const { return input_; }
  int output() const { return output_; }
  int error() const { return error_; }
  void closeInput();
  // Writes all of `text` to the input and closes it.
  void writeInputAndClose(std::string_view text);
  // Reads the output pipe to its end.
  std::string readOutputToEnd();

  // Waits for the end: the exit status, or 128 + the signal's number for a signal (-1 if the
  // child could not be waited for).
  int wait();
  // The same once it has ended; nothing while it runs.
  std::optional<int> poll();
  // The same once it has ended within `limit`; nothing if it still runs then.
  std::optional<int> waitFor(std::chrono::milliseconds limit);
  void signal(int number);  // nothing once it has ended
  void kill();              // SIGKILL, and waits for it

 private:
  pid_t pid_ = -1;
  int status_ = 0;  // once ended
  bool ended_ = false;
  int input_ = -1;
  int output_ = -1;
  int error_ = -1;
};

// The processes `parent` has started and not yet reaped, as the thread that started them lists
// them: a server that starts its runs from its main thread.
std::vector<pid_t> ChildrenOf(pid_t parent);

// Waits until the process `pid` has ended, whoever's child it is (a tmux server's pane, a
// browser's helper), for at most `limit`; true once it has ended or was never there. A process
// that has ended but was not yet reaped by its parent counts as ended: it can write nothing more.
bool WaitForProcessEnd(pid_t pid, std::chrono::milliseconds limit);

// Ends the process `pid`: SIGTERM, up to `patience` to end by itself, then SIGKILL; true once it
// has ended.
bool EndProcess(pid_t pid, std::chrono::milliseconds patience);

}  // namespace lexomar::test
