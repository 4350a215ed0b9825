// SPDX-License-Identifier: GPL-3.0-or-later
// The platform half of the console: what a front-end (headless, window, terminal) gives the
// console. A front-end only reads the screen store and hands over events; the console applies
// every rule of the drill's platform on top of it.
#pragma once

#include <cstdint>
#include <deque>
#include <limits>
#include <optional>

#include "console/key.h"
#include "console/run_progress.h"

namespace lexomar {

// A count is the console's unit of time. The real-time front-ends give it a fixed length; the
// headless front-end's clock is virtual.
using Counts = std::int64_t;
inline constexpr Counts kForever = std::numeric_limits<Counts>::max();

// The count `counts` after `now`; the clock stops at its end instead of running over.
constexpr Counts CountsAfter(Counts now, Counts counts) {
  if (counts <= 0) return now;
  return now > kForever - counts ? kForever : now + counts;
}

// What the program waits for: a scripted run needs to know, the others may ignore it.
enum class WaitKind {
  kPoll,       // a look at the keyboard that does not wait
  kPause,      // a counted pause
  kKeyWait,    // a wait for a key, with or without a deadline
  kLineInput,  // a line being typed
};

struct FrontendEvent {
  enum class Type { kKey, kQuit };
  Type type = Type::kKey;
  Key key{};
  // The screen the student saw when the key went down (the screen store's version), where it is
  // an earlier one than the store holds now: a page over a slow network shows each screen late.
  std::optional<std::uint64_t> seenScreen{};

  static FrontendEvent KeyPress(Key key) { return FrontendEvent{Type::kKey, key}; }
  static FrontendEvent KeyPressSeeing(Key key, std::uint64_t screen) {
    return FrontendEvent{Type::kKey, key, screen};
  }
  // The window closed, the terminal gone, a stop signal.
  static FrontendEvent Quit() { return FrontendEvent{Type::kQuit, Key{}}; }
};

// The events a real-time front-end has taken from its platform and not yet handed over, oldest
// first.
class PendingEvents {
 public:
  void push(const FrontendEvent& event) { events_.push_back(event); }
  std::optional<FrontendEvent> take() {
    if (events_.empty()) return std::nullopt;
    const FrontendEvent next = events_.front();
    events_.pop_front();
    return next;
  }

 private:
  std::deque<FrontendEvent> events_;
};

class Frontend {
 public:
  virtual ~Frontend() = default;

  virtual Counts now() = 0;
  // Shows the screen if it changed, then sleeps until an event comes or the clock reaches
  // `deadline` (kForever: no deadline). Returns the event, or nothing at the deadline. Never spins.
  virtual std::optional<FrontendEvent> waitEvent(Counts deadline, WaitKind kind) = 0;
  virtual void bell() = 0;
  // The line input's cursor: the cell (row 1 to 25, column 1 to 40) where the next typed
  // character goes, shown from this call until cursorOff(). It belongs to the front-end's frame,
  // never to the screen store. cursorOff() with no cursor shown does nothing; a front-end that
  // shows no cursor leaves both as they are.
  virtual void cursorAt(int /*row*/, int /*column*/) {}
  virtual void cursorOff() {}
  // Where the run's progress is read from; a front-end that shows no progress ignores it.
  virtual void setProgressSource(ProgressSource /*source*/) {}
  // Gives the display back as it was found. Called at the end, before an error report and before
  // handing over to another program; more calls do nothing.
  virtual void restore() = 0;
};

}  // namespace lexomar
