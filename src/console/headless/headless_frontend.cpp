// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/headless/headless_frontend.h"

#include <algorithm>
#include <ostream>

#include "console/console_exit.h"
#include "console/png_writer.h"

namespace lexomar {

// Plays a key script against the program on a clock that moves only inside waitEvent. Queued keys
// are handed over first; with none queued the script runs on, and if that gives no key the clock
// jumps to the next moment that matters. The script position, the wait's end and the await's
// deadline persist between calls, so commands run strictly in order. A run that cannot go on sets
// runOver_ and throws ConsoleExit; finish then judges a program that ended by itself.
HeadlessFrontend::HeadlessFrontend(const ScreenStore& store, Script script, std::ostream& out,
                                   std::ostream& err)
    : store_(store), script_(std::move(script)), out_(out), err_(err) {}

bool HeadlessFrontend::awaitedTextShows(const ScriptCommand& command) const {
  const auto rowBytes = [this](int row) {
    std::string bytes;
    for (int column = 1; column <= kTextColumns; ++column) {
      const std::uint8_t code = store_.cell(row, column);
      // A cell never written holds 0 and must match a blank in the awaited text.
      bytes += static_cast<char>(code == 0 ? ' ' : code);
    }
    return bytes;
  };
  // Row 0 means the text may stand anywhere, though always within a single row. Columns count from
  // 1, string offsets from 0.
  if (command.row != 0) {
    return rowBytes(command.row).compare(command.column - 1, command.text.size(), command.text) ==
           0;
  }
  for (int row = 1; row <= kTextRows; ++row) {
    if (rowBytes(row).find(command.text) != std::string::npos) return true;
  }
  return false;
}

void HeadlessFrontend::show(std::ostream& out) const {
  for (int row = 1; row <= kTextRows; ++row) out << store_.rowText(row) << '\n';
  out << "-- counts " << now_ << " bells " << bells_ << '\n';
  out.flush();
}

void HeadlessFrontend::failAwait(const ScriptCommand& command, const char* why) {
  err_ << "script line " << command.lineNumber << ": await failed: " << why << '\n';
  show(err_);
  out_.flush();
  runOver_ = true;
  throw ConsoleExit{kExitAwaitFailed};
}

void HeadlessFrontend::runScript() {
  while (!scriptOver() && now_ >= resumeAt_) {
    const ScriptCommand& command = script_[next_];
    switch (command.type) {
      case ScriptCommand::Type::kKeys:
        // The program takes the keys before the script goes on, so that a command after them
        // sees what the keys did.
        keys_.insert(keys_.end(), command.keys.begin(), command.keys.end());
        // Advanced before returning, or the same keys would be queued again on the next call.
        ++next_;
        if (!keys_.empty()) return;
        continue;
      case ScriptCommand::Type::kWait:
        resumeAt_ = CountsAfter(now_, command.counts);
        break;
      case ScriptCommand::Type::kAwait:
        if (!awaitedTextShows(command)) {
          // Set only at the first failed look; renewing it at each look would let the await go on
          // for ever.
          if (!awaitDeadline_) awaitDeadline_ = CountsAfter(now_, kAwaitLimitCounts);
          if (now_ >= *awaitDeadline_) failAwait(command, "not shown within 10000000 counts");
          return;
        }
        awaitDeadline_.reset();
        break;
      case ScriptCommand::Type::kShow:
        show(out_);
        break;
      case ScriptCommand::Type::kPng:
        if (const auto failure = WriteScreenPng(store_, command.text); !failure.empty()) {
          err_ << "script line " << command.lineNumber << ": " << failure << '\n';
          runOver_ = true;
          throw ConsoleExit{kExitPngFailed};
        }
        break;
    }
    ++next_;
  }
}

std::optional<FrontendEvent> HeadlessFrontend::waitEvent(Counts deadline, WaitKind kind) {
  for (;;) {
    if (keys_.empty()) runScript();
    if (!keys_.empty()) {
      const Key key = keys_.front();
      keys_.pop_front();
      return FrontendEvent::KeyPress(key);
    }
    const bool waitsForKeys = kind != WaitKind::kPause;
    if (scriptOver()) {
      // Nothing more will be typed: a program that looks for a key now would wait for ever.
      if (waitsForKeys) {
        out_.flush();
        runOver_ = true;
        throw ConsoleExit{kExitScriptOver};
      }
      // A pause needs no key, so with the script over the clock simply jumps to its end.
      now_ = std::max(now_, deadline);
      return std::nullopt;
    }
    // The await holds back the script's further keys, so the line could never be completed;
    // failing now saves running out the limit.
    if (awaitDeadline_ && kind == WaitKind::kLineInput) {
      failAwait(script_[next_], "the program waits for a line to be typed");
    }
    if (now_ >= deadline) return std::nullopt;
    // The clock moves to whatever comes first: the program's deadline, the end of the script's
    // wait, or the end of the await's patience.
    Counts until = deadline;
    // At count 100 with a deadline of 1000 and a wait ending at 300, the clock goes to 300 and the
    // script runs before the pause continues. Each candidate lies after now_, so every turn makes
    // progress.
    if (now_ < resumeAt_) until = std::min(until, resumeAt_);
    if (awaitDeadline_) until = std::min(until, *awaitDeadline_);
    now_ = until;
  }
}

int HeadlessFrontend::finish(int programStatus) {
  if (runOver_) return programStatus;  // the script itself ended the run
  // The screen is looked at once more, since the program may have shown the text after its last
  // wait. The program is already over, so the exit becomes a return value.
  if (next_ < script_.size() && script_[next_].type == ScriptCommand::Type::kAwait &&
      !awaitedTextShows(script_[next_])) {
    try {
      failAwait(script_[next_], "the program ended");
    } catch (const ConsoleExit& exit) {
      return exit.status;
    }
  }
  return programStatus;
}

}  // namespace lexomar
