// SPDX-License-Identifier: GPL-3.0-or-later
// The class over a school's network: the real `lexomar serve` spoken to through a relay on the
// loopback that counts the bytes and can hold them back as a slow link does. Compressed screens
// for a client that offers compression; no backlog of old screens for a page that stalls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/delay_proxy.h"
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
    EXPECT_EQ(LowerCase(answer).find("sec-websocket-extensions: permessage-deflate") != std::string::npos,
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
      EXPECT_LE(waiting, 1);
      // Once that one is drawn, the present screen comes at once.
      client.answerDrawn(true);
      const int drawn = client.frames();
      EXPECT_TRUE(client.pumpUntil([&] { return client.frames() > drawn; }, 300ms));
    }
    // Either way the page keeps the lesson: the marker goes on moving.
    const int seen = client.frames();
    EXPECT_TRUE(client.pumpUntil([&] { return client.frames() > seen; }, 2s));
  }
}

}  // namespace
}  // namespace lexomar::test
