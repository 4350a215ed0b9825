// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/program_launch.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include "console/error_text.h"
#include "console/signal_handlers.h"

namespace lexomar {

namespace {
bool IsExecutableFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

std::optional<std::string> ExecutableFolder() {
  std::error_code error;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::nullopt;
  return self.parent_path().string();
}

// The places looked in, in order: beside this program's executable, then each absolute PATH
// entry. An empty or relative entry means the current folder and is never looked in.
std::vector<std::string> Candidates(const std::string& name) {
  std::vector<std::string> candidates;
  if (name.empty() || name.find('/') != std::string::npos) return candidates;
  if (const auto folder = ExecutableFolder()) candidates.push_back(*folder + "/" + name);
  const char* path = std::getenv("PATH");
  if (path == nullptr) return candidates;
  std::stringstream entries(path);
  for (std::string entry; std::getline(entries, entry, ':');) {
    if (!entry.empty() && entry.front() == '/') candidates.push_back(entry + "/" + name);
  }
  return candidates;
}

// Why something that stands at `path` is not a program to start, or nothing when nothing
// stands there at all. A symbolic link is named as one: whatever it leads to is not there.
std::optional<std::string> WhyNotAProgram(const std::string& path) {
  struct stat link {};
  if (::lstat(path.c_str(), &link) != 0) return std::nullopt;
  struct stat target {};
  if (S_ISLNK(link.st_mode) && ::stat(path.c_str(), &target) != 0) {
    if (errno == ELOOP) return "SYMBOLIC LINK LOOP";
    if (errno != ENOENT) return "SYMBOLIC LINK: " + UpperCaseError(errno);
    std::error_code error;
    const auto leadsTo = std::filesystem::read_symlink(path, error);
    return "DANGLING SYMBOLIC LINK TO " + (error ? std::string("?") : leadsTo.string());
  }
  return "NOT AN EXECUTABLE FILE";
}

// The interpreter a script names on its "#!" line, or nothing for a file that is no script.
std::optional<std::string> ScriptInterpreter(const std::string& path) {
  // No more than the system itself reads of a "#!" line: a program without line ends is never
  // read whole.
  constexpr std::streamsize kLineBytes = 256;
  std::ifstream file(path, std::ios::binary);
  std::string line(kLineBytes, '\0');
  file.read(line.data(), kLineBytes);
  line.resize(static_cast<std::size_t>(file.gcount()));
  line = line.substr(0, line.find('\n'));
  if (line.rfind("#!", 0) != 0) return std::nullopt;
  std::istringstream words(line.substr(2));
  std::string interpreter;
  words >> interpreter;
  return interpreter;
}

// Why the system refused to start the file at `path` with `errorNumber`. A missing interpreter
// is reported by the system as a missing file, which would point at the file itself.
std::string WhyNotStarted(const std::string& path, int errorNumber) {
  const auto interpreter = ScriptInterpreter(path);
  if (interpreter && (errorNumber == ENOENT || errorNumber == EACCES || errorNumber == ENOEXEC)) {
    struct stat info {};
    if (interpreter->empty()) return "ITS #! LINE NAMES NO INTERPRETER";
    if (::stat(interpreter->c_str(), &info) != 0) {
      return "ITS INTERPRETER " + *interpreter + " IS MISSING";
    }
    if (!S_ISREG(info.st_mode) || ::access(interpreter->c_str(), X_OK) != 0) {
      return "ITS INTERPRETER " + *interpreter + " IS NOT AN EXECUTABLE FILE";
    }
  }
  if (!interpreter && errorNumber == ENOENT) {
    return "A FILE IT NEEDS TO START (ITS PROGRAM LOADER) IS MISSING";
  }
  return UpperCaseError(errorNumber);
}
}  // namespace

std::optional<std::string> FindProgram(const std::string& name) {
  for (const std::string& candidate : Candidates(name)) {
    if (IsExecutableFile(candidate)) return candidate;
  }
  return std::nullopt;
}

std::string StartProgramInPlace(const std::string& name) {
  const auto path = FindProgram(name);
  if (!path) {
    // One that is there but cannot be run is named, so that the teacher knows what to mend.
    for (const std::string& candidate : Candidates(name)) {
      if (const auto why = WhyNotAProgram(candidate)) {
        return "CANNOT START PROGRAM " + name + " (" + candidate + "): " + *why;
      }
    }
    return "CANNOT FIND PROGRAM " + name;
  }
  char* const arguments[] = {const_cast<char*>(name.c_str()), nullptr};
  // An ignored signal stays ignored across exec: the other program gets what this one found.
  RestoreRunSignals();
  ::execv(path->c_str(), arguments);
  const int execError = errno;
  IgnoreRunSignals();
  return "CANNOT START PROGRAM " + name + " (" + *path + "): " + WhyNotStarted(*path, execError);
}

}  // namespace lexomar
