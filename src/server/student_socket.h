// SPDX-License-Identifier: GPL-3.0-or-later
// The WebSocket of one student's page: keys from the page to the run, the run's screen, bell,
// cursor and end to the page. Every write is queued, and a frame waiting in the queue is
// replaced by a newer one, so that a slow connection gets the latest screen and the server
// never waits for it. A page that answers each frame with `drawn N` gets a new frame only while
// at most one is unanswered: a page that stalls then finds one or two frames, the last of them
// the present screen, never a backlog held in the network's buffers.
#pragma once

#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/websocket/rfc6455.hpp>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "server/class_websocket.h"
#include "server/drill_run.h"
#include "server/run_registry.h"

namespace lexomar {

// The close code for a connection whose run another connection has taken over; the page does
// not reconnect after it.
inline constexpr std::uint16_t kCloseTakenOver = 4000;
// The close code for a connection whose run could not start; the page tries again later.
inline constexpr std::uint16_t kCloseCannotStart = 4001;
// The close code for a connection that came when the last place had just gone.
inline constexpr std::uint16_t kCloseClassFull = 4002;

class StudentSocket final : public RunViewer, public std::enable_shared_from_this<StudentSocket> {
 public:
  // The run is `resumeId`'s if it is still there, else a new one of `runs`; `address` is the
  // page's, for the log.
  StudentSocket(ClassStream stream, RunRegistry& runs, std::optional<std::string> resumeId,
                std::string address);

  // Completes the handshake of `request`; only then is the run taken up or started, and shown.
  void accept(const boost::beast::http::request<boost::beast::http::empty_body>& request);

  // The connection's place under the limits, given back with the socket.
  void holdSlot(std::shared_ptr<void> slot) { slot_ = std::move(slot); }

  void showFrame(std::shared_ptr<const std::string> frame, std::uint64_t runFrame) override;
  void showText(std::string text) override;
  void runEnded(int status) override;
  void replaced() override;

 private:
  struct Outgoing {
    bool binary = false;
    std::shared_ptr<const std::string> bytes;
    std::uint64_t runFrame = 0;  // a frame's number among the run's frames
  };

  // The run to show once the handshake is done; false (and the connection closing) if none.
  bool takeRun();
  void readNext();
  // The run's number of this connection's frame `frame`; 0 for a frame no longer known.
  std::uint64_t runFrameOf(std::uint64_t frame) const;
  void queue(Outgoing message);
  void writeNext();
  // Closes once the queued messages are written.
  void closeAfterWrites(boost::beast::websocket::close_reason reason);
  void gone();

  ClassWebSocket socket_;
  RunRegistry& runs_;
  std::optional<std::string> resumeId_;
  std::string address_;
  std::shared_ptr<DrillRun> run_;
  boost::beast::flat_buffer inbox_;
  std::deque<Outgoing> outbox_;
  bool open_ = false;
  bool writing_ = false;
  bool closing_ = false;
  bool detached_ = false;
  std::uint64_t framesSent_ = 0;   // the binary messages written or on their way
  std::uint64_t framesDrawn_ = 0;  // the last frame the page has drawn
  bool pacedByDrawn_ = false;      // the page answers its frames: at most two on their way
  // The run's frame number of each frame sent last, this connection's frame number first: a key
  // names a frame of its connection, the run knows its own.
  std::deque<std::pair<std::uint64_t, std::uint64_t>> sentFrames_;
  boost::beast::websocket::close_reason closeReason_;
  std::shared_ptr<void> slot_;
};

}  // namespace lexomar
