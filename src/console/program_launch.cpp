#include "console/program_launch.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <system_error>
#include <vector>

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
}  // namespace

namespace {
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

bool Exists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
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
      if (Exists(candidate)) {
        return "CANNOT START PROGRAM " + name + " (" + candidate + "): NOT AN EXECUTABLE FILE";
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
  errno = execError;
  std::string reason = std::strerror(errno);
  for (char& c : reason) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return "CANNOT START PROGRAM " + name + " (" + *path + "): " + reason;
}

}  // namespace lexomar
