// SPDX-License-Identifier: GPL-3.0-or-later
// A client of the class server's WebSocket protocol, as a student's page speaks it: it opens a
// session (or resumes one), sends keys, keeps the last frame, the cursor, the bells and the end,
// and runs key scripts against the real run, reading the screen text from the frames.
#pragma once

#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/key.h"
#include "server/class_stream.h"

namespace lexomar::test {

// How a client speaks: a browser offers compression, and the student page answers every frame
// it has drawn.
struct ClientWays {
  bool offerDeflate = false;
  bool answerDrawn = false;  // `drawn N` for every frame as it comes
  // Over TLS (the page loaded over HTTPS) with this client's context; none: plain.
  std::shared_ptr<boost::asio::ssl::context> tls{};
};

class ProtocolClient {
 public:
  // Opens /session, or /session?resume=ID; throws if the handshake is refused.
  explicit ProtocolClient(unsigned short port, const std::string& resumeId = {},
                          ClientWays ways = {});

  // Takes messages until `done` holds or `limit` has passed; whether `done` holds.
  bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);
  // Takes messages for the whole of `time`.
  void pumpFor(std::chrono::milliseconds time);

  void sendText(const std::string& text);
  void sendKey(Key key);
  // From now on answers every frame (the last one that came at once), or none, as a page that
  // stalls.
  void answerDrawn(bool answer);
  // `key NAME N`: the key pressed while frame N showed.
  void sendKeyNamingFrame(Key key, std::uint64_t frame);

  // Runs the commands of a key script: key and type send keys, wait lets the counts pass in real
  // time, await reads the frames until the text shows (within `awaitLimit`), png writes the
  // last frame. Fails with the screen it saw when an await times out.
  ::testing::AssertionResult runScript(const std::string& script,
                                       std::chrono::seconds awaitLimit = std::chrono::seconds(20));
  // Until `text` (UTF-8) shows on the last frame.
  bool awaitText(const std::string& text, std::chrono::milliseconds limit);

  // The connection goes away without a closing handshake, as a lost network or a closed tab.
  void drop();

  const std::string& sessionId() const { return sessionId_; }
  const std::string& frame() const { return frame_; }
  // How many frames have come: the last one's number.
  int frames() const { return frames_; }
  int bells() const { return bells_; }
  const std::optional<std::pair<int, int>>& cursor() const { return cursor_; }
  const std::optional<int>& endStatus() const { return endStatus_; }
  // What the server said of the scores of a run the teacher stopped: "saved", "none" or
  // "unsaved"; empty if the teacher did not stop it.
  const std::string& teacherStop() const { return teacherStop_; }
  bool closed() const { return closed_; }
  // The close code the server sent, once closed.
  std::optional<std::uint16_t> closeCode() const { return closeCode_; }
  // Text messages that are none of the protocol's.
  const std::vector<std::string>& strangeMessages() const { return strange_; }
  // The screen's rows as text, for a failure message.
  std::string screenText() const;

 private:
  void startRead();
  void take();
  // Writes go one after another: the answers to frames come between the keys.
  void queueText(std::string text);
  void writeNext();

  ClientWays ways_;
  boost::asio::io_context io_;
  boost::beast::websocket::stream<ClassStream> socket_;
  boost::beast::flat_buffer buffer_;
  bool reading_ = false;
  std::deque<std::string> outgoing_;
  bool writing_ = false;
  bool closed_ = false;
  std::optional<std::uint16_t> closeCode_;
  std::string sessionId_;
  std::string frame_;
  int frames_ = 0;
  int bells_ = 0;
  std::optional<std::pair<int, int>> cursor_;
  std::optional<int> endStatus_;
  std::string teacherStop_;
  std::vector<std::string> strange_;
};

// The teacher's live page as its script speaks: opens /teacher/live with `token`, takes the
// first board and sends "stop ID"; throws if the server refuses.
void TeacherStops(unsigned short port, const std::string& token, const std::string& id);

// A TCP connection to the server that sends whatever bytes it is given, well-formed or not.
class RawConnection {
 public:
  // From `fromAddress` (one of 127.0.0.0/8), so that a test can be many clients at once.
  explicit RawConnection(unsigned short port, const std::string& fromAddress = "127.0.0.1");
  ~RawConnection();
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  bool connected() const { return socket_ >= 0; }
  void send(const std::string& bytes);
  // What comes within `limit`, or until the server closes.
  std::string readFor(std::chrono::milliseconds limit);

 private:
  int socket_ = -1;
};

// One HTTP exchange over a raw connection: sends `bytes`, returns what comes back until the
// server closes or `limit` passes.
std::string RawExchange(unsigned short port, const std::string& bytes,
                        std::chrono::milliseconds limit = std::chrono::milliseconds(3000));
// The status code of an HTTP answer, 0 if there is none.
int StatusOf(const std::string& answer);
// A WebSocket handshake request for `target` with this Origin (none if empty).
std::string HandshakeRequest(unsigned short port, const std::string& target,
                             const std::string& origin);

}  // namespace lexomar::test
