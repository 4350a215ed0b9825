// SPDX-License-Identifier: GPL-3.0-or-later
// A student's page at `lexomar serve`, as the class server's benches play it: a WebSocket to
// /session on the loopback, keys sent as the page names them, the frames read back as text.
#pragma once

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "support/sign_in_steps.h"

namespace lexomar::bench {

struct PageOptions {
  std::string from{};        // the loopback address it connects from; empty: the system's choice
  bool deflate = false;      // offers permessage-deflate
  bool answerDrawn = false;  // answers each frame with `drawn N` once read, as the page does
  // Called after every message read, with its size and whether it was a frame.
  std::function<void(std::size_t bytes, bool frame)> onMessage{};
};

class PageSocket {
 public:
  using Stream = boost::beast::websocket::stream<boost::beast::tcp_stream>;

  explicit PageSocket(boost::asio::any_io_executor executor, PageOptions options = {});

  // Opens `target` ("/session", "/session?resume=ID") at 127.0.0.1:`port`; a connection open
  // before is dropped first.
  boost::asio::awaitable<void> open(unsigned short port, std::string target = "/session");
  // Drops the connection, as a closed tab drops it.
  void close();

  // Reads one message; true for a frame. A failed read (the run's end closes the page's
  // connection) counts as the run's end too, and throws.
  boost::asio::awaitable<bool> readMessage();
  // Reads until the last frame shows `text` (at `row`, `column` when row != 0); throws once the
  // run has ended.
  boost::asio::awaitable<void> awaitText(const std::string& text, int row = 0, int column = 0);
  // Waits until the marker stands on choice `place` (1 to 4), then stops it.
  boost::asio::awaitable<void> stopMarkerAt(int place);
  boost::asio::awaitable<void> send(const std::string& keyName);
  // Each step's keys once its screen shows, sent at once.
  boost::asio::awaitable<void> playSteps(std::span<const SignInStep> steps);
  boost::asio::awaitable<void> sendText(const std::string& message);
  // A key `gap` after the last (a typist's pace), and the next frame, which shows it: the
  // milliseconds from the key to that frame.
  boost::asio::awaitable<double> typeAndTime(const std::string& keyName,
                                             std::chrono::milliseconds gap);

  const boost::asio::any_io_executor& executor() const { return executor_; }
  const std::string& frame() const { return frame_; }
  // The run's id from its `session ID` message, and whether its `end` has come.
  const std::string& sessionId() const { return sessionId_; }
  bool ended() const { return ended_; }

 private:
  boost::asio::any_io_executor executor_;
  PageOptions options_;
  std::optional<Stream> stream_;
  boost::beast::flat_buffer buffer_;
  std::string frame_;
  std::string sessionId_;
  bool ended_ = false;
  std::uint64_t frames_ = 0;  // of this connection
};

}  // namespace lexomar::bench
