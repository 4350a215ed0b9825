// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/protocol_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/websocket/rfc6455.hpp>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <variant>

#include "console/cp437.h"
#include "console/headless/script.h"
#include "console/key_names.h"
#include "console/png_writer.h"
#include "console/screen_store.h"
#include "support/frame_screen.h"

namespace lexomar::test {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
using boost::asio::ip::tcp;

namespace {
std::string OwnOrigin(unsigned short port, bool secure = false) {
  return std::string(secure ? "https" : "http") + "://127.0.0.1:" + std::to_string(port);
}

tcp::socket ConnectedSocket(boost::asio::io_context& io, unsigned short port) {
  tcp::socket socket(io);
  socket.connect(tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port));
  return socket;
}

// A frame's text, for the script's await: the bytes of the awaited text as the screen holds
// them.
std::string Cp437Of(const std::string& utf8) {
  std::string bytes;
  std::size_t position = 0;
  while (position < utf8.size()) {
    // A character for which NextCp437 gives no code is left out. The loop relies on the call to
    // move `position` forward.
    if (const auto code = NextCp437(utf8, position)) bytes += static_cast<char>(*code);
  }
  return bytes;
}
}  // namespace

// ways_ and io_ are declared before socket_, so both are ready when it is built from them. The
// parameter has been moved from by then, so the body must read ways_.
ProtocolClient::ProtocolClient(unsigned short port, const std::string& resumeId, ClientWays ways)
    : ways_(std::move(ways)),
      socket_(ClassStream(ConnectedSocket(io_, port), ways_.tls, TlsSide::kClient)) {
  const std::string origin = OwnOrigin(port, ways_.tls != nullptr);
  socket_.set_option(websocket::stream_base::decorator([origin](websocket::request_type& request) {
    request.set(beast::http::field::origin, origin);
  }));
  // The offer travels in the upgrade request, so this option, like the Origin decorator, must be
  // set before the handshake.
  websocket::permessage_deflate offer;
  offer.client_enable = ways_.offerDeflate;
  socket_.set_option(offer);
  const std::string target = resumeId.empty() ? "/session" : "/session?resume=" + resumeId;
  std::optional<beast::error_code> opened;
  // The lower layer's handshake must finish before the WebSocket upgrade can start, so the second
  // is begun in the handler of the first. `opened` stays empty until one of them fails or the
  // upgrade ends.
  socket_.next_layer().asyncHandshake([&](const beast::error_code& error) {
    if (error) {
      opened = error;
      return;
    }
    socket_.async_handshake("127.0.0.1:" + std::to_string(port), target,
                            [&](const beast::error_code& upgrade) { opened = upgrade; });
  });
  // Runs one handler at a time. The ten seconds limit the wait for each handler, not the whole
  // opening; a return of 0 leaves `opened` empty, reported as "no answer".
  while (!opened && io_.run_one_for(std::chrono::seconds(10)) > 0) {
  }
  if (!opened || *opened) {
    throw std::runtime_error("no WebSocket: " + (opened ? opened->message() : "no answer"));
  }
  // The constructor returns only once the server has named the session, so sessionId() is filled
  // for every client that was built.
  if (!pumpUntil([this] { return !sessionId_.empty(); }, std::chrono::seconds(10))) {
    throw std::runtime_error("no session message");
  }
}

// Only one read may be pending on the stream, and reading_ tells pumpUntil so. A read still
// waiting when a pump runs out of time stays pending, and the next pump goes on with it.
void ProtocolClient::startRead() {
  reading_ = true;
  socket_.async_read(buffer_, [this](const beast::error_code& error, std::size_t) {
    reading_ = false;
    if (error) {
      closed_ = true;
      // Only a proper closing handshake carries a code. After a broken connection closed_ is true
      // and closeCode_ stays empty.
      if (error == websocket::error::closed) closeCode_ = socket_.reason().code;
      return;
    }
    take();
  });
}

void ProtocolClient::take() {
  std::string message = beast::buffers_to_string(buffer_.data());
  // async_read appends to the buffer, so without this the next message would be stuck to the end
  // of this one.
  buffer_.consume(buffer_.size());
  // Binary messages are whole frames, and each replaces the one before; text messages carry the
  // rest of the protocol.
  if (!socket_.got_text()) {
    frame_ = std::move(message);
    // Frames are numbered by counting them from 1, so the third to arrive is answered with "drawn
    // 3".
    ++frames_;
    if (ways_.answerDrawn) queueText("drawn " + std::to_string(frames_));
    return;
  }
  std::istringstream words(message);
  std::string word;
  words >> word;
  if (word == "session") {
    words >> sessionId_;
  } else if (word == "bell") {
    ++bells_;
  } else if (word == "cursor") {
    // Read as a word because it may be "off". "cursor 5 12" gives the pair (5, 12); a row without
    // a column leaves the cursor as it was.
    std::string row;
    words >> row;
    int column = 0;
    if (row == "off") {
      cursor_.reset();
    } else if (words >> column) {
      cursor_ = std::make_pair(std::stoi(row), column);
    }
  } else if (word == "stopped") {
    words >> teacherStop_;
  } else if (word == "end") {
    // Stays -1 for a bare "end" with no number after it.
    int status = -1;
    words >> status;
    endStatus_ = status;
  } else {
    strange_.push_back(message);
  }
}

bool ProtocolClient::pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    const auto now = std::chrono::steady_clock::now();
    // Once the connection is closed nothing more can arrive, so waiting out the limit would be
    // useless.
    if (closed_ || now >= until) return done();
    if (!reading_) startRead();
    // A context that has run out of work counts as stopped, and run_one_for would then return at
    // once without running anything.
    io_.restart();
    // At most one handler runs before `done` is tested again, so a condition that holds for just
    // one frame is not skipped over.
    io_.run_one_for(until - now);
  }
  return true;
}

void ProtocolClient::pumpFor(std::chrono::milliseconds time) {
  pumpUntil([] { return false; }, time);
}

void ProtocolClient::queueText(std::string text) {
  outgoing_.push_back(std::move(text));
  writeNext();
}

void ProtocolClient::writeNext() {
  // The stream allows one write at a time. A text queued during a write is picked up by that
  // write's handler.
  if (writing_ || outgoing_.empty() || closed_) return;
  writing_ = true;
  socket_.text(true);
  socket_.async_write(boost::asio::buffer(outgoing_.front()),
                      [this](const beast::error_code& error, std::size_t) {
                        writing_ = false;
                        // Removed only now, because async_write reads from the string without
                        // copying it. Adding to the back of a deque meanwhile does not move its
                        // front.
                        outgoing_.pop_front();
                        if (error) {
                          // Emptying the queue also ends the wait in sendText, which would
                          // otherwise last its full five seconds.
                          outgoing_.clear();
                          return;
                        }
                        writeNext();
                      });
}

void ProtocolClient::answerDrawn(bool answer) {
  // Catches up with one answer: if frames 4 to 7 came during the stall, only "drawn 7" is sent.
  // Nothing is sent if answering was already on, as take() has answered each frame then.
  if (answer && !ways_.answerDrawn && frames_ > 0) queueText("drawn " + std::to_string(frames_));
  ways_.answerDrawn = answer;
  writeNext();
}

void ProtocolClient::sendText(const std::string& text) {
  queueText(text);
  // Messages are taken during this wait too, so the frame and the other fields may have changed
  // when a send returns.
  pumpUntil([this] { return outgoing_.empty(); }, std::chrono::seconds(5));
}

void ProtocolClient::sendKey(Key key) {
  sendText("key " + NameOfKey(key));
}

void ProtocolClient::sendKeyNamingFrame(Key key, std::uint64_t frame) {
  sendText("key " + NameOfKey(key) + " " + std::to_string(frame));
}

bool ProtocolClient::awaitText(const std::string& text, std::chrono::milliseconds limit) {
  const std::string bytes = Cp437Of(text);
  return pumpUntil([&] { return FrameShows(FrameRows(frame_), bytes); }, limit);
}

std::string ProtocolClient::screenText() const {
  std::string text;
  for (const auto& row : FrameRows(frame_)) {
    // A zero byte is shown as "#" so that the cell is visible in the failure message.
    for (char c : row)
      text += c == '\0' ? std::string("#") : Cp437ToUtf8(static_cast<std::uint8_t>(c));
    text += '\n';
  }
  return text;
}

::testing::AssertionResult ProtocolClient::runScript(const std::string& text,
                                                     std::chrono::seconds awaitLimit) {
  // The whole script is parsed first, so one with an error sends no key at all.
  auto parsed = ParseScript(text);
  if (const auto* error = std::get_if<ScriptError>(&parsed)) {
    return ::testing::AssertionFailure()
           << "script line " << error->lineNumber << ": " << error->message;
  }
  for (const ScriptCommand& command : std::get<Script>(parsed)) {
    switch (command.type) {
      case ScriptCommand::Type::kKeys:
        for (const Key& key : command.keys) sendKey(key);
        break;
      case ScriptCommand::Type::kWait:
        // Ten counts make a millisecond: 7000 counts wait 700 ms, and a remainder below ten is
        // dropped.
        pumpFor(std::chrono::milliseconds(command.counts / 10));
        break;
      case ScriptCommand::Type::kAwait:
        // The frame already held is tested first, so a text that is showing passes without a new
        // frame.
        if (!pumpUntil(
                [&] {
                  return FrameShows(FrameRows(frame_), command.text, command.row, command.column);
                },
                awaitLimit)) {
          return ::testing::AssertionFailure()
                 << "script line " << command.lineNumber << ": await " << command.text << " failed"
                 << (closed_ ? " (connection closed)" : "") << "; the screen:\n"
                 << screenText();
        }
        break;
      case ScriptCommand::Type::kShow:
        break;
      case ScriptCommand::Type::kPng: {
        ScreenStore store;
        // The PNG writer takes a ScreenStore, so the frame's pixels are copied into a fresh one.
        const PixelGrid pixels = FramePixels(frame_);
        for (int y = 0; y < kScreenHeightPixels; ++y) {
          for (int x = 0; x < kScreenWidthPixels; ++x) store.setPixel(x, y, pixels[y][x]);
        }
        // An empty string means the file was written; otherwise it holds the reason.
        if (const auto failure = WriteScreenPng(store, command.text); !failure.empty()) {
          return ::testing::AssertionFailure() << failure;
        }
        break;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

void ProtocolClient::drop() {
  beast::error_code ignored;
  // Closes the TCP socket beneath the WebSocket layer, so no close frame goes out. Errors are
  // ignored because the server may have gone first.
  beast::get_lowest_layer(socket_).socket().shutdown(tcp::socket::shutdown_both, ignored);
  beast::get_lowest_layer(socket_).socket().close(ignored);
  // Set by hand, as the pending read reports its error only when the context runs; pumpUntil now
  // returns without running it.
  closed_ = true;
}

void TeacherStops(unsigned short port, const std::string& token, const std::string& id) {
  // Everything here blocks on a context of its own, so no pumping is needed, and a failing step
  // throws.
  boost::asio::io_context io;
  websocket::stream<beast::tcp_stream> socket(io);
  beast::get_lowest_layer(socket).connect(
      tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port));
  const std::string origin = OwnOrigin(port);
  socket.set_option(websocket::stream_base::decorator([&](websocket::request_type& request) {
    request.set(beast::http::field::origin, origin);
    request.set("X-Lexomar-Teacher", token);
  }));
  socket.handshake("127.0.0.1:" + std::to_string(port), "/teacher/live");
  beast::flat_buffer board;
  socket.read(board);  // the class as it is: the page is open
  socket.text(true);
  socket.write(boost::asio::buffer("stop " + id));
  socket.close(websocket::close_code::normal);
}

RawConnection::RawConnection(unsigned short port, const std::string& fromAddress)
    : socket_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
  // The source port stays 0, so the system picks one and several connections can share an address.
  // Any failure leaves socket_ at -1, with which send does nothing and readFor returns an empty
  // string.
  sockaddr_in source{};
  source.sin_family = AF_INET;
  if (socket_ < 0 || ::inet_pton(AF_INET, fromAddress.c_str(), &source.sin_addr) != 1 ||
      ::bind(socket_, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0) {
    if (socket_ >= 0) ::close(socket_);
    socket_ = -1;
    return;
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(socket_);
    socket_ = -1;
  }
}

RawConnection::~RawConnection() {
  if (socket_ >= 0) ::close(socket_);
}

void RawConnection::send(const std::string& bytes) {
  for (std::size_t sent = 0; socket_ >= 0 && sent < bytes.size();) {
    // The kernel may take only part of the bytes, so the loop goes on from what was sent.
    // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE that
    // would end the test process.
    const ssize_t size = ::send(socket_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (size <= 0) break;
    sent += static_cast<std::size_t>(size);
  }
}

std::string RawConnection::readFor(std::chrono::milliseconds limit) {
  std::string answer;
  const auto until = std::chrono::steady_clock::now() + limit;
  while (socket_ >= 0) {
    // Computed anew each round, so the limit covers the whole read and not each piece.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    // Must come before poll, which would wait without end on a negative timeout.
    if (left.count() <= 0) break;
    pollfd ready{socket_, POLLIN, 0};
    if (::poll(&ready, 1, static_cast<int>(left.count())) <= 0) break;
    char buffer[4096];
    const ssize_t size = ::recv(socket_, buffer, sizeof buffer, 0);
    // 0 means the server closed and a negative size means an error; both return what has come so
    // far.
    if (size <= 0) break;
    answer.append(buffer, static_cast<std::size_t>(size));
  }
  return answer;
}

std::string RawExchange(unsigned short port, const std::string& bytes,
                        std::chrono::milliseconds limit) {
  RawConnection connection(port);
  connection.send(bytes);
  // If the server keeps the connection open, this takes the full limit even when the answer came
  // at once.
  return connection.readFor(limit);
}

int StatusOf(const std::string& answer) {
  // The prefix is 9 characters and the code 3, hence at least 12: "HTTP/1.1 404 Not Found" gives
  // 404.
  if (answer.rfind("HTTP/1.1 ", 0) != 0 || answer.size() < 12) return 0;
  return std::stoi(answer.substr(9, 3));
}

std::string HandshakeRequest(unsigned short port, const std::string& target,
                             const std::string& origin) {
  std::string request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                        "\r\nConnection: Upgrade\r\nUpgrade: websocket\r\n"
                        "Sec-WebSocket-Version: 13\r\n"
                        "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n";
  if (!origin.empty()) request += "Origin: " + origin + "\r\n";
  // The blank line ends the header; without it the server would go on waiting for more fields.
  return request + "\r\n";
}

}  // namespace lexomar::test
