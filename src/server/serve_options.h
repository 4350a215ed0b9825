// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of `lexomar serve`.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
  // The server's own TLS certificate chain and key (PEM files, absolute paths): HTTPS and WSS.
  // Both or neither; empty: plain HTTP.
  std::filesystem::path tlsCertFile;
  std::filesystem::path tlsKeyFile;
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
  // The program's own options as given (--nouns FILE), for every run's command line; a value
  // named FILE as an absolute path, since the runs start in the scores folder.
  std::vector<std::string> runArguments;
};

// The options that take a value, as typed.
inline constexpr std::array<std::string_view, 14> kServeValueOptions = {
    "--listen",          "--folder",
    "--max-sessions",    "--keep",
    "--request-time",    "--teacher-token-file",
    "--max-per-address", "--max-connections",
    "--public-name",     "--trusted-proxy",
    "--state-directory", "--fallback-folder",
    "--tls-cert",        "--tls-key"};

// The fallback folder without --fallback-folder: `unsaved` beside the scores in the state
// directory, which the service keeps (its /var/tmp is its own and goes when it stops); else
// `lexomar-unsaved` in the user's state folder (XDG_STATE_HOME, if it is an absolute path), else
// in /var/tmp, which a restart of the machine leaves.
std::filesystem::path DefaultFallbackFolder(const std::filesystem::path& stateDirectory,
                                            const char* xdgStateHome);

// Takes `value` for the option `option` (one of kServeValueOptions) into `options`. Returns what is
// wrong with the value, or an empty text when it was taken.
std::string TakeServeValue(ServeOptions& options, std::string_view option, std::string_view value);

// What follows from the options once all are read (the state directory's folder and token), or
// what is wrong with them together; empty when they are whole.
std::string CompleteServeOptions(ServeOptions& options);

}  // namespace lexomar
