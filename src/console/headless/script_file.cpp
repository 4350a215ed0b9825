// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/headless/script_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "console/headless/script.h"

namespace lexomar {

namespace {
// Closes what it opened, never standard input.
class ScriptSource {
 public:
  explicit ScriptSource(const std::string& path)
      : fd_(path == "-" ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC)),
        owned_(path != "-") {}
  ~ScriptSource() {
    if (owned_ && fd_ >= 0) ::close(fd_);
  }
  ScriptSource(const ScriptSource&) = delete;
  ScriptSource& operator=(const ScriptSource&) = delete;

  int fd() const { return fd_; }

 private:
  int fd_;
  bool owned_;
};
}  // namespace

bool ReadScriptText(const std::string& path, std::string& text, std::string& error) {
  const std::string name =
      path == "-" ? std::string("on standard input") : QuotedForMessage(path, 40);
  const ScriptSource source(path);
  if (source.fd() < 0) {
    error = "cannot read the script " + name + ": " + std::strerror(errno);
    return false;
  }
  text.clear();
  char buffer[65536];
  for (;;) {
    const ssize_t count = ::read(source.fd(), buffer, sizeof buffer);
    if (count == 0) return true;
    if (count < 0) {
      if (errno == EINTR) continue;
      error = "cannot read the script " + name + ": " + std::strerror(errno);
      return false;
    }
    // A device that never ends (/dev/zero) stops here, long before memory runs out.
    if (text.size() + static_cast<std::size_t>(count) > kScriptLimitBytes) {
      error = "the script " + name + " is over 16 MiB";
      return false;
    }
    text.append(buffer, static_cast<std::size_t>(count));
  }
}

}  // namespace lexomar
