// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/browser/browser_frontend.h"

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>

namespace lexomar {

namespace {
// The longest single sleep; a wait without a deadline sleeps again after it.
constexpr int kLongestSleepMs = 60'000;
// How many frames back a key may name: more than a page a few seconds behind has on its way.
constexpr std::size_t kRememberedFrames = 256;

volatile std::sig_atomic_t stopSignalNoted = 0;

void NoteStopSignal(int) {
  stopSignalNoted = 1;
}
}  // namespace

BrowserFrontend::BrowserFrontend(const ScreenStore& store, int channel)
    : store_(store), channel_(channel) {
  stopSignalNoted = 0;
  signals_.installStopSignals(NoteStopSignal, 0);
}

BrowserFrontend::~BrowserFrontend() {
  if (channel_ >= 0) close(channel_);
}

void BrowserFrontend::send(const void* bytes, std::size_t size) {
  if (stopped_) return;
  // A packet goes whole or not at all; a server that is gone makes the run stop.
  while (::send(channel_, bytes, size, MSG_NOSIGNAL) < 0) {
    if (errno == EINTR) continue;
    stopped_ = true;
    pending_.push(FrontendEvent::Quit());
    return;
  }
}

void BrowserFrontend::receive() {
  if (stopSignalNoted != 0) {
    stopSignalNoted = 0;
    pending_.push(FrontendEvent::Quit());
  }
  std::uint8_t message[channel::kKeyNamingFrameBytes + 1];
  while (!stopped_ && !quitAsked_) {
    const ssize_t size = recv(channel_, message, sizeof message, MSG_DONTWAIT);
    if (size < 0 && errno == EINTR) continue;
    if (size < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    if (size <= 0 || message[0] == channel::kQuit) {
      // Asked to stop, or the server has gone away: either way nobody sees this run any more.
      // A server that asked still reads what the run says last: the progress after its save.
      (size <= 0 ? stopped_ : quitAsked_) = true;
      pending_.push(FrontendEvent::Quit());
      return;
    }
    if (message[0] == channel::kKey) takeKey(message, static_cast<std::size_t>(size));
  }
}

void BrowserFrontend::takeKey(const std::uint8_t* message, std::size_t size) {
  const Key key{message[1], message[2]};
  if (size == channel::kKeyBytes) {
    pending_.push(FrontendEvent::KeyPress(key));
    return;
  }
  if (size != channel::kKeyNamingFrameBytes) return;
  std::uint64_t frame = 0;
  for (std::size_t byte = channel::kFrameNumberBytes; byte > 0; --byte) {
    frame = frame << 8 | message[channel::kKeyBytes + byte - 1];
  }
  for (const auto& [number, screen] : sentScreens_) {
    if (number == frame) {
      pending_.push(FrontendEvent::KeyPressSeeing(key, screen));
      return;
    }
  }
  pending_.push(FrontendEvent::KeyPress(key));  // a frame long gone: as if it named none
}

void BrowserFrontend::sendFrameIfDue(Counts& wakeAt) {
  if (frameSent_ && store_.version() == sentVersion_) return;
  const Counts now = clock_.now();
  if (frameSent_ && now < lastFrameAt_ + kFrameGapCounts) {
    wakeAt = std::min(wakeAt, lastFrameAt_ + kFrameGapCounts);
    return;
  }
  std::string message(1, channel::kFrame);
  const channel::Frame frame = channel::PackScreen(store_);
  message.append(frame.begin(), frame.end());
  send(message.data(), message.size());
  sentVersion_ = store_.version();
  frameSent_ = true;
  sentScreens_.emplace_back(++framesSent_, sentVersion_);
  if (sentScreens_.size() > kRememberedFrames) sentScreens_.pop_front();
  lastFrameAt_ = now;
  sendProgressIfChanged();
}

void BrowserFrontend::sendProgressIfChanged() {
  // The progress changes only with the screen, so it is looked at when a frame goes.
  if (!progressSource_) return;
  RunProgress progress = progressSource_();
  if (sentProgress_ == progress) return;
  const std::string message = channel::PackProgress(progress);
  send(message.data(), message.size());
  sentProgress_ = std::move(progress);
}

std::optional<FrontendEvent> BrowserFrontend::waitEvent(Counts deadline, WaitKind kind) {
  for (;;) {
    receive();
    Counts wakeAt = deadline;
    // A look at the keyboard lets no time pass: the screen, often still being built, goes at
    // the next wait. Over a slow link every frame costs the page's answer before the next one.
    if (kind != WaitKind::kPoll) sendFrameIfDue(wakeAt);
    if (const auto next = pending_.take()) return next;
    if (stopped_ || quitAsked_) return FrontendEvent::Quit();  // nothing can come any more
    const int sleepMs = clock_.millisecondsUntil(wakeAt, kLongestSleepMs);
    if (sleepMs == 0) {
      if (clock_.now() >= deadline) return std::nullopt;
      continue;  // a frame is due
    }
    sleep(sleepMs);
  }
}

void BrowserFrontend::sleep(int sleepMs) {
  // The stop signals are held back from the look at the note until the wait, which lets them in:
  // one that comes in between ends the wait instead of being missed by it.
  sigset_t stops;
  sigset_t previous;
  sigemptyset(&stops);
  for (int signal : StopSignals()) sigaddset(&stops, signal);
  sigprocmask(SIG_BLOCK, &stops, &previous);
  if (stopSignalNoted == 0) {
    pollfd channel{channel_, POLLIN, 0};
    const timespec time{sleepMs / 1000, static_cast<long>(sleepMs % 1000) * 1'000'000};
    ppoll(&channel, 1, &time, &previous);
  }
  sigprocmask(SIG_SETMASK, &previous, nullptr);
}

void BrowserFrontend::cursorAt(int row, int column) {
  const char message[3] = {channel::kCursorAt, static_cast<char>(row), static_cast<char>(column)};
  send(message, sizeof message);
}

void BrowserFrontend::cursorOff() {
  const char message = channel::kCursorOff;
  send(&message, 1);
}

void BrowserFrontend::bell() {
  const char message = channel::kBell;
  send(&message, 1);
}

void BrowserFrontend::restore() {
  signals_.restore();
  if (!frameSent_ || store_.version() != sentVersion_) {
    Counts unused = kForever;
    frameSent_ = false;  // the last screen goes now, whatever the gap
    sendFrameIfDue(unused);
  }
  sendProgressIfChanged();
}

}  // namespace lexomar
