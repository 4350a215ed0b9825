// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/class_websocket.h"

#include <boost/beast/websocket/stream.hpp>
#include <chrono>

#include "server/safety_headers.h"

namespace lexomar {

namespace beast = boost::beast;
namespace websocket = beast::websocket;

// Carries one WebSocket connection over Boost.Beast, keeping the stream's templates behind a
// struct defined only here. The connection is moved in at construction; accept() sets the options
// and answers the upgrade request, after which messages can be read and written. close() ends with
// the closing handshake, while drop() closes the socket underneath.
struct ClassWebSocket::Socket {
  explicit Socket(ClassStream stream) : socket(std::move(stream)) {}
  websocket::stream<ClassStream> socket;
};

// The executor is copied before the stream is moved from: executor_ is declared ahead of socket_,
// and members are initialised in that order.
ClassWebSocket::ClassWebSocket(ClassStream stream)
    : executor_(stream.get_executor()), socket_(std::make_unique<Socket>(std::move(stream))) {}

ClassWebSocket::~ClassWebSocket() = default;

void ClassWebSocket::accept(const beast::http::request<beast::http::empty_body>& request,
                            WebSocketWays ways, DoneHandler handler) {
  auto& socket = socket_->socket;
  // The TCP stream's own timer must be off, or it would compete with the WebSocket timeouts set
  // below.
  beast::get_lowest_layer(socket).expires_never();
  // The library's own timeouts: a handshake that stalls, and a peer that stops answering
  // pings, end the connection.
  websocket::stream_base::timeout timeouts{};
  timeouts.handshake_timeout = std::chrono::seconds(10);
  timeouts.idle_timeout = std::chrono::seconds(30);
  // Beast pings after half the idle timeout, so a silent peer gets one after 15 s and has until 30
  // s to answer.
  timeouts.keep_alive_pings = true;
  socket.set_option(timeouts);
  socket.read_message_max(ways.largestMessageBytes);
  if (ways.compressed) {
    websocket::permessage_deflate deflate;
    deflate.server_enable = true;
    socket.set_option(deflate);
  }
  socket.set_option(websocket::stream_base::decorator([](websocket::response_type& response) {
    response.set(beast::http::field::server, "lexomar");
    CompleteSafetyHeaders(response);
  }));
  socket.async_accept(request, std::move(handler));
}

void ClassWebSocket::read(beast::flat_buffer& buffer, ReadHandler handler) {
  socket_->socket.async_read(buffer, std::move(handler));
}

bool ClassWebSocket::gotText() const {
  return socket_->socket.got_text();
}

void ClassWebSocket::write(bool binary, boost::asio::const_buffer bytes, ReadHandler handler) {
  // Sets the type of the next message, so it must come before the write starts.
  socket_->socket.binary(binary);
  socket_->socket.async_write(bytes, std::move(handler));
}

void ClassWebSocket::close(const websocket::close_reason& reason, DoneHandler handler) {
  socket_->socket.async_close(reason, std::move(handler));
}

void ClassWebSocket::drop() {
  boost::system::error_code ignored;
  beast::get_lowest_layer(socket_->socket).socket().close(ignored);
}

}  // namespace lexomar
