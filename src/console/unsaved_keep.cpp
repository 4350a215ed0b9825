// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/unsaved_keep.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "console/error_text.h"
#include "console/text_file.h"

namespace lexomar {

namespace {
std::string Failure(std::string_view what, const std::string& path, int errorNumber) {
  return std::string(what) + " " + path + ": " + UpperCaseError(errorNumber);
}

// Makes `folder` and every folder above it that is missing, each for its owner alone.
bool MakeFolders(const std::string& folder, std::string& error) {
  for (std::size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
    const std::string part = folder.substr(0, end);
    // What is there already is looked at, not made again: a read-only system's folders give
    // another error than EEXIST to mkdir.
    struct stat status {};
    if (part.empty() || ::stat(part.c_str(), &status) == 0) {
      if (end == std::string::npos) return true;
      continue;
    }
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      error = Failure("CANNOT MAKE", part, errno);
      return false;
    }
    if (end == std::string::npos) return true;
  }
}

// The current folder, to come back to; it may be gone itself (which is why the file is here).
class FolderReturn {
 public:
  FolderReturn() : descriptor_(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
  ~FolderReturn() {
    if (descriptor_ < 0) return;
    // Should the way back fail, nothing is lost: the run ends once its file is kept.
    [[maybe_unused]] const int back = ::fchdir(descriptor_);
    ::close(descriptor_);
  }
  FolderReturn(const FolderReturn&) = delete;
  FolderReturn& operator=(const FolderReturn&) = delete;

 private:
  int descriptor_ = -1;
};
}  // namespace

bool MakeFallbackFolder(const std::string& folder, std::string& error) {
  if (folder.empty() || folder.front() != '/') {
    error = "NO FALLBACK FOLDER";
    return false;
  }
  if (!MakeFolders(folder, error)) return false;
  struct stat status {};
  if (::stat(folder.c_str(), &status) != 0) {
    error = Failure("CANNOT USE", folder, errno);
    return false;
  }
  if (!S_ISDIR(status.st_mode)) {
    error = Failure("CANNOT USE", folder, ENOTDIR);
    return false;
  }
  if (status.st_uid != ::geteuid()) {
    error = "CANNOT USE " + folder + ": ANOTHER USER OWNS IT";
    return false;
  }
  return true;
}

std::optional<std::string> SaveInFolder(const std::string& folder, const std::string& name,
                                        std::string_view content, std::string& error) {
  if (!MakeFallbackFolder(folder, error)) return std::nullopt;
  const FolderReturn back;
  if (::chdir(folder.c_str()) != 0) {
    error = Failure("CANNOT USE", folder, errno);
    return std::nullopt;
  }
  TextFile file;
  if (file.open(name)) {
    file.write(content);
    file.close();
  }
  if (!file.error().empty()) {
    error = file.error() + " IN " + folder;
    return std::nullopt;
  }
  return folder + (folder.back() == '/' ? "" : "/") + name;
}

std::string StandardErrorEndLine(const std::string& name) {
  return "lexomar: END OF " + name;
}

void WriteWholeToStandardError(const std::string& name, std::string_view why,
                               std::string_view content) {
  std::string text = "lexomar: " + std::string(why) + ": THE WHOLE OF " + name +
                     " FOLLOWS, UP TO THE LINE \"" + StandardErrorEndLine(name) + "\"\n";
  text += content;
  if (!text.ends_with('\n')) text += '\n';
  text += StandardErrorEndLine(name) + "\n";
  std::string_view rest(text);
  while (!rest.empty()) {
    const ssize_t written = ::write(STDERR_FILENO, rest.data(), rest.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;  // nowhere left to put it
    rest.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace lexomar
