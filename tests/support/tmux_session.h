// SPDX-License-Identifier: GPL-3.0-or-later
// The built lexomar in a tmux server of the test's own: a detached session "drill" of 80 x 30
// runs a shell script around the program, is typed at with send-keys and read with
// capture-pane. The server's socket lives in a control folder of the test's, so that no other
// tmux and no other test sees it.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/shell_output.h"

namespace lexomar::test {

// True when a tmux can be run: the tests that need one are skipped without it.
bool TmuxExists();

class TmuxSession {
 public:
  // Writes `script` to run.sh in `controlFolder` and starts the session running it there.
  TmuxSession(std::filesystem::path controlFolder, const std::string& script);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Runs tmux with `arguments` against the test's own server; what it printed, errors too.
  std::string tmux(const std::string& arguments) const;

  // The lines the pane shows, top to bottom.
  std::vector<std::string> lines() const;
  // The text of screen row `row` from column `column` (both from 1), as the pane shows it: the
  // 40 x 25 screen stands in the middle of the pane.
  std::string screenRow(int row, int column = 1) const;
  bool shows(const std::string& text) const;
  // Where the terminal's cursor stands on the 40 x 25 screen, as "ROW,COLUMN" (from 1), or
  // "off" while it is hidden.
  std::string cursorPlace() const;
  // The pane, line by line, for a failure's message.
  std::string dump() const;

  // Waits until `shown` is true, with the patience a sanitized build on a loaded machine asks
  // for (20 s); true if it came.
  bool waitUntil(const std::function<bool()>& shown) const;
  bool waitForText(const std::string& text) const;
  // Waits until screen row `row` from column `column` begins with `text`.
  bool waitForRow(int row, int column, const std::string& text) const;

  // Keys by tmux's names ("Enter", "F10", "C-c"), blank-separated.
  void keys(const std::string& tmuxKeys) const;
  // `text` typed letter by letter, none taken as a key name.
  void literal(const std::string& text) const;

  // The process id that the script wrote to lexomar.pid in the control folder, or 0 before it
  // is there.
  pid_t notedPid() const;

  const std::filesystem::path& controlFolder() const { return control_; }

 private:
  std::filesystem::path control_;
};

}  // namespace lexomar::test
