// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/student_socket.h"

#include <algorithm>
#include <boost/beast/core/buffers_to_string.hpp>

#include "server/class_log.h"
#include "server/key_message.h"

namespace lexomar {

namespace beast = boost::beast;
namespace websocket = beast::websocket;

namespace {
// A connection that lets this many messages pile up is too slow to follow its run: it is
// closed, and the run waits for the page to come back.
constexpr std::size_t kLongestQueue = 256;
// How many frames back a key may name: more than a page a few seconds behind has on its way.
constexpr std::size_t kRememberedFrames = 256;
}  // namespace

StudentSocket::StudentSocket(ClassStream stream, RunRegistry& runs,
                             std::optional<std::string> resumeId, std::string address)
    : socket_(std::move(stream)),
      runs_(runs),
      resumeId_(std::move(resumeId)),
      address_(std::move(address)) {}

void StudentSocket::accept(const beast::http::request<beast::http::empty_body>& request) {
  // Screens one after another differ in a few cells: with the compression context kept from
  // message to message, a changed screen goes in a few dozen bytes instead of 16,000. A client
  // that does not offer the extension gets the messages as they are.
  socket_.asyncAccept(
      request, {kLargestKeyMessageBytes, true},
      [self = shared_from_this()](const beast::error_code& error) {
        // A refused handshake (no key, another version) is answered by the
        // library; it starts nothing.
        if (error) return;
        self->open_ = true;
        if (!self->takeRun()) return;
        self->queue({false, std::make_shared<const std::string>("session " + self->run_->id())});
        self->run_->attach(self);
        self->readNext();
      });
}

bool StudentSocket::takeRun() {
  if (resumeId_) run_ = runs_.find(*resumeId_);
  if (run_) {
    runs_.log().event("run " + std::string(ShortId(run_->id())) + " shown again for " + address_);
    return true;
  }
  std::uint16_t refusal = kCloseClassFull;
  if (!runs_.full()) {
    run_ = runs_.start();
    if (run_) {
      runs_.log().event("run " + std::string(ShortId(run_->id())) + " begun for " + address_);
      return true;
    }
    refusal = kCloseCannotStart;
  } else {
    runs_.log().refusal(
        Refusal::kClassFull,
        "the class is full (" + std::to_string(runs_.maxRuns()) + " runs): refused " + address_);
  }
  closeAfterWrites(websocket::close_reason(static_cast<websocket::close_code>(refusal)));
  detached_ = true;  // there is no run to leave
  return false;
}

void StudentSocket::readNext() {
  socket_.asyncRead(
      inbox_, [self = shared_from_this()](const beast::error_code& error, std::size_t) {
        if (error) {
          // Closed, lost, or a message over the limit (which the library answers with its close).
          self->gone();
          return;
        }
        const std::string message = beast::buffers_to_string(self->inbox_.data());
        self->inbox_.consume(self->inbox_.size());
        const auto parsed = self->socket_.gotText() ? ParsePageMessage(message) : std::nullopt;
        if (!parsed || parsed->frame > self->framesSent_) {
          // Not a message of the protocol (or one naming a frame never sent): this connection
          // ends, the run stays for a resume.
          self->closeAfterWrites(websocket::close_code::policy_error);
          self->gone();
          return;
        }
        if (parsed->type == PageMessage::Type::kDrawn) {
          self->pacedByDrawn_ = true;
          self->framesDrawn_ = std::max(self->framesDrawn_, parsed->frame);
          self->writeNext();
        } else if (!self->closing_) {
          self->run_->sendKey(parsed->key, self->runFrameOf(parsed->frame));
        }
        self->readNext();
      });
}

std::uint64_t StudentSocket::runFrameOf(std::uint64_t frame) const {
  for (const auto& [sent, runFrame] : sentFrames_) {
    if (sent == frame) return runFrame;
  }
  return 0;
}

void StudentSocket::showFrame(std::shared_ptr<const std::string> frame, std::uint64_t runFrame) {
  // A frame not yet on its way is out of date: it is dropped, and the newer one goes after the
  // messages that came since.
  const auto firstWaiting = outbox_.begin() + (writing_ ? 1 : 0);
  outbox_.erase(std::remove_if(firstWaiting, outbox_.end(),
                               [](const Outgoing& waiting) { return waiting.binary; }),
                outbox_.end());
  queue({true, std::move(frame), runFrame});
}

void StudentSocket::showText(std::string text) {
  queue({false, std::make_shared<const std::string>(std::move(text))});
}

void StudentSocket::runEnded(int status) {
  showText("end " + std::to_string(status));
  closeAfterWrites(websocket::close_code::normal);
  detached_ = true;  // the run is over: nothing to detach from
}

void StudentSocket::replaced() {
  closeAfterWrites(
      websocket::close_reason(static_cast<websocket::close_code>(kCloseTakenOver), "taken over"));
  detached_ = true;  // the run belongs to the other connection now
}

void StudentSocket::queue(Outgoing message) {
  if (!open_ || closing_) return;
  if (outbox_.size() >= kLongestQueue) {
    socket_.drop();
    return;
  }
  outbox_.push_back(std::move(message));
  writeNext();
}

void StudentSocket::writeNext() {
  if (writing_ || !open_) return;
  if (outbox_.empty()) {
    if (closing_) {
      writing_ = true;  // nothing more goes after the close
      socket_.asyncClose(closeReason_,
                         [self = shared_from_this()](const beast::error_code&) { self->gone(); });
    }
    return;
  }
  // A page that answers its frames gets a new one only while at most one is unanswered: one
  // on its way while it draws the other, never more, whatever the network's buffers would
  // hold. A closing connection sends what it holds.
  if (outbox_.front().binary && pacedByDrawn_ && framesSent_ - framesDrawn_ > 1 && !closing_) {
    return;
  }
  writing_ = true;
  if (outbox_.front().binary) {
    sentFrames_.emplace_back(++framesSent_, outbox_.front().runFrame);
    if (sentFrames_.size() > kRememberedFrames) sentFrames_.pop_front();
  }
  socket_.asyncWrite(outbox_.front().binary, boost::asio::buffer(*outbox_.front().bytes),
                     [self = shared_from_this()](const beast::error_code& error, std::size_t) {
                       self->writing_ = false;
                       if (error) {
                         self->open_ = false;
                         self->outbox_.clear();
                         self->gone();
                         return;
                       }
                       self->outbox_.pop_front();
                       self->writeNext();
                     });
}

void StudentSocket::closeAfterWrites(websocket::close_reason reason) {
  if (closing_ || !open_) return;
  closing_ = true;
  closeReason_ = reason;
  writeNext();
}

void StudentSocket::gone() {
  if (detached_ || !run_) return;
  detached_ = true;
  run_->detach(this);
}

}  // namespace lexomar
