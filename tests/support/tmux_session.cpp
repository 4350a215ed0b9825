// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/tmux_session.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>

#include "support/child_process.h"

namespace lexomar::test {
namespace {

// Drives a program in a detached tmux pane, with one tmux command run through the shell for each
// action. The constructor starts the session, the key methods type into it, and each read captures
// the pane anew, so no screen state is kept between calls. Rows and columns given by callers count
// from 1 on the 40 x 25 screen and are shifted to the pane's, which count from 0. The waits poll
// those reads until a deadline.
constexpr int kPaneWidth = 80;
constexpr int kPaneHeight = 30;
// Where the 40 x 25 screen stands in the pane: centred.
constexpr int kTopLine = (kPaneHeight - 25) / 2;
// Integer division leaves the odd spare line at the bottom: 2 lines above the screen and 3 below,
// with 20 columns on either side.
constexpr int kLeftColumn = (kPaneWidth - 40) / 2;
constexpr auto kScreenPatience = std::chrono::seconds(20);

// The part of a UTF-8 line from its character `characters` on (the frame's block characters
// take several bytes each).
std::string Utf8From(const std::string& line, int characters) {
  std::size_t position = 0;
  for (int skipped = 0; skipped < characters && position < line.size(); ++skipped) {
    ++position;
    // Bytes of the form 10xxxxxx continue a character: a full block, E2 96 88, is skipped as one
    // character of three bytes.
    while (position < line.size() && (static_cast<unsigned char>(line[position]) & 0xC0) == 0x80) {
      ++position;
    }
  }
  // `position` stops at the line's size at the latest, so a line that is too short gives an empty
  // string.
  return line.substr(position);
}

}  // namespace

bool TmuxExists() {
  return std::system("command -v tmux > /dev/null 2>&1") == 0;
}

TmuxSession::TmuxSession(std::filesystem::path controlFolder, const std::string& script)
    : control_(std::move(controlFolder)) {
  // The temporary stream closes at the end of this statement, so the script is on disk before the
  // shell in the pane reads it.
  std::ofstream(control_ / "run.sh") << script;
  tmux("new-session -d -x " + std::to_string(kPaneWidth) + " -y " + std::to_string(kPaneHeight) +
       " -s drill -c " + ShellQuoted(control_.string()) + " 'sh run.sh'");
}

TmuxSession::~TmuxSession() {
  // The server ends its panes with SIGHUP, and the drill in one may still be saving its scores
  // when kill-server returns: wait for every process of the session before the folder it writes
  // in can be removed.
  std::vector<pid_t> processes;
  // The pids must be asked for while the server still answers, so before kill-server.
  std::istringstream pids(tmux("list-panes -a -F '#{pane_pid}'") + tmux("display -p '#{pid}'"));
  for (pid_t pid = 0; pids >> pid;) processes.push_back(pid);
  processes.push_back(notedPid());
  tmux("kill-server");
  for (const pid_t pid : processes) {
    if (!WaitForProcessEnd(pid, kScreenPatience)) EndProcess(pid, std::chrono::seconds(1));
  }
}

std::string TmuxSession::tmux(const std::string& arguments) const {
  // Not the tmux the tests may be run in, nor anybody's configuration.
  return ShellOutput("env -u TMUX tmux -u -f /dev/null -S " +
                     ShellQuoted((control_ / "tmux").string()) + " " + arguments + " 2>&1");
}

std::vector<std::string> TmuxSession::lines() const {
  std::vector<std::string> result;
  const std::string text = tmux("capture-pane -p -t drill");
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    result.push_back(text.substr(start, end - start));
  }
  return result;
}

std::string TmuxSession::screenRow(int row, int column) const {
  const auto all = lines();
  // Row 1 is index 2 in the pane.
  const std::size_t line = static_cast<std::size_t>(kTopLine + row - 1);
  return line < all.size() ? Utf8From(all[line], kLeftColumn + column - 1) : std::string();
}

std::string TmuxSession::cursorPlace() const {
  std::istringstream place(tmux("display -p -t drill '#{cursor_flag} #{cursor_y} #{cursor_x}'"));
  int visible = 0;
  int line = 0;
  int column = 0;
  // An error message from tmux arrives here as text and fails to parse as numbers.
  if (!(place >> visible >> line >> column)) return "unknown";
  if (visible == 0) return "off";
  return std::to_string(line - kTopLine + 1) + "," + std::to_string(column - kLeftColumn + 1);
}

bool TmuxSession::shows(const std::string& text) const {
  for (const std::string& line : lines()) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

std::string TmuxSession::dump() const {
  std::string text;
  for (const std::string& line : lines()) text += line + "\n";
  return text;
}

bool TmuxSession::waitUntil(const std::function<bool()>& shown) const {
  const auto limit = std::chrono::steady_clock::now() + kScreenPatience;
  while (std::chrono::steady_clock::now() < limit) {
    if (shown()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // One last look, for what appeared during the final sleep.
  return shown();
}

bool TmuxSession::waitForText(const std::string& text) const {
  return waitUntil([&] { return shows(text); });
}

bool TmuxSession::waitForRow(int row, int column, const std::string& text) const {
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  return waitUntil([&] { return screenRow(row, column).rfind(text, 0) == 0; });
}

void TmuxSession::keys(const std::string& tmuxKeys) const {
  // Left unquoted so that the shell splits the names into separate keys.
  tmux("send-keys -t drill " + tmuxKeys);
}

void TmuxSession::literal(const std::string& text) const {
  tmux("send-keys -t drill -l " + ShellQuoted(text));
}

pid_t TmuxSession::notedPid() const {
  pid_t pid = 0;
  // With no file to read, the extraction leaves `pid` at 0.
  std::ifstream(control_ / "lexomar.pid") >> pid;
  return pid;
}

}  // namespace lexomar::test
