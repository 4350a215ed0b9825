// SPDX-License-Identifier: GPL-3.0-or-later
// The signal handlers a real-time front-end installs for its run and gives back at its end. The
// handlers only note a signal; the front-end's wait turns the note into an event.
#pragma once

#include <csignal>
#include <vector>

namespace lexomar {

// The signals that end a real-time run as a closed window does, in every front-end: each signal
// that another process (or the terminal, or a resource limit) sends and whose default would end
// the program with the lesson unsaved and the terminal left raw. The real-time signals SIGRTMIN
// to SIGRTMAX join them in StopSignals(). Not among them: the faults of the program's own
// instructions (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT), after which it must
// not go on, and the two below that the whole run ignores.
inline constexpr int kStopSignals[] = {SIGTERM, SIGHUP,  SIGINT,    SIGQUIT, SIGUSR1,
                                       SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU,
                                       SIGPOLL, SIGPWR,  SIGSTKFLT};

// kStopSignals and the real-time signals.
std::vector<int> StopSignals();

// Ignored from the start of the run to its end, so that the save reports them as failures: a
// write past a file-size limit (SIGXFSZ) and a write to a closed pipe or socket (SIGPIPE).
inline constexpr int kRunIgnoredSignals[] = {SIGXFSZ, SIGPIPE};

// Ignores kRunIgnoredSignals and notes what was found, once per process.
void IgnoreRunSignals();
// Before another program takes this process's place: what was found, back (an ignored signal
// would stay ignored across exec). IgnoreRunSignals() again if that program did not start.
void RestoreRunSignals();

class SignalHandlers {
 public:
  using Handler = void (*)(int);

  SignalHandlers() = default;
  SignalHandlers(const SignalHandlers&) = delete;
  SignalHandlers& operator=(const SignalHandlers&) = delete;
  ~SignalHandlers() { restore(); }

  // Installs `handler` for `signal` with the sigaction `flags`. A signal that is ignored when
  // the program starts stays ignored if `keepIgnored` (as under nohup).
  void install(int signal, Handler handler, int flags, bool keepIgnored);
  // install() for each of StopSignals(), keeping the ignored ones ignored.
  void installStopSignals(Handler handler, int flags);
  // Gives back the handlers found before, the last installed first; more calls do nothing.
  void restore();

 private:
  struct Found {
    int signal = 0;
    struct sigaction previous {};
  };
  std::vector<Found> found_;
};

}  // namespace lexomar
