// SPDX-License-Identifier: GPL-3.0-or-later
// Saves that meet a fault: the current folder taken away or made read-only while the teacher's
// menu waits, and a file-size limit that stops the write half way. The old file stays whole and
// untouched, nothing temporary stays behind, the menu names what failed and the run stays in the
// menu, where "4" writes the whole file once the fault is gone.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "scores/scores_file.h"
#include "state/program_state.h"
#include "support/case_name.h"
#include "support/child_process.h"
#include "support/file_bytes.h"
#include "support/lesson_script.h"
#include "support/script_run.h"
#include "support/test_console.h"
#include "teacher/save_scores.h"

namespace lexomar::test {
namespace {

using test::PrintTo;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Long enough for a sanitized build on a loaded machine; a run that needs more has hung.
constexpr auto kPatience = std::chrono::seconds(30);
constexpr rlim_t kFileSizeLimitBytes = 200;  // less than the smallest scores file of a lesson
const std::string kScoresFile = "BKOLPEN.VK1";

std::string Padded(const std::string& text) {
  return text + std::string(40 - text.size(), ' ');
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::set<std::string> Entries(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// What the run knows when F10 stops it on the first spelling screen of KOLPEN.03 in OPB: no
// choice made yet, the first log line opened.
ProgramState StoppedAtTheFirstQuestion() {
  ProgramState state = SignedInState("KOLPEN.0", 7000);
  state.questionNumber = 1;
  state.questionLog.append(1, " 1. MUSEUM WE ARE GOING TO A -----.  ");
  return state;
}

// `bytes` is the whole scores file of `state`, written at whatever date and time it holds.
::testing::AssertionResult IsWholeScoresFile(const std::string& bytes, const ProgramState& state) {
  if (bytes.size() < 36) {
    return ::testing::AssertionFailure() << "only " << bytes.size() << " bytes";
  }
  const std::string expected = ScoresFileContent(state, bytes.substr(14, 10), bytes.substr(28, 8));
  if (bytes == expected) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << bytes.size() << " bytes, not the " << expected.size() << " of the whole file:\n"
         << bytes;
}

// ---- Changing the world while the program waits ----

// Runs in the child between fork and exec.
using ChildSetup = std::function<void()>;

// The real binary on a key script whose `png` commands name FIFOs. Writing its picture, the
// program stops until the test opens the FIFO; two such commands in a row hold it at a known
// place of its run while the test changes the world around it.
class SteppedRun {
 public:
  SteppedRun(const std::string& script, const fs::path& folder, const ChildSetup& setup)
      : folder_(folder),
        child_({.arguments = {LEXOMAR_BINARY, "--script", "-"}, .folder = folder, .setup = setup}) {
    // The program reads the whole script before it does anything else.
    child_.writeInputAndClose(script);
  }

  SteppedRun(const SteppedRun&) = delete;
  SteppedRun& operator=(const SteppedRun&) = delete;

  pid_t pid() const { return child_.pid(); }  // -1 once it has ended

  // Waits until the program has written its picture to `fifo`: it has come to that command of
  // its script and gone past it. False if it did not within the patience.
  bool passPicture(const fs::path& fifo) {
    const int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) return false;
    const auto limit = Clock::now() + kPatience;
    bool writerCame = false;
    bool done = false;
    char buffer[65536];
    while (!done && Clock::now() < limit) {
      pollfd wanted{fd, POLLIN, 0};
      // Linux reports no hang-up on a FIFO whose writer has not come yet.
      if (::poll(&wanted, 1, 50) < 0 && errno != EINTR) break;
      // A program that wrote its picture and ended at once has left the picture in the FIFO:
      // only a program that ended with nothing written never comes.
      if (wanted.revents == 0) {
        if (ended()) break;
        continue;
      }
      writerCame = true;
      for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) continue;
        if (n == 0) done = true;  // the writer has closed it
        break;
      }
    }
    ::close(fd);
    return writerCame && done;
  }

  // How the program ended, for the message of a hold it never came to.
  std::string whyNot() {
    const ScriptRun run = finish();
    return "exit status " + std::to_string(run.exitStatus) + ", standard error: " + run.err;
  }

  // Reads what the program printed until it ends; a program that has not ended within the
  // patience is killed and reported with exit status -1.
  ScriptRun finish() {
    ScriptRun run;
    run.folder = folder_;
    const auto limit = Clock::now() + kPatience;
    bool outOpen = true;
    bool errOpen = true;
    char buffer[65536];
    while ((outOpen || errOpen) && Clock::now() < limit) {
      pollfd fds[2] = {{child_.output(), static_cast<short>(outOpen ? POLLIN : 0), 0},
                       {child_.error(), static_cast<short>(errOpen ? POLLIN : 0), 0}};
      if (::poll(fds, 2, 50) < 0 && errno != EINTR) break;
      for (int i = 0; i < 2; ++i) {
        if (fds[i].revents == 0) continue;
        const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
        if (n > 0) {
          (i == 0 ? run.out : run.err).append(buffer, static_cast<std::size_t>(n));
        } else {
          (i == 0 ? outOpen : errOpen) = false;
        }
      }
    }
    while (!ended() && Clock::now() < limit) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (const auto status = child_.poll()) run.exitStatus = *status;
    return run;
  }

 private:
  bool ended() { return child_.poll().has_value(); }

  fs::path folder_;
  ChildProcess child_;
};

// ---- The faults ----

// Root passes by a folder's permissions. Without these capabilities in its bounding set, the
// program that the child execs meets them as any other user does. Done in the child only.
void LoseThePermissionOverride() {
  for (int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
    ::prctl(PR_CAPBSET_DROP, capability, 0, 0, 0);
  }
  ::prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_CLEAR_ALL, 0, 0, 0);
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2]{};
  if (::syscall(SYS_capget, &header, data) == 0) {
    data[0].inheritable = data[1].inheritable = 0;
    ::syscall(SYS_capset, &header, data);
  }
}

// Whether a program started after LoseThePermissionOverride is kept out of a folder without
// write permission. Where it is not (root that may not drop capabilities), no folder can be made
// read-only here.
bool ReadOnlyFolderStopsThePrograms() {
  const fs::path folder = FreshFolder("read-only-probe");
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read |
                              fs::perms::others_exec);
  ChildProcess probe({.arguments = {"/bin/sh", "-c", "{ : > probe; } 2> /dev/null"},
                      .folder = folder,
                      .setup = LoseThePermissionOverride,
                      .input = ChildStream::kInherit,
                      .output = ChildStream::kInherit,
                      .error = ChildStream::kInherit});
  const int status = probe.wait();
  const bool written = fs::exists(folder / "probe");
  fs::permissions(folder, fs::perms::owner_all);
  fs::remove_all(folder);
  return !written && status != 127 && status < 128;  // the shell ran and ended by itself
}

// The soft limit only, so that the test may lift it while the program runs. Left to itself, the
// kernel sends SIGXFSZ to a write past the limit.
void LimitTheFileSize() {
  const rlimit limit{kFileSizeLimitBytes, RLIM_INFINITY};
  ::setrlimit(RLIMIT_FSIZE, &limit);
}

// With SIGXFSZ ignored, a write past the limit fails with "file too large" instead.
void LimitTheFileSizeWithoutItsSignal() {
  ::signal(SIGXFSZ, SIG_IGN);
  LimitTheFileSize();
}

bool LiftTheFileSizeLimit(pid_t pid) {
  const rlimit none{RLIM_INFINITY, RLIM_INFINITY};
  return ::prlimit(pid, RLIMIT_FSIZE, &none, nullptr) == 0;
}

void MakeReadOnly(const fs::path& folder) {
  fs::permissions(folder, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
}

void MakeWritable(const fs::path& folder) {
  fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add);
}

// ---- The teacher's menu meeting the faults ----

// What the test sees and does at the two holds of the run: after the save at the stop, and after
// the first "4". Each hook may add failures; the folder is the run's current folder.
struct MenuFaultCase {
  const char* name;
  std::function<void(const fs::path& folder)> beforeTheRun;
  ChildSetup inTheChild;
  std::function<void(const fs::path& folder, pid_t program)> atTheFirstMenu;
  std::function<void(const fs::path& folder, pid_t program)> atTheSecondMenu;
  std::function<void(const fs::path& folder)> afterTheRun;
  // Row 23 of the menu after the stop, after the first "4" and after the second "4".
  std::vector<std::string> failureRows;
  bool needsAReadOnlyFolder = false;  // root must lose its permission override for it
  const char* reportedFault = "";     // while not mended, the case is skipped
};

const std::string kOldFile = [] {
  std::string bytes;
  for (int line = 0; line < 101; ++line) bytes += "AN EARLIER SAVE OF THIS NAME\r\n";
  return bytes;
}();

// The folder holds the scores file alone, with exactly these bytes: nothing was written over it
// and no temporary file was left beside it.
void ExpectOnlyTheFile(const fs::path& folder, const std::string& bytes) {
  EXPECT_EQ(Entries(folder), std::set<std::string>{kScoresFile}) << "a temporary file was left";
  EXPECT_EQ(FileBytes(folder / kScoresFile), bytes) << "the file changed";
}

// The folder holds the whole scores file of this run and, when another run's file stood there
// before, that file as the first numbered backup.
void ExpectOnlyTheWholeFile(const fs::path& folder, const std::string& backedUp = {}) {
  std::set<std::string> expected{kScoresFile};
  if (!backedUp.empty()) expected.insert(kScoresFile + ".~1~");
  EXPECT_EQ(Entries(folder), expected) << "a temporary file was left, or the backup is missing";
  EXPECT_TRUE(IsWholeScoresFile(FileBytes(folder / kScoresFile), StoppedAtTheFirstQuestion()));
  if (!backedUp.empty()) {
    EXPECT_EQ(FileBytes(folder / (kScoresFile + ".~1~")), backedUp);
  }
}

// The file the stop saved, kept from the first hold of a case to its second.
std::string savedAtTheStop;
ino_t inodeAtTheStop = 0;

// A save puts a new file in the place of the old one: a new inode under the name.
ino_t InodeOf(const fs::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// An old file of the same name stands in the folder; the limit holds from the start, so that
// the save at the stop and the first "4" fail, and is lifted before the second "4".
MenuFaultCase FileSizeLimitCase(const char* name, ChildSetup limit, const char* reportedFault) {
  return {name,
          [](const fs::path& folder) { WriteBytes(folder / kScoresFile, kOldFile); },
          std::move(limit),
          [](const fs::path& folder, pid_t) { ExpectOnlyTheFile(folder, kOldFile); },
          [](const fs::path& folder, pid_t program) {
            ExpectOnlyTheFile(folder, kOldFile);
            EXPECT_TRUE(LiftTheFileSizeLimit(program)) << std::strerror(errno);
          },
          [](const fs::path& folder) {
            ExpectOnlyTheWholeFile(folder, kOldFile);
            // The limit did cut the write short of the whole file.
            EXPECT_GT(fs::file_size(folder / kScoresFile), kFileSizeLimitBytes);
          },
          {"NOT SAVED: FILE TOO LARGE", "NOT SAVED: FILE TOO LARGE", ""},
          false,
          reportedFault};
}

const std::vector<MenuFaultCase> kMenuFaultCases = {
    {"FolderRemoved",
     nullptr,
     nullptr,
     [](const fs::path& folder, pid_t) {
       ExpectOnlyTheWholeFile(folder);
       fs::remove_all(folder);
     },
     // A new folder of the same name is not the folder the program works in: its saves still
     // go to the one that was removed, and fail.
     [](const fs::path& folder, pid_t) { fs::create_directories(folder); },
     [](const fs::path& folder) { EXPECT_TRUE(fs::is_empty(folder)); },
     {"", "NOT SAVED: NO SUCH FILE OR DIRECTORY", "NOT SAVED: NO SUCH FILE OR DIRECTORY"}},
    {"TurnsReadOnly",
     nullptr,
     LoseThePermissionOverride,
     [](const fs::path& folder, pid_t) {
       ExpectOnlyTheWholeFile(folder);
       savedAtTheStop = FileBytes(folder / kScoresFile);
       MakeReadOnly(folder);
     },
     [](const fs::path& folder, pid_t) {
       ExpectOnlyTheFile(folder, savedAtTheStop);
       MakeWritable(folder);
     },
     [](const fs::path& folder) { ExpectOnlyTheWholeFile(folder); },
     {"", "NOT SAVED: PERMISSION DENIED", ""},
     true},
    // The teacher makes the saved file read-only: it is not replaced until it may be written.
    {"FileMadeReadOnly",
     nullptr,
     nullptr,
     [](const fs::path& folder, pid_t) {
       ExpectOnlyTheWholeFile(folder);
       savedAtTheStop = FileBytes(folder / kScoresFile);
       inodeAtTheStop = InodeOf(folder / kScoresFile);
       fs::permissions(folder / kScoresFile, fs::perms::owner_read | fs::perms::group_read);
     },
     [](const fs::path& folder, pid_t) {
       ExpectOnlyTheFile(folder, savedAtTheStop);
       EXPECT_EQ(InodeOf(folder / kScoresFile), inodeAtTheStop) << "replaced";
       fs::permissions(folder / kScoresFile, fs::perms::owner_write, fs::perm_options::add);
     },
     [](const fs::path& folder) {
       ExpectOnlyTheWholeFile(folder);
       EXPECT_NE(InodeOf(folder / kScoresFile), inodeAtTheStop) << "not saved again";
       EXPECT_EQ(fs::status(folder / kScoresFile).permissions(),
                 fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read)
           << "the teacher's permissions went";
     },
     {"", "NOT SAVED: FILE IS READ-ONLY", ""}},
    FileSizeLimitCase("FileSizeLimit", LimitTheFileSizeWithoutItsSignal, ""),
    FileSizeLimitCase("FileSizeLimitAndItsSignal", LimitTheFileSize, ""),
};

class SaveFaultInTheMenu : public ::testing::TestWithParam<MenuFaultCase> {};

// The lesson is stopped on its first spelling screen; the menu is then held twice while the
// fault comes and goes, and "4" tries again after each hold; "1" ends the run.
TEST_P(SaveFaultInTheMenu, NamesTheFailureKeepsTheOldFileAndSavesAgain) {
  const MenuFaultCase& fault = GetParam();
  if (*fault.reportedFault != '\0') GTEST_SKIP() << "fault reported: " << fault.reportedFault;
  if (fault.needsAReadOnlyFolder && !ReadOnlyFolderStopsThePrograms()) {
    GTEST_SKIP() << "a folder cannot be made read-only for this user here (root that may not drop "
                    "CAP_DAC_OVERRIDE)";
  }
  savedAtTheStop.clear();
  const fs::path folder = FreshFolder(std::string("menu-fault-") + fault.name);
  const fs::path holds = FreshFolder(std::string("menu-fault-holds-") + fault.name);
  std::vector<fs::path> fifos;
  for (const char* name : {"arrived-1", "leave-1", "arrived-2", "leave-2"}) {
    fifos.push_back(holds / name);
    ASSERT_EQ(::mkfifo(fifos.back().c_str(), 0600), 0) << std::strerror(errno);
  }
  if (fault.beforeTheRun) fault.beforeTheRun(folder);

  const std::string menu = "await TEACHER'S MENU\nshow\n";
  std::string script = SignInScript() + "await PRESS ANY KEY TO CHOOSE\nkey F10\n" + menu + "png " +
                       fifos[0].string() + "\npng " + fifos[1].string() + "\ntype 4\nkey Enter\n" +
                       menu + "png " + fifos[2].string() + "\npng " + fifos[3].string() +
                       "\ntype 4\nkey Enter\n" + menu + "type 1\nkey Enter\n";
  // With the last save failed, "1" ends the run only when chosen twice, and reports the loss.
  const bool lastSaveFailed = !fault.failureRows.back().empty();
  if (lastSaveFailed) script += "type 1\nkey Enter\n";
  SteppedRun program(script, folder, fault.inTheChild);
  ASSERT_TRUE(program.passPicture(fifos[0])) << "no first menu: " << program.whyNot();
  fault.atTheFirstMenu(folder, program.pid());
  ASSERT_TRUE(program.passPicture(fifos[1])) << program.whyNot();
  ASSERT_TRUE(program.passPicture(fifos[2])) << "no second menu: " << program.whyNot();
  fault.atTheSecondMenu(folder, program.pid());
  ASSERT_TRUE(program.passPicture(fifos[3])) << program.whyNot();
  const ScriptRun run = program.finish();
  if (lastSaveFailed) {
    EXPECT_EQ(run.exitStatus, 1) << run.err;
    EXPECT_EQ(run.err.rfind("lexomar: SCORES NOT SAVED: ", 0), 0u) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  } else {
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.err, "");
  }

  const auto screens = run.screens();
  ASSERT_EQ(screens.size(), 3u) << run.out;
  for (std::size_t shown = 0; shown < screens.size(); ++shown) {
    EXPECT_EQ(screens[shown][4], Padded("TEACHER'S MENU")) << "menu " << shown + 1;
    EXPECT_EQ(screens[shown][20], Padded("YOUR CHOICE: ? ")) << "menu " << shown + 1;
    EXPECT_EQ(screens[shown][22], Padded(fault.failureRows[shown])) << "menu " << shown + 1;
  }
  fault.afterTheRun(folder);
  MakeWritable(folder);
}

INSTANTIATE_TEST_SUITE_P(SaveFaults, SaveFaultInTheMenu, ::testing::ValuesIn(kMenuFaultCases),
                         test::CaseName());

// ---- The save on its own ----

// Runs `save` in a child process and gives back the text it returned.
std::string InAChild(const std::function<std::string()>& save) {
  int result[2];
  if (::pipe(result) != 0) throw std::runtime_error("pipe failed");
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(result[0]);
    const std::string failure = save();
    const ssize_t written = ::write(result[1], failure.data(), failure.size());
    _exit(written == static_cast<ssize_t>(failure.size()) ? 0 : 1);
  }
  ::close(result[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = ::read(result[0], buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(result[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child ended with " << status;
  return text;
}

class SaveFaultsOnTheirOwn : public ::testing::Test {
 protected:
  void SetUp() override { home_ = fs::current_path(); }
  void TearDown() override { fs::current_path(home_); }

  fs::path home_;
};

// The folder the program works in is gone: the save reports it in one upper-case line naming
// the file, and writes nothing anywhere else.
TEST_F(SaveFaultsOnTheirOwn, TheCurrentFolderRemoved) {
  const fs::path parent = FreshFolder("removed-parent");
  const fs::path folder = parent / "work";
  fs::create_directory(folder);
  fs::current_path(folder);
  fs::remove(folder);
  TestConsole console;
  const std::string failure = WriteScoresFile(console.console, StoppedAtTheFirstQuestion());
  EXPECT_EQ(failure, "CANNOT CREATE " + kScoresFile + ": NO SUCH FILE OR DIRECTORY");
  EXPECT_EQ(console.console.textFile().reason(), "NO SUCH FILE OR DIRECTORY");
  fs::current_path(home_);
  EXPECT_TRUE(fs::is_empty(parent));
}

// A file-size limit stops the write after its first bytes: the old file stands as it was, the
// temporary file is gone, and the next save without the limit writes the whole file.
TEST_F(SaveFaultsOnTheirOwn, AFileSizeLimitStopsTheWriteHalfWay) {
  const fs::path folder = FreshFolder("size-limit");
  WriteBytes(folder / kScoresFile, kOldFile);
  const ProgramState state = StoppedAtTheFirstQuestion();
  const std::string failure = InAChild([&] {
    if (::chdir(folder.c_str()) != 0) return std::string("no folder");
    LimitTheFileSizeWithoutItsSignal();
    TestConsole console;
    return WriteScoresFile(console.console, state);
  });
  EXPECT_EQ(failure, "CANNOT WRITE " + kScoresFile + ": FILE TOO LARGE");
  ExpectOnlyTheFile(folder, kOldFile);

  fs::current_path(folder);
  TestConsole console;
  EXPECT_EQ(WriteScoresFile(console.console, state), "");
  ExpectOnlyTheWholeFile(folder, kOldFile);
}

}  // namespace
}  // namespace lexomar::test
