// SPDX-License-Identifier: GPL-3.0-or-later
// A web site of another origin than the class server's, as an attacker's page would be: it
// listens on another address of the loopback than the server's 127.0.0.1 (so another host) and
// a free port, and answers a GET of / with the page it is given, and of any other path with a
// small page of its own. It runs on a thread of its own and stops with the object.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <memory>
#include <string>
#include <thread>

namespace lexomar::test {

class OtherSite {
 public:
  // `address`: one of 127.0.0.0/8 but 127.0.0.1.
  explicit OtherSite(std::string page, const std::string& address = "127.0.0.2");
  ~OtherSite();
  OtherSite(const OtherSite&) = delete;
  OtherSite& operator=(const OtherSite&) = delete;

  // "http://ADDRESS:PORT/".
  std::string url() const;

 private:
  boost::asio::io_context io_;
  boost::asio::ip::tcp::acceptor acceptor_;
  std::shared_ptr<const std::string> page_;
  std::thread thread_;
};

}  // namespace lexomar::test
