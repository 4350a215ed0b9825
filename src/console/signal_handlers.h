// The signal handlers a real-time front-end installs for its run and gives back at its end. The
// handlers only note a signal; the front-end's wait turns the note into an event.
#pragma once

#include <csignal>
#include <vector>

namespace lexomar {

// The signals that end a real-time run as a closed window does, in every front-end.
inline constexpr int kStopSignals[] = {SIGTERM, SIGHUP, SIGINT};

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
  // install() for each of the stop signals, keeping the ignored ones ignored.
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
