// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/signal_handlers.h"

#include <iterator>

namespace lexomar {

namespace {
// Changes how the process reacts to signals during a run and puts back what it found.
// IgnoreRunSignals() and RestoreRunSignals() share this array and the flag, which keeps a second
// ignore from saving SIG_IGN over the actions first found. SignalHandlers keeps a list of its own,
// filled by install() and emptied by restore().
struct sigaction runIgnoredFound[std::size(kRunIgnoredSignals)];
bool runIgnored = false;
}  // namespace

std::vector<int> StopSignals() {
  std::vector<int> signals(std::begin(kStopSignals), std::end(kStopSignals));
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) signals.push_back(signal);
  return signals;
}

void IgnoreRunSignals() {
  if (runIgnored) return;
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  for (std::size_t i = 0; i < std::size(kRunIgnoredSignals); ++i) {
    sigaction(kRunIgnoredSignals[i], &ignore, &runIgnoredFound[i]);
  }
  runIgnored = true;
}

void RestoreRunSignals() {
  if (!runIgnored) return;
  for (std::size_t i = 0; i < std::size(kRunIgnoredSignals); ++i) {
    sigaction(kRunIgnoredSignals[i], &runIgnoredFound[i], nullptr);
  }
  runIgnored = false;
}

void SignalHandlers::install(int signal, Handler handler, int flags, bool keepIgnored) {
  struct sigaction current {};
  sigaction(signal, nullptr, &current);
  if (keepIgnored && current.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  Found found{signal, {}};
  // Only a handler that really went in is noted, so restore() leaves other signals alone.
  if (sigaction(signal, &action, &found.previous) == 0) found_.push_back(found);
}

void SignalHandlers::installStopSignals(Handler handler, int flags) {
  for (const int signal : StopSignals()) install(signal, handler, flags, true);
}

void SignalHandlers::restore() {
  // If one signal was installed twice, the later entry holds the first handler; going backwards
  // ends with the original action.
  for (auto found = found_.rbegin(); found != found_.rend(); ++found) {
    sigaction(found->signal, &found->previous, nullptr);
  }
  found_.clear();
}

}  // namespace lexomar
