// SPDX-License-Identifier: GPL-3.0-or-later
// The front-ends' signal handlers: which are installed, and that the ones found before come back.
#include "console/signal_handlers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <iterator>
#include <vector>

namespace lexomar {
namespace {

void Noting(int) {}
void FoundBefore(int) {}

SignalHandlers::Handler Current(int signal) {
  struct sigaction action {};
  sigaction(signal, nullptr, &action);
  return action.sa_handler;
}

// Sets `handler` for `signal` for the life of the value, and the default again at its end.
struct Preset {
  Preset(int presetSignal, SignalHandlers::Handler handler) : signal(presetSignal) {
    std::signal(presetSignal, handler);
  }
  ~Preset() { std::signal(signal, SIG_DFL); }
  int signal;
};

TEST(SignalHandlers, InstallsUnlessKeptIgnoredAndGivesTheFoundOnesBack) {
  struct Case {
    const char* name;
    SignalHandlers::Handler before;
    bool keepIgnored;
    SignalHandlers::Handler during;
  };
  const std::vector<Case> cases = {
      {"default", SIG_DFL, true, Noting},
      {"own handler", FoundBefore, true, Noting},
      {"ignored, kept", SIG_IGN, true, SIG_IGN},
      {"ignored, not kept", SIG_IGN, false, Noting},
  };
  for (const Case& c : cases) {
    const Preset preset(SIGUSR1, c.before);
    {
      SignalHandlers handlers;
      handlers.install(SIGUSR1, Noting, 0, c.keepIgnored);
      EXPECT_EQ(Current(SIGUSR1), c.during) << c.name;
      handlers.restore();
      EXPECT_EQ(Current(SIGUSR1), c.before) << c.name;
      handlers.install(SIGUSR1, Noting, 0, c.keepIgnored);
    }
    EXPECT_EQ(Current(SIGUSR1), c.before) << c.name << " (at the end)";
  }
}

// Installed twice, the signal ends with the handler found before the first install.
TEST(SignalHandlers, TheFirstFoundHandlerComesBackLast) {
  const Preset preset(SIGUSR2, FoundBefore);
  {
    SignalHandlers handlers;
    handlers.install(SIGUSR2, Noting, 0, true);
    handlers.install(SIGUSR2, SIG_IGN, 0, false);
    EXPECT_EQ(Current(SIGUSR2), SIG_IGN);
  }
  EXPECT_EQ(Current(SIGUSR2), FoundBefore);
}

TEST(SignalHandlers, StopSignalsAllGetTheHandler) {
  const std::vector<int> stopSignals = StopSignals();
  std::vector<Preset> presets;
  presets.reserve(stopSignals.size());
  for (const int signal : stopSignals) presets.emplace_back(signal, SIG_DFL);
  SignalHandlers handlers;
  handlers.installStopSignals(Noting, SA_RESTART);
  for (const int signal : stopSignals) EXPECT_EQ(Current(signal), Noting) << signal;
}

// Every signal whose default ends the process from outside it is a stop signal, or ignored for
// the whole run; only the faults of the program's own instructions are neither.
TEST(SignalHandlers, NoSignalThatWouldEndTheRunIsLeftOut) {
  const std::vector<int> faults = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT};
  const std::vector<int> cannotBeCaught = {SIGKILL, SIGSTOP};
  // Their default is to stop, go on, or nothing.
  const std::vector<int> harmless = {SIGCHLD, SIGCONT, SIGTSTP, SIGTTIN, SIGTTOU, SIGURG, SIGWINCH};
  std::vector<int> covered = StopSignals();
  covered.insert(covered.end(), std::begin(kRunIgnoredSignals), std::end(kRunIgnoredSignals));
  for (const auto* list : {&faults, &cannotBeCaught, &harmless}) {
    covered.insert(covered.end(), list->begin(), list->end());
  }
  for (int signal = 1; signal <= SIGRTMAX; ++signal) {
    // 32 and 33 belong to the C library's threads and are not signals a program gets.
    if (signal > SIGSYS && signal < SIGRTMIN) continue;
    EXPECT_EQ(std::count(covered.begin(), covered.end(), signal), 1) << strsignal(signal);
  }
}

// Ignored for the run, and what was found back before another program takes the process.
TEST(SignalHandlers, RunIgnoredSignalsComeBackAsFound) {
  const Preset pipe(SIGPIPE, FoundBefore);
  const Preset fileSize(SIGXFSZ, SIG_DFL);
  IgnoreRunSignals();
  EXPECT_EQ(Current(SIGPIPE), SIG_IGN);
  EXPECT_EQ(Current(SIGXFSZ), SIG_IGN);
  RestoreRunSignals();
  EXPECT_EQ(Current(SIGPIPE), FoundBefore);
  EXPECT_EQ(Current(SIGXFSZ), SIG_DFL);
}

}  // namespace
}  // namespace lexomar
