// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/serve_options.h"

#include <cstdlib>

#include "console/whole_number.h"
#include "server/host_names.h"
#include "server/state_directory.h"

namespace lexomar {

// Turns the values of the command line into ServeOptions in two steps. TakeServeValue checks one
// value at a time and stores it in its field, and CompleteServeOptions, called after the last one,
// fills the fields still unset and checks those that depend on each other. Both return an empty
// text for success and a message for the user otherwise. DefaultFallbackFolder serves the second
// step, which needs the final state directory for it.
std::filesystem::path DefaultFallbackFolder(const std::filesystem::path& stateDirectory,
                                            const char* xdgStateHome) {
  if (!stateDirectory.empty()) return stateDirectory / kFallbackFolderName;
  // An unset variable becomes an empty path, which is not absolute, so unset, empty and relative
  // values all end at /var/tmp.
  const std::filesystem::path userState = xdgStateHome == nullptr ? "" : xdgStateHome;
  // A relative XDG_STATE_HOME is no place at all, as the XDG rules have it.
  if (userState.is_absolute()) return userState / "lexomar-unsaved";
  return "/var/tmp/lexomar-unsaved";
}

std::string TakeServeValue(ServeOptions& options, std::string_view option, std::string_view value) {
  if (option == "--listen") {
    // The last colon parts the port from the address: "[::1]:8080" gives "[::1]" and 8080. Without
    // a colon there is no port, and the check below refuses the value.
    const auto colon = value.rfind(':');
    const auto port = colon == std::string_view::npos
                          ? std::nullopt
                          : ParseWholeNumber<unsigned>(value.substr(colon + 1), 0, 65535);
    std::string_view address = colon == std::string_view::npos ? value : value.substr(0, colon);
    // An IPv6 address stands in brackets, as in a URL: its own colons would hide the port's.
    const bool bracketed = address.size() > 2 && address.front() == '[' && address.back() == ']';
    if (bracketed) address = address.substr(1, address.size() - 2);
    // "::1:8080" is refused here: its address part "::1" still holds a colon and has no brackets
    // to mark where it ends.
    if (!port || address.empty() || (!bracketed && address.find(':') != std::string_view::npos) ||
        (!bracketed && !HostNameOf(address))) {
      return "--listen wants ADDR:PORT, as 127.0.0.1:8080 or [::1]:8080";
    }
    options.address = std::string(address);
    options.port = static_cast<unsigned short>(*port);
  } else if (option == "--public-name") {
    const auto name = HostNameOf(value);
    // A colon means a port or an IPv6 address, so "school.example:8080" is refused whatever
    // HostNameOf makes of it.
    if (!name || value.find(':') != std::string_view::npos) {
      return "--public-name wants a host name or address, as school.example";
    }
    options.publicNames.push_back(*name);
  } else if (option == "--trusted-proxy") {
    if (!options.trustedProxies.add(value)) {
      return "--trusted-proxy wants an address or a prefix, as 10.0.0.0/8";
    }
  } else if (option == "--folder") {
    options.folder = std::string(value);
    // The folder has a default, so its value cannot tell whether it was given: "--folder ." must
    // still win over the state directory's scores folder.
    options.folderGiven = true;
  } else if (option == "--fallback-folder") {
    if (value.empty()) return "--fallback-folder wants a folder";
    options.fallbackFolder = std::string(value);
  } else if (option == "--tls-cert" || option == "--tls-key") {
    if (value.empty()) return std::string(option) + " wants a file name";
    // Read again on SIGHUP, from wherever the server then is.
    std::error_code ignored;
    std::filesystem::path file = std::filesystem::absolute(std::string(value), ignored);
    // If the working directory cannot be found, absolute() gives an empty path; the name as typed
    // is kept then.
    if (file.empty()) file = std::string(value);
    (option == "--tls-cert" ? options.tlsCertFile : options.tlsKeyFile) = std::move(file);
  } else if (option == "--state-directory") {
    if (value.empty()) return "--state-directory wants a folder";
    options.stateDirectory = std::string(value);
  } else if (option == "--max-sessions") {
    const auto count = ParseWholeNumber<std::size_t>(value, 1, 10'000);
    if (!count) return "--max-sessions wants a number from 1 to 10000";
    options.maxSessions = *count;
  } else if (option == "--keep") {
    const auto seconds = ParseWholeNumber<long>(value, 1, 24L * 3600);
    if (!seconds) return "--keep wants a number of seconds from 1 to 86400";
    options.keep = std::chrono::seconds(*seconds);
  } else if (option == "--request-time") {
    const auto seconds = ParseWholeNumber<long>(value, 1, 600);
    if (!seconds) return "--request-time wants a number of seconds from 1 to 600";
    options.requestTime = std::chrono::seconds(*seconds);
  } else if (option == "--teacher-token-file") {
    if (value.empty()) return "--teacher-token-file wants a file name";
    options.teacherTokenFile = std::string(value);
  } else if (option == "--max-per-address" || option == "--max-connections") {
    const auto count = ParseWholeNumber<std::size_t>(value, 1, 100'000);
    if (!count) return std::string(option) + " wants a number from 1 to 100000";
    (option == "--max-per-address" ? options.maxPerAddress : options.maxConnections) = *count;
  }
  // An option that matches no branch also ends here and counts as taken, so a new name in
  // kServeValueOptions needs its own branch above.
  return {};
}

std::string CompleteServeOptions(ServeOptions& options) {
  // Filled in only now, so that an explicit folder or token file wins wherever it stood on the
  // command line.
  if (!options.stateDirectory.empty()) {
    if (!options.folderGiven) options.folder = options.stateDirectory / kScoresFolderName;
    if (options.teacherTokenFile.empty()) {
      options.teacherTokenFile = options.stateDirectory / kTeacherTokenFileName;
    }
  }
  if (options.fallbackFolder.empty()) {
    options.fallbackFolder =
        DefaultFallbackFolder(options.stateDirectory, std::getenv("XDG_STATE_HOME"));
  }
  // The runs start in the scores folder: they are given the fallback folder as a whole path.
  std::error_code ignored;
  if (const auto absolute = std::filesystem::absolute(options.fallbackFolder, ignored);
      !absolute.empty()) {
    // Folds "." and ".." by text alone, without asking the disk: "../kept" given in /srv/class
    // becomes /srv/kept.
    options.fallbackFolder = absolute.lexically_normal();
  }
  if (options.tlsCertFile.empty() != options.tlsKeyFile.empty()) {
    return "--tls-cert and --tls-key go together: give both, or neither";
  }
  // Has to follow the state directory's step above, which may have supplied the token file.
  if (options.printTeacherAddress && options.teacherTokenFile.empty()) {
    return "no token to print: give --state-directory or --teacher-token-file";
  }
  return {};
}

}  // namespace lexomar
