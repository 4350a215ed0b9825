// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/serve_options.h"

#include <charconv>
#include <cstdlib>

#include "server/host_names.h"
#include "server/state_directory.h"

namespace lexomar {

namespace {
constexpr std::string_view kServeUsage =
    "Usage: lexomar serve [--listen ADDR:PORT] [--folder DIR] [--max-sessions N]\n"
    "                     [--keep SECONDS] [--teacher-token-file FILE]\n"
    "                     [--max-per-address N] [--max-connections N]\n"
    "                     [--request-time SECONDS] [--public-name NAME]...\n"
    "                     [--trusted-proxy ADDRESS]...\n"
    "                     [--fallback-folder DIR]\n"
    "                     [--state-directory DIR] [--print-teacher-address]\n"
    "                     [--quiet]\n"
    "\n"
    "Serves the drill to a class: every student opens the printed address in a web\n"
    "browser and gets a run of their own. The scores files go into the folder, as a\n"
    "run in a window writes them.\n"
    "\n"
    "  --listen ADDR:PORT  where to listen (default 127.0.0.1:8080: this machine\n"
    "                      only; 0.0.0.0:8080 opens it to the network; [::1]:8080\n"
    "                      for IPv6; localhost:8080; port 0 takes a free one)\n"
    "  --folder DIR        where the scores files go (default: the current folder)\n"
    "  --fallback-folder DIR\n"
    "                      where the scores file goes of a run that cannot save into\n"
    "                      the folder when it ends (a full disk, a folder gone);\n"
    "                      default: lexomar-unsaved in $XDG_STATE_HOME, else in\n"
    "                      /var/tmp, or unsaved in the state directory. If that\n"
    "                      fails too, the whole file goes to standard error\n"
    "  --max-sessions N    at most N runs at once (default 64); more get a page that\n"
    "                      says the class is full\n"
    "  --keep SECONDS      how long a run waits for its page to come back after the\n"
    "                      connection is lost, before it is saved and ended\n"
    "                      (default 600)\n"
    "  --teacher-token-file FILE\n"
    "                      the teacher's token is the first line of FILE (16 to 256\n"
    "                      letters, digits or . _ ~ -); without it a new one is made\n"
    "                      and the teacher's address with it is printed at start\n"
    "  --max-per-address N at most N connections at once from one address\n"
    "                      (default 8); a school behind one router needs more\n"
    "  --max-connections N at most N connections at once in all (default 1024)\n"
    "  --request-time SECONDS\n"
    "                      how long a request may take to come whole before its\n"
    "                      connection is closed (default 10)\n"
    "  --public-name NAME  a name the students' browsers reach the server by, besides\n"
    "                      this machine's own names and addresses (again for more);\n"
    "                      a request for any other name gets 421\n"
    "  --trusted-proxy ADDRESS\n"
    "                      a reverse proxy (an address, or a prefix such as\n"
    "                      10.0.0.0/8; again for more): from it alone the\n"
    "                      X-Forwarded-For, -Proto and -Host headers name the\n"
    "                      student's address and the address the browser used\n"
    "  --state-directory DIR\n"
    "                      the service's folder (systemd's StateDirectory): the\n"
    "                      scores files go into DIR/scores unless --folder says\n"
    "                      otherwise, and the teacher's token is DIR/teacher-token,\n"
    "                      made at the first start; the teacher's address with it\n"
    "                      is printed at every start\n"
    "  --print-teacher-address\n"
    "                      print the teacher's address (with the token of\n"
    "                      --state-directory or --teacher-token-file) and end\n"
    "  --quiet             the log on standard error keeps only the start, failures\n"
    "                      and the stop (without it: one line for each run begun,\n"
    "                      student signed in, save, run ended, teacher's sign-in or\n"
    "                      stop, and refusals, at most one a minute of each kind)\n"
    "\n"
    "SIGTERM or SIGINT (Ctrl+C) saves every run whose lesson has begun, then the\n"
    "server ends.\n";

template <typename Number>
std::optional<Number> ParseNumber(std::string_view text, Number low, Number high) {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || value < low || value > high) {
    return std::nullopt;
  }
  return value;
}

std::string Usage(const ProgramOptions& programOptions) {
  std::string usage(kServeUsage);
  if (programOptions.options.empty()) return usage;
  usage += "\nOptions of every run:\n";
  for (const ProgramOption& option : programOptions.options) {
    std::string name = "  " + std::string(option.name);
    if (!option.valueName.empty()) name += " " + std::string(option.valueName);
    usage += name + "\n";
    std::string_view help = option.help;
    for (auto end = help.find('\n'); !help.empty(); end = help.find('\n')) {
      usage += "      " + std::string(help.substr(0, end)) + "\n";
      help = end == std::string_view::npos ? std::string_view{} : help.substr(end + 1);
    }
  }
  return usage;
}
}  // namespace

std::filesystem::path DefaultFallbackFolder(const std::filesystem::path& stateDirectory,
                                            const char* xdgStateHome) {
  if (!stateDirectory.empty()) return stateDirectory / kFallbackFolderName;
  const std::filesystem::path userState = xdgStateHome == nullptr ? "" : xdgStateHome;
  // A relative XDG_STATE_HOME is no place at all, as the XDG rules have it.
  if (userState.is_absolute()) return userState / "lexomar-unsaved";
  return "/var/tmp/lexomar-unsaved";
}

std::variant<ServeOptions, ServeUsage, ServeError> ParseServeOptions(
    const std::vector<std::string_view>& arguments, const ProgramOptions& programOptions) {
  ServeOptions options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view option = arguments[i];
    if (option == "--help" || option == "-h") return ServeUsage{Usage(programOptions)};
    const ProgramOption* programOption = nullptr;
    for (const ProgramOption& candidate : programOptions.options) {
      if (candidate.name == option) programOption = &candidate;
    }
    if (option == "--quiet" || option == "--print-teacher-address") {
      (option == "--quiet" ? options.quiet : options.printTeacherAddress) = true;
      continue;
    }
    if (programOption != nullptr && programOption->valueName.empty()) {
      programOption->take({});
      options.runArguments.emplace_back(option);
      continue;
    }
    if (i + 1 >= arguments.size()) {
      return ServeError{"unknown option " + std::string(option) + " (see lexomar serve --help)"};
    }
    const std::string_view value = arguments[++i];
    if (programOption != nullptr) {
      std::string given(value);
      if (programOption->valueName == "FILE") {
        std::error_code ignored;
        const auto absolute = std::filesystem::absolute(given, ignored);
        if (!absolute.empty()) given = absolute.string();
      }
      programOption->take(given);
      options.runArguments.emplace_back(option);
      options.runArguments.push_back(std::move(given));
    } else if (option == "--listen") {
      const auto colon = value.rfind(':');
      const auto port = colon == std::string_view::npos
                            ? std::nullopt
                            : ParseNumber<unsigned>(value.substr(colon + 1), 0, 65535);
      std::string_view address = colon == std::string_view::npos ? value : value.substr(0, colon);
      // An IPv6 address stands in brackets, as in a URL: its own colons would hide the port's.
      const bool bracketed = address.size() > 2 && address.front() == '[' && address.back() == ']';
      if (bracketed) address = address.substr(1, address.size() - 2);
      if (!port || address.empty() || (!bracketed && address.find(':') != std::string_view::npos) ||
          (!bracketed && !HostNameOf(address))) {
        return ServeError{"--listen wants ADDR:PORT, as 127.0.0.1:8080, [::1]:8080 or localhost:8080"};
      }
      options.address = std::string(address);
      options.port = static_cast<unsigned short>(*port);
    } else if (option == "--public-name") {
      const auto name = HostNameOf(value);
      if (!name || value.find(':') != std::string_view::npos) {
        return ServeError{"--public-name wants a host name or address, as lexomar.school.example"};
      }
      options.publicNames.push_back(*name);
    } else if (option == "--trusted-proxy") {
      if (!options.trustedProxies.add(value)) {
        return ServeError{
            "--trusted-proxy wants an address or a prefix, as 127.0.0.1 or "
            "10.0.0.0/8"};
      }
    } else if (option == "--folder") {
      options.folder = std::string(value);
      options.folderGiven = true;
    } else if (option == "--fallback-folder") {
      if (value.empty()) return ServeError{"--fallback-folder wants a folder"};
      options.fallbackFolder = std::string(value);
    } else if (option == "--state-directory") {
      if (value.empty()) return ServeError{"--state-directory wants a folder"};
      options.stateDirectory = std::string(value);
    } else if (option == "--max-sessions") {
      const auto count = ParseNumber<std::size_t>(value, 1, 10'000);
      if (!count) return ServeError{"--max-sessions wants a number from 1 to 10000"};
      options.maxSessions = *count;
    } else if (option == "--keep") {
      const auto seconds = ParseNumber<long>(value, 1, 24L * 3600);
      if (!seconds) return ServeError{"--keep wants a number of seconds from 1 to 86400"};
      options.keep = std::chrono::seconds(*seconds);
    } else if (option == "--request-time") {
      const auto seconds = ParseNumber<long>(value, 1, 600);
      if (!seconds) return ServeError{"--request-time wants a number of seconds from 1 to 600"};
      options.requestTime = std::chrono::seconds(*seconds);
    } else if (option == "--teacher-token-file") {
      if (value.empty()) return ServeError{"--teacher-token-file wants a file name"};
      options.teacherTokenFile = std::string(value);
    } else if (option == "--max-per-address" || option == "--max-connections") {
      const auto count = ParseNumber<std::size_t>(value, 1, 100'000);
      if (!count) return ServeError{std::string(option) + " wants a number from 1 to 100000"};
      (option == "--max-per-address" ? options.maxPerAddress : options.maxConnections) = *count;
    } else {
      return ServeError{"unknown option " + std::string(option) + " (see lexomar serve --help)"};
    }
  }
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
    options.fallbackFolder = absolute.lexically_normal();
  }
  if (options.printTeacherAddress && options.teacherTokenFile.empty()) {
    return ServeError{"--print-teacher-address wants --state-directory or --teacher-token-file"};
  }
  return options;
}

}  // namespace lexomar
