// SPDX-License-Identifier: GPL-3.0-or-later
// The drill's window lost outside the window manager's close, under an X server of the test's own
// (Xvfb, no window manager): the window destroyed by another X client, or the X server gone.
// Each ends the run as closing the window does: once the lesson has begun the scores file is
// written, the drill ends with exit status 0 and says nothing, and before that nothing is written.
#if LEXOMAR_HAVE_WINDOW && LEXOMAR_TEST_X11
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.h"
#include "support/file_bytes.h"
#include "support/script_run.h"
#include "support/shell_output.h"
#include "support/x_server.h"

// Last: Xlib's macros (None, Bool, Status) would change what the headers above declare.
#include <X11/Xlib.h>

namespace lexomar::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Long enough for a sanitized build on a loaded machine.
constexpr auto kPatience = std::chrono::seconds(90);
// Between two steps of the sign-in: the keys of one screen are taken before the next screen.
constexpr milliseconds kStepMs(600);
const std::string kScoresFile = "BKOLPEN.VK1";

bool ToolsExist() {
  return std::system("command -v Xvfb > /dev/null 2>&1 && command -v xdotool > /dev/null 2>&1") ==
         0;
}

// lexomar --window on the test's X server, in a folder of its own.
class DrillInAWindow {
 public:
  DrillInAWindow(const XServer& server, const std::string& name)
      : display_(server.display()),
        folder_(FreshFolder("window-lost-" + name)),
        control_(FreshFolder("window-lost-control-" + name)) {
    // Under LeakSanitizer: SDL 2.26 leaves libdbus's connection open at its end, with no hint
    // to close it; that is neither the drill's memory nor what these runs look at.
    const fs::path suppressions = control_ / "leaks.supp";
    std::ofstream(suppressions) << "leak:libdbus-1.so\n";
    drill_.emplace(ChildOptions{
        .arguments = {LEXOMAR_BINARY, "--window"},
        .folder = folder_,
        .environment = {"DISPLAY=" + display_, "SDL_AUDIODRIVER=dummy",
                        "LSAN_OPTIONS=print_suppressions=0:suppressions=" + suppressions.string()},
        .setup =
            [] {
              ::dup2(STDERR_FILENO, STDOUT_FILENO);
              ::unsetenv("WAYLAND_DISPLAY");
              ::unsetenv("SDL_VIDEODRIVER");
            },
        .input = ChildStream::kInherit,
        .output = ChildStream::kInherit,
        .error = ChildStream::kInherit,
        .errorFile = control_ / "err"});
  }
  DrillInAWindow(const DrillInAWindow&) = delete;
  DrillInAWindow& operator=(const DrillInAWindow&) = delete;
  ~DrillInAWindow() {
    drill_.reset();
    fs::remove_all(folder_);
    fs::remove_all(control_);
  }

  // xdotool on the test's display with `arguments`; its output.
  std::string xdotool(const std::string& arguments) const {
    return ShellOutput("DISPLAY=" + display_ + " xdotool " + arguments + " 2> /dev/null");
  }

  // Waits for the window and gives it the keyboard; its X id, or 0.
  unsigned long awaitWindow() {
    const auto limit = Clock::now() + kPatience;
    while (window_ == 0 && !drill_->poll() && Clock::now() < limit) {
      window_ = std::strtoul(xdotool("search --name '^LEXOMAR$'").c_str(), nullptr, 10);
      if (window_ == 0) std::this_thread::sleep_for(milliseconds(50));
    }
    if (window_ != 0) xdotool("windowfocus " + std::to_string(window_));
    return window_;
  }

  void keys(const std::string& names) const {
    xdotool("key " + names);
    std::this_thread::sleep_for(kStepMs);
  }
  void type(const std::string& text) const {
    xdotool("type --delay 30 " + ShellQuoted(text));
    keys("Return");
  }

  // Signs in KOLPEN.03 in OPB and stops the lesson on its first spelling screen with F10; true
  // once the stop has saved the scores file.
  bool stopTheLesson() const {
    keys("a");
    keys("S");
    type("KOLPEN.03");
    type("OPB");
    keys("C");
    keys("3 Return");
    std::this_thread::sleep_for(kStepMs * 2);
    keys("F10");
    const auto limit = Clock::now() + kPatience;
    while (!fs::exists(folder_ / kScoresFile) && Clock::now() < limit) {
      std::this_thread::sleep_for(milliseconds(50));
    }
    return fs::exists(folder_ / kScoresFile);
  }

  // Another X client destroys the window, as no window manager's close does.
  bool destroyTheWindow() const {
    Display* display = XOpenDisplay(display_.c_str());
    if (display == nullptr) return false;
    XDestroyWindow(display, window_);
    XSync(display, False);
    XCloseDisplay(display);
    return true;
  }

  // The exit status once it has ended within the patience, or -1.
  int awaitExit() { return drill_->waitFor(kPatience).value_or(-1); }
  const fs::path& folder() const { return folder_; }
  std::string err() const { return FileBytes(control_ / "err"); }
  // What the drill's process is doing, for a failure's message.
  std::string state() const {
    const pid_t pid = drill_ ? drill_->pid() : -1;
    if (pid <= 0) return "(the drill has ended)";
    std::error_code ignored;
    const std::string proc = "/proc/" + std::to_string(pid);
    return "(the drill runs " + fs::read_symlink(proc + "/exe", ignored).string() + ", waiting in " +
           FileBytes(proc + "/wchan") + ")";
  }

 private:
  std::string display_;
  fs::path folder_;
  fs::path control_;
  std::optional<ChildProcess> drill_;
  unsigned long window_ = 0;
};

enum class Loss { kWindowDestroyed, kServerGone };

struct LostCase {
  const char* name;
  Loss loss;
  bool lessonBegun;  // lost in the teacher's menu after a stop; else on the caps-lock notice
};

struct LostOutcome {
  std::string notReached;
  int exitStatus = -1;
  std::string err;
  std::vector<std::string> files;
  std::string scores;
};

LostOutcome LoseTheWindow(const LostCase& lost) {
  LostOutcome outcome;
  XServer server;
  if (server.display().empty()) {
    outcome.notReached = "Xvfb did not start";
    return outcome;
  }
  DrillInAWindow drill(server, lost.name);
  if (drill.awaitWindow() == 0) {
    outcome.notReached = "no window came: " + drill.err() + drill.state() +
                         "\nXvfb said: " + server.log();
    return outcome;
  }
  if (lost.lessonBegun) {
    if (!drill.stopTheLesson()) {
      outcome.notReached = "the stop saved nothing: " + drill.err();
      return outcome;
    }
    // Saved at the stop; the loss must save it again.
    fs::remove(drill.folder() / kScoresFile);
  }
  if (lost.loss == Loss::kWindowDestroyed) {
    if (!drill.destroyTheWindow()) outcome.notReached = "cannot reach the X server";
  } else {
    server.stop();
  }
  outcome.exitStatus = drill.awaitExit();
  outcome.err = drill.err();
  for (const auto& entry : fs::directory_iterator(drill.folder())) {
    outcome.files.push_back(entry.path().filename().string());
  }
  outcome.scores = FileBytes(drill.folder() / kScoresFile);
  return outcome;
}

const std::vector<LostCase> kLostCases = {
    {"WindowDestroyedInTheMenu", Loss::kWindowDestroyed, true},
    {"ServerGoneInTheMenu", Loss::kServerGone, true},
    {"WindowDestroyedBeforeTheLesson", Loss::kWindowDestroyed, false},
    {"ServerGoneBeforeTheLesson", Loss::kServerGone, false},
};

TEST(WindowLost, EndsAsAClosedWindowAndKeepsTheLessonOnceBegun) {
  if (!ToolsExist()) GTEST_SKIP() << "no Xvfb or no xdotool";
  std::vector<std::future<LostOutcome>> running;
  for (const LostCase& lost : kLostCases) {
    running.push_back(std::async(std::launch::async, LoseTheWindow, lost));
  }
  for (std::size_t i = 0; i < kLostCases.size(); ++i) {
    const LostCase& lost = kLostCases[i];
    SCOPED_TRACE(lost.name);
    const LostOutcome outcome = running[i].get();
    ASSERT_EQ(outcome.notReached, "");
    EXPECT_EQ(outcome.exitStatus, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    if (lost.lessonBegun) {
      EXPECT_EQ(outcome.files, std::vector<std::string>{kScoresFile});
      EXPECT_EQ(std::count(outcome.scores.begin(), outcome.scores.end(), '\n'), 101);
      EXPECT_NE(outcome.scores.find("\r\n 1. MUSEUM WE ARE GOING TO A -----.  \r\n"),
                std::string::npos)
          << outcome.scores;
    } else {
      EXPECT_TRUE(outcome.files.empty()) << "written before the lesson began";
    }
  }
}

}  // namespace
}  // namespace lexomar::test
#endif
