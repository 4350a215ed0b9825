// SPDX-License-Identifier: GPL-3.0-or-later
// The built `lexomar serve` for a bench: on 127.0.0.1 and a free port, writing its scores files
// into a new folder of its own in the temporary folder, which goes when the bench is done.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/child_process.h"

namespace lexomar::bench {

struct BenchServerOptions {
  std::vector<std::string> arguments{};  // after `serve --listen 127.0.0.1:0 --folder FOLDER`
  bool showLog = true;                   // its log on the bench's standard error, or dropped
  std::function<void()> setup{};         // runs in the child before the server starts
};

class BenchServer {
 public:
  // Starts the server and waits for the lines that name its addresses. Nothing if it printed
  // none; then it has said so on standard error under the name `bench`.
  static std::unique_ptr<BenchServer> Start(std::string_view bench,
                                            const BenchServerOptions& options = {});
  // A server still running is stopped as by stop(); the folder is removed.
  ~BenchServer();
  BenchServer(const BenchServer&) = delete;
  BenchServer& operator=(const BenchServer&) = delete;

  unsigned short port() const { return port_; }
  pid_t pid() const { return process_.pid(); }
  const std::filesystem::path& folder() const { return folder_; }
  // The teacher's token, from the teacher's address it printed.
  const std::string& teacherToken() const { return teacherToken_; }
  // The run processes it has now.
  std::vector<pid_t> runs() const;
  // The files in its folder now: the scores files its runs saved.
  std::size_t filesInFolder() const;

  // SIGTERM, as a teacher's Ctrl+C, and up to `limit` for it to end: its exit status, or
  // nothing if it still runs then (it is killed when the bench is done).
  std::optional<int> stop(std::chrono::seconds limit = std::chrono::seconds(30));

 private:
  BenchServer(std::filesystem::path folder, const BenchServerOptions& options);
  // Reads the two lines of its addresses; false if they do not come.
  bool readAddresses();

  std::filesystem::path folder_;
  test::ChildProcess process_;
  unsigned short port_ = 0;
  std::string teacherToken_;
};

}  // namespace lexomar::bench
