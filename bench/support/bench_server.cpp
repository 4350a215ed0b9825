// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/bench_server.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "support/process_figures.h"

namespace lexomar::bench {

namespace {
// A server on a loaded machine is slow to start, but never this slow.
constexpr auto kStartLimit = std::chrono::seconds(30);

// Port 0 lets the system pick a free port; readAddresses() then learns the real one from what the
// server prints.
test::ChildOptions ServeCommand(const std::filesystem::path& folder,
                                const BenchServerOptions& options) {
  // The fallback folder goes with the bench's folder too.
  std::vector<std::string> arguments{
      LEXOMAR_BINARY, "serve",         "--listen",          "127.0.0.1:0",
      "--folder",     folder.string(), "--fallback-folder", (folder / "unsaved").string()};
  arguments.insert(arguments.end(), options.arguments.begin(), options.arguments.end());
  return test::ChildOptions{
      .arguments = std::move(arguments),
      .setup = options.setup,
      .input = test::ChildStream::kNull,
      .error = options.showLog ? test::ChildStream::kInherit : test::ChildStream::kNull};
}

// The process id keeps runs of the same bench apart. Two servers started under one name in one
// process would share the folder, and the first destroyed would remove it for both.
std::filesystem::path NewFolder(std::string_view bench) {
  auto folder = std::filesystem::temp_directory_path() /
                ("lexomar-" + std::string(bench) + "-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  return folder;
}
}  // namespace

std::unique_ptr<BenchServer> BenchServer::Start(std::string_view bench,
                                                const BenchServerOptions& options) {
  // The constructor is private, so std::make_unique cannot call it. On failure the unique_ptr
  // destroys the server, which ends the process and removes the folder.
  std::unique_ptr<BenchServer> server(new BenchServer(NewFolder(bench), options));
  if (server->readAddresses()) return server;
  std::fprintf(stderr, "%.*s: the server printed no address\n", static_cast<int>(bench.size()),
               bench.data());
  return nullptr;
}

// The command is built from the member folder_, as the parameter has been moved from by then; this
// needs folder_ declared before process_.
BenchServer::BenchServer(std::filesystem::path folder, const BenchServerOptions& options)
    : folder_(std::move(folder)), process_(ServeCommand(folder_, options)) {}

BenchServer::~BenchServer() {
  // SIGTERM and a wait of up to 30 s come first, then the kill for a server that outlasted them.
  // The folder goes last, with an error code because a destructor must not throw.
  if (process_.pid() > 0) stop();
  process_.kill();
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

bool BenchServer::readAddresses() {
  // The first line names the students' address: "... at http://127.0.0.1:PORT/"; the second
  // the teacher's: "The teacher's page: http://127.0.0.1:PORT/teacher#token=TOKEN".
  std::string printed;
  const auto until = std::chrono::steady_clock::now() + kStartLimit;
  while (std::count(printed.begin(), printed.end(), '\n') < 2) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd ready{process_.output(), POLLIN, 0};
    // A timeout or an interrupted poll goes back to the deadline check above.
    if (::poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[256];
    const ssize_t size = ::read(process_.output(), buffer, sizeof buffer);
    if (size <= 0) return false;
    printed.append(buffer, static_cast<std::size_t>(size));
  }
  const auto firstEnd = printed.find('\n');
  const auto colon = printed.rfind(':', firstEnd);
  if (colon == std::string::npos) return false;
  port_ = static_cast<unsigned short>(std::atoi(printed.c_str() + colon + 1));
  if (const auto mark = printed.find("#token=", firstEnd); mark != std::string::npos) {
    const auto start = mark + 7;
    teacherToken_ = printed.substr(start, printed.find('\n', start) - start);
  }
  // atoi gives 0 when no digits follow the colon, so 0 means failure; a missing token only leaves
  // teacherToken_ empty.
  return port_ != 0;
}

std::vector<pid_t> BenchServer::runs() const {
  const pid_t server = process_.pid();
  return server > 0 ? ChildrenOf(server) : std::vector<pid_t>{};
}

// Counts direct entries, folders included, without descending; an error ends the count instead of
// throwing.
std::size_t BenchServer::filesInFolder() const {
  std::error_code error;
  std::size_t files = 0;
  for (std::filesystem::directory_iterator entry(folder_, error);
       !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
    ++files;
  }
  return files;
}

std::optional<int> BenchServer::stop(std::chrono::seconds limit) {
  process_.signal(SIGTERM);
  return process_.waitFor(limit);
}

}  // namespace lexomar::bench
