// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/state_directory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "server/teacher_token.h"

namespace lexomar {

namespace {
// Fills an existing state directory with its scores folder and token file, leaving alone whichever
// is already there, so it can run at every start. The directory itself is not made here. Each
// failure ends the work with false and a text in `error`.
std::string SystemError(const std::string& what, int number) {
  return what + ": " + std::strerror(number);
}
}  // namespace

bool PrepareStateDirectory(const std::filesystem::path& directory, std::string& error) {
  struct stat status {};
  if (::stat(directory.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
    error = "no state directory " + directory.string();
    return false;
  }
  const auto scores = directory / kScoresFolderName;
  if (::mkdir(scores.c_str(), 0700) != 0 && errno != EEXIST) {
    error = SystemError("cannot make " + scores.string(), errno);
    return false;
  }
  const auto tokenFile = directory / kTeacherTokenFileName;
  // Made once, whole, under a name nobody else can have taken: O_EXCL never writes over a token.
  const int descriptor =
      ::open(tokenFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (descriptor < 0) {
    // A token file from an earlier start counts as success and is not read here.
    if (errno == EEXIST) return true;
    error = SystemError("cannot make " + tokenFile.string(), errno);
    return false;
  }
  const std::optional<std::string> token = NewTeacherToken(error);
  bool written = false;
  if (token) {
    const std::string line = *token + "\n";
    // A short write counts as a failure, and fsync has the token on disk before success is
    // reported.
    written = ::write(descriptor, line.data(), line.size()) == static_cast<ssize_t>(line.size()) &&
              ::fsync(descriptor) == 0;
    if (!written) error = SystemError("cannot write " + tokenFile.string(), errno);
  }
  ::close(descriptor);
  // A partial or empty file left behind would pass for a finished token at the next start, through
  // the EEXIST branch.
  if (!written) ::unlink(tokenFile.c_str());
  return written;
}

}  // namespace lexomar
