// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/other_site.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>
#include <utility>

namespace lexomar::test {

namespace {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using asio::awaitable;
using asio::ip::tcp;

// Serves one page over HTTP from a background thread. The constructor binds the port and starts
// the accept loop, which hands each connection to a coroutine that answers its requests until an
// error comes or keep-alive ends. One thread runs all the coroutines through io_, and the page
// they share is const, so nothing here takes a lock.
awaitable<void> Answer(tcp::socket socket, std::shared_ptr<const std::string> page) {
  boost::system::error_code error;
  boost::beast::flat_buffer buffer;
  for (;;) {
    http::request<http::string_body> request;
    co_await http::async_read(socket, buffer, request,
                              asio::redirect_error(asio::use_awaitable, error));
    // A client that closes its connection also ends up here, since the read then reports an error.
    if (error) co_return;
    http::response<http::string_body> response(http::status::ok, request.version());
    response.set(http::field::content_type, "text/html; charset=utf-8");
    response.set(http::field::cache_control, "no-store");
    response.body() =
        request.target() == "/"
            ? *page
            : "<!DOCTYPE html><html><body><p>Another page of this site.</p></body></html>";
    response.keep_alive(request.keep_alive());
    // Sets Content-Length from the body, so it has to come after the body is filled.
    response.prepare_payload();
    co_await http::async_write(socket, response, asio::redirect_error(asio::use_awaitable, error));
    if (error || !request.keep_alive()) co_return;
  }
}

awaitable<void> Accept(tcp::acceptor& acceptor, std::shared_ptr<const std::string> page) {
  for (;;) {
    boost::system::error_code error;
    tcp::socket socket =
        co_await acceptor.async_accept(asio::redirect_error(asio::use_awaitable, error));
    if (error) co_return;
    asio::co_spawn(acceptor.get_executor(), Answer(std::move(socket), page), asio::detached);
  }
}

}  // namespace

// Port 0 lets the system pick a free one. The acceptor listens once it is constructed, so url()
// can name the real port at once.
OtherSite::OtherSite(std::string page, const std::string& address)
    : acceptor_(io_, tcp::endpoint(asio::ip::make_address(address), 0)),
      page_(std::make_shared<const std::string>(std::move(page))) {
  // Spawned before the thread starts, because run() returns at once when the context has no work.
  asio::co_spawn(io_, Accept(acceptor_, page_), asio::detached);
  thread_ = std::thread([this] { io_.run(); });
}

OtherSite::~OtherSite() {
  // stop() makes run() return even with connections open; the join must follow before io_ and the
  // acceptor are destroyed.
  io_.stop();
  thread_.join();
}

std::string OtherSite::url() const {
  const auto endpoint = acceptor_.local_endpoint();
  return "http://" + endpoint.address().to_string() + ":" + std::to_string(endpoint.port()) + "/";
}

}  // namespace lexomar::test
