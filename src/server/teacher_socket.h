// SPDX-License-Identifier: GPL-3.0-or-later
// The WebSocket of the teacher's live page: the class's board to the page whenever it changes,
// and "stop ID" from the page, which stops that run as F10 does. At most one board waits to be
// written: a newer one takes its place, so a slow page only ever gets the latest.
#pragma once

#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/message.hpp>
#include <memory>
#include <string>

#include "server/class_websocket.h"
#include "server/teacher_desk.h"

namespace lexomar {

// The longest message the teacher's page sends: "stop " and a session id.
inline constexpr std::size_t kLargestTeacherMessageBytes = 64;

class TeacherSocket final : public BoardViewer, public std::enable_shared_from_this<TeacherSocket> {
 public:
  // `slot` is the connection's place under the limits.
  TeacherSocket(ClassStream stream, TeacherDesk& desk, std::shared_ptr<void> slot);

  void accept(const boost::beast::http::request<boost::beast::http::empty_body>& request);
  void showBoard(std::shared_ptr<const std::string> board) override;

 private:
  void readNext();
  void writeNext();

  ClassWebSocket socket_;
  TeacherDesk& desk_;
  boost::beast::flat_buffer inbox_;
  std::shared_ptr<const std::string> waiting_;  // the board not yet on its way
  std::shared_ptr<const std::string> writing_;  // the board on its way
  bool open_ = false;
  std::shared_ptr<void> slot_;
};

}  // namespace lexomar
