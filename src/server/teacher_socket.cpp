// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/teacher_socket.h"

#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/websocket/rfc6455.hpp>

namespace lexomar {

namespace beast = boost::beast;
namespace websocket = beast::websocket;

// Serves one live page: once the handshake is done it joins the desk's viewers, then reads stop
// requests in a loop while boards go out one write at a time. Each pending operation holds a
// shared_ptr to this object and the desk only a weak one, so the operations keep it alive. accept
// therefore needs the object to be owned by a shared_ptr already.
TeacherSocket::TeacherSocket(ClassStream stream, TeacherDesk& desk, std::shared_ptr<void> slot)
    : socket_(std::move(stream)), desk_(desk), slot_(std::move(slot)) {}

void TeacherSocket::accept(const beast::http::request<beast::http::empty_body>& request) {
  socket_.asyncAccept(request, {kLargestTeacherMessageBytes, false},
                      [self = shared_from_this()](const beast::error_code& error) {
                        if (error) return;
                        // Set before addViewer, which shows the first board at once; showBoard
                        // drops a board while open_ is false.
                        self->open_ = true;
                        self->desk_.addViewer(self);
                        self->readNext();
                      });
}

void TeacherSocket::readNext() {
  socket_.asyncRead(inbox_,
                    [self = shared_from_this()](const beast::error_code& error, std::size_t) {
                      if (error) {
                        self->open_ = false;
                        return;
                      }
                      // The text is copied out before the buffer is emptied for the next message,
                      // and stopRun gets a view into that copy.
                      const std::string message = beast::buffers_to_string(self->inbox_.data());
                      self->inbox_.consume(self->inbox_.size());
                      constexpr std::string_view kStop = "stop ";
                      // "stop abc" passes "abc" on to the desk. A binary message or other text
                      // closes the socket, and no further read is started.
                      if (!self->socket_.gotText() || !message.starts_with(kStop)) {
                        self->open_ = false;
                        self->socket_.asyncClose(websocket::close_code::policy_error,
                                                 [self](const beast::error_code&) {});
                        return;
                      }
                      // A run that has ended meanwhile is simply not there any more.
                      self->desk_.stopRun(std::string_view(message).substr(kStop.size()));
                      self->readNext();
                    });
}

void TeacherSocket::showBoard(std::shared_ptr<const std::string> board) {
  if (!open_) return;
  waiting_ = std::move(board);
  writeNext();
}

void TeacherSocket::writeNext() {
  // If B and then C arrive while A is being written, C replaces B in waiting_ and follows A.
  if (writing_ || !waiting_ || !open_) return;
  // writing_ marks the socket as busy and also keeps the text alive, since the asio buffer only
  // points at it. It has to be reset before the next writeNext, which would otherwise return at
  // once.
  writing_ = std::move(waiting_);
  socket_.asyncWrite(false, boost::asio::buffer(*writing_),
                     [self = shared_from_this()](const beast::error_code& error, std::size_t) {
                       self->writing_.reset();
                       if (error) {
                         self->open_ = false;
                         self->waiting_.reset();
                         return;
                       }
                       self->writeNext();
                     });
}

}  // namespace lexomar
