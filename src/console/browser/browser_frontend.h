// SPDX-License-Identifier: GPL-3.0-or-later
// The browser front-end: the drill runs in a process of its own and a server shows its screen
// in a student's web page. The front-end talks only to that server, over one end of a socket
// pair (see browser_channel.h): it sends the screen whenever it changed, at most 60 times a
// second, the bell and the line input's cursor, and takes keys and the request to stop. A stop
// signal sent to the run itself stops it as it stops a window.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <utility>

#include "channel/browser_channel.h"
#include "console/frontend.h"
#include "console/realtime_clock.h"
#include "console/screen_store.h"
#include "console/signal_handlers.h"

namespace lexomar {

// The shortest time between two frames: a sixtieth of a second, rounded up.
inline constexpr Counts kFrameGapCounts = (1'000'000 / kMicrosecondsPerCount + 59) / 60;

class BrowserFrontend final : public Frontend {
 public:
  // `channel` is this run's end of the socket pair; the front-end owns it from now on.
  BrowserFrontend(const ScreenStore& store, int channel);
  ~BrowserFrontend() override;
  BrowserFrontend(const BrowserFrontend&) = delete;
  BrowserFrontend& operator=(const BrowserFrontend&) = delete;

  Counts now() override { return clock_.now(); }
  std::optional<FrontendEvent> waitEvent(Counts deadline, WaitKind kind) override;
  void bell() override;
  void cursorAt(int row, int column) override;
  void cursorOff() override;
  void setProgressSource(ProgressSource source) override { progressSource_ = std::move(source); }
  // Sends the last screen if it is not shown yet, so that the page keeps what the run ended on.
  void restore() override;

 private:
  void send(const void* bytes, std::size_t size);
  // Takes every message that has come, and a stop signal, without waiting.
  void receive();
  // A key message from the server: the key, and the screen of the frame it names, if it names
  // one of the frames sent last.
  void takeKey(const std::uint8_t* message, std::size_t size);
  // Sleeps until a message or a stop signal comes, or `sleepMs` have passed.
  void sleep(int sleepMs);
  // Sends the screen if it changed and the frame gap has passed; otherwise lowers `wakeAt` to
  // when the next frame may go.
  void sendFrameIfDue(Counts& wakeAt);
  // Sends the run's progress if it changed since it was last sent.
  void sendProgressIfChanged();

  const ScreenStore& store_;
  int channel_ = -1;
  RealtimeClock clock_;
  SignalHandlers signals_;
  PendingEvents pending_;
  bool stopped_ = false;    // the server is gone: nothing goes to it any more
  bool quitAsked_ = false;  // the server asked the run to stop
  std::uint64_t sentVersion_ = 0;
  bool frameSent_ = false;
  // The screens of the frames sent last, by frame number: a key names the frame its page showed.
  std::deque<std::pair<std::uint64_t, std::uint64_t>> sentScreens_;
  std::uint64_t framesSent_ = 0;
  Counts lastFrameAt_ = 0;
  ProgressSource progressSource_;
  std::optional<RunProgress> sentProgress_;
};

}  // namespace lexomar
