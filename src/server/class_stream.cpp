// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/class_stream.h"

#include <boost/asio/append.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/ssl/error.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <boost/beast/websocket/teardown.hpp>
#include <optional>

namespace lexomar {

namespace asio = boost::asio;
namespace beast = boost::beast;
using TlsStream = beast::ssl_stream<beast::tcp_stream>;

// Carries one connection, plain TCP or TLS over it, behind functions that are no templates, so
// that the TLS operations are compiled here alone. The constructor chooses the layer once, and
// each operation then branches on whether the TLS stream is there. The header's templates erase a
// caller's handler and pass it down to these functions, which start the operation on the chosen
// stream. A TLS connection needs its handshake before any read or write; a plain one reports
// success for it.
struct ClassStream::Layers {
  explicit Layers(asio::ip::tcp::socket socket) : plain(std::in_place, std::move(socket)) {}
  // Members are initialised in their declared order, so `*context` is read for `tls` before
  // `certificate` takes the pointer; declared the other way round, it would dereference null.
  Layers(asio::ip::tcp::socket socket, std::shared_ptr<asio::ssl::context> context, TlsSide tlsSide)
      : tls(std::in_place, std::move(socket), *context),
        certificate(std::move(context)),
        side(tlsSide) {}

  beast::tcp_stream& tcp() { return plain ? *plain : tls->next_layer(); }

  // Exactly one of the two.
  std::optional<beast::tcp_stream> plain;
  std::optional<TlsStream> tls;
  // The certificate the connection began with, though a newer one has been read since.
  std::shared_ptr<asio::ssl::context> certificate;
  TlsSide side = TlsSide::kServer;
};

ClassStream::ClassStream(asio::ip::tcp::socket socket)
    : layers_(std::make_unique<Layers>(std::move(socket))) {}

ClassStream::ClassStream(asio::ip::tcp::socket socket, std::shared_ptr<asio::ssl::context> tls,
                         TlsSide side)
    : layers_(tls ? std::make_unique<Layers>(std::move(socket), std::move(tls), side)
                  : std::make_unique<Layers>(std::move(socket))) {}

// The moves and the destructor are defined here because unique_ptr needs Layers complete to delete
// it. A move leaves Layers at its heap address; the stream moved from has none and may only be
// assigned to or destroyed.
ClassStream::ClassStream(ClassStream&&) noexcept = default;
ClassStream& ClassStream::operator=(ClassStream&&) noexcept = default;
ClassStream::~ClassStream() = default;

// Known from construction on, so it is true even before the handshake is done.
bool ClassStream::secure() const {
  return layers_->tls.has_value();
}

beast::tcp_stream& ClassStream::next_layer() noexcept {
  return layers_->tcp();
}

void ClassStream::handshake(DoneHandler handler) {
  if (!layers_->tls) {
    // Posted, not called, so that the handler never runs inside the call that started it.
    asio::post(asio::append(std::move(handler), boost::system::error_code()));
    return;
  }
  layers_->tls->async_handshake(layers_->side == TlsSide::kServer ? asio::ssl::stream_base::server
                                                                  : asio::ssl::stream_base::client,
                                std::move(handler));
}

void ClassStream::shutdown(DoneHandler handler) {
  if (!layers_->tls) {
    boost::system::error_code error;
    layers_->plain->socket().shutdown(asio::ip::tcp::socket::shutdown_send, error);
    asio::post(asio::append(std::move(handler), error));
    return;
  }
  // The peer's own close_notify is awaited, within the stream's timeout; then, or on a
  // failure, TCP's sending side shuts as well.
  auto executor = handler.get_executor();
  // The new lambda has no executor of its own, so it is bound to the handler's, taken before the
  // handler is moved. It holds a bare pointer to Layers, which must outlive the operation.
  layers_->tls->async_shutdown(asio::bind_executor(
      std::move(executor), [layers = layers_.get(), handler = std::move(handler)](
                               const boost::system::error_code& error) mutable {
        // The handler learns how the TLS closing went; a failure of the TCP step is dropped.
        boost::system::error_code ignored;
        layers->tls->next_layer().socket().shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
        std::move(handler)(error);
      }));
}

void ClassStream::readSome(const FirstBuffers<asio::mutable_buffer>& buffers, ReadHandler handler) {
  if (layers_->tls) {
    layers_->tls->async_read_some(buffers, std::move(handler));
  } else {
    layers_->plain->async_read_some(buffers, std::move(handler));
  }
}

void ClassStream::writeSome(const FirstBuffers<asio::const_buffer>& buffers, ReadHandler handler) {
  if (layers_->tls) {
    layers_->tls->async_write_some(buffers, std::move(handler));
  } else {
    layers_->plain->async_write_some(buffers, std::move(handler));
  }
}

// The member's name hides the library's functions of the same name, hence the using-declaration.
void ClassStream::teardown(beast::role_type role, boost::system::error_code& error) {
  using beast::websocket::teardown;
  if (layers_->tls) {
    teardown(role, *layers_->tls, error);
  } else {
    teardown(role, layers_->plain->socket(), error);
  }
}

void ClassStream::asyncTeardown(beast::role_type role, DoneHandler handler) {
  using beast::websocket::async_teardown;
  if (layers_->tls) {
    async_teardown(role, *layers_->tls, std::move(handler));
  } else {
    async_teardown(role, layers_->plain->socket(), std::move(handler));
  }
}

// Success, a timeout and a cancelled operation all give false.
bool ClosedByPeer(const boost::system::error_code& error) {
  return error == asio::error::eof || error == asio::ssl::error::stream_truncated ||
         error == asio::error::connection_reset;
}

void teardown(beast::role_type role, ClassStream& stream, boost::system::error_code& error) {
  stream.teardown(role, error);
}

}  // namespace lexomar
