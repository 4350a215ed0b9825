// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/script_run.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

#include "support/child_process.h"
#include "support/file_bytes.h"

namespace lexomar::test {

namespace {
// Gives the owner every right on `path` and, if it is a folder, on everything in it, so that a
// test that took rights away (a write-protected folder) leaves nothing that cannot be removed.
void MakeRemovable(const std::filesystem::path& path) {
  std::error_code error;
  // symlink_status does not follow links, so a link to a folder stops here and rights outside the
  // tree stay untouched. Plain files and paths that do not exist stop here too; removing a file
  // needs rights on the folder that holds it, not on the file.
  if (!std::filesystem::is_directory(std::filesystem::symlink_status(path, error))) return;
  // The rights are added before the folder is opened for listing, since a folder without read
  // permission could not be walked.
  std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, error);
  for (const auto& entry : std::filesystem::directory_iterator(path, error)) {
    MakeRemovable(entry.path());
  }
}

// The one folder under TMPDIR that holds every folder a test process makes. It is removed when
// the process ends, also after failed checks, so that no run leaves anything behind; a child
// process that ends through exit() leaves it to its parent.
class TestProcessFolder {
 public:
  TestProcessFolder() : owner_(::getpid()) {
    const char* base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as an unset one; otherwise the pattern would become a path relative
    // to the current folder.
    std::string pattern = (std::filesystem::path(base != nullptr && *base != '\0' ? base : "/tmp") /
                           "lexomar-test-XXXXXX")
                              .string();
    // mkdtemp replaces the six X in place, so it needs the writable buffer of the string, and
    // path_ can be set only afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) {
      throw std::runtime_error("cannot make a folder in " + pattern + ": " + std::strerror(errno));
    }
    path_ = pattern;
  }
  ~TestProcessFolder() {
    if (::getpid() != owner_) return;
    MakeRemovable(path_);
    std::error_code error;
    // The error code form is used because an exception leaving a destructor would end the process.
    std::filesystem::remove_all(path_, error);
  }
  TestProcessFolder(const TestProcessFolder&) = delete;
  TestProcessFolder& operator=(const TestProcessFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  // Set once, at construction. After a fork the child's copy still holds the parent's id, and that
  // is how the destructor tells the two apart.
  pid_t owner_;
  std::filesystem::path path_;
};
}  // namespace

// A second call with the same name deletes what the first folder held, so folders needed at the
// same time must have different names.
std::filesystem::path FreshFolder(const std::string& name) {
  // Made on the first call and destroyed with the other static objects at exit, so all names share
  // one parent folder.
  static const TestProcessFolder processFolder;
  const std::filesystem::path folder = processFolder.path() / name;
  // Rights are restored first, because this form of remove_all throws when it meets something it
  // cannot remove.
  MakeRemovable(folder);
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

// A counts line closes the screen made of the rows before it: 25 rows, counts, 25 rows, counts
// gives two screens. Rows after the last counts line are not returned.
std::vector<std::vector<std::string>> ScriptRun::screens() const {
  std::vector<std::vector<std::string>> result;
  std::vector<std::string> rows;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    // rfind with position 0 looks only at the start of the line, so the same words further along
    // in a row do not end a screen.
    if (line.rfind("-- counts ", 0) == 0) {
      result.push_back(rows);
      rows.clear();
    } else {
      rows.push_back(line);
    }
  }
  return result;
}

// The prefix is the one that ends a screen in screens(), so entry i here belongs to screen i
// there.
std::vector<std::string> ScriptRun::countsLines() const {
  std::vector<std::string> result;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("-- counts ", 0) == 0) result.push_back(line);
  }
  return result;
}

std::string ScriptRun::file(const std::string& name) const {
  return FileBytes(folder / name);
}

namespace {
// Writes `input` to the child's input and reads both its outputs to their end, without either
// side blocking.
void Exchange(ChildProcess& child, const std::string& input, std::string& out, std::string& err) {
  std::size_t written = 0;
  if (input.empty()) child.closeInput();
  const int outFd = child.output();
  const int errFd = child.error();
  bool outOpen = true;
  bool errOpen = true;
  char buffer[65536];
  // The loop ends when both outputs have ended and the input is closed; it counts on input() being
  // negative after closeInput().
  while (outOpen || errOpen || child.input() >= 0) {
    const int inputFd = child.input();
    pollfd fds[3];
    nfds_t count = 0;
    // Streams that are finished are left out of the set, as poll would otherwise keep reporting
    // their hang-up at once.
    if (inputFd >= 0) fds[count++] = {inputFd, POLLOUT, 0};
    if (outOpen) fds[count++] = {outFd, POLLIN, 0};
    if (errOpen) fds[count++] = {errFd, POLLIN, 0};
    // There is no time limit: a child that keeps an output open and silent holds the test here. A
    // signal that interrupts the wait just starts another round.
    if (::poll(fds, count, -1) < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("poll failed");
    }
    for (nfds_t i = 0; i < count; ++i) {
      // Any event counts, not only the one asked for: a hang-up on an output leads to a read of 0
      // bytes, which marks it as ended.
      if (fds[i].revents == 0) continue;
      if (fds[i].fd == inputFd) {
        // A write may take only part of the input; of 100000 bytes with 65536 taken, 34464 are
        // left for later rounds.
        const ssize_t n = ::write(inputFd, input.data() + written, input.size() - written);
        if (n > 0) written += static_cast<std::size_t>(n);
        // A failed write gives up the rest of the input, while the outputs are still read to their
        // end.
        if (n < 0 || written == input.size()) child.closeInput();
        continue;
      }
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      std::string& target = fds[i].fd == outFd ? out : err;
      if (n > 0) {
        target.append(buffer, static_cast<std::size_t>(n));
      } else {
        (fds[i].fd == outFd ? outOpen : errOpen) = false;
      }
    }
  }
}
}  // namespace

ScriptRun RunLexomar(const std::string& script, std::filesystem::path folder,
                     const std::vector<std::string>& environment, const std::string& binary) {
  return RunLexomarWith({}, script, std::move(folder), environment, binary);
}

ScriptRun RunLexomarWith(const std::vector<std::string>& arguments, const std::string& script,
                         std::filesystem::path folder, const std::vector<std::string>& environment,
                         const std::string& binary) {
  std::vector<std::string> words = arguments;
  words.insert(words.end(), {"--script", "-"});
  return RunLexomarCommand(words, std::move(folder), script, environment, binary);
}

ScriptRun RunLexomarCommand(const std::vector<std::string>& arguments, std::filesystem::path folder,
                            const std::string& standardInput,
                            const std::vector<std::string>& environment,
                            const std::string& binary) {
  std::vector<std::string> words = {binary};
  words.insert(words.end(), arguments.begin(), arguments.end());
  ScriptRun run;
  // Runs without a folder all use the name "run", so each one wipes the files of the one before.
  // Tests that compare files of two runs have to name their folders.
  run.folder = folder.empty() ? FreshFolder("run") : folder;
  ChildProcess child({.arguments = words, .folder = run.folder, .environment = environment});
  // The outputs are drained before the wait; a child blocked on a full pipe would never end.
  Exchange(child, standardInput, run.out, run.err);
  run.exitStatus = child.wait();
  return run;
}

std::string SignInScript(const std::string& loginName, const std::string& classSection, int speed) {
  std::ostringstream script;
  // Each prompt is awaited before its answer is typed. The name and section go in as they are, so
  // a line break in one would start a new script line.
  script << "await CAPS LOCK ON\nkey A\n"
         << "await PRESS S TO START\nkey S\n"
         << "await WRITE YOUR LOGIN NAME\ntype " << loginName << "\nkey Enter\n"
         << "await WRITE YOUR CLASS SECTION\ntype " << classSection << "\nkey Enter\n"
         << "await PRESS C TO CONTINUE\nkey C\n"
         << "await PLEASE CHOOSE YOUR SPEED\ntype " << speed << "\nkey Enter\n";
  return script.str();
}

}  // namespace lexomar::test
