// SPDX-License-Identifier: GPL-3.0-or-later
// The real `lexomar serve` on 127.0.0.1 and a free port, in a folder of its own; stopped and
// waited for when the test is done.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/child_process.h"

namespace lexomar::test {

class ServeProcess {
 public:
  // Starts the server with `arguments` after `serve --listen 127.0.0.1:0 --folder FOLDER` and
  // waits for the line with its address. Its standard error is the test's own, or the new file
  // `errorFile` if one is named; `setup` runs in the child before the server starts (to lower a
  // limit, say). Its XDG_STATE_HOME is the folder FOLDER-state beside FOLDER, so that the
  // default fallback folder is the test's too.
  explicit ServeProcess(std::filesystem::path folder, std::vector<std::string> arguments = {},
                        std::filesystem::path errorFile = {}, std::function<void()> setup = {});
  ~ServeProcess();
  ServeProcess(const ServeProcess&) = delete;
  ServeProcess& operator=(const ServeProcess&) = delete;

  unsigned short port() const { return port_; }
  pid_t pid() const { return pid_; }
  const std::filesystem::path& folder() const { return folder_; }
  // Where a run's scores file goes when it cannot be saved in the folder, unless the arguments
  // name another fallback folder.
  std::filesystem::path fallbackFolder() const { return stateHome_ / "lexomar-unsaved"; }
  // The teacher's address as printed at start (with the token, unless a token file was given).
  const std::string& teacherUrl() const { return teacherUrl_; }
  // The teacher's token in that address; empty when it shows none.
  std::string teacherToken() const;

  // The run processes the server has now.
  std::vector<pid_t> runProcesses() const;
  // Sends `signal` and waits up to `limit` for the server to end; its exit status, or nothing
  // if it did not end in time.
  std::optional<int> stop(int signal, std::chrono::seconds limit);

 private:
  std::filesystem::path folder_;
  std::filesystem::path stateHome_;
  std::optional<ChildProcess> process_;
  pid_t pid_ = -1;  // -1 once it has ended
  unsigned short port_ = 0;
  std::string teacherUrl_;
  int output_ = -1;  // the server's standard output
};

}  // namespace lexomar::test
