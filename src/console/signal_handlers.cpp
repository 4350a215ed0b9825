#include "console/signal_handlers.h"

namespace lexomar {

void SignalHandlers::install(int signal, Handler handler, int flags, bool keepIgnored) {
  struct sigaction current {};
  sigaction(signal, nullptr, &current);
  if (keepIgnored && current.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  Found found{signal, {}};
  if (sigaction(signal, &action, &found.previous) == 0) found_.push_back(found);
}

void SignalHandlers::installStopSignals(Handler handler, int flags) {
  for (const int signal : kStopSignals) install(signal, handler, flags, true);
}

void SignalHandlers::restore() {
  for (auto found = found_.rbegin(); found != found_.rend(); ++found) {
    sigaction(found->signal, &found->previous, nullptr);
  }
  found_.clear();
}

}  // namespace lexomar
