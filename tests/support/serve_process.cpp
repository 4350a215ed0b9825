// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/serve_process.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <thread>

namespace lexomar::test {

// Starts the built server as a child process, learns from its first two output lines where it
// listens, and clears up when the object goes. The constructor blocks until both lines are there,
// the output ends or ten seconds pass, and throws if it finds no address, so a finished object has
// its port. Once stop() has seen the server end, pid_ is -1; runProcesses() and the destructor
// then leave that number alone, as the system may give it to another process.
ServeProcess::ServeProcess(std::filesystem::path folder, std::vector<std::string> arguments,
                           std::filesystem::path errorFile, std::function<void()> setup)
    : folder_(std::move(folder)), stateHome_(folder_.string() + "-state") {
  std::vector<std::string> words{LEXOMAR_BINARY, "serve",    "--listen",
                                 "127.0.0.1:0",  "--folder", folder_.string()};
  words.insert(words.end(), arguments.begin(), arguments.end());
  process_.emplace(ChildOptions{.arguments = words,
                                .environment = {"XDG_STATE_HOME=" + stateHome_.string()},
                                .setup = std::move(setup),
                                .input = ChildStream::kInherit,
                                .error = ChildStream::kInherit,
                                .errorFile = std::move(errorFile)});
  pid_ = process_->pid();
  output_ = process_->output();
  // The first line names the address: "... at http://127.0.0.1:PORT/" (or https); the second
  // the teacher's: "The teacher's page: http://127.0.0.1:PORT/teacher#token=TOKEN".
  std::string line;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  const auto lines = [&] { return std::count(line.begin(), line.end(), '\n'); };
  while (lines() < 2 && std::chrono::steady_clock::now() < until) {
    pollfd ready{output_, POLLIN, 0};
    // Waiting in steps of 100 ms brings the loop back to its deadline even when the server prints
    // nothing.
    if (::poll(&ready, 1, 100) <= 0) continue;
    char buffer[256];
    const ssize_t size = ::read(output_, buffer, sizeof buffer);
    if (size <= 0) break;
    // One read can end in the middle of a line or hold several, so the pieces are joined and line
    // ends counted.
    line.append(buffer, static_cast<std::size_t>(size));
  }
  const auto firstEnd = line.find('\n');
  // Searching backwards from the first line end finds the colon before the port, not the one after
  // http; from "8080/" stoi then takes 8080 and stops at the slash.
  const auto colon = line.rfind(':', firstEnd);
  if (firstEnd == std::string::npos || colon == std::string::npos) {
    throw std::runtime_error("the server printed no address");
  }
  port_ = static_cast<unsigned short>(std::stoi(line.substr(colon + 1)));
  // If the second line has no end yet, the length comes out huge and substr takes what is there.
  const std::string second =
      line.substr(firstEnd + 1, line.find('\n', firstEnd + 1) - firstEnd - 1);
  if (const auto http = second.find("http"); http != std::string::npos) {
    teacherUrl_ = second.substr(http);
  }
}

ServeProcess::~ServeProcess() {
  if (pid_ > 0) {
    // The server is held still, so that it starts no run while its runs are ended; each run is
    // waited for before the folder it writes in is removed.
    ::kill(pid_, SIGSTOP);
    const std::vector<pid_t> runs = runProcesses();
    // All runs are killed before the first wait, so they end side by side.
    for (const pid_t run : runs) ::kill(run, SIGKILL);
    for (const pid_t run : runs) WaitForProcessEnd(run, std::chrono::seconds(10));
  }
  process_.reset();
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
  std::filesystem::remove_all(stateHome_, ignored);
}

std::string ServeProcess::teacherToken() const {
  constexpr std::string_view kMark = "#token=";
  const std::size_t mark = teacherUrl_.find(kMark);
  // For an address ending in "#token=abc" this gives "abc".
  return mark == std::string::npos ? std::string() : teacherUrl_.substr(mark + kMark.size());
}

std::vector<pid_t> ServeProcess::runProcesses() const {
  if (pid_ <= 0) return {};
  return ChildrenOf(pid_);
}

std::optional<int> ServeProcess::stop(int signal, std::chrono::seconds limit) {
  process_->signal(signal);
  const auto status = process_->waitFor(limit);
  // When the limit passes first, pid_ is kept, so the destructor still finds and ends the runs.
  if (status) pid_ = -1;
  return status;
}

}  // namespace lexomar::test
