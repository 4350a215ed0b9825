// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/page_socket.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/websocket.hpp>
#include <stdexcept>

#include "support/frame_screen.h"

namespace lexomar::bench {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using asio::awaitable;
using asio::use_awaitable;

// Plays a browser page over a WebSocket stream that exists only from `open` to `close`. Incoming
// messages all pass through `readMessage`, which tells frames from text notices and updates
// `frame_`, `sessionId_` and `ended_`; the waiting methods loop over it, so they take in whatever
// else arrives meanwhile. Keys go out through `sendText` as `key NAME`. Reading or sending without
// a stream throws.
PageSocket::PageSocket(asio::any_io_executor executor, PageOptions options)
    : executor_(std::move(executor)), options_(std::move(options)) {}

awaitable<void> PageSocket::open(unsigned short port, std::string target) {
  close();
  stream_.emplace(executor_);
  // An old frame left here could satisfy `awaitText` before the new connection has shown anything.
  // `sessionId_` is kept until another `session ` message replaces it.
  frame_.clear();
  ended_ = false;
  frames_ = 0;
  auto& tcp = beast::get_lowest_layer(*stream_).socket();
  // The source address must be bound before connecting, so the socket is opened by hand first;
  // port 0 leaves the port to the system.
  if (!options_.from.empty()) {
    tcp.open(asio::ip::tcp::v4());
    tcp.bind(asio::ip::tcp::endpoint(asio::ip::make_address_v4(options_.from), 0));
  }
  co_await beast::get_lowest_layer(*stream_).async_connect(
      asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), port), use_awaitable);
  // Keys are tiny messages: with Nagle's algorithm on, they could be held back and spoil the
  // timings.
  tcp.set_option(asio::ip::tcp::no_delay(true));
  const std::string origin = "http://127.0.0.1:" + std::to_string(port);
  stream_->set_option(websocket::stream_base::decorator([origin](websocket::request_type& request) {
    request.set(beast::http::field::origin, origin);
  }));
  websocket::permessage_deflate offer;
  offer.client_enable = options_.deflate;
  stream_->set_option(offer);
  co_await stream_->async_handshake("127.0.0.1:" + std::to_string(port), target, use_awaitable);
}

void PageSocket::close() {
  if (!stream_) return;
  boost::system::error_code ignored;
  beast::get_lowest_layer(*stream_).socket().close(ignored);
  stream_.reset();
}

awaitable<bool> PageSocket::readMessage() {
  if (!stream_) throw std::runtime_error("the page has no connection");
  try {
    co_await stream_->async_read(buffer_, use_awaitable);
  } catch (...) {
    ended_ = true;
    throw;
  }
  // Binary messages are frames, text ones are notices.
  const bool frame = !stream_->got_text();
  const std::size_t size = buffer_.size();
  std::string message = beast::buffers_to_string(buffer_.data());
  buffer_.consume(size);
  if (frame) {
    frame_ = std::move(message);
  } else if (message.starts_with("session ")) {
    // 8 is the length of "session ": `session 42` leaves `42`.
    sessionId_ = message.substr(8);
  } else if (message.starts_with("end ")) {
    ended_ = true;
  }
  if (options_.onMessage) options_.onMessage(size, frame);
  // Counts only answered frames, from `drawn 1` after each `open`.
  if (frame && options_.answerDrawn) co_await sendText("drawn " + std::to_string(++frames_));
  co_return frame;
}

awaitable<void> PageSocket::awaitText(const std::string& text, int row, int column) {
  // The frame at hand is tried before `ended_`, so text in the last frame still counts after the
  // run's end.
  while (frame_.empty() || !test::FrameShows(test::FrameRows(frame_), text, row, column)) {
    if (ended_) throw std::runtime_error("the run ended before \"" + text + "\" showed");
    co_await readMessage();
  }
}

awaitable<void> PageSocket::stopMarkerAt(int place) {
  // Choices lie 10 columns apart from column 2: place 3 gives 10 * 2 + 2 = 22.
  co_await awaitText("XXXXX", 19, 10 * (place - 1) + 2);
  co_await send("Space");
}

awaitable<void> PageSocket::send(const std::string& keyName) {
  co_await sendText("key " + keyName);
}

awaitable<void> PageSocket::playSteps(std::span<const SignInStep> steps) {
  for (const SignInStep& step : steps) {
    co_await awaitText(step.awaited);
    for (const char* key = step.typed; *key != '\0'; ++key) co_await send(std::string(1, *key));
    if (step.enter) co_await send("Enter");
  }
}

awaitable<void> PageSocket::sendText(const std::string& message) {
  if (!stream_) throw std::runtime_error("the page has no connection");
  stream_->text(true);
  // The buffer only points at `message`, which must outlive the write.
  co_await stream_->async_write(asio::buffer(message), use_awaitable);
}

awaitable<double> PageSocket::typeAndTime(const std::string& keyName,
                                          std::chrono::milliseconds gap) {
  asio::steady_timer pause(executor_, gap);
  co_await pause.async_wait(use_awaitable);
  const auto sent = std::chrono::steady_clock::now();
  co_await send(keyName);
  // Text messages are read past. With `answerDrawn` set, the time includes sending the answer.
  while (!co_await readMessage()) {
  }
  co_return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent)
      .count();
}

}  // namespace lexomar::bench
