#include "console/program_launch.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <csignal>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <system_error>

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

std::optional<std::string> FindProgram(const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos) return std::nullopt;
  if (const auto folder = ExecutableFolder()) {
    const std::string beside = *folder + "/" + name;
    if (IsExecutableFile(beside)) return beside;
  }
  const char* path = std::getenv("PATH");
  if (path == nullptr) return std::nullopt;
  std::stringstream entries(path);
  std::string entry;
  while (std::getline(entries, entry, ':')) {
    // An empty or relative entry means the current folder: never looked in.
    if (entry.empty() || entry.front() != '/') continue;
    const std::string candidate = entry + "/" + name;
    if (IsExecutableFile(candidate)) return candidate;
  }
  return std::nullopt;
}

std::string StartProgramInPlace(const std::string& name) {
  const auto path = FindProgram(name);
  if (!path) return "CANNOT FIND PROGRAM " + name;
  char* const arguments[] = {const_cast<char*>(name.c_str()), nullptr};
  // An ignored signal stays ignored across exec: the other program gets the usual default back.
  const auto previous = std::signal(SIGXFSZ, SIG_DFL);
  ::execv(path->c_str(), arguments);
  std::signal(SIGXFSZ, previous);
  std::string reason = std::strerror(errno);
  for (char& c : reason) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return "CANNOT START PROGRAM " + name + " (" + *path + "): " + reason;
}

}  // namespace lexomar
