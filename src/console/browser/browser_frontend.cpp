#include "console/browser/browser_frontend.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace lexomar {

namespace {
// The longest single sleep; a wait without a deadline sleeps again after it.
constexpr int kLongestSleepMs = 60'000;

FrontendEvent QuitEvent() {
  return FrontendEvent{FrontendEvent::Type::kQuit, Key{}};
}
}  // namespace

BrowserFrontend::BrowserFrontend(const ScreenStore& store, int channel)
    : store_(store), channel_(channel) {}

BrowserFrontend::~BrowserFrontend() {
  if (channel_ >= 0) close(channel_);
}

void BrowserFrontend::send(const void* bytes, std::size_t size) {
  if (stopped_) return;
  // A packet goes whole or not at all; a server that is gone makes the run stop.
  while (::send(channel_, bytes, size, MSG_NOSIGNAL) < 0) {
    if (errno == EINTR) continue;
    stopped_ = true;
    pending_.push_back(QuitEvent());
    return;
  }
}

void BrowserFrontend::receive() {
  std::uint8_t message[16];
  while (!stopped_) {
    const ssize_t size = recv(channel_, message, sizeof message, MSG_DONTWAIT);
    if (size < 0 && errno == EINTR) continue;
    if (size < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    if (size <= 0 || message[0] == channel::kQuit) {
      // Asked to stop, or the server has gone away: either way nobody sees this run any more.
      stopped_ = true;
      pending_.push_back(QuitEvent());
      return;
    }
    if (message[0] == channel::kKey && size == 3) {
      pending_.push_back(FrontendEvent{FrontendEvent::Type::kKey, Key{message[1], message[2]}});
    }
  }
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
  lastFrameAt_ = now;
}

std::optional<FrontendEvent> BrowserFrontend::waitEvent(Counts deadline, WaitKind) {
  for (;;) {
    receive();
    Counts wakeAt = deadline;
    sendFrameIfDue(wakeAt);
    if (!pending_.empty()) {
      const FrontendEvent next = pending_.front();
      pending_.pop_front();
      return next;
    }
    if (stopped_) return QuitEvent();  // nothing can come any more
    const int sleepMs = clock_.millisecondsUntil(wakeAt, kLongestSleepMs);
    if (sleepMs == 0) {
      if (clock_.now() >= deadline) return std::nullopt;
      continue;  // a frame is due
    }
    pollfd channel{channel_, POLLIN, 0};
    poll(&channel, 1, sleepMs);
  }
}

void BrowserFrontend::bell() {
  const char message = channel::kBell;
  send(&message, 1);
}

void BrowserFrontend::restore() {
  if (!frameSent_ || store_.version() != sentVersion_) {
    Counts unused = kForever;
    frameSent_ = false;  // the last screen goes now, whatever the gap
    sendFrameIfDue(unused);
  }
}

}  // namespace lexomar
