// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace lexomar::test {

namespace {
// Starts a program with fork and exec, carries its standard streams over pipes and collects its
// exit status once. The constructor makes the pipes before the fork, so both processes hold them.
// The child then moves its ends onto descriptors 0 to 2, while the parent keeps the opposite ends.
// Every way of waiting goes through waitpid and records the result in ended_ and status_, which
// later calls answer from. The free functions at the end work on bare process ids, including
// processes that are not children of this one.
void CloseIfOpen(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Follows the shell's convention: exit(3) gives 3, and death by SIGKILL, signal 9, gives 137.
int StatusOf(int waitStatus) {
  return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 128 + WTERMSIG(waitStatus);
}

// One standard stream of the child: its end of a pipe (the other end is the parent's), or none.
struct StreamEnds {
  int child = -1;
  int parent = -1;
};

StreamEnds Prepare(ChildStream stream, bool childReads) {
  StreamEnds ends;
  if (stream != ChildStream::kPipe) return ends;
  int fds[2];
  // Close-on-exec keeps the original descriptors out of the started program. Otherwise the child
  // would hold the write end of its own input and never see it end. The copy dup2 makes does not
  // carry the flag.
  if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  ends.child = childReads ? fds[0] : fds[1];
  ends.parent = childReads ? fds[1] : fds[0];
  return ends;
}

// In the child: puts the stream in place as descriptor `target`.
void Place(ChildStream stream, const StreamEnds& ends, int target) {
  if (stream == ChildStream::kInherit) return;
  const int fd = stream == ChildStream::kPipe ? ends.child : ::open("/dev/null", O_RDWR);
  // _exit skips exit handlers and stdio flushing, which belong to the parent's copied state.
  if (fd < 0 || ::dup2(fd, target) < 0) _exit(127);
}
}  // namespace

ChildProcess::ChildProcess(const ChildOptions& options) {
  // argv points into these strings, so words must stay unchanged until exec.
  std::vector<std::string> words = options.arguments;
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  if (words.empty()) throw std::runtime_error("no program to start");

  const StreamEnds in = Prepare(options.input, true);
  const StreamEnds out = Prepare(options.output, false);
  const StreamEnds err = Prepare(options.error, false);
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    Place(options.input, in, STDIN_FILENO);
    Place(options.output, out, STDOUT_FILENO);
    Place(options.error, err, STDERR_FILENO);
    if (!options.folder.empty() && ::chdir(options.folder.c_str()) != 0) _exit(127);
    // This comes after the error stream is placed, so the file wins over it, and after chdir, so a
    // relative path is taken from the new folder.
    if (!options.errorFile.empty()) {
      const int fd = ::open(options.errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd < 0 || ::dup2(fd, STDERR_FILENO) < 0) _exit(127);
    }
    // putenv keeps the pointer instead of copying. The entries live in the child's copy of
    // options, which lasts until exec.
    for (const std::string& entry : options.environment) {
      ::putenv(const_cast<char*>(entry.c_str()));
    }
    if (options.setup) options.setup();
    ::execvp(argv[0], argv.data());
    _exit(127);
  }
  // The parent must drop the child's ends: while it held a write end of the output pipe,
  // readOutputToEnd would never reach the end.
  for (int fd : {in.child, out.child, err.child}) {
    if (fd >= 0) ::close(fd);
  }
  input_ = in.parent;
  output_ = out.parent;
  error_ = err.parent;
}

ChildProcess::~ChildProcess() {
  if (!ended_ && pid_ > 0) kill();
  CloseIfOpen(input_);
  CloseIfOpen(output_);
  CloseIfOpen(error_);
}

void ChildProcess::closeInput() {
  CloseIfOpen(input_);
}

void ChildProcess::writeInputAndClose(std::string_view text) {
  // A pipe may take only part of the text, so the loop goes on from what was written. With the
  // input already closed it does nothing.
  for (std::size_t written = 0; input_ >= 0 && written < text.size();) {
    const ssize_t n = ::write(input_, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  closeInput();
}

std::string ChildProcess::readOutputToEnd() {
  std::string text;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(output_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return text;
}

// A child can be reaped only once, so a second call returns the saved status without asking the
// system.
int ChildProcess::wait() {
  while (!ended_) {
    int waitStatus = 0;
    if (::waitpid(pid_, &waitStatus, 0) == pid_) {
      status_ = StatusOf(waitStatus);
      ended_ = true;
    } else if (errno != EINTR) {
      status_ = -1;  // not a child of this process any more: nothing to wait for
      ended_ = true;
    }
  }
  return status_;
}

std::optional<int> ChildProcess::poll() {
  if (!ended_) {
    int waitStatus = 0;
    if (::waitpid(pid_, &waitStatus, WNOHANG) != pid_) return std::nullopt;
    status_ = StatusOf(waitStatus);
    ended_ = true;
  }
  return status_;
}

std::optional<int> ChildProcess::waitFor(std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  for (;;) {
    // The first look comes before any sleep, so a limit of zero is a single check.
    if (const auto status = poll()) return status;
    if (std::chrono::steady_clock::now() >= until) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

void ChildProcess::signal(int number) {
  if (!ended_) ::kill(pid_, number);
}

void ChildProcess::kill() {
  // A reaped child's id may be given to another process, so nothing is sent once the end is
  // recorded.
  if (ended_) return;
  ::kill(pid_, SIGKILL);
  wait();
}

std::vector<pid_t> ChildrenOf(pid_t parent) {
  std::ifstream children("/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) +
                         "/children");
  std::vector<pid_t> pids;
  for (pid_t pid = 0; children >> pid;) pids.push_back(pid);
  return pids;
}

bool WaitForProcessEnd(pid_t pid, std::chrono::milliseconds limit) {
  // ChildProcess::pid() gives -1 for an ended child, which therefore counts as ended here.
  if (pid <= 0) return true;
  // A pidfd becomes readable when its process ends, zombie or not: a wait with no polling.
  const int handle = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (handle < 0) return errno == ESRCH;
  pollfd ended{handle, POLLIN, 0};
  int ready = 0;
  do {
    ready = ::poll(&ended, 1, static_cast<int>(limit.count()));
  } while (ready < 0 && errno == EINTR);
  ::close(handle);
  return ready > 0;
}

bool EndProcess(pid_t pid, std::chrono::milliseconds patience) {
  // kill treats zero and negative ids as process groups, so they must not get past this line.
  if (pid <= 0) return true;
  if (::kill(pid, SIGTERM) != 0) return errno == ESRCH;
  if (WaitForProcessEnd(pid, patience)) return true;
  ::kill(pid, SIGKILL);
  return WaitForProcessEnd(pid, std::chrono::seconds(10));
}

}  // namespace lexomar::test
