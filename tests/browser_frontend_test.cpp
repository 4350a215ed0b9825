// SPDX-License-Identifier: GPL-3.0-or-later
// The browser front-end under the console, with the test as the server on the other end of the
// socket pair: what the run sends (frames, bell) and what it takes (keys, the request to stop).
#include "console/browser/browser_frontend.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "channel/browser_channel.h"
#include "console/console.h"
#include "console/console_exit.h"
#include "support/frame_screen.h"

namespace lexomar::test {
namespace {

// The server's end of the pair, and a console on the run's end.
struct BrowserRun {
  BrowserRun() {
    int ends[2];
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET, 0, ends), 0);
    server = ends[0];
    frontend = std::make_unique<BrowserFrontend>(store, ends[1]);
    console = std::make_unique<Console>(store, *frontend);
  }
  ~BrowserRun() {
    console.reset();
    frontend.reset();
    if (server >= 0) close(server);
  }

  void sendToRun(const std::string& message) const {
    ASSERT_EQ(send(server, message.data(), message.size(), 0),
              static_cast<ssize_t>(message.size()));
  }
  // Every message the run has sent so far.
  std::vector<std::string> received() const {
    std::vector<std::string> messages;
    std::string buffer(channel::kLargestMessageBytes + 1, '\0');
    for (;;) {
      const ssize_t size = recv(server, buffer.data(), buffer.size(), MSG_DONTWAIT);
      if (size <= 0) return messages;
      messages.push_back(buffer.substr(0, static_cast<std::size_t>(size)));
    }
  }

  ScreenStore store;
  int server = -1;
  std::unique_ptr<BrowserFrontend> frontend;
  std::unique_ptr<Console> console;
};

std::string KeyMessage(Key key) {
  return std::string{channel::kKey, static_cast<char>(key.code), static_cast<char>(key.scan)};
}

TEST(BrowserFrontend, SendsTheScreenBeforeItWaitsAndTakesTheKeysInOrder) {
  BrowserRun run;
  run.console->locate(3, 5);
  run.console->print("HELLO");
  // Messages that are not the server's are passed over.
  run.sendToRun(std::string{channel::kKey, 'A'});
  run.sendToRun("Z");
  run.sendToRun(KeyMessage(Key::Character('A')));
  run.sendToRun(KeyMessage(keys::Left));
  EXPECT_EQ(run.console->waitKey(), Key::Character('A'));
  EXPECT_EQ(run.console->waitKey(), keys::Left);
  const auto messages = run.received();
  ASSERT_EQ(messages.size(), 1u);
  ASSERT_EQ(messages[0].size(), channel::kLargestMessageBytes);
  EXPECT_EQ(messages[0][0], channel::kFrame);
  const auto rows = FrameRows(messages[0].substr(1));
  EXPECT_TRUE(FrameShows(rows, "HELLO", 3, 5)) << rows[2];
}

std::string KeyNamingFrame(Key key, std::uint64_t frame) {
  std::string message = KeyMessage(key);
  for (int byte = 0; byte < 8; ++byte) message += static_cast<char>(frame >> (8 * byte) & 0xFF);
  return message;
}

// The run's frames are numbered from 1 as they go; a key that names one of them names the screen
// that frame showed, and a key naming no frame the run knows names the screen shown now.
TEST(BrowserFrontend, AKeyNamingAFrameNamesTheScreenThatFrameShowed) {
  BrowserRun run;
  std::vector<std::uint64_t> versions;
  for (const char* text : {"ONE", "TWO", "THREE"}) {
    run.console->locate(1, 1);
    run.console->print(text);
    versions.push_back(run.store.version());
    run.console->pause(kFrameGapCounts + 1);  // each screen goes as a frame of its own
  }
  ASSERT_EQ(run.received().size(), 3u);
  struct Case {
    const char* name;
    std::string message;
    std::uint64_t seen;
  };
  const std::vector<Case> cases = {
      {"frame 1", KeyNamingFrame(Key::Character('A'), 1), versions[0]},
      {"frame 2", KeyNamingFrame(Key::Character('B'), 2), versions[1]},
      {"no frame", KeyMessage(Key::Character('C')), run.store.version()},
      {"a frame never sent", KeyNamingFrame(Key::Character('D'), 99), run.store.version()},
      {"frame 3, the one shown now", KeyNamingFrame(Key::Character('E'), 3), versions[2]},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    run.sendToRun(c.message);
    const auto stroke = run.console->waitKeyStrokeFor(1000);
    ASSERT_TRUE(stroke.has_value());
    EXPECT_EQ(stroke->key, Key::Character(static_cast<std::uint8_t>(c.message[1])));
    EXPECT_EQ(stroke->seenScreen, c.seen);
  }
}

TEST(BrowserFrontend, TheBellIsAMessageOfItsOwn) {
  BrowserRun run;
  run.console->print("\a");
  run.console->bell();
  const auto messages = run.received();
  EXPECT_EQ(messages, (std::vector<std::string>{"B", "B"}));
}

TEST(BrowserFrontend, SendsAtMostSixtyFramesASecondAndTheLastScreenAlways) {
  BrowserRun run;
  const Counts start = run.frontend->now();
  for (int i = 0; i < 40; ++i) {
    run.console->locate(1, 1 + i % 40);
    run.console->print("X");
    run.console->pause(10);  // a millisecond
  }
  run.console->locate(2, 1);
  run.console->print("LAST");
  const Counts elapsed = run.frontend->now() - start;
  run.frontend->restore();
  const auto messages = run.received();
  ASSERT_FALSE(messages.empty());
  EXPECT_LE(static_cast<Counts>(messages.size()), 2 + elapsed / kFrameGapCounts);
  EXPECT_TRUE(FrameShows(FrameRows(messages.back().substr(1)), "LAST", 2, 1));
}

TEST(BrowserFrontend, AStopRequestOrAServerThatIsGoneStopsTheRun) {
  for (const bool closeInstead : {false, true}) {
    SCOPED_TRACE(closeInstead ? "server gone" : "stop request");
    BrowserRun run;
    if (closeInstead) {
      close(run.server);
      run.server = -1;
    } else {
      run.sendToRun(std::string(1, channel::kQuit));
    }
    EXPECT_THROW(run.console->waitKey(), ConsoleExit);
    // Nothing can come any more: every later wait ends the same way at once.
    EXPECT_THROW(run.console->waitKeyFor(100000), ConsoleExit);
  }
}

}  // namespace
}  // namespace lexomar::test
