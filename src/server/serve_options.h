// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of `lexomar serve`.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "console/launch/launch.h"
#include "server/trusted_proxies.h"

namespace lexomar {

struct ServeOptions {
  // Only this machine, unless the teacher opens it; an address, or a name to look up.
  std::string address = "127.0.0.1";
  // Names the server is reached by besides this machine's own (each as HostNameOf gives it).
  std::vector<std::string> publicNames;
  unsigned short port = 8080;          // 0: any free port (the one taken is printed)
  std::filesystem::path folder = ".";  // where the scores files go
  std::size_t maxSessions = 64;
  // How long a request may take to come whole before its connection is dropped.
  std::chrono::seconds requestTime = std::chrono::seconds(10);
  // How long a run stays without a connection before it is saved and ended.
  std::chrono::seconds keep = std::chrono::minutes(10);
  // Where the teacher's token is read from; empty: a new one is made at start.
  std::filesystem::path teacherTokenFile;
  // Connections open at once from one address, and from all.
  std::size_t maxPerAddress = 8;
  std::size_t maxConnections = 1024;
  // The reverse proxies whose X-Forwarded headers are believed.
  TrustedProxies trustedProxies;
  // The service's own folder: the scores in its folder `scores` and the teacher's token in its
  // file `teacher-token`, made at the first start. Empty: none.
  std::filesystem::path stateDirectory;
  bool folderGiven = false;
  // Where the scores file goes of a run whose save in `folder` failed at its end (the keep time,
  // the server's stop); an absolute path. The default: DefaultFallbackFolder().
  std::filesystem::path fallbackFolder;
  // Only print the teacher's address (with the token of the state directory or token file).
  bool printTeacherAddress = false;
  // The log of the class keeps only the start, failures and the stop.
  bool quiet = false;
  // The program's own options as given (--nouns FILE), for every run's command line.
  std::vector<std::string> runArguments;
};

// The fallback folder without --fallback-folder: `unsaved` beside the scores in the state
// directory, which the service keeps (its /var/tmp is its own and goes when it stops); else
// `lexomar-unsaved` in the user's state folder (XDG_STATE_HOME, if it is an absolute path), else
// in /var/tmp, which a restart of the machine leaves.
std::filesystem::path DefaultFallbackFolder(const std::filesystem::path& stateDirectory,
                                            const char* xdgStateHome);

struct ServeUsage {
  std::string text;  // --help: the usage, to standard output
};

struct ServeError {
  std::string message;
};

// `arguments` are those after the word `serve`. The program's options are taken too (their
// `take` is called) and kept for the runs; a value named FILE is made an absolute path, since
// the runs start in the scores folder.
std::variant<ServeOptions, ServeUsage, ServeError> ParseServeOptions(
    const std::vector<std::string_view>& arguments, const ProgramOptions& programOptions = {});

}  // namespace lexomar
