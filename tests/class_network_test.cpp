// SPDX-License-Identifier: GPL-3.0-or-later
// The class over a school's network: the real `lexomar serve` spoken to through a relay on the
// loopback that counts the bytes and can hold them back as a slow link does. Compressed screens
// for a client that offers compression; no backlog of old screens for a page that stalls; the
// marker's place the student saw, however late the screen came.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/delay_proxy.h"
#include "support/frame_screen.h"
#include "support/lesson_script.h"
#include "support/protocol_client.h"
#include "support/script_run.h"
#include "support/serve_process.h"

namespace lexomar::test {
namespace {

using namespace std::chrono_literals;

std::string LowerCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

TEST(ClassNetwork, TheScreensOfAClientThatOffersCompressionGoCompressed) {
  struct Case {
    const char* name;
    bool offerDeflate;
    bool compressed;
  };
  const std::vector<Case> cases = {
      {"a browser, which offers permessage-deflate", true, true},
      {"a client that does not offer it", false, false},
  };
  ServeProcess server(FreshFolder("network-deflate"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The handshake's answer agrees to the extension only where it was offered.
    std::string request = HandshakeRequest(server.port(), "/session",
                                           "http://127.0.0.1:" + std::to_string(server.port()));
    if (c.offerDeflate) {
      request.insert(request.size() - 2,
                     "Sec-WebSocket-Extensions: permessage-deflate; client_max_window_bits\r\n");
    }
    const std::string answer = RawExchange(server.port(), request, 1000ms);
    EXPECT_EQ(StatusOf(answer), 101);
    EXPECT_EQ(
        LowerCase(answer).find("sec-websocket-extensions: permessage-deflate") != std::string::npos,
        c.compressed)
        << answer.substr(0, answer.find("\r\n\r\n"));

    // Two whole screens, the notice and the title, and the messages around them.
    DelayProxy relay(server.port(), 0ms);
    ProtocolClient client(relay.port(), {}, ClientWays{.offerDeflate = c.offerDeflate});
    ASSERT_TRUE(client.runScript("await CAPS LOCK ON\nkey A\nawait PRESS S TO START\n"));
    EXPECT_EQ(client.frame().size(), 16000u);
    const std::uint64_t wire = relay.bytesToClient();
    if (c.compressed) {
      EXPECT_LT(wire, 4000u);
    } else {
      EXPECT_GT(wire, 2u * 16000u);
    }
  }
}

TEST(ClassNetwork, APageThatStallsFindsThePresentScreenNotABacklog) {
  struct Case {
    const char* name;
    bool answerDrawn;
    bool backlog;
  };
  const std::vector<Case> cases = {
      {"a page that answers each frame it has drawn", true, false},
      {"a client that never answers, which gets the frames as they come", false, true},
  };
  ServeProcess server(FreshFolder("network-stall"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProtocolClient client(server.port(), {},
                          ClientWays{.offerDeflate = true, .answerDrawn = c.answerDrawn});
    ASSERT_TRUE(client.runScript(SignInScript("KOLPEN", "OPB", 3) + "await @19,12 XXXXX\n"));
    // The page reads nothing for 6 seconds while the marker moves on every 0.7 seconds. (The
    // sleep is the stall itself.)
    std::this_thread::sleep_for(6s);
    // What waits for it in the network's buffers, read without answering any of it.
    client.answerDrawn(false);
    const int before = client.frames();
    client.pumpFor(300ms);
    const int waiting = client.frames() - before;
    if (c.backlog) {
      EXPECT_GE(waiting, 5);
    } else {
      EXPECT_LE(waiting, 2);
      // Once those are drawn, the present screen comes at once.
      client.answerDrawn(true);
      const int drawn = client.frames();
      EXPECT_TRUE(client.pumpUntil([&] { return client.frames() > drawn; }, 300ms));
    }
    // Either way the page keeps the lesson: the marker goes on moving.
    const int seen = client.frames();
    EXPECT_TRUE(client.pumpUntil([&] { return client.frames() > seen; }, 2s));
  }
}

// Stops the marker on `place` as a student behind a slow link does: the key goes 300 ms after
// the frame that shows the marker there, and names that frame.
::testing::AssertionResult ChooseLate(ProtocolClient& client, int place) {
  const auto markerThere = [&] {
    return FrameShows(FrameRows(client.frame()), "XXXXX", 19, MarkerColumn(place));
  };
  if (!client.pumpUntil(markerThere, 20s)) {
    return ::testing::AssertionFailure()
           << "the marker never stood on place " << place << "; the screen:\n"
           << client.screenText();
  }
  const int shown = client.frames();
  client.pumpFor(300ms);
  client.sendKeyNamingFrame(Key::Character(' '), static_cast<std::uint64_t>(shown));
  return ::testing::AssertionSuccess();
}

// Through a link of 250 ms each way, at the fast speed (the marker rests 0.7 s on each place), a
// key 300 ms after the frame showing the right place reaches the run 0.8 s after the marker came
// there: the marker has moved on, and the place on the student's screen is still the choice.
TEST(ClassNetwork, AKeyOverASlowLinkChoosesThePlaceTheStudentSaw) {
  constexpr int kNouns = 3;
  ServeProcess server(FreshFolder("network-late-key"));
  DelayProxy link(server.port(), 250ms);
  ProtocolClient client(link.port(), {}, ClientWays{.offerDeflate = true, .answerDrawn = true});
  ASSERT_TRUE(client.runScript(SignInScript("KOLPEN", "OPB", 3), 30s));
  const ProgramState state = SignedInState();
  for (int noun = 1; noun <= kNouns; ++noun) {
    SCOPED_TRACE("noun " + std::to_string(noun));
    const NounRecord& record = state.nounTable[noun];
    ASSERT_TRUE(ChooseLate(client, static_cast<int>(record.spelling)));
    ASSERT_TRUE(client.runScript("await @6,9 PRONUNCIATION\n", 30s));
    ASSERT_TRUE(ChooseLate(client, static_cast<int>(record.pronunciation)));
    if (noun < kNouns) {
      ASSERT_TRUE(client.runScript(SentenceScript({record.blankWord}), 30s));
    }
  }
  ASSERT_TRUE(client.runScript(
      "await @21,1   AND COMPLETE\nkey F10\nkey Enter\nawait YOUR CHOICE\ntype 1\nkey Enter\n",
      30s));
  ASSERT_TRUE(client.pumpUntil([&] { return client.closed(); }, 10s));
  // Every choice (the sentence typed while F10 came is not marked) is logged right at the first
  // try, and the score counts them.
  std::ifstream file(server.folder() / "BKOLPEN.VK1", std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  ASSERT_GT(lines.size(), static_cast<std::size_t>(kNouns));
  for (int noun = 1; noun <= kNouns; ++noun) {
    const std::string& line = lines[static_cast<std::size_t>(noun)];
    EXPECT_EQ(line.find("WRONG"), std::string::npos) << line;
    const NounRecord& record = state.nounTable[noun];
    const std::string right = " " + std::to_string(static_cast<int>(record.spelling)) +
                              " RIGHT// " + std::to_string(static_cast<int>(record.pronunciation)) +
                              " RIGHT//";
    EXPECT_NE(line.find(right), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace lexomar::test
