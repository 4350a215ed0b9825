// The front-ends' signal handlers: which are installed, and that the ones found before come back.
#include "console/signal_handlers.h"

#include <gtest/gtest.h>

#include <csignal>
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
  Preset(int signal, SignalHandlers::Handler handler) : signal(signal) {
    std::signal(signal, handler);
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
  std::vector<Preset> presets;
  presets.reserve(std::size(kStopSignals));
  for (const int signal : kStopSignals) presets.emplace_back(signal, SIG_DFL);
  SignalHandlers handlers;
  handlers.installStopSignals(Noting, SA_RESTART);
  for (const int signal : kStopSignals) EXPECT_EQ(Current(signal), Noting) << signal;
}

}  // namespace
}  // namespace lexomar
