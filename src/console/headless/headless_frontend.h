// SPDX-License-Identifier: GPL-3.0-or-later
// The headless front-end: no window and no terminal. Its clock is virtual, so waiting costs no
// real time; its keys come from a key script, which it runs as the program waits.
#pragma once

#include <deque>
#include <iosfwd>
#include <optional>

#include "console/frontend.h"
#include "console/headless/script.h"
#include "console/screen_store.h"

namespace lexomar {

// How long an await may wait for its text.
inline constexpr Counts kAwaitLimitCounts = 10'000'000;

// Exit statuses of a scripted run besides the program's own.
inline constexpr int kExitScriptOver = 3;
inline constexpr int kExitAwaitFailed = 4;
inline constexpr int kExitPngFailed = 5;

class HeadlessFrontend : public Frontend {
 public:
  HeadlessFrontend(const ScreenStore& store, Script script, std::ostream& out, std::ostream& err);

  Counts now() override { return now_; }
  std::optional<FrontendEvent> waitEvent(Counts deadline, WaitKind kind) override;
  void bell() override { ++bells_; }
  void restore() override {}

  // The run's exit status once the program has ended with `programStatus`: an await still
  // waiting for its text fails the run.
  int finish(int programStatus);

  int bells() const { return bells_; }

 private:
  // Runs the commands that can run now; stops at a wait that has not passed or an await whose
  // text is not on the screen.
  void runScript();
  bool awaitedTextShows(const ScriptCommand& command) const;
  [[noreturn]] void failAwait(const ScriptCommand& command, const char* why);
  void show(std::ostream& out) const;
  // Every command has run and the last wait's counts have passed.
  bool scriptOver() const { return next_ >= script_.size() && now_ >= resumeAt_; }

  const ScreenStore& store_;
  Script script_;
  std::size_t next_ = 0;
  std::ostream& out_;
  std::ostream& err_;
  Counts now_ = 0;
  Counts resumeAt_ = 0;                  // a wait holds the script until then
  std::optional<Counts> awaitDeadline_;  // the await at next_ started waiting
  std::deque<Key> keys_;
  int bells_ = 0;
  bool runOver_ = false;  // the script ended the run (over, or an await failed)
};

}  // namespace lexomar
